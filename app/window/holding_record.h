// The record of one share's holding as the user typed it, owned by the main
// window and watched by every view of it: the table that the purchases
// dialog edits, the texts that the settings file keeps, the list that the
// engine reads, and the rule for when the main window's buy side shows the
// holding. Kept together so that a keystroke changes one text of each and
// no list is copied. It lives from the start, so that a saved holding shows
// at once; the dialog is built only when first opened.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <span>
#include <vector>

#include "tallymint/fields.h"
#include "tallymint/settings_file.h"

namespace tallymint {

class HoldingRecord final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kQuantity, kPrice, kSameDay, kColumnCount };

  // One purchase with empty texts.
  explicit HoldingRecord(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The whole list at once, as loaded; an empty list counts as one empty
  // purchase, as a position always has its first.
  void SetRows(QList<HoldingRowTexts> rows);
  // A purchase after the last one; its row.
  int Append(const HoldingRowTexts& purchase);
  // Removes the purchase; the first of a list of one stays.
  void Remove(int row);
  // The first purchase's two texts, as the main window's buy side gives them
  // while the position has only that one.
  void SetFirst(const QString& quantity, const QString& price);

  const QList<HoldingRowTexts>& Rows() const { return rows_; }
  const std::vector<HoldingRow>& ForEngine() const { return engine_; }

  // Whether the main window's buy side shows the holding, read-only, rather
  // than a trade of its own: with two rows or more. With one, that row is
  // the buy side's own trade.
  bool ShowsHolding() const { return rows_.size() >= 2; }
  // The rows the engine takes as the buy side's holding: all of them where
  // the buy side shows it, else none.
  std::span<const HoldingRow> HoldingRowsOfBuySide() const;

  // The inputs that go with the rows, as typed: the price and the target of
  // "how many to buy".
  enum class Input { NextPrice, TargetAverage };
  const QString& InputText(Input input) const;
  void SetInput(Input input, const QString& text);

  // What the settings file keeps: the rows where the buy side shows them,
  // and the inputs.
  PurchasesSection Section() const;
  // The section as loaded; a list of one row is the buy side's own trade,
  // which [Data] holds.
  void Load(const PurchasesSection& section);
  // Where the texts of one purchase are described to the user: "ครั้งที่ 2".
  static QString Ordinal(int row);

 signals:
  // Any text or day of any purchase, or the list's length, changed.
  void Changed();
  // One of the inputs changed.
  void InputsChanged();

 private:
  void SetText(int row, int column, const QString& text);
  void SetSameDay(int row, bool sameDay);

  QList<HoldingRowTexts> rows_;
  std::vector<HoldingRow> engine_;
  QString nextPrice_;
  QString targetAverage_;
};

}  // namespace tallymint
