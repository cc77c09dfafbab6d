// The main window: the controls of the trade, the fees and the live displays,
// laid out by its form (form1.ui); its handlers, and the field access through
// which the trade engine reads and writes its edits.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "shared/failure_display.h"
#include "shared/field_saver.h"
#include "tallymint/fields.h"
#include "tallymint/settings_file.h"
#include "tallymint/stale_results.h"
#include "ui_form1.h"

class QLineEdit;
class QSessionManager;

namespace tallymint {
class FeesWindow;
class HoldingRecord;
class PurchasesDialog;
}  // namespace tallymint

// The settings file's path and the executable's extension, worked out once
// by FormCreate and kept for the whole run; the system's bytes, as a path
// need not be valid UTF-8.
extern QByteArray SettingsFileName;
extern QByteArray ExeExtension;

class TForm1;
// The one main window; refers to it from the start of its construction.
extern TForm1* Form1;

// The controls are the generated form's members, named as in form1.ui
// (EditBuyUnit, ButtonFindZero, PanelTicks, ...), so the handlers and the
// tests reach them by those names.
class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  // Builds the window hidden and runs FormCreate inside its guard. The
  // saver keeps the texts that a save writes and outlives the window; the
  // title captions the window and every error box. The settings file lies
  // beside executablePath (the system's bytes); tests pass a path of their
  // own.
  TForm1(tallymint::FieldSaver& saver, QString title,
         QByteArray executablePath = tallymint::RunningExecutablePath());
  ~TForm1() override;

  // Centres the window on the primary screen, shows and activates it, with
  // the focus in the first field that takes typing (EditBuyUnit, unless the
  // buy side shows a position) and its whole text selected.
  void Present();

  // The edit that holds a field.
  QLineEdit* FieldEdit(tallymint::Field field) const;

  // The record of the holding, made with the window, and the dialog that
  // edits it, shown by ButtonPurchases and F8 and made when first asked for:
  // most starts never open it.
  tallymint::HoldingRecord& Purchases() const { return *purchases_; }
  tallymint::PurchasesDialog& PurchasesWindow();
  // The window of the fees each side pays, shown by ButtonFees and F9 and
  // made when first asked for.
  tallymint::FeesWindow& FeesPaidWindow();

  // The one way the texts reach the settings file, for the saver, on
  // whichever thread it runs: from the texts it keeps, not from the widgets,
  // to the file that FormCreate found.
  static void WriteSettings(const tallymint::FieldSaver::Texts& texts,
                            const tallymint::PurchasesSection& purchases);

  double BuyCostFactor() const;
  double SellNetFactor() const;

  void FormCreate(QObject* sender);
  void FormCloseQuery(QObject* sender, bool& canClose);
  void ButtonFindZeroClick(QObject* sender);
  void ButtonFindProfitClick(QObject* sender);
  void ButtonFindSellPriceClick(QObject* sender);
  void ButtonPurchasesClick(QObject* sender);
  void EditBuyUnitChange(QObject* sender);
  void EditBuyComChange(QObject* sender);
  void EditBuyTaxChange(QObject* sender);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keeps the results readable when the desktop's palette changes.
  void changeEvent(QEvent* event) override;

 private:
  class EditFields;

  void FitCaptions();
  void FindFieldEdits();
  void PrepareEdits();
  void AnnounceControls();
  void AttachHandlers();
  void AttachCommandKeys();
  void AttachLiveDisplays();
  void AttachPurchases();
  void AttachFeesWindow();
  // Works the open fees window's figures out again; nothing while it is
  // closed or not made yet.
  void RefreshFeesWindow();
  tallymint::FailureAdvice AdviceOn(const tallymint::Failure& failure) const;
  // The position's purchases changed: the buy side shows them, the results
  // they change are marked, the displays and the saver follow.
  void PurchasesChanged();
  // The buy side as the record has it: the only purchase's texts, or the
  // shares held and their average, read-only.
  void ShowRecordOnBuySide();
  void ShowPositionOnBuySide(bool several, bool soldOut);
  void KeepPurchases();
  // Works the open purchases dialog's figures out again; nothing while it
  // is closed or not made yet.
  void RefreshPurchasesWindow();
  void FieldChanged(tallymint::Field field, const QString& text);
  void Mirror(tallymint::Field field);
  void RefreshLiveDisplays(tallymint::Field field);
  void ShowBesideProfit();
  // Marks the results that are out of date, for the eye and a screen reader.
  void ShowResultMarks();
  void PaintResults();
  void PaintResult(tallymint::Field field);
  void FocusFirstInput();
  void AnswerSessionQuestion(QSessionManager& manager);

  QByteArray executablePath_;
  QString title_;
  // As the form lays the window out, before any scaling.
  QSize clientSize_;
  std::array<QLineEdit*, tallymint::kAllFields.size()> fieldEdits_{};
  std::unique_ptr<EditFields> fields_;
  tallymint::StaleResults staleResults_;
  // While a command writes a field: its change is a result, not an input.
  bool commandWriting_ = false;
  // Set once the load is done: its texts are not out of date.
  bool marksFollowChanges_ = false;
  tallymint::HoldingRecord* purchases_ = nullptr;
  std::unique_ptr<tallymint::PurchasesDialog> purchasesDialog_;
  std::unique_ptr<tallymint::FeesWindow> feesWindow_;
  // While the buy side is written from the purchases: not a change to copy
  // back to them, and the live displays follow once, after every text.
  bool showingPosition_ = false;
  tallymint::FieldSaver& saver_;
};
