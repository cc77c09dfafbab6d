#include "tallymint/application.h"

#include <QEvent>
#include <QList>

#include "tallymint/failure_display.h"

namespace tallymint {
namespace {

// A separator setting of more than one character (or none) cannot be used
// by the conversions, which take one character.
char32_t SingleCharacterOr(const QString& setting, char32_t fallback) {
  const QList<uint> codePoints = setting.toUcs4();
  return codePoints.size() == 1 ? static_cast<char32_t>(codePoints.front()) : fallback;
}

}  // namespace

QString ApplicationTitle() {
  return QStringLiteral("Tallymint - ") + QString::fromUtf8(TALLYMINT_CONTACT);
}

Separators SeparatorsFrom(const QString& decimalPoint, const QString& groupSeparator) {
  const Separators separators{SingleCharacterOr(decimalPoint, U'.'),
                              SingleCharacterOr(groupSeparator, U',')};
  return AreUsableSeparators(separators) ? separators : Separators{};
}

Separators SeparatorsFrom(const QLocale& locale) {
  return SeparatorsFrom(locale.decimalPoint(), locale.groupSeparator());
}

void ReadRegionalSeparators() { SetSeparators(SeparatorsFrom(QLocale::system())); }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  ReadRegionalSeparators();
  // Lets a Wayland desktop match the window with its menu entry and icon; on
  // X11 the window class "tallymint" does that.
  setDesktopFileName(QStringLiteral(TALLYMINT_APP_ID));
  setWindowIcon(ProgramIcon());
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
