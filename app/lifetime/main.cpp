// Tallymint: the break-even, profit and sell-price calculator for one share
// trade.
#include "lifetime/application.h"
#include "lifetime/command_line.h"
#include "lifetime/display_loss.h"
#include "lifetime/failure_display.h"
#include "lifetime/termination.h"
#include "window/form1.h"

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
    tallymint::TerminationSignals termination([&form] { return form.SaveForTheEnd(); });
    tallymint::DisplayLossWatch displayLoss([&form] { form.SaveForTheEnd(); });
    return application.exec();
  });
}
