#include "tallymint/application.h"

#include <QEvent>

#include "tallymint/failure_display.h"
#include "tallymint/program_icon.h"
#include "tallymint/read_only_text.h"
#include "tallymint/regional_separators.h"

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
