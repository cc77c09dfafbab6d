// The application object: the program's title, and the outermost net around
// every event it delivers; it reads the regional separators before any
// window exists and again when they change.
#pragma once

#include <QApplication>
#include <QString>

namespace tallymint {

// "Tallymint - " and the contact address of this build.
QString ApplicationTitle();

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
