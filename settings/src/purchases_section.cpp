#include "purchases_section.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ini_document.h"
#include "ini_key_block.h"
#include "ini_lines.h"

namespace tallymint {
namespace {

constexpr QByteArrayView kPurchasesSection = "Purchases";

// A row's keys, in the order in which a new row is written.
enum class RowKey { Unit, Price, SameDay, Kind };
constexpr std::array<QByteArrayView, 4> kRowKeyNames = {"Unit", "Price", "SameDay", "Kind"};
constexpr std::array<RowKey, 4> kRowKeys = {RowKey::Unit, RowKey::Price, RowKey::SameDay,
                                            RowKey::Kind};

enum class Input { NextPrice, TargetAverage, DividendTax };
constexpr std::array<QByteArrayView, 3> kInputNames = {"NextPrice", "TargetAverage", "DividendTax"};
constexpr std::array<Input, 3> kInputs = {Input::NextPrice, Input::TargetAverage,
                                          Input::DividendTax};
constexpr std::array<QString PurchasesSection::*, 3> kInputTexts = {
    &PurchasesSection::nextPrice, &PurchasesSection::targetAverage, &PurchasesSection::dividendTax};

struct KindName {
  RowKind kind;
  QByteArrayView name;
};
constexpr KindName kKindNames[] = {{RowKind::Buy, "buy"},
                                   {RowKind::Sell, "sell"},
                                   {RowKind::Dividend, "dividend"},
                                   {RowKind::Rights, "rights"},
                                   {RowKind::Free, "free"}};

constexpr std::size_t IndexOf(RowKey key) { return static_cast<std::size_t>(key); }
constexpr std::size_t IndexOf(Input input) { return static_cast<std::size_t>(input); }

// A dividend is paid per share of the holding, so its row has no quantity of
// its own; free shares cost nothing, so theirs has no price.
bool HasKey(RowKind kind, RowKey key) {
  if (key == RowKey::Unit) return kind != RowKind::Dividend;
  if (key == RowKey::Price) return kind != RowKind::Free;
  return true;
}

// A row's number: plain decimal digits without a leading zero, as the save
// writes them, so that "Unit01" stays a key of the user's own. Of any
// length: a number too large for an integer still names a row.
bool IsRowNumber(QByteArrayView digits) {
  return !digits.isEmpty() && digits.front() != '0' &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool NumberLess(QByteArrayView a, QByteArrayView b) {
  return a.size() != b.size() ? a.size() < b.size() : a.compare(b) < 0;
}

QByteArray NextNumber(QByteArrayView number) {
  QByteArray next = number.toByteArray();
  qsizetype digit = next.size() - 1;
  for (; digit >= 0 && next[digit] == '9'; --digit) next[digit] = '0';
  if (digit < 0)
    next.prepend('1');
  else
    ++next[digit];
  return next;
}

struct OwnKey {
  std::optional<Input> input;  // set for an input, else a row's key
  RowKey rowKey = RowKey::Unit;
  QByteArrayView number;
};

bool StartsWithName(QByteArrayView key, QByteArrayView name) {
  return key.size() > name.size() && ini::NamesMatch(key.first(name.size()), name);
}

// The key as one of the section's own; nullopt for any other. The first row
// has no row before it to share a day with, so SameDay1 is none of ours.
std::optional<OwnKey> ParseKey(QByteArrayView key) {
  for (const Input input : kInputs)
    if (ini::NamesMatch(key, kInputNames[IndexOf(input)])) return OwnKey{input, RowKey::Unit, {}};
  for (const RowKey rowKey : kRowKeys) {
    const QByteArrayView name = kRowKeyNames[IndexOf(rowKey)];
    if (!StartsWithName(key, name)) continue;
    const QByteArrayView number = key.sliced(name.size());
    if (!IsRowNumber(number) || (rowKey == RowKey::SameDay && number == "1")) return std::nullopt;
    return OwnKey{std::nullopt, rowKey, number};
  }
  return std::nullopt;
}

QString Decoded(QByteArrayView stored) { return ini::DecodeValue(stored, kLongestFieldText); }

// Only "1" is the same day, as the save writes it.
bool IsSameDay(QByteArrayView stored) { return Decoded(stored) == u"1"; }

// A kind that this version does not know reads as a purchase: the row
// stays in the list, where the user sees it, and its line stays as written.
RowKind KindOf(QByteArrayView stored) {
  const QString text = Decoded(stored);
  for (const KindName& kind : kKindNames)
    if (text.compare(QLatin1StringView(kind.name), Qt::CaseInsensitive) == 0) return kind.kind;
  return RowKind::Buy;
}

QByteArrayView NameOf(RowKind kind) {
  return std::find_if(std::begin(kKindNames), std::end(kKindNames),
                      [kind](const KindName& k) { return k.kind == kind; })
      ->name;
}

// Whether a stored text reads as `text`; the plain form is compared first,
// as it is nearly always the one stored.
bool ReadsAs(QByteArrayView stored, const QString& text, const QByteArray& encoded) {
  return ini::Trimmed(stored) == encoded || Decoded(stored) == text;
}

// An own line: where it stands and what follows its '=', as stored.
struct OwnLine {
  ini::LinePlace place;
  QByteArrayView value;
};

// One line of a row's key, as offsets into the text: a list of 400,000
// rows has a million of them, and their memory, not the reading, is what a
// load of such a list costs. Offsets of 32 bits cover any settings text.
struct RowLine {
  std::uint32_t start = 0;        // where the line begins
  std::uint32_t valueStart = 0;   // where what follows '=' begins; it runs to the line's end
  std::uint32_t next = 0;         // where the next line begins
  std::uint32_t numberStart = 0;  // where the row's number begins, in the key
  std::uint32_t numberSize = 0;
  RowKey key = RowKey::Unit;
};
static_assert(3 * kLargestSettingsFile < qint64{1} << 32, "a settings text fits 32-bit offsets");

constexpr std::uint32_t kNoLine = static_cast<std::uint32_t>(-1);

// A row: its lines are [firstLine, endLine) of the section's row lines, and
// it is read from the first line of each key.
struct StoredRow {
  std::uint32_t firstLine = 0;
  std::uint32_t endLine = 0;
  std::array<std::uint32_t, 4> keyLine{kNoLine, kNoLine, kNoLine, kNoLine};
};

// The section's own lines, sorted into rows and inputs.
class StoredSection {
 public:
  explicit StoredSection(QByteArray utf8);

  const std::vector<StoredRow>& Rows() const { return rows_; }
  QByteArrayView Number(const StoredRow& row) const { return NumberOf(rowLines_[row.firstLine]); }
  // The first line of the key in the row; nullopt where it has none.
  std::optional<OwnLine> KeyLine(const StoredRow& row, RowKey key) const;
  // The last in the text of the lines the row is read from.
  ini::LinePlace LastKeyLine(const StoredRow& row) const;
  // Calls visit(place) for every line of the row, repeated keys included.
  template <typename Visit>
  void ForEachLine(const StoredRow& row, Visit visit) const {
    for (std::uint32_t line = row.firstLine; line < row.endLine; ++line)
      visit(PlaceOf(rowLines_[line]));
  }
  HoldingRowTexts Texts(const StoredRow& row) const;

  const std::vector<OwnLine>& InputLines(Input input) const { return inputLines_[IndexOf(input)]; }
  const std::optional<ini::LinePlace>& FirstOwnLine() const { return firstOwnLine_; }
  const std::optional<ini::LinePlace>& LastOwnLine() const { return lastOwnLine_; }
  ini::KeyBlock& Block() { return block_; }

 private:
  bool Take(const ini::Line& line, const ini::KeyLine& keyLine);
  void SortIntoRows();
  QByteArrayView NumberOf(const RowLine& line) const {
    return block_.Text().sliced(line.numberStart, line.numberSize);
  }
  ini::LinePlace PlaceOf(const RowLine& line) const;

  std::vector<RowLine> rowLines_;  // in the order of their numbers, then of their places
  QByteArrayView lastNumber_;      // while scanning
  bool rowLinesInOrder_ = true;
  std::vector<StoredRow> rows_;  // in the order of their numbers
  std::array<std::vector<OwnLine>, 3> inputLines_;
  std::optional<ini::LinePlace> firstOwnLine_;
  std::optional<ini::LinePlace> lastOwnLine_;
  // Last: its scan fills the members above.
  ini::KeyBlock block_;
};

StoredSection::StoredSection(QByteArray utf8)
    : block_(std::move(utf8), kPurchasesSection,
             [this](const ini::Line& line, const ini::KeyLine& keyLine) {
               return Take(line, keyLine);
             }) {
  SortIntoRows();
}

bool StoredSection::Take(const ini::Line& line, const ini::KeyLine& keyLine) {
  const std::optional<OwnKey> key = ParseKey(keyLine.key);
  if (!key) return false;
  if (!firstOwnLine_) firstOwnLine_ = line;
  lastOwnLine_ = line;
  if (key->input) {
    inputLines_[IndexOf(*key->input)].push_back({line, keyLine.value});
    return true;
  }
  if (!rowLines_.empty() && NumberLess(key->number, lastNumber_)) rowLinesInOrder_ = false;
  lastNumber_ = key->number;
  // The views point into the text, whose first byte is line.start before
  // the line's own text.
  const char* const text = line.text.data() - line.start;
  const auto offset = [text](QByteArrayView view) {
    return static_cast<std::uint32_t>(view.data() - text);
  };
  rowLines_.push_back({static_cast<std::uint32_t>(line.start), offset(keyLine.value),
                       static_cast<std::uint32_t>(line.next), offset(key->number),
                       static_cast<std::uint32_t>(key->number.size()), key->rowKey});
  return true;
}

void StoredSection::SortIntoRows() {
  // A list that the program wrote is in order already; only one edited by
  // hand may need sorting. Stable, so the first line of a key stays first.
  if (!rowLinesInOrder_) {
    std::stable_sort(rowLines_.begin(), rowLines_.end(),
                     [this](const RowLine& a, const RowLine& b) {
                       return NumberLess(NumberOf(a), NumberOf(b));
                     });
  }
  for (std::uint32_t i = 0; i < rowLines_.size(); ++i) {
    if (rows_.empty() || NumberOf(rowLines_[i]) != Number(rows_.back())) rows_.push_back({i, i});
    StoredRow& row = rows_.back();
    row.endLine = i + 1;
    std::uint32_t& keyLine = row.keyLine[IndexOf(rowLines_[i].key)];
    if (keyLine == kNoLine) keyLine = i;
  }
}

ini::LinePlace StoredSection::PlaceOf(const RowLine& line) const {
  const QByteArrayView text = block_.Text();
  // Every line has its ending, one or two bytes, which a line's text never
  // holds.
  qsizetype end = line.next - 1;
  if (end > line.start && text[end] == '\n' && text[end - 1] == '\r') --end;
  return {line.start, end, line.next};
}

std::optional<OwnLine> StoredSection::KeyLine(const StoredRow& row, RowKey key) const {
  const std::uint32_t index = row.keyLine[IndexOf(key)];
  if (index == kNoLine) return std::nullopt;
  const RowLine& line = rowLines_[index];
  const ini::LinePlace place = PlaceOf(line);
  return OwnLine{place, block_.Text().sliced(line.valueStart, place.end - line.valueStart)};
}

ini::LinePlace StoredSection::LastKeyLine(const StoredRow& row) const {
  std::uint32_t last = kNoLine;
  for (const std::uint32_t line : row.keyLine) {
    if (line != kNoLine && (last == kNoLine || rowLines_[line].start > rowLines_[last].start))
      last = line;
  }
  return PlaceOf(rowLines_[last]);
}

HoldingRowTexts StoredSection::Texts(const StoredRow& row) const {
  HoldingRowTexts texts;
  if (const auto kind = KeyLine(row, RowKey::Kind)) texts.kind = KindOf(kind->value);
  const auto quantity = KeyLine(row, RowKey::Unit);
  if (quantity && HasKey(texts.kind, RowKey::Unit)) texts.quantity = Decoded(quantity->value);
  const auto price = KeyLine(row, RowKey::Price);
  if (price && HasKey(texts.kind, RowKey::Price)) texts.price = Decoded(price->value);
  const auto sameDay = KeyLine(row, RowKey::SameDay);
  texts.sameDay = sameDay && IsSameDay(sameDay->value);
  return texts;
}

// Whether SameDay<k> = 0 goes into a row that the text does not hold yet.
enum class NewRows { InFull, WithoutRestatements };

// One row of the list as the save writes it.
struct RowToWrite {
  const HoldingRowTexts& texts;
  bool first;  // the list's first row, which shares a day with no row before
  bool isNew;  // not in the text yet
  NewRows newRows;

  // The value of the key, encoded; nullopt where the row's kind has none.
  std::optional<QByteArray> Value(RowKey key) const {
    if (!HasKey(texts.kind, key)) return std::nullopt;
    switch (key) {
      case RowKey::Unit: return ini::EncodeValue(texts.quantity);
      case RowKey::Price: return ini::EncodeValue(texts.price);
      case RowKey::SameDay: return QByteArray(texts.sameDay ? "1" : "0");
      case RowKey::Kind: break;
    }
    return NameOf(texts.kind).toByteArray();
  }

  // Whether a stored line of the key already reads as the row's value.
  bool ReadsAs(RowKey key, QByteArrayView stored, const QByteArray& value) const {
    switch (key) {
      case RowKey::Unit: return tallymint::ReadsAs(stored, texts.quantity, value);
      case RowKey::Price: return tallymint::ReadsAs(stored, texts.price, value);
      case RowKey::SameDay: return IsSameDay(stored) == texts.sameDay;
      case RowKey::Kind: break;
    }
    return KindOf(stored) == texts.kind;
  }

  // Whether a key that the text lacks is written: a key that only restates
  // what its absence means is not, but for a new row's SameDay as ever.
  bool Adds(RowKey key) const {
    switch (key) {
      case RowKey::Unit:
      case RowKey::Price: return true;
      case RowKey::SameDay:
        return !first && (texts.sameDay || (isNew && newRows == NewRows::InFull));
      case RowKey::Kind: break;
    }
    return texts.kind != RowKind::Buy;
  }
};

QByteArray KeyText(RowKey key, QByteArrayView number, QByteArrayView value) {
  const QByteArrayView name = kRowKeyNames[IndexOf(key)];
  QByteArray line;
  line.reserve(name.size() + number.size() + 1 + value.size());
  return line.append(name).append(number).append('=').append(value);
}

// A row that the text holds: each key rewritten in its line where it does
// not read as the row's value; the keys it lacks after its last line.
void WriteOver(StoredSection& stored, const StoredRow& storedRow, const RowToWrite& row) {
  ini::KeyBlock& block = stored.Block();
  const ini::LinePlace after = stored.LastKeyLine(storedRow);
  const QByteArrayView number = stored.Number(storedRow);
  for (const RowKey key : kRowKeys) {
    const std::optional<QByteArray> value = row.Value(key);
    if (!value) continue;
    const std::optional<OwnLine> line = stored.KeyLine(storedRow, key);
    if (!line) {
      if (row.Adds(key)) block.AddAfter(after, KeyText(key, number, *value));
    } else if (!row.ReadsAs(key, line->value, *value)) {
      block.Replace(line->place, KeyText(key, number, *value));
    }
  }
}

// One purchase is the buy side of section "Data" alone; a single row of any
// other kind is a holding's record.
bool IsWritten(const QList<HoldingRowTexts>& rows) {
  return rows.size() >= 2 || (rows.size() == 1 && rows.front().kind != RowKind::Buy);
}

// Where the lines that the text lacks go, one after another in the order
// given: after an own line, before one, or at the section's end.
class Addition {
 public:
  Addition(ini::KeyBlock& block, const std::optional<ini::LinePlace>& after,
           const std::optional<ini::LinePlace>& before)
      : block_(block), after_(after), before_(before) {}

  void Add(QByteArrayView text) {
    if (after_)
      block_.AddAfter(*after_, text);
    else if (before_)
      block_.AddBefore(*before_, text);
    else
      block_.AddAtEnd(text);
  }

 private:
  ini::KeyBlock& block_;
  std::optional<ini::LinePlace> after_;
  std::optional<ini::LinePlace> before_;
};

// The rows that the text does not hold follow its last row, else stand
// before the inputs, as in a list written whole.
Addition NewRowsPlace(StoredSection& stored) {
  if (!stored.Rows().empty())
    return {stored.Block(), stored.LastKeyLine(stored.Rows().back()), std::nullopt};
  return {stored.Block(), std::nullopt, stored.FirstOwnLine()};
}

void WriteRows(StoredSection& stored, const QList<HoldingRowTexts>& rows, NewRows newRows) {
  const std::vector<StoredRow>& storedRows = stored.Rows();
  const auto listed = static_cast<std::size_t>(rows.size());
  const auto row = [&](std::size_t i, bool isNew) {
    return RowToWrite{rows[static_cast<qsizetype>(i)], i == 0, isNew, newRows};
  };
  for (std::size_t i = 0; i < std::min(listed, storedRows.size()); ++i)
    WriteOver(stored, storedRows[i], row(i, false));
  for (std::size_t i = listed; i < storedRows.size(); ++i)
    stored.ForEachLine(storedRows[i],
                       [&](const ini::LinePlace& line) { stored.Block().Remove(line); });

  Addition addition = NewRowsPlace(stored);
  QByteArray number =
      storedRows.empty() ? QByteArray("0") : stored.Number(storedRows.back()).toByteArray();
  for (std::size_t i = storedRows.size(); i < listed; ++i) {
    number = NextNumber(number);
    const RowToWrite newRow = row(i, true);
    for (const RowKey key : kRowKeys) {
      const std::optional<QByteArray> value = newRow.Value(key);
      if (value && newRow.Adds(key)) addition.Add(KeyText(key, number, *value));
    }
  }
}

// Each input in its first line, which goes with its repeats when the input
// is emptied; one that the text lacks after the section's last own line.
void WriteInputs(StoredSection& stored, const PurchasesSection& purchases) {
  ini::KeyBlock& block = stored.Block();
  Addition addition(block, stored.LastOwnLine(), std::nullopt);
  for (const Input input : kInputs) {
    const QString& text = purchases.*kInputTexts[IndexOf(input)];
    const std::vector<OwnLine>& lines = stored.InputLines(input);
    const QByteArray value = ini::EncodeValue(text);
    const QByteArray line = kInputNames[IndexOf(input)].toByteArray() + '=' + value;
    if (lines.empty()) {
      if (!text.isEmpty()) addition.Add(line);
    } else if (text.isEmpty()) {
      for (const OwnLine& stale : lines) block.Remove(stale.place);
    } else if (!ReadsAs(lines.front().value, text, value)) {
      block.Replace(lines.front().place, line);
    }
  }
}

QByteArray Rewritten(QByteArray utf8, const PurchasesSection& purchases, NewRows newRows) {
  StoredSection stored(std::move(utf8));
  WriteRows(stored, IsWritten(purchases.rows) ? purchases.rows : QList<HoldingRowTexts>(), newRows);
  WriteInputs(stored, purchases);
  return std::move(stored.Block()).Rewritten();
}

}  // namespace

PurchasesSection ReadPurchases(QByteArray utf8) {
  const StoredSection stored(std::move(utf8));
  PurchasesSection section;
  section.rows.reserve(static_cast<qsizetype>(stored.Rows().size()));
  for (const StoredRow& row : stored.Rows()) section.rows.append(stored.Texts(row));
  for (const Input input : kInputs) {
    const std::vector<OwnLine>& lines = stored.InputLines(input);
    // The first line of a key counts, as in section "Data".
    if (!lines.empty()) section.*kInputTexts[IndexOf(input)] = Decoded(lines.front().value);
  }
  return section;
}

QByteArray WithPurchases(QByteArray utf8, const PurchasesSection& purchases) {
  const QByteArray written = Rewritten(utf8, purchases, NewRows::InFull);
  // A list too long for the file with SameDay<k>=0 in each new row is
  // written without: the file reads the same, and a save that was refused
  // for the file's size succeeds once the file is moved away.
  if (written.size() <= kLargestSettingsFile) return written;
  QByteArray shorter = Rewritten(std::move(utf8), purchases, NewRows::WithoutRestatements);
  return shorter.size() < written.size() ? shorter : written;
}

}  // namespace tallymint
