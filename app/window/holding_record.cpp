#include "window/holding_record.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QUndoStack>
#include <functional>
#include <utility>

#include "tallymint/ticks.h"

namespace tallymint {

namespace {

// The mark of a price that the exchange would not take, as the tick panel
// words it for the buy and sell prices.
const QString kOffTick = QStringLiteral("ราคาไม่ตรงช่วงราคา");

// The tax withheld from cash dividends where none is typed, as the engine
// takes it: the rate that Thai companies withhold from individuals.
const QString kNoTypedDividendTax =
    QString::fromLatin1(kDefaultDividendTax.data(), kDefaultDividendTax.size());

HoldingRow ForEngineOf(const HoldingRowTexts& texts) {
  return {texts.quantity.toStdString(), texts.price.toStdString(), texts.sameDay, texts.kind};
}

bool IsOffTick(const QString& price) {
  return IsTradablePrice(price.trimmed().toStdString()) == false;
}

// Which texts a kind of row takes: a dividend is paid on the shares held,
// so its quantity is not typed; free shares come at no price.
bool TakesQuantity(RowKind kind) { return kind != RowKind::Dividend; }
bool TakesPrice(RowKind kind) { return kind != RowKind::Free; }
// Rows that can share a trading day's minimum commission with the row
// before: trades on the exchange.
bool IsTrade(RowKind kind) { return kind == RowKind::Buy || kind == RowKind::Sell; }

// What a row's quantity and price hold, for its kind, as a screen reader
// and the tooltip name them.
QString QuantityMeaning(RowKind kind) {
  switch (kind) {
    case RowKind::Buy: return QStringLiteral("จำนวนหุ้นที่ซื้อ");
    case RowKind::Sell: return QStringLiteral("จำนวนหุ้นที่ขาย");
    case RowKind::Dividend: return QStringLiteral("จำนวนหุ้นที่ถืออยู่ตอนได้ปันผล");
    case RowKind::Rights: return QStringLiteral("จำนวนหุ้นเพิ่มทุนที่จองซื้อ");
    case RowKind::Free: return QStringLiteral("จำนวนหุ้นที่ได้ฟรี");
  }
  return {};
}
QString PriceMeaning(RowKind kind) {
  switch (kind) {
    case RowKind::Buy: return QStringLiteral("ราคาซื้อต่อหุ้น (บาท)");
    case RowKind::Sell: return QStringLiteral("ราคาขายต่อหุ้น (บาท)");
    case RowKind::Dividend: return QStringLiteral("เงินปันผลต่อหุ้น (บาท)");
    case RowKind::Rights: return QStringLiteral("ราคาจองซื้อต่อหุ้น (บาท)");
    case RowKind::Free: return QStringLiteral("ไม่มีราคา: ได้มาฟรี");
  }
  return {};
}

}  // namespace

// One change to the record, as the undo stack keeps it: how to make it and
// how to take it back. Keystrokes in one cell merge into one change, so that
// undo brings the cell's text back as it was before the typing began.
class HoldingRecord::Edit final : public QUndoCommand {
 public:
  Edit(std::function<void()> redo, std::function<void()> undo, int cell = -1,
       std::uint64_t session = 0)
      : redo_(std::move(redo)), undo_(std::move(undo)), cell_(cell), session_(session) {}

  void redo() override { redo_(); }
  void undo() override { undo_(); }
  int id() const override { return cell_ < 0 ? -1 : 1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* edit = static_cast<const Edit*>(other);
    if (edit->cell_ != cell_ || edit->session_ != session_) return false;
    redo_ = edit->redo_;
    return true;
  }

