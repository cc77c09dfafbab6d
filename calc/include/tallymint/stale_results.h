// Which results no longer match the fields that they were worked out from:
// a command's figures stay on show after an input changes, and the window
// marks them until a command writes them again.
#pragma once

#include <array>
#include <bitset>

#include "tallymint/fields.h"

namespace tallymint {

// Whether the command worked the result out from the source field, directly:
// the buy total from the buy side; the sell price from the buy total, the
// sell side and the profit; the sell total from the sell price and the sell
// side; the profit from the two totals. A field of neither side (a fee that
// both sides pay) counts for both.
bool WorkedOutFrom(Field result, Field source);

class StaleResults {
 public:
  // The two totals are results from the start, the sell price and the
  // profit only once a command writes them: before that they are what the
  // user typed, or what was stored.
  StaleResults();

  // Around one run of a command, whether it runs to its end or not.
  void CommandBegins();
  // The command ran to its end: what it wrote and what it read now belong
  // together, so nothing is out of date, and what it only read is an input.
  void CommandDone();

  // A command wrote the field (its text may be the one it held): a result
  // that matches the fields it was worked out from. A result the same run
  // wrote earlier was not worked out from this one. A new text marks what
  // was worked out from the old one, as a change does, until the run writes
  // it too: a run that fails before then leaves it marked.
  void Written(Field field, bool newText = true);

  // A change that no command made: the field is an input from now on (a
  // total stays a result), and every result worked out from it, directly or
  // through a result that this marks, is out of date.
  void Changed(Field field);

  bool IsStale(Field field) const { return stale_.test(Index(field)); }
  bool IsResult(Field field) const { return result_.test(Index(field)); }

 private:
  using FieldSet = std::bitset<kAllFields.size()>;
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  static FieldSet AllWorkedOutFrom(Field result);
  void MarkWorkedOutFrom(Field source);

  FieldSet result_;
  FieldSet stale_;
  FieldSet writtenInRun_;
  // For each result, the fields it was worked out from.
  std::array<FieldSet, kAllFields.size()> sources_{};
};

}  // namespace tallymint
