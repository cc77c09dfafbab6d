#include "shared/failure_display.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <typeinfo>

#include "shared/character_boundary.h"
#include "shared/utf8_text.h"

namespace tallymint {
namespace {

constexpr char16_t kFullStop = u'.';
constexpr char16_t kQuote = u'\'';
constexpr qsizetype kLongestShownQuote = 60;

// The readable name of a C++ exception's type, for the last-resort box.
std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

struct CodeLocation {
  QString module;
  quintptr offset = 0;
};

// Where a failure surfaced: the module holding this code and the offset of
// the catching function in it. The throw site itself is no longer known.
CodeLocation FailureLocation() {
  const auto* here = reinterpret_cast<const void*>(&RunWithLastResort);
  Dl_info info{};
  if (dladdr(here, &info) == 0 || info.dli_fname == nullptr) return {};
  return {QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName(),
          reinterpret_cast<quintptr>(here) - reinterpret_cast<quintptr>(info.dli_fbase)};
}

// Where the caller knows nothing better to say. Memory running out is no
// fault of what was typed.
QString GeneralAdvice(const Failure& failure) {
  if (failure.Kind() == "EOutOfMemory") {
    return QStringLiteral("หน่วยความจำไม่พอ: ปิดโปรแกรมอื่นที่ไม่ใช้ แล้วลองอีกครั้ง");
  }
  return {};
}

// The title bar is the window manager's, in a font the program cannot read:
// the application's font in bold stands for it, with room beside the title
// for the icon and the three buttons of a bar as high as a line of it.
int CaptionWidth(const QString& title) {
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  constexpr int kIconAndButtons = 4;
  constexpr int kPadding = 8;
  return metrics.horizontalAdvance(title) + kIconAndButtons * (metrics.height() + kPadding) +
         2 * kPadding;
}

// The widest line of a label's text, unwrapped.
int NaturalWidth(const QLabel& label) {
  int widest = 0;
  for (const QString& line : label.text().split(u'\n'))
    widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
  return widest;
}

// The box takes the width of its widest text, so that the line beneath the
// message (or the message alone) is made at least as wide as the caption
// needs, within the screen. A text wider than the caption already is left
// to the box, which sizes itself for it: a smaller least width would cut it.
void KeepCaptionWhole(QMessageBox& box) {
  auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
  if (text == nullptr) text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (text == nullptr) return;
  int width = CaptionWidth(box.windowTitle());
  if (const QScreen* screen = box.screen()) {
    width = std::min(width, screen->availableGeometry().width() * 3 / 4);
  }
  if (width <= NaturalWidth(*text)) return;
  text->setMinimumWidth(width);
}

// The field at fault, in whichever window it lies, ready to be typed over.
void FocusField(QWidget& field) {
  QWidget* window = field.window();
  window->raise();
  window->activateWindow();
  field.setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(&field)) edit->selectAll();
}

}  // namespace

QString WithShortenedQuote(const QString& message) {
  // Only a message that opens with a quoted text (a field text that is not a
  // number) is shortened; a path with an apostrophe in it is shown whole.
  const qsizetype close = message.lastIndexOf(kQuote);
  if (!message.startsWith(kQuote) || close - 1 <= kLongestShownQuote) return message;
  const QString quoted = message.sliced(1, close - 1);
  const qsizetype headEnd = CharacterBoundary(quoted, kLongestShownQuote / 2, true);
  const qsizetype tailStart =
      CharacterBoundary(quoted, quoted.size() - kLongestShownQuote / 2, false);
  return kQuote + quoted.first(headEnd) + QChar(u'…') + quoted.sliced(tailStart) +
         message.sliced(close);
}

QString WithFullStop(const QString& message) {
  if (message.isEmpty() || message.back().unicode() <= kFullStop) return message;
  return message + QChar(kFullStop);
}

QString LastResortText(const QString& kind, const QString& module, quintptr offset,
                       const QString& message) {
  const bool needsFullStop = !message.isEmpty() && message.back() != QChar(kFullStop);
  return QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
      .arg(kind, module, QStringLiteral("%1").arg(offset, 8, 16, QChar(u'0')).toUpper(), message,
           needsFullStop ? QStringLiteral(".") : QString());
}

Failure CurrentFailure() {
  try {
    throw;
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return Failure("EOutOfMemory", "Out of memory");
  } catch (const std::exception& exception) {
    return Failure(TypeName(typeid(exception)), exception.what());
  } catch (...) {
    return Failure("Exception", "Unknown exception");
  }
}

void ShowFailure(const Failure& failure, const FailureAdvice& advice) {
  // A capture left over from the failing event would swallow the clicks on
  // the box.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  const QPointer<QWidget> active = QApplication::activeWindow();
  // Owned by the active window so that it shows on that window's screen;
  // application-modal so that no window of the program takes input meanwhile.
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  WithFullStop(WithShortenedQuote(FromUtf8(failure.Message()))), QMessageBox::Ok,
                  active);
  box.setTextFormat(Qt::PlainText);  // a field text quoted in it is shown as typed
  const QString line = advice.line.isEmpty() ? GeneralAdvice(failure) : advice.line;
  if (!line.isEmpty()) {
    box.setInformativeText(line);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
      label->setTextFormat(Qt::PlainText);
  }
  KeepCaptionWhole(box);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (advice.field) {
    FocusField(*advice.field);
  } else if (active) {
    active->activateWindow();
  }
}

void ShowFailureOnStandardError(const Failure& failure) {
  const QByteArray line = WithFullStop(FromUtf8(failure.Message())).toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

void ShowLastResort() {
  const Failure failure = CurrentFailure();
  const CodeLocation location = FailureLocation();
  // Qt appends the application's display name to a window title that does
  // not end in it (on X11 and Wayland); without one the caption is exactly
  // "Application Error".
  const QString displayName = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QString());
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                  LastResortText(FromUtf8(failure.Kind()), location.module, location.offset,
                                 FromUtf8(failure.Message())),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  QGuiApplication::setApplicationDisplayName(displayName);
}

int RunWithLastResort(const std::function<int()>& body) {
  try {
    return body();
  } catch (...) {
    ShowLastResort();
    return EXIT_FAILURE;
  }
}

}  // namespace tallymint