 private:
  std::function<void()> redo_;
  std::function<void()> undo_;
  int cell_;               // row x kColumnCount + column for a cell's typing, else -1
  std::uint64_t session_;  // the cell's editing, from its editor's opening to its closing
};

HoldingRecord::HoldingRecord(QObject* parent)
    : QAbstractTableModel(parent),
      dividendTax_(kNoTypedDividendTax),
      undo_(std::make_unique<QUndoStack>()) {
  SetRows({});
}

HoldingRecord::~HoldingRecord() = default;

int HoldingRecord::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HoldingRecord::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QString HoldingRecord::Ordinal(int row) { return QStringLiteral("ครั้งที่ %1").arg(row + 1); }

QString HoldingRecord::KindName(RowKind kind) {
  switch (kind) {
    case RowKind::Buy: return QStringLiteral("ซื้อ");
    case RowKind::Sell: return QStringLiteral("ขาย");
    case RowKind::Dividend: return QStringLiteral("ปันผล");
    case RowKind::Rights: return QStringLiteral("เพิ่มทุน");
    case RowKind::Free: return QStringLiteral("หุ้นฟรี");
  }
  return {};
}

QVariant HoldingRecord::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const HoldingRowTexts& texts = rows_[index.row()];
  const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
  switch (index.column()) {
    case kKind:
      if (role == Qt::DisplayRole) return KindName(texts.kind);
      if (role == Qt::EditRole) return static_cast<int>(texts.kind);
      if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
        return QStringLiteral("พิมพ์ ซ ข ป พ ห (หรือ b s d r f) หรือกด F2 แล้วเลือกด้วยลูกศร");
      break;
    case kQuantity:
      if (!TakesQuantity(texts.kind)) {
        if (role == Qt::DisplayRole) return SharesHeldText(index.row());
      } else if (text) {
        return texts.quantity;
      }
      if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
        return QuantityMeaning(texts.kind);
      break;
    case kPrice: {
      if (!TakesPrice(texts.kind)) {
        if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
          return PriceMeaning(texts.kind);
        break;
      }
      if (text) return texts.price;
      const bool offTick = texts.kind != RowKind::Dividend && IsOffTick(texts.price);
      if (offTick && role == Qt::DecorationRole)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        if (texts.kind == RowKind::Buy) return offTick ? kOffTick : QVariant();
        return offTick ? PriceMeaning(texts.kind) + u' ' + kOffTick : PriceMeaning(texts.kind);
      }
      break;
    }
    case kSameDay:
      if (index.row() == 0 || !IsTrade(texts.kind)) break;
      if (role == Qt::CheckStateRole) return texts.sameDay ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return texts.sameDay ? QStringLiteral("วันเดียวกับครั้งก่อน") : QStringLiteral("คนละวันกับครั้งก่อน");
      break;
    case kResult: return ResultData(index.row(), role);
    default: break;
  }
  return {};
}

bool HoldingRecord::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const int row = index.row();
  const HoldingRowTexts before = rows_[row];
  HoldingRowTexts after = before;
  switch (index.column()) {
    case kKind: {
      if (role != Qt::EditRole) return false;
      bool ok = false;
      const int kind = value.toInt(&ok);
      if (!ok || kind < 0 || kind >= std::ssize(kRowKinds)) return false;
      after.kind = kRowKinds[kind];
      // What the new kind takes no text for holds none, so the settings file
      // writes no key for it; undo brings the text back.
      if (!TakesQuantity(after.kind)) after.quantity.clear();
      if (!TakesPrice(after.kind)) after.price.clear();
      if (!IsTrade(after.kind)) after.sameDay = false;
      break;
    }
    case kSameDay:
      if (role != Qt::CheckStateRole || row == 0 || !IsTrade(before.kind)) return false;
      after.sameDay = value.value<Qt::CheckState>() == Qt::Checked;
      break;
    case kQuantity:
    case kPrice: {
      if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
      const int column = index.column();
      const QString newText = value.toString();
      const QString oldText = column == kQuantity ? before.quantity : before.price;
      if (newText == oldText) return true;
      undo_->push(new Edit([this, row, column, newText] { SetText(row, column, newText); },
                           [this, row, column, oldText] { SetText(row, column, oldText); },
                           row * kColumnCount + column, editSession_));
      return true;
    }
    default: return false;
  }
  if (after == before) return true;
  undo_->push(new Edit([this, row, after] { Replace(row, after); },
                       [this, row, before] { Replace(row, before); }));
  return true;
}

Qt::ItemFlags HoldingRecord::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const RowKind kind = rows_[index.row()].kind;
  constexpr Qt::ItemFlags kShown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  switch (index.column()) {
    case kSameDay:
      // The first row begins its day: it has nothing to share one with.
      if (index.row() == 0 || !IsTrade(kind)) return Qt::NoItemFlags;
      return kShown | Qt::ItemIsUserCheckable;
    case kQuantity: return TakesQuantity(kind) ? kShown | Qt::ItemIsEditable : kShown;
    case kPrice: return TakesPrice(kind) ? kShown | Qt::ItemIsEditable : kShown;
    case kKind: return kShown | Qt::ItemIsEditable;
    default: return kShown;
  }
}

