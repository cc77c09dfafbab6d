// The purchases dialog: the purchases of a position, what it cost with every
// fee, its averages and break-even, and how many more shares at another
// price bring its average cost down to a target. An ordinary resizable
// window beside the main one; every figure follows every keystroke.
#pragma once

#include <QDialog>
#include <QString>

#include "tallymint/fields.h"

class QFormLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tallymint {

class Position;
class HoldingRecord;

class PurchasesDialog final : public QDialog {
  Q_OBJECT

 public:
  // The figures read the rates and the fees from fields, the purchases and
  // the inputs of how many to buy from list; both outlive the dialog.
  PurchasesDialog(HoldingRecord& list, const FieldAccess& fields, QWidget* parent);

  // Works every figure out again from the list and the fields; only while
  // the dialog is on show, as nothing else reads them.
  void Refresh();

  // Shown, raised and given the focus, in the purchases table; the first
  // time beside the window, where the screen has room, so that both show.
  void Present(const QWidget& beside);

 protected:
  void showEvent(QShowEvent* event) override;
  // The figures keep the background of a field that takes no typing when
  // the desktop's palette changes.
  void changeEvent(QEvent* event) override;

 private:
  class LiveEditing;
  class KindKeys;

  QWidget* BuildList();
  QWidget* BuildCostFigures();
  QWidget* BuildTopUp();
  QLineEdit* AddFigure(QFormLayout& form, const QString& name, const QString& unit);
  QLineEdit* AddInput(QFormLayout& form, const QString& name, const QString& unit, int input);
  void AddPurchase();
  void Undo();
  void RemovePurchase();
  void AddTopUpAsPurchase();
  void RefreshTopUp(const Position* position, const QString& why);
  void PaintFigures();

  HoldingRecord& list_;
  const FieldAccess& fields_;
  QTableView* table_ = nullptr;
  QPushButton* remove_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLineEdit* cost_ = nullptr;
  QLineEdit* averageCost_ = nullptr;
  QLineEdit* grossAverage_ = nullptr;
  QLineEdit* breakEven_ = nullptr;
  QLineEdit* tradableBreakEven_ = nullptr;
  QLineEdit* nextPrice_ = nullptr;
  QLineEdit* targetAverage_ = nullptr;
  QLineEdit* sharesToBuy_ = nullptr;
  QLineEdit* cashNeeded_ = nullptr;
  QLineEdit* averageAfter_ = nullptr;
  QLineEdit* breakEvenAfter_ = nullptr;
  QPushButton* addTopUp_ = nullptr;
  bool placed_ = false;
  // The shares of the last answer, for adding them as the next purchase.
  QString topUpShares_;
};

}  // namespace tallymint
