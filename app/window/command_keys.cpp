#include "window/command_keys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcutEvent>

namespace tallymint {
namespace {

// Takes the button's shortcut event, which would start the toolkit's
// animated click, and clicks at once.
class ClickAtOnce final : public QObject {
 public:
  explicit ClickAtOnce(QAbstractButton& button) : QObject(&button) {
    button.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    // An ambiguous key (one that another control of the window claims too)
    // runs nothing.
    if (!static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
      static_cast<QAbstractButton*>(watched)->click();
    }
    return true;
  }
};

bool IsReturn(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// An X server repeats a key held down as a release and a press with one
// timestamp; the toolkit marks such a press as repeated only when it sees
// the pair together, which a busy moment prevents. The last release of
// Return, wherever it went (a message box, say), tells a repeated press by
// its timestamp. The watch begins with the window, before any key reaches
// it: a Return held since before the window existed arrives as such pairs
// from its first event on, and its first release must not be missed.
class ReturnReleases final : public QObject {
 public:
  static ReturnReleases& Watch() {
    static QPointer<ReturnReleases> watch;
    if (watch == nullptr) watch = new ReturnReleases;
    return *watch;
  }

  bool IsRepeat(const QKeyEvent& press) const {
    return press.isAutoRepeat() || (press.timestamp() != 0 && press.timestamp() == lastRelease_);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (IsReturn(*key)) lastRelease_ = key->timestamp();
    }
    return false;
  }

 private:
  ReturnReleases() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  quint64 lastRelease_ = 0;
};

class ReturnClick final : public QObject {
 public:
  ReturnClick(QLineEdit& edit, QAbstractButton& button) : QObject(&edit), button_(&button) {
    ReturnReleases::Watch();
    edit.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsReturn(*key) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
      return false;
    }
    if (!ReturnReleases::Watch().IsRepeat(*key) && button_ != nullptr) button_->click();
    return true;
  }

 private:
  QPointer<QAbstractButton> button_;
};

}  // namespace

void GiveShortcut(QAbstractButton& button, const QKeySequence& key) {
  button.setShortcut(key);
  button.setToolTip(QStringLiteral("ปุ่มลัด %1").arg(key.toString(QKeySequence::NativeText)));
  new ClickAtOnce(button);
}

void ReturnClicks(QLineEdit& edit, QAbstractButton& button) { new ReturnClick(edit, button); }

}  // namespace tallymint
