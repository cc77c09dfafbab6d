#include "lifetime/application.h"

#include <QEvent>

#include "lifetime/failure_display.h"
#include "lifetime/program_icon.h"
#include "lifetime/regional_separators.h"
#include "window/read_only_text.h"

namespace tallymint {

QString ApplicationTitle() {
  return QStringLiteral("Tallymint - ") + QString::fromUtf8(TALLYMINT_CONTACT);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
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
