/*
 * Gives command buttons a function key that clicks at once, and lets Return in a line edit click a
 * given button. Each helper makes an event filter parented to the watched widget, so it lives as
 * long as that widget and sees its events first.
 */
#include "tallymint/command_keys.h"

#include <QAbstractButton>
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
    // Returning true consumes every shortcut event, ambiguous or not, so the button's own animated
    // click never runs.
    return true;
  }
};

class ReturnClick final : public QObject {
 public:
  ReturnClick(QLineEdit& edit, QAbstractButton& button) : QObject(&edit), button_(&button) {
    edit.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Keypad Enter carries the keypad modifier, which is masked out; Shift+Return or Ctrl+Return
    // goes on to the edit.
    if (!isReturn || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // A repeated Return is swallowed without a click, so holding the key runs the command once.
    if (!key->isAutoRepeat() && button_ != nullptr) button_->click();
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
