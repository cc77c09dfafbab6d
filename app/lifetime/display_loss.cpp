#include "lifetime/display_loss.h"

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <array>
#include <atomic>
#include <mutex>
#include <utility>

namespace tallymint {
namespace {

// How the toolkit's warnings begin: the xcb plugin's two ("... broke (error
// N). Did the X11 server die?" from its event loop, "... broke: <reason>
// (code N)" from Xlib's I/O error handler) and the Wayland plugin's two (a
// connection closed by the compositor, or ended by a protocol error).
constexpr std::array<QLatin1String, 3> kDisplayLossOpenings = {
    QLatin1String("The X11 connection broke"),
    QLatin1String("The Wayland connection broke"),
    QLatin1String("The Wayland connection experienced a fatal error"),
};

// Read by the handler on whatever thread logs.
std::atomic<QtMessageHandler> previousHandler{nullptr};
std::atomic<QLoggingCategory::CategoryFilter> previousFilter{nullptr};

// What the logging rules (QT_LOGGING_RULES, qtlogging.ini, a program's
// own) turned off, by category name: the watch turns warnings and critical
// messages on for every category, so that the toolkit's last words reach it
// however logging is set, and writes only what the rules let through.
struct Silenced {
  bool warnings = false;
  bool criticals = false;
};
std::mutex silencedMutex;
QHash<QByteArray, Silenced> silenced;

void LetWarningsThrough(QLoggingCategory* category) {
  if (const auto previous = previousFilter.load()) previous(category);
  {
    const std::lock_guard lock(silencedMutex);
    silenced.insert(category->categoryName(),
                    {!category->isWarningEnabled(), !category->isCriticalEnabled()});
  }
  category->setEnabled(QtWarningMsg, true);
  category->setEnabled(QtCriticalMsg, true);
}

// Whether the logging rules let the message be written.
bool IsWritten(QtMsgType type, const QMessageLogContext& context) {
  if (type != QtWarningMsg && type != QtCriticalMsg) return true;
  const std::lock_guard lock(silencedMutex);
  const Silenced off = silenced.value(context.category ? context.category : "default");
  return type == QtWarningMsg ? !off.warnings : !off.criticals;
}
// Held while a watch's work runs, so the watch and what its work uses
// outlive it. Recursive: the work may itself log on the same thread.
std::recursive_mutex watchMutex;
DisplayLossWatch* currentWatch = nullptr;

}  // namespace

bool IsDisplayLossMessage(QtMsgType type, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return false;
  for (const QLatin1String opening : kDisplayLossOpenings) {
    if (message.startsWith(opening)) return true;
  }
  return false;
}

DisplayLossWatch::DisplayLossWatch(std::function<void()> atDisplayLoss)
    : atDisplayLoss_(std::move(atDisplayLoss)) {
  {
    const std::lock_guard lock(watchMutex);
    currentWatch = this;
  }
  // Qt gives its default handler when none was installed.
  previousHandler = qInstallMessageHandler(&DisplayLossWatch::Handle);
  // The rules are applied to every category again, through this filter.
  previousFilter = QLoggingCategory::installFilter(&LetWarningsThrough);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previousPipeAction_);
}

DisplayLossWatch::~DisplayLossWatch() {
  ::sigaction(SIGPIPE, &previousPipeAction_, nullptr);
  QLoggingCategory::installFilter(previousFilter.exchange(nullptr));
  qInstallMessageHandler(previousHandler.exchange(nullptr));
  // Waits for work under way on another thread.
  const std::lock_guard lock(watchMutex);
  currentWatch = nullptr;
}

void DisplayLossWatch::Handle(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  // The warning is written first, so that standard error says why the
  // program ends before any message of the save.
  if (const QtMessageHandler previous = previousHandler.load();
      previous != nullptr && IsWritten(type, context))
    previous(type, context, message);
  if (!IsDisplayLossMessage(type, message)) return;
  const std::lock_guard lock(watchMutex);
  if (currentWatch == nullptr) return;
  try {
    currentWatch->atDisplayLoss_();
  } catch (...) {
    // The toolkit ends the program next whatever happens here; a failure
    // must not unwind through its code.
  }
}

}  // namespace tallymint
