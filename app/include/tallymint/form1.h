// The main window: the 38 controls of the trade, its handlers, and the field
// access through which the trade engine reads and writes its edits.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <memory>

#include "tallymint/fields.h"
#include "tallymint/settings_file.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSessionManager;
namespace tallymint {
class TickPanel;
}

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

  // Runs FormCloseQuery inside its guard: whether the program may end.
  bool QueryClose();

  // Saves for a termination signal, which asks nobody: no box, a failure goes
  // to standard error. Gives the program's exit code, 0 or 1.
  int SaveOnTermination();

  // Whether the settings file holds the field texts as they stand, written
  // when the session manager asked at log-off or shutdown and answered yes.
  // The session's end then ends the program without writing them again; any
  // change of a field text clears it.
  bool SessionSaveIsCurrent() const { return sessionSaveIsCurrent_; }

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

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keeps the greyed totals readable when the desktop's palette changes.
  void changeEvent(QEvent* event) override;

 private:
  class EditFields;

  void BuildControls();
  void AttachHandlers();
  void AttachTickPanel();
  void MakeTotalsReadable();
  void AnswerSessionQuestion(QSessionManager& manager);

  QByteArray executablePath_;
  std::unique_ptr<EditFields> fields_;
  bool sessionSaveIsCurrent_ = false;
};