QVariant HoldingRecord::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return Ordinal(section);
  switch (section) {
    case kKind: return QStringLiteral("รายการ");
    case kQuantity: return QStringLiteral("จำนวน (หุ้น)");
    case kPrice: return QStringLiteral("หุ้นละ (บาท)");
    case kSameDay: return QStringLiteral("วันเดียวกับครั้งก่อน");
    case kResult: return QStringLiteral("กำไร/ปันผล (บาท)");
    default: return {};
  }
}

std::span<const HoldingRow> HoldingRecord::HoldingRowsOfBuySide() const {
  if (!ShowsHolding()) return {};
  return engine_;
}

QString& HoldingRecord::InputSlot(Input input) {
  switch (input) {
    case Input::NextPrice: return nextPrice_;
    case Input::TargetAverage: return targetAverage_;
    case Input::DividendTax: return dividendTax_;
  }
  return nextPrice_;
}

const QString& HoldingRecord::InputText(Input input) const {
  return const_cast<HoldingRecord*>(this)->InputSlot(input);
}

void HoldingRecord::SetInput(Input input, const QString& text) {
  QString& stored = InputSlot(input);
  if (stored == text) return;
  stored = text;
  emit InputsChanged();
}

std::array<QString, 3> HoldingRecord::Inputs() const {
  return {nextPrice_, targetAverage_, dividendTax_};
}

PurchasesSection HoldingRecord::Section() const {
  PurchasesSection section;
  if (ShowsHolding()) section.rows = rows_;
  section.nextPrice = nextPrice_;
  section.targetAverage = targetAverage_;
  // The default rate needs no key: a file without one reads as it.
  if (dividendTax_ != kNoTypedDividendTax) section.dividendTax = dividendTax_;
  return section;
}

void HoldingRecord::Load(const PurchasesSection& section) {
  const bool oneOwnTrade = section.rows.size() == 1 && section.rows[0].kind == RowKind::Buy;
  if (!section.rows.isEmpty() && !oneOwnTrade) SetRows(section.rows);
  SetInput(Input::NextPrice, section.nextPrice);
  SetInput(Input::TargetAverage, section.targetAverage);
  SetInput(Input::DividendTax,
           section.dividendTax.isEmpty() ? kNoTypedDividendTax : section.dividendTax);
  undo_->clear();
}

void HoldingRecord::Count(const HoldingRowTexts& texts, int sign) {
  if (texts.kind != RowKind::Buy) rowsNotBought_ += sign;
}

void HoldingRecord::SetRows(QList<HoldingRowTexts> rows) {
  if (rows.isEmpty()) rows.append(HoldingRowTexts{});
  if (rows == rows_) return;
  beginResetModel();
  rows_ = std::move(rows);
  engine_.clear();
  engine_.reserve(static_cast<std::size_t>(rows_.size()));
  rowsNotBought_ = 0;
  for (const HoldingRowTexts& texts : rows_) {
    engine_.push_back(ForEngineOf(texts));
    Count(texts, 1);
  }
  ++rowsVersion_;
  endResetModel();
  emit Changed();
}

void HoldingRecord::InsertRow(int row, const HoldingRowTexts& texts) {
  beginInsertRows({}, row, row);
  rows_.insert(row, texts);
  engine_.insert(engine_.begin() + row, ForEngineOf(texts));
  Count(texts, 1);
  ++rowsVersion_;
  endInsertRows();
  emit Changed();
}

void HoldingRecord::RemoveRow(int row) {
  beginRemoveRows({}, row, row);
  Count(rows_[row], -1);
  rows_.removeAt(row);
  engine_.erase(engine_.begin() + row);
  ++rowsVersion_;
  endRemoveRows();
  emit Changed();
}

void HoldingRecord::Replace(int row, const HoldingRowTexts& texts) {
  if (rows_[row] == texts) return;
  Count(rows_[row], -1);
  rows_[row] = texts;
  Count(texts, 1);
  engine_[static_cast<std::size_t>(row)] = ForEngineOf(texts);
  ++rowsVersion_;
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  emit Changed();
}

int HoldingRecord::Append(const HoldingRowTexts& texts) {
  const int row = static_cast<int>(rows_.size());
  undo_->push(
      new Edit([this, row, texts] { InsertRow(row, texts); }, [this, row] { RemoveRow(row); }));
  return row;
}

