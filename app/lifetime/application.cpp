#include "lifetime/application.h"

#include <QByteArray>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "lifetime/program_icon.h"
#include "lifetime/regional_separators.h"
#include "shared/failure_display.h"
#include "shared/read_only_text.h"

namespace tallymint {

QString ApplicationTitle() {
  return QStringLiteral("Tallymint - ") + QString::fromUtf8(TALLYMINT_CONTACT);
}

namespace internal {
namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> heldMessages;
QtMessageHandler outerHandler = nullptr;

void PassOn(const HeldMessage& message) {
  const char* category = message.category.isNull() ? nullptr : message.category.constData();
  const QMessageLogContext context(nullptr, 0, nullptr, category);
  outerHandler(message.type, context, message.text);
}

// The toolkit's last words when it started no platform plugin: for want of a
// display, as a rule, though they advise reinstalling the program.
bool IsNoPlatformMessage(QtMsgType type, const QString& message) {
  return type == QtFatalMsg &&
         message.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

[[noreturn]] void EndWithoutDisplay() {
  for (const HeldMessage& message : heldMessages) {
    // Which display the toolkit tried and why it failed; its notes on the
    // plugins it loaded would only add to the noise.
    if (message.type == QtWarningMsg || message.type == QtCriticalMsg) PassOn(message);
  }
  const bool named =
      !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  std::fprintf(stderr, "%s: no display could be opened%s.\n",
               qPrintable(QCoreApplication::applicationName()),
               named ? "" : ": neither DISPLAY nor WAYLAND_DISPLAY is set");
  std::fflush(nullptr);
  // Nothing has been loaded that a save would keep, and the toolkit's
  // half-built objects are better left alone than torn down.
  std::_Exit(1);
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::lock_guard lock(heldMutex);
  if (IsNoPlatformMessage(type, message)) EndWithoutDisplay();
  heldMessages.push_back({type, QByteArray(context.category), message});
  // Any other fatal message goes out at once, as the toolkit aborts after it.
  if (type == QtFatalMsg) {
    for (const HeldMessage& held : heldMessages) PassOn(held);
    heldMessages.clear();
  }
}

}  // namespace

DisplayOpening::DisplayOpening() { outerHandler = qInstallMessageHandler(&Hold); }

void DisplayOpening::Opened() {
  const std::lock_guard lock(heldMutex);
  qInstallMessageHandler(outerHandler);
  for (const HeldMessage& message : heldMessages) PassOn(message);
  heldMessages.clear();
}

}  // namespace internal

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  Opened();
  ReadRegionalSeparators();
  // Lets a Wayland desktop match the window with its menu entry and icon; on
  // X11 the window class "tallymint" does that.
  setDesktopFileName(QStringLiteral(TALLYMINT_APP_ID));
  setWindowIcon(ProgramIcon());
  OfferReadOnlyEditsAsReadOnlyText();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  Guarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadRegionalSeparators();
  return QApplication::event(event);
}

}  // namespace tallymint
