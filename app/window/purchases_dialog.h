// The purchases dialog, the record of one share's holding: its purchases,
// sales, dividends, rights and free shares; what the shares held cost with
// every fee, their averages and break-even; what was sold and paid out, and
// the cost after dividends; and how many more shares at another price bring
// the average cost down to a target. An ordinary resizable window beside
// the main one, laid out for a landscape screen and never larger than the
// screen; every figure follows every keystroke.
#pragma once

#include <QDialog>
#include <QString>

#include "tallymint/fields.h"
#include "window/holding_record.h"

class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;

namespace tallymint {

class Failure;
class Position;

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
  // time as large as its figures need within the screen, and beside the
  // window (which moves aside where the screen is wide enough for both),
  // else where it covers the least of it.
  void Present(QWidget& beside);

 protected:
  void showEvent(QShowEvent* event) override;
  // The figures take two columns or one, as the width allows.
  void resizeEvent(QResizeEvent* event) override;
  // The figures keep the background of a field that takes no typing when
  // the desktop's palette changes.
  void changeEvent(QEvent* event) override;

 private:
  class LiveEditing;
  class KindKeys;

  QWidget* BuildList();
  QWidget* BuildFigures();
  QGroupBox* Group(QWidget* parent, const QString& title, QFormLayout*& form);
  QGroupBox* BuildCostFigures(QWidget* parent);
  QGroupBox* BuildHoldingFigures(QWidget* parent);
  QGroupBox* BuildTopUp(QWidget* parent);
  void ArrangeFigures(int columns);
  int TwoColumnWidth() const;
  QLineEdit* AddFigure(QFormLayout& form, const QString& name, const QString& unit);
  QLineEdit* AddInput(QFormLayout& form, const QString& name, const QString& unit,
                      HoldingRecord::Input input);
  void AddPurchase();
  void Undo();
  void RemovePurchase();
  void AddTopUpAsPurchase();
  QString WhyNot(const Failure& failure) const;
  QString RefreshQuantity(const Position* position, const QString& costWhy);
  void ShowTradable(QLineEdit* figure, const Position* position, const QString& why);
  void RefreshHolding();
  void RefreshTopUp(const Position* position, const QString& why);
  void FitTo(const QRect& room, QSize frame);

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
  QLineEdit* dividendTax_ = nullptr;
  QLineEdit* realised_ = nullptr;
  QLineEdit* dividends_ = nullptr;
  QLineEdit* costAfterDividends_ = nullptr;
  QLineEdit* averageAfterDividends_ = nullptr;
  QLineEdit* breakEvenAfterDividends_ = nullptr;
  QLineEdit* tradableAfterDividends_ = nullptr;
  QScrollArea* figuresArea_ = nullptr;
  QGridLayout* figureColumns_ = nullptr;
  QGroupBox* costGroup_ = nullptr;
  QGroupBox* holdingGroup_ = nullptr;
  QGroupBox* topUpGroup_ = nullptr;
  int figureColumnCount_ = 0;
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
