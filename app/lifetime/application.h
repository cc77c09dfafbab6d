// The application object: the program's title, and the outermost net around
// every event it delivers; it reads the regional separators before any
// window exists and again when they change, and ends the program plainly
// when it can open no display.
#pragma once

#include <QApplication>
#include <QString>

namespace tallymint {

// "Tallymint - " and the contact address of this build.
QString ApplicationTitle();

namespace internal {

// Comes before the toolkit's application object, which opens the display:
// the toolkit's messages meanwhile are held, and when it can open no display
// the program says so and ends with exit code 1 (see application.cpp).
class DisplayOpening {
 protected:
  DisplayOpening();
  // The display is open: the held messages go out as they would have.
  static void Opened();
};

}  // namespace internal

class Application : private internal::DisplayOpening, public QApplication {
 public:
  // Opens the display, or ends the program with exit code 1 when it cannot;
  // reads the regional separators before any window exists.
  Application(int& argc, char** argv);

  // The guard around every event the loop delivers: a failure that a handler
  // let escape is shown and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  // Reads the separators again when the regional settings change.
  bool event(QEvent* event) override;
};

}  // namespace tallymint
