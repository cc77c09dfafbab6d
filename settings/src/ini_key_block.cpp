/*
 * Scans the section once, counting the lines that takeOwnLine claims, and records every edit in a
 * Splice over a copy of the text that always ends in a line ending. Rewritten() then places the
 * AddAtEnd lines, drops a header that is left with nothing, and applies all the edits in one pass;
 * the edit calls may come in any order before it.
 */
#include "ini_key_block.h"

#include <utility>

namespace tallymint::ini {

KeyBlock::KeyBlock(QByteArray bytes, QByteArrayView section, const TakeOwnLine& takeOwnLine)
    : original_(std::move(bytes)),
      bytes_(original_),
      endedWithoutLineEnd_(!original_.isEmpty() && !IsLineEnd(std::as_const(original_).back())),
      sectionName_(section.toByteArray()),
      newline_(Lines::LineEndingOf(original_)) {
  // With this pad, AddAfter on a last line that lacked an ending puts its new line after a real
  // ending; Rewritten chops the pad off again.
  if (endedWithoutLineEnd_) bytes_ += newline_;
  section_ = ScanSection(bytes_, section, [&](const Line& line, const std::optional<KeyLine>& key) {
    if (key && takeOwnLine(line, *key))
      ++ownLines_;
    else if (!Trimmed(line.text).isEmpty())
      sectionHoldsOthers_ = true;
  });
}

void KeyBlock::Replace(const LinePlace& line, QByteArrayView text) {
  // The line's own ending stays.
  splice_.Replace(line.start, line.end, text);
}

void KeyBlock::Remove(const LinePlace& line) {
  splice_.Replace(line.start, line.next, {});
  ++removed_;
}

void KeyBlock::Add(qsizetype at, QByteArrayView text) {
  splice_.Insert(at, text);
  // Insertions at one place come out in the order given, so the text lands before its newline.
  splice_.Insert(at, newline_);
  added_ = true;
}

void KeyBlock::AddBefore(const LinePlace& line, QByteArrayView text) { Add(line.start, text); }
void KeyBlock::AddAfter(const LinePlace& line, QByteArrayView text) { Add(line.next, text); }

void KeyBlock::AddAtEnd(QByteArrayView text) {
  atEnd_.append(text).append(newline_);
  added_ = true;
}

QByteArray KeyBlock::Rewritten() && {
  if (!atEnd_.isEmpty()) AddToSection(splice_, bytes_, section_, sectionName_, newline_, atEnd_);
  const bool emptied = section_ && !sectionHoldsOthers_ && !added_ && removed_ == ownLines_;
  // Requiring a removal keeps the header of a section that was already empty before this save.
  if (emptied && removed_ > 0) splice_.Replace(section_->headerStart, section_->headerNext, {});
  // A save that has nothing of its own to write or remove changes no byte.
  if (splice_.IsEmpty()) return original_;
  QByteArray out = splice_.AppliedTo(bytes_);
  if (endedWithoutLineEnd_) ChopLineEnd(out);
  return out;
}

}  // namespace tallymint::ini
