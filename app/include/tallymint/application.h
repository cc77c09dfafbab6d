// The application object: the program's regional separators, its icon, and
// the outermost net around every event it delivers.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include "tallymint/text.h"

namespace tallymint {

// "Tallymint - " and the contact address of this build.
QString ApplicationTitle();

// The separators for a decimal-point and a digit-grouping setting: each used
// when it is a single character, else "." or ","; a pair that the number
// conversions cannot use (AreUsableSeparators) gives "." and "," both.
Separators SeparatorsFrom(const QString& decimalPoint, const QString& groupSeparator);
// The same for a locale's decimal point and group separator.
Separators SeparatorsFrom(const QLocale& locale);

// Hands the separators of the user's current regional settings to the
// number conversions.
void ReadRegionalSeparators();

// The program's icon, with pictures of 32 x 32 and 16 x 16 pixels.
QIcon ProgramIcon();

class Application : public QApplication {
 public:
  // Reads the regional separators before any window exists.
  Application(int& argc, char** argv);

  // The guard around every event the loop delivers: a failure that a handler
  // let escape is shown and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  // Reads the separators again when the regional settings change.
  bool event(QEvent* event) override;
};

}  // namespace tallymint
