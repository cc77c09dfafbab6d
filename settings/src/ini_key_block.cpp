#include "ini_key_block.h"

#include "ini_lines.h"

namespace tallymint::ini {

KeyBlock::KeyBlock(QByteArray bytes, QByteArrayView section, const IsOwnKey& isOwnKey)
    : bytes_(std::move(bytes)),
      sectionName_(section.toByteArray()),
      newline_(Lines::LineEndingOf(bytes_)) {
  Scan(section, isOwnKey);
}

void KeyBlock::Scan(QByteArrayView name, const IsOwnKey& isOwnKey) {
  Lines lines(bytes_);
  bool inSection = false;
  while (const auto line = lines.Next()) {
    if (const auto header = SectionName(line->text)) {
      // Only the first section of the name counts; it ends at the next header.
      if (inSection) return;
      inSection = NamesMatch(*header, name);
      if (inSection) section_ = Section{line->start, line->next, line->next, line->HasLineEnd()};
    } else if (inSection) {
      const auto keyLine = ParseKeyLine(line->text);
      if (keyLine) {
        section_->insertAt = line->next;
        section_->lineEndBefore = line->HasLineEnd();
      }
      if (keyLine && isOwnKey(keyLine->key))
        own_.push_back({keyLine->key, keyLine->value, line->start, line->next});
      else if (!Trimmed(line->text).isEmpty())
        section_->holdsOthers = true;
    }
  }
}

QByteArray KeyBlock::Rewritten(const QByteArrayList& lines) const {
  // A save that has nothing of its own to write or remove changes no byte.
  if (own_.empty() && lines.isEmpty()) return bytes_;
  QByteArray block;
  for (const QByteArray& line : lines) block += line + newline_;
  QByteArray out = section_ ? WithBlock(block) : WithNewSection(block);
  if (!bytes_.isEmpty() && !IsLineEnd(bytes_.back())) ChopLineEnd(out);
  return out;
}

QByteArray KeyBlock::WithBlock(const QByteArray& block) const {
  QByteArray out;
  out.reserve(bytes_.size() + block.size() + newline_.size());
  qsizetype copied = 0;
  const auto copyUpTo = [&](qsizetype end) {
    out.append(QByteArrayView(bytes_).sliced(copied, end - copied));
    copied = end;
  };
  if (block.isEmpty() && !section_->holdsOthers) {
    copyUpTo(section_->headerStart);
    copied = section_->headerNext;
  }
  if (own_.empty()) {
    copyUpTo(section_->insertAt);
    if (!section_->lineEndBefore) out += newline_;
    out += block;
  }
  for (std::size_t i = 0; i < own_.size(); ++i) {
    copyUpTo(own_[i].start);
    if (i == 0) out += block;
    copied = own_[i].next;
  }
  copyUpTo(bytes_.size());
  return out;
}

QByteArray KeyBlock::WithNewSection(const QByteArray& block) const {
  QByteArray out = bytes_;
  if (!out.isEmpty() && !IsLineEnd(out.back())) out += newline_;
  return out + '[' + sectionName_ + ']' + newline_ + block;
}

}  // namespace tallymint::ini
