// Tallymint: the break-even, profit and sell-price calculator for one share
// trade.
#include "lifetime/application.h"
#include "lifetime/command_line.h"
#include "lifetime/display_loss.h"
#include "lifetime/termination.h"
#include "shared/failure_display.h"
#include "shared/field_saver.h"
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
    // The saver outlives the window, which records every change with it.
    tallymint::FieldSaver saver(&TForm1::WriteSettings);
    TForm1 form(saver, tallymint::ApplicationTitle());
    form.Present();
    // A signal and the loss of the display both end the program without
    // asking, reading no widget; whichever comes first saves.
    tallymint::TerminationSignals termination([&saver] { return saver.SaveOnceForTheEnd(); });
    tallymint::DisplayLossWatch displayLoss([&saver] { saver.SaveOnceForTheEnd(); });
    return application.exec();
  });
}
