// The command line as it is read before any display is opened: the toolkit's
// standard options pass, with one dash or two; what the toolkit would not
// take, or would take without its value, is named.
#include <gtest/gtest.h>

#include <QStringList>

#include "lifetime/command_line.h"
#include "print_qstring.h"

namespace {

struct ArgumentCase {
  QStringList arguments;
  QString fault;
};

TEST(CommandLineTest, NamesWhatTheProgramAndTheToolkitWouldNotTake) {
  const ArgumentCase cases[] = {
      {{}, {}},
      {{"--help"}, {}},
      {{"-v"}, {}},
      {{"-style", "Windows"}, {}},
      {{"--style", "Windows"}, {}},
      {{"-style=Windows"}, {}},
      {{"-platform", "offscreen", "-reverse"}, {}},
      {{"-stylesheet", "trade.qss", "-qwindowtitle", "Trade"}, {}},
      // What a session manager restarts the program with.
      {{"-session", "10a4b5c6"}, {}},
      {{"-display", ":1", "-geometry", "600x400"}, {}},
      // A value that looks like an option is still the value.
      {{"-qwindowtitle", "-platform=xcb"}, {}},
      {{"-style"}, "Missing value after '-style'."},
      {{"-reverse", "--stylesheet"}, "Missing value after '--stylesheet'."},
      {{"-platform"}, "Missing value after '-platform'."},
      {{"-display"}, "Missing value after '-display'."},
      {{"-session"}, "Missing value after '-session'."},
      {{"--bogus"}, "Unknown option 'bogus'."},
      // Neither bundled letters nor a shortened name.
      {{"-rev"}, "Unknown option 'rev'."},
      {{"-reverse=1"}, "Unexpected value after '-reverse'."},
      {{"-platform=offscreen"},
       "Option '-platform' takes its value as the next argument, not after '='."},
      {{"-style=Fusion", "--session=10a4b5c6"},
       "Option '--session' takes its value as the next argument, not after '='."},
      {{"-platform", "offscreen", "trade.ini"}, "Unexpected argument 'trade.ini'."},
  };
  for (const ArgumentCase& argumentCase : cases) {
    SCOPED_TRACE(argumentCase.arguments.join(u' ').toStdString());
    EXPECT_EQ(tallymint::ArgumentFault(QStringList{"tallymint"} + argumentCase.arguments),
              argumentCase.fault);
  }
}

}  // namespace