void HoldingRecord::Remove(int row) {
  if (row < 0 || row >= rows_.size() || rows_.size() == 1) return;
  const HoldingRowTexts removed = rows_[row];
  // A row that shared the removed row's day was bought on that day: with
  // that day's first row gone, it begins its own day. A row that shared an
  // earlier day through the removed one keeps sharing it.
  const bool beganDay = row == 0 || !removed.sameDay;
  const bool hasNext = row + 1 < rows_.size();
  const HoldingRowTexts next = hasNext ? rows_[row + 1] : HoldingRowTexts{};
  HoldingRowTexts nextAfter = next;
  if (beganDay) nextAfter.sameDay = false;
  undo_->push(new Edit(
      [this, row, hasNext, nextAfter] {
        RemoveRow(row);
        if (hasNext) Replace(row, nextAfter);
      },
      [this, row, hasNext, removed, next] {
        if (hasNext) Replace(row, next);
        InsertRow(row, removed);
      }));
}

void HoldingRecord::RestoreAll(const QList<HoldingRowTexts>& rows,
                               const std::array<QString, 3>& inputs) {
  SetRows(rows);
  SetInput(Input::NextPrice, inputs[0]);
  SetInput(Input::TargetAverage, inputs[1]);
  SetInput(Input::DividendTax, inputs[2]);
}

void HoldingRecord::StartAnew() {
  const QList<HoldingRowTexts> before = rows_;
  const std::array<QString, 3> inputsBefore = Inputs();
  const QList<HoldingRowTexts> fresh = {
      {DefaultFieldText(Field::BuyUnit), DefaultFieldText(Field::BuyPrice)}};
  // The tax rate is a rate, as the fees are: it stays.
  const std::array<QString, 3> freshInputs = {QString(), QString(), dividendTax_};
  undo_->push(new Edit([this, fresh, freshInputs] { RestoreAll(fresh, freshInputs); },
                       [this, before, inputsBefore] { RestoreAll(before, inputsBefore); }));
}

void HoldingRecord::BeginCellEdit() { ++editSession_; }

void HoldingRecord::SetFirst(const QString& quantity, const QString& price) {
  const bool same = rows_[0].quantity == quantity && rows_[0].price == price;
  if (same) return;
  rows_[0].quantity = quantity;
  rows_[0].price = price;
  engine_[0] = ForEngineOf(rows_[0]);
  ++rowsVersion_;
  emit dataChanged(index(0, kQuantity), index(0, kPrice));
  emit Changed();
}

void HoldingRecord::SetText(int row, int column, const QString& text) {
  HoldingRowTexts& texts = rows_[row];
  QString& stored = column == kQuantity ? texts.quantity : texts.price;
  if (stored == text) return;
  stored = text;
  HoldingRow& forEngine = engine_[static_cast<std::size_t>(row)];
  (column == kQuantity ? forEngine.quantity : forEngine.price) = text.toStdString();
  ++rowsVersion_;
  emit dataChanged(index(row, column), index(row, column));
  emit Changed();
}

// ---- the figures, kept for every view ----

bool HoldingRecord::Basis::operator==(const Basis& other) const {
  return rowsVersion == other.rowsVersion && rates == other.rates &&
         separators.decimal == other.separators.decimal &&
         separators.thousands == other.separators.thousands && dividendTax == other.dividendTax;
}

void HoldingRecord::SetFields(const FieldAccess& fields) { fields_ = &fields; }

// Every field that the engine reads for a holding, besides its rows.
HoldingRecord::Basis HoldingRecord::BasisNow(bool withTax) const {
  Basis basis;
  basis.rowsVersion = rowsVersion_;
  const Field rates[] = {Field::BuyCom,  Field::BuyTax, Field::SellCom,
                         Field::SellTax, Field::MinCom, Field::MarketFee};
  for (std::size_t i = 0; i < std::size(rates); ++i) basis.rates[i] = fields_->ReadField(rates[i]);
  basis.separators = CurrentSeparators();
  if (withTax) basis.dividendTax = dividendTax_;
  return basis;
}

namespace {

// Works the figure out unless what it depends on is as it was, keeping
// what came of it: the figure, or the failure to raise again.
template <typename Kept, typename Work>
void KeepWorkedOut(Kept& kept, auto basis, const Work& work) {
  if (kept.basis == basis) return;
  kept.basis = std::move(basis);
  kept.figure.reset();
  kept.failure = nullptr;
  try {
    kept.figure.emplace(work());
  } catch (...) {
    kept.failure = std::current_exception();
  }
}

template <typename Kept>
const auto& FigureOrRaise(const Kept& kept) {
  if (kept.failure) std::rethrow_exception(kept.failure);
  return *kept.figure;
}

}  // namespace

