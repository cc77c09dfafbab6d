#include "window/holding_record.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "tallymint/ticks.h"

namespace tallymint {

namespace {

// The mark of a price that the exchange would not take, as the tick panel
// words it for the buy and sell prices.
const QString kOffTick = QStringLiteral("ราคาไม่ตรงช่วงราคา");

HoldingRow ForEngineOf(const HoldingRowTexts& texts) {
  return {texts.quantity.toStdString(), texts.price.toStdString(), texts.sameDay};
}

bool IsOffTick(const QString& price) {
  return IsTradablePrice(price.trimmed().toStdString()) == false;
}

}  // namespace

HoldingRecord::HoldingRecord(QObject* parent) : QAbstractTableModel(parent) { SetRows({}); }

int HoldingRecord::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HoldingRecord::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QString HoldingRecord::Ordinal(int row) { return QStringLiteral("ครั้งที่ %1").arg(row + 1); }

QVariant HoldingRecord::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const HoldingRowTexts& purchase = rows_[index.row()];
  switch (index.column()) {
    case kQuantity:
      if (role == Qt::DisplayRole || role == Qt::EditRole) return purchase.quantity;
      break;
    case kPrice: {
      if (role == Qt::DisplayRole || role == Qt::EditRole) return purchase.price;
      const bool offTick = IsOffTick(purchase.price);
      if (offTick && role == Qt::DecorationRole)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      if (offTick && (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole))
        return kOffTick;
      break;
    }
    case kSameDay:
      if (index.row() == 0) break;
      if (role == Qt::CheckStateRole) return purchase.sameDay ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return purchase.sameDay ? QStringLiteral("วันเดียวกับครั้งก่อน")
                                : QStringLiteral("คนละวันกับครั้งก่อน");
      break;
    default: break;
  }
  return {};
}

bool HoldingRecord::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  if (index.column() == kSameDay) {
    if (role != Qt::CheckStateRole || index.row() == 0) return false;
    SetSameDay(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
  }
  if (role != Qt::EditRole) return false;
  SetText(index.row(), index.column(), value.toString());
  return true;
}

Qt::ItemFlags HoldingRecord::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == kSameDay) {
    // The first purchase begins its day: it has nothing to share one with.
    if (index.row() == 0) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
  }
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant HoldingRecord::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return Ordinal(section);
  switch (section) {
    case kQuantity: return QStringLiteral("จำนวน (หุ้น)");
    case kPrice: return QStringLiteral("หุ้นละ (บาท)");
    case kSameDay: return QStringLiteral("วันเดียวกับครั้งก่อน");
    default: return {};
  }
}

std::span<const HoldingRow> HoldingRecord::HoldingRowsOfBuySide() const {
  if (!ShowsHolding()) return {};
  return engine_;
}

const QString& HoldingRecord::InputText(Input input) const {
  return input == Input::NextPrice ? nextPrice_ : targetAverage_;
}

void HoldingRecord::SetInput(Input input, const QString& text) {
  QString& stored = input == Input::NextPrice ? nextPrice_ : targetAverage_;
  if (stored == text) return;
  stored = text;
  emit InputsChanged();
}

PurchasesSection HoldingRecord::Section() const {
  PurchasesSection section;
  if (ShowsHolding()) section.rows = rows_;
  section.nextPrice = nextPrice_;
  section.targetAverage = targetAverage_;
  return section;
}

void HoldingRecord::Load(const PurchasesSection& section) {
  if (section.rows.size() >= 2) SetRows(section.rows);
  SetInput(Input::NextPrice, section.nextPrice);
  SetInput(Input::TargetAverage, section.targetAverage);
}

void HoldingRecord::SetRows(QList<HoldingRowTexts> rows) {
  if (rows.isEmpty()) rows.append(HoldingRowTexts{});
  if (rows == rows_) return;
  beginResetModel();
  rows_ = std::move(rows);
  engine_.clear();
  engine_.reserve(static_cast<std::size_t>(rows_.size()));
  for (const HoldingRowTexts& purchase : rows_) engine_.push_back(ForEngineOf(purchase));
  endResetModel();
  emit Changed();
}

int HoldingRecord::Append(const HoldingRowTexts& purchase) {
  const int row = static_cast<int>(rows_.size());
  beginInsertRows({}, row, row);
  rows_.append(purchase);
  engine_.push_back(ForEngineOf(purchase));
  endInsertRows();
  emit Changed();
  return row;
}

void HoldingRecord::Remove(int row) {
  if (row < 0 || row >= rows_.size() || rows_.size() == 1) return;
  beginRemoveRows({}, row, row);
  rows_.removeAt(row);
  engine_.erase(engine_.begin() + row);
  // The purchase that is first now begins its day.
  rows_[0].sameDay = false;
  engine_[0].sameDayAsPrevious = false;
  endRemoveRows();
  emit Changed();
}

void HoldingRecord::SetFirst(const QString& quantity, const QString& price) {
  const bool same = rows_[0].quantity == quantity && rows_[0].price == price;
  if (same) return;
  rows_[0].quantity = quantity;
  rows_[0].price = price;
  engine_[0] = ForEngineOf(rows_[0]);
  emit dataChanged(index(0, kQuantity), index(0, kPrice));
  emit Changed();
}

void HoldingRecord::SetText(int row, int column, const QString& text) {
  HoldingRowTexts& purchase = rows_[row];
  QString& stored = column == kQuantity ? purchase.quantity : purchase.price;
  if (stored == text) return;
  stored = text;
  HoldingRow& forEngine = engine_[static_cast<std::size_t>(row)];
  (column == kQuantity ? forEngine.quantity : forEngine.price) = text.toStdString();
  emit dataChanged(index(row, column), index(row, column));
  emit Changed();
}

void HoldingRecord::SetSameDay(int row, bool sameDay) {
  if (rows_[row].sameDay == sameDay) return;
  rows_[row].sameDay = sameDay;
  engine_[static_cast<std::size_t>(row)].sameDayAsPrevious = sameDay;
  emit dataChanged(index(row, kSameDay), index(row, kSameDay));
  emit Changed();
}

}  // namespace tallymint
