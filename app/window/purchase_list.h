// The purchases of a position as the user typed them: the table that the
// purchases dialog edits, the texts that the settings file keeps, and the
// list that the engine reads, kept together so that a keystroke changes one
// text of each and no list is copied.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <vector>

#include "tallymint/fields.h"
#include "tallymint/settings_file.h"

namespace tallymint {

class PurchaseList final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kQuantity, kPrice, kSameDay, kColumnCount };

  // One purchase with empty texts.
  explicit PurchaseList(QObject* parent = nullptr);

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
  // Where the texts of one purchase are described to the user: "ครั้งที่ 2".
  static QString Ordinal(int row);

 signals:
  // Any text or day of any purchase, or the list's length, changed.
  void Changed();

 private:
  void SetText(int row, int column, const QString& text);
  void SetSameDay(int row, bool sameDay);

  QList<HoldingRowTexts> rows_;
  std::vector<HoldingRow> engine_;
};

}  // namespace tallymint
