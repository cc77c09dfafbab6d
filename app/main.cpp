// Tallymint: the break-even, profit and sell-price calculator for one share
// trade.
#include "tallymint/application.h"
#include "tallymint/command_line.h"
#include "tallymint/display_loss.h"
#include "tallymint/failure_display.h"
#include "tallymint/form1.h"
#include "tallymint/termination.h"

int main(int argc, char** argv) {
  // Before the application object, which would open the display.
  if (const std::optional<int> answered = tallymint::ReadCommandLine(argc, argv)) {
    return *answered;
  }
  // Takes the toolkit's standard options (-style, -platform, -reverse, ...)
  // out of the arguments and applies them.
  tallymint::Application application(argc, argv);
  if (const std::optional<int> refused =
          tallymint::RefuseUnknownArguments(QCoreApplication::arguments())) {
    return *refused;
  }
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
