#include "lifetime/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace tallymint {
namespace {

const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

void DescribeOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Works out one share trade on the Thai market: the break-even sell price, the\n"
      "profit at a sell price, and the sell price that yields a wanted profit.\n"
      "The toolkit's standard options, such as -style, -platform and -reverse,\n"
      "work as well: see tallymint(1)."));
  // Qt's own options are single words after one dash (-reverse), never
  // bundled letters: -reverse must not read as -r -e -v ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // A help option of the program's own: the toolkit's --help-all would list
  // only the options of an application object without a display.
  parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Displays this help.")});
  parser.addVersionOption();
}

}  // namespace

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  // An application object that needs no display: the parser takes the
  // program's name and version from it.
  int coreArgc = argc;
  const QCoreApplication core(coreArgc, argv);
  QCoreApplication::setApplicationVersion(QStringLiteral(TALLYMINT_VERSION));
  QCommandLineParser parser;
  DescribeOptions(parser);
  // The toolkit's options are unknown here; what is wrong with the rest is
  // told once the application object has taken them out.
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet(kHelp)) {
    std::fputs(qPrintable(parser.helpText()), stdout);
  } else if (parser.isSet(kVersion)) {
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), TALLYMINT_VERSION);
  } else {
    return std::nullopt;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

std::optional<int> RefuseUnknownArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  QString refusal;
  if (!parser.parse(arguments)) {
    refusal = parser.errorText();
  } else if (!parser.positionalArguments().isEmpty()) {
    refusal = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  } else {
    return std::nullopt;
  }
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n",
               qPrintable(QCoreApplication::applicationName()), qPrintable(refusal),
               qPrintable(QCoreApplication::applicationName()));
  return 1;
}

}  // namespace tallymint
