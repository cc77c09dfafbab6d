#include "ini_key_block.h"

namespace tallymint::ini {

KeyBlock::KeyBlock(QByteArray bytes, QByteArrayView section, const IsOwnKey& isOwnKey)
    : bytes_(std::move(bytes)),
      sectionName_(section.toByteArray()),
      newline_(Lines::LineEndingOf(bytes_)) {
  section_ = ScanSection(bytes_, section, [&](const Line& line, const std::optional<KeyLine>& key) {
    if (key && isOwnKey(key->key))
      own_.push_back({key->key, key->value, line.start, line.next});
    else if (!Trimmed(line.text).isEmpty())
      sectionHoldsOthers_ = true;
  });
}

QByteArray KeyBlock::Rewritten(const QByteArrayList& lines) const {
  // A save that has nothing of its own to write or remove changes no byte.
  if (own_.empty() && lines.isEmpty()) return bytes_;
  QByteArray block;
  for (const QByteArray& line : lines) block += line + newline_;
  QByteArray out = WithBlock(block);
  if (!bytes_.isEmpty() && !IsLineEnd(bytes_.back())) ChopLineEnd(out);
  return out;
}

QByteArray KeyBlock::WithBlock(const QByteArray& block) const {
  Splice splice;
  if (section_ && block.isEmpty() && !sectionHoldsOthers_)
    splice.Replace(section_->headerStart, section_->headerNext, {});
  if (own_.empty()) AddToSection(splice, bytes_, section_, sectionName_, newline_, block);
  for (std::size_t i = 0; i < own_.size(); ++i)
    splice.Replace(own_[i].start, own_[i].next, i == 0 ? QByteArrayView(block) : QByteArrayView());
  return splice.AppliedTo(bytes_);
}

}  // namespace tallymint::ini
