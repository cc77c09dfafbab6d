// The command line: --help and --version answer, and anything that is
// neither the program's option nor one of the toolkit's standard options
// (-style, -platform, -reverse, ...) is refused, all before any display is
// opened; the application object then takes the toolkit's options out.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tallymint {

// Reads the command line before any display is opened: answers --help or
// --version on standard output, or refuses what ArgumentFault finds on
// standard error, and gives the exit code (0 for an answer, 1 for a
// refusal); gives nothing when the program is to start.
std::optional<int> ReadCommandLine(int argc, char** argv);

// What is wrong with these arguments (the program's path first), as the
// toolkit has not yet taken its options out: an option that neither the
// program nor the toolkit knows, an option without the value it takes or
// with it after '=' where the toolkit takes it only as the next argument,
// or an argument that is not an option. Empty when nothing is.
QString ArgumentFault(const QStringList& arguments);

// The arguments left once the application object has taken the toolkit's
// options out: a refusal on standard error and the exit code 1 for any it
// did not take (one that only another platform takes, such as -display
// away from X11, named as such), else nothing.
std::optional<int> RefuseUnknownArguments(const QStringList& arguments);

}  // namespace tallymint
