// The main window: the 38 controls of the trade, the fees and the live
// displays, laid out by its form (form1.ui); its handlers, and the field
// access through which the trade engine reads and writes its edits.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "tallymint/field_saver.h"
#include "tallymint/fields.h"
#include "tallymint/settings_file.h"
#include "tallymint/stale_results.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSessionManager;
namespace Ui {
class TForm1;
}  // namespace Ui
namespace tallymint {
class ProfitPercentLabel;
class TickPanel;
}  // namespace tallymint

// The settings file's path and the executable's extension, worked out once
// by FormCreate and kept for the whole run; the system's bytes, as a path
// need not be valid UTF-8.
extern QByteArray SettingsFileName;
extern QByteArray ExeExtension;

class TForm1;
// The one main window; refers to it from the start of its construction.
extern TForm1* Form1;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window hidden and runs FormCreate inside its guard. The
  // settings file lies beside executablePath (the system's bytes); tests
  // pass a path of their own.
  explicit TForm1(QByteArray executablePath = tallymint::RunningExecutablePath());
  ~TForm1() override;

  // Centres the window on the primary screen, shows and activates it, with
  // the focus in EditBuyUnit and its whole text selected.
  void Present();

  // Saves for a termination signal, which asks nobody: no box, a failure goes
  // to standard error. Gives the program's exit code, 0 or 1.
  int SaveOnTermination();

  // The two ends that ask nobody share one save: whichever comes first
  // saves, and a later one saves nothing and gives the first one's exit code
  // again (waiting, on another thread, until that save is done).
  //
  // SaveOnTermination for a termination signal, on the GUI thread.
  int SaveOnceForTheEnd();
  // For the toolkit's end of the program when the display is gone, which it
  // reports on whichever thread found the connection broken while the GUI
  // thread may run on (Wayland's event thread, for one): saves the texts
  // that the saver keeps, reading no widget, as SaveOnTermination would.
  // Any thread.
  int SaveOnceForDisplayLoss();

  // The edit that holds a field.
  QLineEdit* FieldEdit(tallymint::Field field) const;

  double BuyCostFactor() const;
  double SellNetFactor() const;

  void FormCreate(QObject* sender);
  void FormCloseQuery(QObject* sender, bool& canClose);
  void ButtonFindZeroClick(QObject* sender);
  void ButtonFindProfitClick(QObject* sender);
  void ButtonFindSellPriceClick(QObject* sender);
  void EditBuyUnitChange(QObject* sender);
  void EditBuyComChange(QObject* sender);
  void EditBuyTaxChange(QObject* sender);

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLineEdit* EditBuyUnit;
  QLineEdit* EditBuyPrice;
  QLineEdit* EditBuyCom;
  QLineEdit* EditBuyTax;
  QLineEdit* EditBuyTotal;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QGroupBox* GroupBox2;
  QLabel* Label11;
  QLabel* Label12;
  QLabel* Label13;
  QLabel* Label14;
  QLabel* Label15;
  QLineEdit* EditSellUnit;
  QLineEdit* EditSellPrice;
  QLineEdit* EditSellCom;
  QLineEdit* EditSellTax;
  QLineEdit* EditSellTotal;
  QLabel* Label16;
  QLabel* Label17;
  QLabel* Label18;
  QLabel* Label19;
  QLabel* Label20;
  QGroupBox* GroupBox3;
  QPushButton* ButtonFindZero;
  QPushButton* ButtonFindProfit;
  QLabel* Label21;
  QLineEdit* EditProfit;
  QPushButton* ButtonFindSellPrice;

  // Beside the sell side, below its command: the tradable prices near the
  // sell price. Not one of the trade's controls: it only reads the fields.
  tallymint::TickPanel* PanelTicks;

  // Between the break-even and the profit commands: the broker's minimum
  // commission per day and the exchange's fees, which both sides pay.
  QGroupBox* GroupBoxFees;
  QLabel* LabelMinCom;
  QLineEdit* EditMinCom;
  QLabel* LabelMinComUnit;
  QLabel* LabelMarketFee;
  QLineEdit* EditMarketFee;
  QLabel* LabelMarketFeeUnit;
  // In the profit group: the profit as a percentage of the buy total. It
  // only reads the fields.
  tallymint::ProfitPercentLabel* LabelProfitPercent;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keeps the results readable when the desktop's palette changes.
  void changeEvent(QEvent* event) override;

 private:
  class EditFields;

  void ReachControls();
  void FitCaptions();
  void FindFieldEdits();
  void PrepareEdits();
  void AnnounceControls();
  void AttachHandlers();
  void AttachCommandKeys();
  void AttachLiveDisplays();
  void FieldChanged(tallymint::Field field, const QString& text);
  void Mirror(tallymint::Field field);
  void RefreshLiveDisplays(tallymint::Field field);
  // Marks the results that are out of date, for the eye and a screen reader.
  void ShowResultMarks();
  void PaintResults();
  void AnswerSessionQuestion(QSessionManager& manager);
  static void WriteSettings(const tallymint::FieldSaver::Texts& texts);

  QByteArray executablePath_;
  std::unique_ptr<Ui::TForm1> ui_;
  // As the form lays the window out, before any scaling.
  QSize clientSize_;
  std::array<QLineEdit*, tallymint::kAllFields.size()> fieldEdits_{};
  std::unique_ptr<EditFields> fields_;
  tallymint::StaleResults staleResults_;
  // While a command writes a field: its change is a result, not an input.
  bool commandWriting_ = false;
  // Set once the load is done: its texts are not out of date.
  bool marksFollowChanges_ = false;
  tallymint::FieldSaver saver_;
};
