// Tallymint: the break-even, profit and sell-price calculator for one share
// trade.
#include "tallymint/application.h"
#include "tallymint/failure_display.h"
#include "tallymint/form1.h"
#include "tallymint/termination.h"

int main(int argc, char** argv) {
  (void)argc;
  // The program takes no arguments: Qt is handed only the program's name.
  int qtArgc = 1;
  tallymint::Application application(qtArgc, argv);
  return tallymint::RunWithLastResort([&application] {
    TForm1 form;
    form.Present();
    tallymint::TerminationSignals termination([&form] { return form.SaveOnTermination(); });
    return application.exec();
  });
}
