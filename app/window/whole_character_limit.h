// Keeps a field to the longest text the settings file stores. A longer text
// loses the end of what just came in (the part before the caret, where a
// paste, a key or an input method leaves it; a text set whole has the caret
// at its end), cut only between whole characters: a surrogate pair, or a
// Thai letter and its marks, stays whole or goes whole. The edit's own limit
// cannot do this: it cuts at a count of UTF-16 units. Its default limit,
// far above, still keeps a pasted flood from being laid out.
#pragma once

#include <QString>
#include <QValidator>

namespace tallymint {

class WholeCharacterLimit final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;

  State validate(QString& text, int& caret) const override;

 private:
  void Cut(QString& text, int& caret, qsizetype excess) const;

  // The text as last accepted: what a change kept of it is not cut.
  mutable QString accepted_;
};

}  // namespace tallymint
