// The command line: --help and --version answer without a display; the
// toolkit's own options (-style, -platform, -reverse, ...) belong to the
// application object, which takes them out; anything else is refused.
#pragma once

#include <QStringList>
#include <optional>

namespace tallymint {

// Answers --help or --version on standard output, before any display is
// opened, and gives the exit code 0; gives nothing when neither is asked
// for. Options it does not know are left for the application object.
std::optional<int> AnswerInformationOptions(int argc, char** argv);

// The arguments left once the application object has taken the toolkit's
// options out: a refusal on standard error and the exit code 1 for any
// option or argument the program does not know, else nothing.
std::optional<int> RefuseUnknownArguments(const QStringList& arguments);

}  // namespace tallymint
