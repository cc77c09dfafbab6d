// The record of one share's holding as the user typed it, owned by the main
// window and watched by every view of it: the rows that the purchases
// dialog edits (purchases, sales, dividends, rights, free shares), the texts
// that the settings file keeps, the list that the engine reads, and the rule
// for when the main window's buy side shows the holding. Kept together so
// that a keystroke changes one text of each and no list is copied. It lives
// from the start, so that a saved holding shows at once; the dialog is made
// only when first opened.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tallymint/fields.h"
#include "tallymint/holding.h"
#include "tallymint/position.h"
#include "tallymint/settings_file.h"
#include "tallymint/text.h"

class QUndoStack;

namespace tallymint {

class HoldingRecord final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kKind, kQuantity, kPrice, kSameDay, kResult, kColumnCount };

  // One purchase with empty texts.
  explicit HoldingRecord(QObject* parent = nullptr);
  ~HoldingRecord() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The whole list at once, as loaded; an empty list counts as one empty
  // purchase, as a holding always has its first row.
  void SetRows(QList<HoldingRowTexts> rows);
  // A row after the last one; its index. Undoable.
  int Append(const HoldingRowTexts& row);
  // Removes the row, the first of a list of one excepted. A row that shared
  // the removed row's day without the removed row beginning an earlier one
  // now begins its own day. Undoable.
  void Remove(int row);
  // Starts the record of another share: one purchase of the fields'
  // defaults, and no inputs of how many to buy. Undoable.
  void StartAnew();
  // The first row's two texts, as the main window's buy side gives them
  // while it is the buy side's own trade.
  void SetFirst(const QString& quantity, const QString& price);

  // Undoes the last change made through the purchases dialog: a row added or
  // removed, a cell edited (all the keystrokes of one editing at once), a
  // kind, a day, the record started anew.
  QUndoStack& UndoStack() const { return *undo_; }
  // A cell's editor opened: its keystrokes are one change, apart from the
  // last editing of the same cell.
  void BeginCellEdit();

  const QList<HoldingRowTexts>& Rows() const { return rows_; }
  const std::vector<HoldingRow>& ForEngine() const { return engine_; }

  // Whether the main window's buy side shows the holding, read-only, rather
  // than a trade of its own: with two rows or more, or any row that is not a
  // purchase. A single purchase is the buy side's own trade.
  bool ShowsHolding() const { return rows_.size() >= 2 || rowsNotBought_ > 0; }
  // Whether every row is a purchase: the window then words the holding as
  // several purchases.
  bool OnlyPurchases() const { return rowsNotBought_ == 0; }
  // The rows the engine takes as the buy side's holding: all of them where
  // the buy side shows it, else none.
  std::span<const HoldingRow> HoldingRowsOfBuySide() const;

  // The inputs that go with the rows, as typed: the price and the target of
  // "how many to buy", and the tax withheld from cash dividends.
  enum class Input { NextPrice, TargetAverage, DividendTax };
  const QString& InputText(Input input) const;
  void SetInput(Input input, const QString& text);

  // What the settings file keeps: the rows where the buy side shows them,
  // and the inputs.
  PurchasesSection Section() const;
  // The section as loaded; a list of one purchase is the buy side's own
  // trade, which [Data] holds.
  void Load(const PurchasesSection& section);

  // Where the texts of one row are described to the user: "ครั้งที่ 2".
  static QString Ordinal(int row);
  // A kind's Thai name, as the kind column shows it: "ซื้อ", "ขาย", ...
  static QString KindName(RowKind kind);

  // The fields whose rates and fees the figures read: the main window's,
  // which outlive the record. Until then the record works nothing out.
  void SetFields(const FieldAccess& fields);

  // The shares held after every row at their cost, as the commands take
  // them (the dividend tax plays no part); raises what working them out
  // raises. Worked out once for each state of the rows and of the fields
  // they read, and kept: a keystroke elsewhere costs no pass over the list.
  const Position& HeldPosition() const;
  // The whole holding with its dividends, for the purchases dialog and the
  // result column; raises only where a fee field is no number. Kept alike.
  const Holding& WholeHolding() const;
  // Why the holding stops at its fault, in Thai, naming the row: "ครั้งที่ 2:
  // ราคา “abc” ไม่ใช่ตัวเลข".
  QString FaultReason(const HoldingFault& fault) const;

 signals:
  // Any text, kind or day of any row, or the list's length, changed.
  void Changed();
  // One of the inputs changed.
  void InputsChanged();

 private:
  class Edit;

  void SetText(int row, int column, const QString& text);
  void Replace(int row, const HoldingRowTexts& texts);
  void InsertRow(int row, const HoldingRowTexts& texts);
  void RemoveRow(int row);
  void RestoreAll(const QList<HoldingRowTexts>& rows, const std::array<QString, 3>& inputs);
  std::array<QString, 3> Inputs() const;
  QString& InputSlot(Input input);
  void Count(const HoldingRowTexts& texts, int sign);

  // What the kept figures were worked out from: the rows' version and the
  // texts of every field and input they read, with the separators.
  struct Basis {
    std::uint64_t rowsVersion = 0;
    std::array<std::string, 6> rates;
    Separators separators;
    QString dividendTax;
    bool operator==(const Basis& other) const;
  };
  template <typename Figure>
  struct Kept {
    std::optional<Basis> basis;
    std::optional<Figure> figure;
    std::exception_ptr failure;
  };
  Basis BasisNow(bool withTax) const;
  QVariant ResultData(int row, int role) const;
  QString SharesHeldText(int row) const;

  QList<HoldingRowTexts> rows_;
  std::vector<HoldingRow> engine_;
  std::uint64_t rowsVersion_ = 0;
  const FieldAccess* fields_ = nullptr;
  mutable Kept<Position> held_;
  mutable Kept<Holding> holding_;
  qsizetype rowsNotBought_ = 0;
  QString nextPrice_;
  QString targetAverage_;
  QString dividendTax_;
  std::unique_ptr<QUndoStack> undo_;
  std::uint64_t editSession_ = 0;
};

}  // namespace tallymint