const Position& HoldingRecord::HeldPosition() const {
  Q_ASSERT(fields_ != nullptr);
  KeepWorkedOut(held_, BasisNow(false), [this] {
    // One pass over the rows gives both: the whole holding's shares held
    // are the commands' wherever it works out. Where it stops, perhaps at
    // a dividend tax that the commands never read, they are worked out
    // apart, to raise what the commands raise.
    try {
      const Holding& holding = WholeHolding();
      if (!holding.Fault()) return holding.Held();
    } catch (const Failure&) {
    }
    return Position(engine_, *fields_);
  });
  return FigureOrRaise(held_);
}

const Holding& HoldingRecord::WholeHolding() const {
  Q_ASSERT(fields_ != nullptr);
  KeepWorkedOut(holding_, BasisNow(true),
                [this] { return Holding(engine_, *fields_, dividendTax_.toStdString()); });
  return FigureOrRaise(holding_);
}

// The row's own result, where the holding has one for it: the sale's
// realised profit, the dividend's net amount.
QVariant HoldingRecord::ResultData(int row, int role) const {
  const RowKind kind = rows_[row].kind;
  if (kind != RowKind::Sell && kind != RowKind::Dividend) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  const bool display = role == Qt::DisplayRole;
  const bool description = role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole;
  if (!display && !description) return {};
  const QString meaning = kind == RowKind::Sell
                              ? QStringLiteral("กำไรที่ขายได้ของรายการนี้ เทียบกับต้นทุนเฉลี่ยของหุ้นที่ขาย")
                              : QStringLiteral("เงินปันผลสุทธิหลังหักภาษี ณ ที่จ่าย");
  const Holding* holding = nullptr;
  QString why;
  try {
    holding = &WholeHolding();
  } catch (const Failure& failure) {
    why = QString::fromStdString(failure.Message()) + u'.';
  }
  if (holding != nullptr && row < std::ssize(holding->Rows())) {
    const RowResult& result = holding->Rows()[static_cast<std::size_t>(row)];
    const double figure = kind == RowKind::Sell ? result.realisedProfit : result.netDividend;
    if (display) return QString::fromStdString(FormatTotal(figure));
    return meaning;
  }
  if (display) return QStringLiteral("–");
  if (why.isEmpty() && holding != nullptr && holding->Fault()) why = FaultReason(*holding->Fault());
  return meaning + QStringLiteral(": หาไม่ได้ ") + why;
}

QString HoldingRecord::SharesHeldText(int row) const {
  try {
    const Holding& holding = WholeHolding();
    if (row < std::ssize(holding.Rows()))
      return QString::fromStdString(
          FormatShares(holding.Rows()[static_cast<std::size_t>(row)].sharesHeld));
  } catch (const Failure&) {
  }
  return QStringLiteral("–");
}

QString HoldingRecord::FaultReason(const HoldingFault& fault) const {
  const int row = static_cast<int>(fault.row);
  const HoldingRowTexts& texts = rows_[row];
  const QString ordinal = Ordinal(row);
  const auto notANumber = [&](const QString& what, const QString& typed) {
    if (typed.trimmed().isEmpty()) return QStringLiteral("%1: ยังไม่ได้ใส่%2").arg(ordinal, what);
    return QStringLiteral("%1: %2 “%3” ไม่ใช่ตัวเลข").arg(ordinal, what, typed);
  };
  switch (fault.cause) {
    case HoldingFault::Cause::QuantityNotANumber:
      return notANumber(QStringLiteral("จำนวน"), texts.quantity);
    case HoldingFault::Cause::PriceNotANumber:
      return notANumber(
          texts.kind == RowKind::Dividend ? QStringLiteral("เงินปันผลต่อหุ้น") : QStringLiteral("ราคา"),
          texts.price);
    case HoldingFault::Cause::DividendTaxNotANumber:
      if (dividendTax_.trimmed().isEmpty()) return QStringLiteral("ยังไม่ได้ใส่ภาษีเงินปันผล");
      return QStringLiteral("ภาษีเงินปันผล “%1” ไม่ใช่ตัวเลข").arg(dividendTax_);
    case HoldingFault::Cause::SaleBeyondHolding:
      return QString::fromStdString(fault.failure.Message());
    case HoldingFault::Cause::Arithmetic:
      return QStringLiteral("%1: %2.").arg(ordinal,
                                           QString::fromStdString(fault.failure.Message()));
  }
  return {};
}

}  // namespace tallymint
