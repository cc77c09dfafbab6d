/*
 * Gives read-only line edits an accessible object of their own: assistive tools see editable text
 * marked read-only and selectable, with a text interface that reads the text, caret and one
 * selection straight from the edit. The factory takes effect only once
 * OfferReadOnlyEditsAsReadOnlyText has installed it. SetReadOnly changes an edit's state, drops
 * the accessible object already made for it so that the next query builds the fitting kind, and
 * announces the change.
 */
#include "shared/read_only_text.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace tallymint {
namespace {

class ReadOnlyText final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyText(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
  }

  // The Value text is the edit's text, so a reader announces what is shown; other kinds come from
  // the base.
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? Edit().text() : QAccessibleWidget::text(kind);
  }

  // Hands this object out as its text interface; every other interface comes from the base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The text, the caret and the one selection, as the edit has them.
  QString text(int startOffset, int endOffset) const override {
    // The end offset becomes a length: start 2 and end 5 give 3 characters.
    return Edit().text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit().text().size()); }
  int cursorPosition() const override { return Edit().cursorPosition(); }
  void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
  int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
  // The outputs are zeroed first, so an index other than 0, or no selection, reports an empty
  // range.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit().hasSelectedText()) return;
    *startOffset = Edit().selectionStart();
    *endOffset = Edit().selectionEnd();
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit().deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // Start 1 and end 4 select 3 characters.
    if (selectionIndex == 0) Edit().setSelection(startOffset, endOffset - startOffset);
  }
  // One attribute run, with no attributes, covers the whole text, and reaches the offset when it
  // lies past the end.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = std::max(characterCount(), offset);
    return {};
  }
  // Scrolling is a caret move; the end index is not used.
  void scrollToSubstring(int startIndex, int) override { Edit().setCursorPosition(startIndex); }

  // On the screen, by the edit's font from the start of its text area: the
  // results are short enough never to scroll.
  QRect characterRect(int offset) const override {
    const QString text = Edit().text();
    // An offset outside the text gives an empty rectangle.
    if (offset < 0 || offset >= text.size()) return {};
    const QFontMetrics metrics(Edit().font());
    const QRect area = TextArea();
    const int left = area.left() + metrics.horizontalAdvance(text.left(offset));
    // Centred vertically in the text area.
    const int top = area.top() + (area.height() - metrics.height()) / 2;
    const QRect character(left, top, metrics.horizontalAdvance(text.mid(offset, 1)),
                          metrics.height());
    // Tools expect screen coordinates.
    return QRect(Edit().mapToGlobal(character.topLeft()), character.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Edit().mapFromGlobal(point);
    // A point outside the edit gives -1.
    return Edit().rect().contains(local) ? Edit().cursorPositionAt(local) : -1;
  }

 private:
  // Holds because the factory wraps only QLineEdit objects.
  QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }

  QRect TextArea() const {
    QStyleOptionFrame option;
    option.initFrom(&Edit());
    // The style takes off a frame only when the edit draws one.
    option.lineWidth = Edit().hasFrame() ? 1 : 0;
    return Edit()
        .style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, &Edit())
        .marginsRemoved(Edit().textMargins());
  }
};

QAccessibleInterface* ReadOnlyTextFactory(const QString& className, QObject* object) {
  // Editable edits and other objects get nullptr, leaving them to the other factories and Qt's
  // defaults.
  auto* edit = className == QLatin1String("QLineEdit") ? qobject_cast<QLineEdit*>(object) : nullptr;
  if (edit == nullptr || !edit->isReadOnly()) return nullptr;
  return new ReadOnlyText(edit);
}

}  // namespace

void OfferReadOnlyEditsAsReadOnlyText() { QAccessible::installFactory(ReadOnlyTextFactory); }

void SetReadOnly(QLineEdit& edit, bool readOnly) {
  // An unchanged state sends no event.
  if (edit.isReadOnly() == readOnly) return;
  edit.setReadOnly(readOnly);
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&edit)) {
    // Once the cached object is deleted, the next query builds one afresh: this wrapper for a
    // read-only edit, the default otherwise.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
  // Both flags are named as changed.
  QAccessible::State changed;
  changed.readOnly = true;
  changed.editable = true;
  QAccessibleStateChangeEvent event(&edit, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace tallymint
