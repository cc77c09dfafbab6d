#include "lifetime/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace tallymint {
namespace {

const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

struct ToolkitOption {
  const char* name;
  // Empty for an option that takes no value.
  const char* valueName;
  // Whether the value may also follow an equals sign (-style=Fusion); Qt
  // takes most values only as the next argument, and leaves -platform=xcb.
  bool joinable;
  // Empty for an option left out of the help, as of the manual page.
  const char* description;
};

// The standard options that Qt 6 takes out of the arguments, with one dash
// or two; -display and the last seven only on X11. Known here, the program can refuse
// anything else, or one of these without its value, before the toolkit
// opens a display (and without a display it would only abort).
constexpr ToolkitOption kToolkitOptions[] = {
    {"style", "style", true, "The widget style, such as Fusion or Windows."},
    {"stylesheet", "file", true, "A style sheet for the window."},
    {"platform", "plugin", false, "The toolkit's platform plugin, such as xcb or wayland."},
    {"reverse", "", false, "Lays text out from right to left."},
    {"display", "display", false, "The X server, as DISPLAY (on X11 only)."},
    {"platformpluginpath", "path", false, ""},
    {"platformtheme", "theme", false, ""},
    {"plugin", "plugin", false, ""},
    {"qwindowgeometry", "geometry", false, ""},
    {"qwindowtitle", "title", false, ""},
    {"qwindowicon", "icon", false, ""},
    {"session", "session", false, ""},
    {"qmljsdebugger", "arguments", true, ""},
    {"widgetcount", "", false, ""},
    {"testability", "", false, ""},
    {"qdevel", "", false, ""},
    {"qdebug", "", false, ""},
    {"geometry", "geometry", false, ""},
    {"title", "title", false, ""},
    {"icon", "icon", false, ""},
    {"name", "name", false, ""},
    {"visual", "visual", false, ""},
    {"nograb", "", false, ""},
    {"dograb", "", false, ""},
};

const ToolkitOption* FindToolkitOption(const QString& name) {
  for (const ToolkitOption& option : kToolkitOptions) {
    if (name == QLatin1String(option.name)) return &option;
  }
  return nullptr;
}

void AddProgramOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Works out one share trade on the Thai market: the break-even sell price, the\n"
      "profit at a sell price, and the sell price that yields a wanted profit.\n"
      "From --style on, the options are the toolkit's, with one dash or two; its\n"
      "other standard options work as well: see tallymint(1)."));
  // Qt's own options are single words after one dash (-reverse), never
  // bundled letters: -reverse must not read as -r -e -v ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // A help option of the program's own: the toolkit's --help-all would list
  // only the options of an application object without a display.
  parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Displays this help.")});
  parser.addVersionOption();
}

void AddToolkitOptions(QCommandLineParser& parser) {
  for (const ToolkitOption& known : kToolkitOptions) {
    QCommandLineOption option(QString::fromLatin1(known.name),
                              QString::fromLatin1(known.description),
                              QString::fromLatin1(known.valueName));
    if (*known.description == '\0') option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

QString FaultFound(QCommandLineParser& parser, const QStringList& arguments) {
  if (!parser.parse(arguments)) return parser.errorText();
  if (!parser.positionalArguments().isEmpty()) {
    return QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  }
  return {};
}

// A toolkit option whose value follows an equals sign where Qt would leave
// the whole argument alone; the parser itself takes either form.
QString JoinedValueFault(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--")) break;
    if (!argument.startsWith(u'-')) continue;
    const qsizetype equals = argument.indexOf(u'=');
    const QString written = argument.left(equals);
    const ToolkitOption* option =
        FindToolkitOption(written.mid(written.startsWith(QLatin1String("--")) ? 2 : 1));
    if (option == nullptr || *option->valueName == '\0') continue;
    if (equals < 0) {
      ++i;  // its value, whatever it looks like
    } else if (!option->joinable) {
      return QStringLiteral("Option '%1' takes its value as the next argument, not after '='.")
          .arg(written);
    }
  }
  return {};
}

// Parses with every option that the program or the toolkit knows.
QString FaultBeforeDisplay(QCommandLineParser& parser, const QStringList& arguments) {
  AddProgramOptions(parser);
  AddToolkitOptions(parser);
  const QString fault = FaultFound(parser, arguments);
  return fault.isEmpty() ? JoinedValueFault(arguments) : fault;
}

int Refuse(const QString& fault) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n",
               qPrintable(QCoreApplication::applicationName()), qPrintable(fault),
               qPrintable(QCoreApplication::applicationName()));
  return 1;
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, char** argv) {
  // An application object that needs no display: the parser takes the
  // program's name and version from it.
  int coreArgc = argc;
  const QCoreApplication core(coreArgc, argv);
  QCoreApplication::setApplicationVersion(QStringLiteral(TALLYMINT_VERSION));
  QCommandLineParser parser;
  if (const QString fault = FaultBeforeDisplay(parser, QCoreApplication::arguments());
      !fault.isEmpty()) {
    return Refuse(fault);
  }
  if (parser.isSet(kHelp)) {
    std::fputs(qPrintable(parser.helpText()), stdout);
  } else if (parser.isSet(kVersion)) {
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), TALLYMINT_VERSION);
  } else {
    return std::nullopt;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

QString ArgumentFault(const QStringList& arguments) {
  QCommandLineParser parser;
  return FaultBeforeDisplay(parser, arguments);
}

std::optional<int> RefuseUnknownArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  AddProgramOptions(parser);
  QString fault = FaultFound(parser, arguments);
  if (fault.isEmpty()) return std::nullopt;
  // Everything else was refused before: a toolkit option left here is one
  // that only another platform takes.
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty() && FindToolkitOption(unknown.first()) != nullptr) {
    fault = QStringLiteral("Option '-%1' does not apply on the platform '%2'.")
                .arg(unknown.first(), QGuiApplication::platformName());
  }
  return Refuse(fault);
}

}  // namespace tallymint
