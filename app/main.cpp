// Tallymint: the break-even, profit and sell-price calculator for one share
// trade.
#include "tallymint/application.h"
#include "tallymint/display_loss.h"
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
    // A signal and the loss of the display both end the program without
    // asking; whichever comes first saves.
    tallymint::TerminationSignals termination([&form] { return form.SaveOnceForTheEnd(); });
    tallymint::DisplayLossWatch displayLoss([&form] { form.SaveOnceForDisplayLoss(); });
    return application.exec();
  });
}
