#include "window/form1.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QShortcut>

#include "shared/failure_display.h"
#include "shared/read_only_text.h"
#include "tallymint/position.h"
#include "tallymint/settings_file.h"
#include "tallymint/text.h"
#include "tallymint/trade.h"
#include "window/command_keys.h"
#include "window/failure_advice.h"
#include "window/fees_window.h"
#include "window/figure_label.h"
#include "window/holding_record.h"
#include "window/profit_amount_label.h"
#include "window/profit_percent_label.h"
#include "window/purchases_dialog.h"
#include "window/readable_colours.h"
#include "window/tick_panel.h"
#include "window/whole_character_limit.h"
#include "window/window_frame.h"
#include "window/window_placement.h"

QByteArray SettingsFileName;
QByteArray ExeExtension;
TForm1* Form1 = nullptr;

using tallymint::Field;
using tallymint::FieldSaver;

namespace {

// The title is cut to this many characters, whatever a build's contact
// address holds, so that it fits a title bar and an error box's caption.
constexpr qsizetype kTitleLimit = 255;

// The font of every control. Where the first family is missing, fontconfig
// takes the Thai glyphs from a Thai font such as Loma.
QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

// The group captions' padding blanks are for the eye only.
QString GroupName(const QGroupBox& group) { return group.title().trimmed(); }

// A screen reader announces an edit by its group and row ("ซื้อ จำนวน"), the
// row being the caption whose buddy the edit is, so the buy and sell rows
// are told apart, and gives its unit as the description. The profit row has
// no caption of its own: its group names it.
void Announce(QLineEdit* edit, const QLabel* unit) {
  const auto* group = qobject_cast<const QGroupBox*>(edit->parentWidget());
  QString name = GroupName(*group);
  for (const QLabel* caption : group->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (caption->buddy() == edit) name += u' ' + caption->text();
  }
  edit->setAccessibleName(name);
  edit->setAccessibleDescription(unit->text());
}

// Told to a screen reader, after the unit, and shown as the tooltip of a
// result that no longer matches the fields it was worked out from.
const QString kStaleMark = QStringLiteral("ไม่ตรงกับข้อมูลล่าสุด — กดคำนวณอีกครั้ง");

// The profit field's unit: a wanted profit is typed in baht, or as a
// percentage of the buy total.
const QString kProfitUnit = QStringLiteral("บาท หรือร้อยละของรายจ่าย เช่น 5%");

// The tooltip of a field: the mark while it is out of date, else what the
// field takes where its caption does not say it all.
QString ToolTipOf(Field field, bool stale) {
  if (stale) return kStaleMark;
  return field == Field::Profit ? kProfitUnit : QString();
}

// A result's colours: a total has the background of a field that takes no
// typing, as it had when it was a disabled edit; a result out of date has
// greyed text, still readable on its background; else a gain or a loss is
// green or red. Set whole each time, so that what is not set follows the
// window's palette.
QPalette ResultColours(const QPalette& window, const QLineEdit& edit, bool stale,
                       tallymint::FigureSign sign = tallymint::FigureSign::None) {
  QPalette colours;
  const QColor background =
      window.color(edit.isReadOnly() ? QPalette::Disabled : QPalette::Active, QPalette::Base);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    if (edit.isReadOnly()) colours.setColor(group, QPalette::Base, background);
    if (stale) {
      colours.setColor(group, QPalette::Text, tallymint::ReadableGreyedText(window, background));
    } else if (sign != tallymint::FigureSign::None) {
      colours.setColor(
          group, QPalette::Text,
          tallymint::ReadableSignColour(sign, background, window.color(group, QPalette::Text)));
    }
  }
  return colours;
}

// The edit's description with the mark after the unit, or without it.
QString DescriptionMarked(QString description, bool stale) {
  const QString suffix = u' ' + kStaleMark;
  if (description.endsWith(suffix)) description.chop(suffix.size());
  return stale ? description + suffix : description;
}

// Where the buy side shows a position of several purchases, what its two
// edits say to the eye (beside them) and to a screen reader; where it shows
// a holding of other rows too, the shares held.
QString PurchaseCountText(const tallymint::HoldingRecord& record, bool soldOut) {
  const int rows = record.rowCount();
  if (record.OnlyPurchases()) return QStringLiteral("เฉลี่ยจาก %1 ครั้ง").arg(rows);
  if (soldOut) return QStringLiteral("ขายหมดแล้ว");
  return QStringLiteral("ถืออยู่ จาก %1 รายการ").arg(rows);
}
QString PositionNote(const tallymint::HoldingRecord& record, bool soldOut) {
  const int rows = record.rowCount();
  if (record.OnlyPurchases())
    return QStringLiteral("รวมจากการซื้อ %1 ครั้ง แก้ได้ในหน้าต่างซื้อหลายครั้ง (F8)").arg(rows);
  if (soldOut)
    return QStringLiteral("ขายหมดแล้ว ไม่มีหุ้นเหลือ จากบันทึก %1 รายการ แก้ได้ในหน้าต่างบันทึกการถือหุ้น (F8)")
        .arg(rows);
  return QStringLiteral("หุ้นที่ยังถืออยู่ จากบันทึก %1 รายการ แก้ได้ในหน้าต่างบันทึกการถือหุ้น (F8)").arg(rows);
}

// The quantity and the average price before fees of the shares held, as the
// buy side shows them; a dash for what cannot be worked out, which the
// purchases dialog explains. Purchases alone add up without any fee, so a
// fee field that is no number leaves them shown.
struct BuySideShown {
  QString quantity;
  QString average;
  bool soldOut = false;  // every share of a holding sold: nothing held, at no price
};
BuySideShown QuantityAndAverage(const tallymint::HoldingRecord& record) {
  const QString dash = QStringLiteral("–");
  const auto text = [](tallymint::Extended value) {
    return QString::fromStdString(tallymint::FormatPrice(value));
  };
  try {
    if (!record.OnlyPurchases()) {
      const tallymint::Position& held = record.HeldPosition();
      if (held.Quantity() == 0) return {text(0), text(0), true};
      return {text(held.Quantity()), text(tallymint::Div(held.GrossValue(), held.Quantity()))};
    }
    const tallymint::PurchaseSums sums = tallymint::SumOf(record.ForEngine());
    if (sums.quantity == 0) return {text(sums.quantity), dash};
    return {text(sums.quantity), text(tallymint::Div(sums.grossValue, sums.quantity))};
  } catch (const tallymint::Failure&) {
    return {dash, dash};
  }
}

// The fields that a holding's figures read besides its rows.
bool IsRate(Field field) {
  switch (field) {
    case Field::BuyCom:
    case Field::BuyTax:
    case Field::SellCom:
    case Field::SellTax:
    case Field::MinCom:
    case Field::MarketFee: return true;
    default: return false;
  }
}

// Rewriting an edit with the text it holds would still move its caret and
// drop its selection; an equal text is therefore left alone.
void SetTextIfDifferent(QLineEdit* edit, const QString& text) {
  if (edit->text() != text) edit->setText(text);
}

}  // namespace

// The commands' one way to the fields: what they write is a result just
// worked out, even where its text stays the same.
class TForm1::EditFields final : public tallymint::FieldAccess {
 public:
  explicit EditFields(TForm1& form) : form_(form) {}
  std::string ReadField(Field field) const override {
    return form_.FieldEdit(field)->text().toStdString();
  }
  std::span<const tallymint::HoldingRow> HoldingRows() const override {
    return form_.Purchases().HoldingRowsOfBuySide();
  }
  // Kept by the record for every view, so that a keystroke in the main
  // window costs no pass over a long list.
  std::optional<double> HoldingCost() const override {
    if (HoldingRows().empty()) return std::nullopt;
    return form_.Purchases().HeldPosition().Cost();
  }
  void WriteField(Field field, const std::string& text) override {
    QLineEdit* edit = form_.FieldEdit(field);
    const QString newText = QString::fromStdString(text);
    const bool changed = edit->text() != newText;
    {
      const QScopedValueRollback writing(form_.commandWriting_, true);
      SetTextIfDifferent(edit, newText);
    }
    form_.staleResults_.Written(field, changed);
    form_.ShowResultMarks();
  }

 private:
  TForm1& form_;
};

TForm1::TForm1(FieldSaver& saver, QString title, QByteArray executablePath)
    : executablePath_(std::move(executablePath)),
      title_(std::move(title)),
      fields_(std::make_unique<EditFields>(*this)),
      saver_(saver) {
  Form1 = this;
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont());
  setupUi(this);
  clientSize_ = size();
  FitCaptions();
  FindFieldEdits();
  PrepareEdits();
  AnnounceControls();
  AttachPurchases();
  AttachFeesWindow();
  AttachLiveDisplays();
  PaintResults();
  AttachHandlers();
  AttachCommandKeys();
  // The load's writes run through FieldChanged: the stored buy texts are
  // mirrored, the saver and the live displays follow them.
  tallymint::Guarded([this] { FormCreate(this); });
  // From here on a change that no command makes may leave results out of
  // date; the texts just loaded are taken as they are.
  marksFollowChanges_ = true;
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

// Each caption takes its text's natural size in the font it is shown in,
// so no font's Thai glyphs are cut; the percentage, a figure aligned in a
// place of its own, keeps the form's place, and the tick panel's lines are
// placed by its layout.
void TForm1::FitCaptions() {
  for (QLabel* label : findChildren<QLabel*>()) {
    const bool caption =
        label->metaObject() == &QLabel::staticMetaObject && label != LabelPurchaseCount;
    if (caption && label->parentWidget()->layout() == nullptr) label->adjustSize();
  }
}

// Every field keeps to the stored length. An input takes typing; a result
// (the two totals) is written by the commands only, so it is read-only: its
// text can be selected and copied, also by the keyboard once a click has
// given it the focus, but Tab passes it by. Each edit then holds its own name
// until FormCreate gives it its field text; only after the role is set, as
// a text's first change already fixes how a screen reader is told the edit.
void TForm1::PrepareEdits() {
  for (QLineEdit* total : {EditBuyTotal, EditSellTotal}) {
    total->setReadOnly(true);
    total->setFocusPolicy(Qt::ClickFocus);
  }
  for (const Field field : tallymint::kAllFields) {
    QLineEdit* edit = FieldEdit(field);
    edit->setValidator(new tallymint::WholeCharacterLimit(edit));
    edit->setText(edit->objectName());
  }
}

void TForm1::AnnounceControls() {
  for (QGroupBox* group : {GroupBox1, GroupBox2, GroupBox3, GroupBoxFees}) {
    group->setAccessibleName(GroupName(*group));
  }
  Announce(EditBuyUnit, Label6);
  Announce(EditBuyPrice, Label7);
  Announce(EditBuyCom, Label8);
  Announce(EditBuyTax, Label9);
  Announce(EditBuyTotal, Label10);
  Announce(EditSellUnit, Label16);
  Announce(EditSellPrice, Label17);
  Announce(EditSellCom, Label18);
  Announce(EditSellTax, Label19);
  Announce(EditSellTotal, Label20);
  Announce(EditProfit, Label21);
  EditProfit->setAccessibleDescription(kProfitUnit);
  EditProfit->setToolTip(ToolTipOf(Field::Profit, false));
  Announce(EditMinCom, LabelMinComUnit);
  Announce(EditMarketFee, LabelMarketFeeUnit);
}

// Attached once every edit holds its first text (its own name), so building
// the window runs no handler; the load that follows does.
void TForm1::AttachHandlers() {
  for (const Field field : tallymint::kAllFields) {
    saver_.FieldChanged(field, FieldEdit(field)->text());
    connect(FieldEdit(field), &QLineEdit::textChanged, this,
            [this, field](const QString& text) { FieldChanged(field, text); });
  }

  const auto onClick = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
      tallymint::Guarded(
          [&] {
            staleResults_.CommandBegins();
            (this->*handler)(button);
            // Only a command that ran to its end: a failed one leaves marked
            // what it did not write.
            staleResults_.CommandDone();
            ShowResultMarks();
          },
          [this](const tallymint::Failure& failure) { return AdviceOn(failure); });
    });
  };
  onClick(ButtonFindZero, &TForm1::ButtonFindZeroClick);
  onClick(ButtonFindProfit, &TForm1::ButtonFindProfitClick);
  onClick(ButtonFindSellPrice, &TForm1::ButtonFindSellPriceClick);

  connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::AnswerSessionQuestion,
          Qt::DirectConnection);
}

// The one path of a change of a field's text, typed, pasted, loaded or
// written by a command, in this order:
//   1. mirroring: a buy quantity, commission or VAT goes to the sell side,
//      whose own change runs through here before this one goes on;
//   2. the saver's record, which a save that reads no widget writes;
//   3. the marks of results that no longer match what they came from;
// and, unless the change is the buy side showing the purchases (which
// follow once, after both of its texts):
//   4. a typed buy quantity or price becomes the only purchase's;
//   5. the live displays: the tick panel, the percentage and the open
//      purchases dialog.
void TForm1::FieldChanged(Field field, const QString& text) {
  Mirror(field);
  saver_.FieldChanged(field, text);
  if (marksFollowChanges_ && !commandWriting_) {
    staleResults_.Changed(field);
    ShowResultMarks();
  }
  if (showingPosition_) return;
  // With one purchase, the buy side is that purchase.
  const bool buySide = field == Field::BuyUnit || field == Field::BuyPrice;
  if (buySide && !purchases_->ShowsHolding())
    purchases_->SetFirst(EditBuyUnit->text(), EditBuyPrice->text());
  // The shares a holding keeps after its sales are worked out with the fees
  // read, which can stop them: the buy side follows every rate.
  if (IsRate(field) && purchases_->ShowsHolding() && !purchases_->OnlyPurchases())
    ShowRecordOnBuySide();
  RefreshLiveDisplays(field);
  if (!buySide) RefreshPurchasesWindow();
}

void TForm1::RefreshPurchasesWindow() {
  if (purchasesDialog_ != nullptr && purchasesDialog_->isVisible()) purchasesDialog_->Refresh();
}

void TForm1::Mirror(Field field) {
  void (TForm1::*handler)(QObject*) = nullptr;
  switch (field) {
    case Field::BuyUnit: handler = &TForm1::EditBuyUnitChange; break;
    case Field::BuyCom: handler = &TForm1::EditBuyComChange; break;
    case Field::BuyTax: handler = &TForm1::EditBuyTaxChange; break;
    default: return;
  }
  tallymint::Guarded([&] { (this->*handler)(FieldEdit(field)); });
}

// The record of the holding lives with the window from the start; the
// dialog that edits it is made when first opened.
void TForm1::AttachPurchases() {
  purchases_ = new tallymint::HoldingRecord(this);
  purchases_->SetFields(*fields_);
  connect(purchases_, &tallymint::HoldingRecord::Changed, this, &TForm1::PurchasesChanged);
  connect(purchases_, &tallymint::HoldingRecord::InputsChanged, this, &TForm1::KeepPurchases);
  ButtonPurchases->setAccessibleName(ButtonPurchases->text());
  ButtonPurchases->setAccessibleDescription(
      QStringLiteral("ซื้อหลายครั้ง: ต้นทุนเฉลี่ยรวมค่าธรรมเนียม จุดคุ้มทุน และซื้อเพิ่มเท่าไรจึงถัวเฉลี่ยถึงที่ต้องการ"));
  connect(ButtonPurchases, &QPushButton::clicked, this,
          [this] { ButtonPurchasesClick(ButtonPurchases); });
}

tallymint::PurchasesDialog& TForm1::PurchasesWindow() {
  if (purchasesDialog_ != nullptr) return *purchasesDialog_;
  // A window of its own, not the main window's child: the user places the
  // two side by side, and either can be in front.
  purchasesDialog_ = std::make_unique<tallymint::PurchasesDialog>(*purchases_, *fields_, nullptr);
  // The three commands run from the purchases window too, on the position
  // being typed there, without going back to the main window first.
  const std::pair<Qt::Key, QPushButton*> commands[] = {{Qt::Key_F5, ButtonFindZero},
                                                       {Qt::Key_F6, ButtonFindProfit},
                                                       {Qt::Key_F7, ButtonFindSellPrice}};
  for (const auto& [key, button] : commands) {
    auto* shortcut = new QShortcut(QKeySequence(key), purchasesDialog_.get());
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  }
  return *purchasesDialog_;
}

void TForm1::ButtonPurchasesClick(QObject*) { PurchasesWindow().Present(*this); }

// The fees window is made when first opened, as most starts never open it;
// its button and F9 open it, and it follows the holding as the buy side does.
void TForm1::AttachFeesWindow() {
  ButtonFees->setFocusPolicy(Qt::NoFocus);
  ButtonFees->setAutoDefault(false);
  ButtonFees->setAccessibleName(ButtonFees->text());
  ButtonFees->setAccessibleDescription(
      QStringLiteral("ค่าคอมมิชชั่น ค่าธรรมเนียมตลาด ภาษี และเงินสุทธิของแต่ละฝั่ง เป็นบาท"));
  tallymint::GiveShortcut(*ButtonFees, Qt::Key_F9);
  connect(ButtonFees, &QPushButton::clicked, this, [this] { FeesPaidWindow().Present(*this); });
  connect(purchases_, &tallymint::HoldingRecord::Changed, this, &TForm1::RefreshFeesWindow);
}

tallymint::FeesWindow& TForm1::FeesPaidWindow() {
  if (feesWindow_ != nullptr) return *feesWindow_;
  // A window of its own, as the purchases dialog is.
  feesWindow_ = std::make_unique<tallymint::FeesWindow>(
      *fields_, [this](const tallymint::Failure& failure) { return AdviceOn(failure).line; },
      nullptr);
  return *feesWindow_;
}

// Beneath a failure's message, in the error box and in the fees window:
// the field to correct, by its edit's name, and what to type there.
tallymint::FailureAdvice TForm1::AdviceOn(const tallymint::Failure& failure) const {
  return tallymint::AdviceOn(failure, [this](Field field) { return FieldEdit(field); });
}

void TForm1::RefreshFeesWindow() {
  if (feesWindow_ != nullptr && feesWindow_->isVisible()) feesWindow_->Refresh();
}

void TForm1::ShowRecordOnBuySide() {
  const bool several = purchases_->ShowsHolding();
  const QScopedValueRollback showing(showingPosition_, true);
  bool soldOut = false;
  if (several) {
    const BuySideShown shown = QuantityAndAverage(*purchases_);
    SetTextIfDifferent(EditBuyUnit, shown.quantity);
    SetTextIfDifferent(EditBuyPrice, shown.average);
    soldOut = shown.soldOut;
  } else {
    SetTextIfDifferent(EditBuyUnit, purchases_->Rows()[0].quantity);
    SetTextIfDifferent(EditBuyPrice, purchases_->Rows()[0].price);
  }
  ShowPositionOnBuySide(several, soldOut);
}

void TForm1::PurchasesChanged() {
  const bool several = purchases_->ShowsHolding();
  const bool wasSeveral = EditBuyUnit->isReadOnly();
  ShowRecordOnBuySide();
  // The cost of a position changes where its quantity and average stay,
  // with a day joined or split: what came from the buy side is out of date.
  if ((several || wasSeveral) && marksFollowChanges_) {
    staleResults_.Changed(Field::BuyPrice);
    ShowResultMarks();
  }
  PanelTicks->Refresh();
  LabelProfitPercent->Refresh();
  LabelAverageCostProfit->Refresh();
  ShowBesideProfit();
  RefreshPurchasesWindow();
  KeepPurchases();
}

// With a holding the buy side only shows what it comes to: its two edits
// take no typing, and say so beside them and to a screen reader.
void TForm1::ShowPositionOnBuySide(bool several, bool soldOut) {
  LabelPurchaseCount->setText(several ? PurchaseCountText(*purchases_, soldOut) : QString());
  LabelPurchaseCount->setVisible(several);
  const std::pair<Field, const QLabel*> sides[] = {{Field::BuyUnit, Label6},
                                                   {Field::BuyPrice, Label7}};
  for (const auto& [field, unit] : sides) {
    QLineEdit* edit = FieldEdit(field);
    const bool stale = staleResults_.IsStale(field);
    const QString description =
        several ? unit->text() + u' ' + PositionNote(*purchases_, soldOut) : unit->text();
    edit->setAccessibleDescription(DescriptionMarked(description, stale));
    if (edit->isReadOnly() == several) continue;
    tallymint::SetReadOnly(*edit, several);
    edit->setPalette(ResultColours(palette(), *edit, stale));
  }
}

void TForm1::KeepPurchases() { saver_.PurchasesChanged(purchases_->Section()); }

void TForm1::RefreshLiveDisplays(Field field) {
  const bool result =
      field == Field::BuyTotal || field == Field::SellTotal || field == Field::Profit;
  if (!result) PanelTicks->Refresh();
  if (field == Field::Profit || field == Field::BuyTotal) {
    LabelProfitPercent->Refresh();
    LabelProfitAmount->Refresh();
  }
  if (!result) LabelAverageCostProfit->Refresh();
  ShowBesideProfit();
  if (field == Field::Profit) PaintResult(field);
  if (!result) RefreshFeesWindow();
}

// Beside the profit, left of the percentage, one place for what the profit
// stands for: the amount of a percentage typed as the wanted profit; else,
// for a sale of part of what was bought, the profit by average cost.
void TForm1::ShowBesideProfit() {
  const bool averageCost = LabelAverageCostProfit->HasFigure() && LabelProfitAmount->isHidden();
  LabelAverageCostProfit->setVisible(averageCost);
  LabelAverageCostCaption->setVisible(averageCost);
}

// Each command has a function key; Return in an input runs the command it is
// typed for: the profit at a typed sell price, the sell price for a typed
// profit, and the break-even from any other input. The buttons never take
// the focus, so a click leaves the focus and the caret in the edit that had
// them, and no other key can run them.
void TForm1::AttachCommandKeys() {
  for (QPushButton* button : {ButtonFindZero, ButtonFindProfit, ButtonFindSellPrice}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  tallymint::GiveShortcut(*ButtonFindZero, Qt::Key_F5);
  tallymint::GiveShortcut(*ButtonFindProfit, Qt::Key_F6);
  tallymint::GiveShortcut(*ButtonFindSellPrice, Qt::Key_F7);
  ButtonPurchases->setFocusPolicy(Qt::NoFocus);
  ButtonPurchases->setAutoDefault(false);
  tallymint::GiveShortcut(*ButtonPurchases, Qt::Key_F8);
  for (const Field field : tallymint::kAllFields) {
    QLineEdit* edit = FieldEdit(field);
    if (edit->isReadOnly()) continue;
    QPushButton* command = field == Field::SellPrice ? ButtonFindProfit
                           : field == Field::Profit  ? ButtonFindSellPrice
                                                     : ButtonFindZero;
    tallymint::ReturnClicks(*edit, *command);
  }
}

void TForm1::ShowResultMarks() {
  for (const Field field : tallymint::kAllFields) {
    QLineEdit* edit = FieldEdit(field);
    const bool stale = staleResults_.IsStale(field);
    const bool marked = edit->toolTip() == kStaleMark;
    if (marked == stale) continue;
    PaintResult(field);
    edit->setToolTip(ToolTipOf(field, stale));
    edit->setAccessibleDescription(DescriptionMarked(edit->accessibleDescription(), stale));
  }
}

// Beside the trade: the tradable prices near the sell price, and the profit
// as a percentage of the buy total. Both only read the fields, and follow
// them through FieldChanged; the form places them. Neither raises a
// failure, so they need no guard: the panel works out profits from every
// input, the fees included; the percentage from the two figures it
// compares.
void TForm1::AttachLiveDisplays() {
  PanelTicks->SetFields(*fields_);
  LabelProfitPercent->SetFields(*fields_);
  LabelProfitAmount->SetFields(*fields_);
  LabelAverageCostProfit->SetFields(*fields_);
  LabelAverageCostCaption->setBuddy(LabelAverageCostProfit);
  ShowBesideProfit();
}

// At log-off or shutdown the session manager asks first; a failed save
// keeps the session from ending.
void TForm1::AnswerSessionQuestion(QSessionManager& manager) {
  saver_.AnswerSessionQuestion(manager);
}

void TForm1::WriteSettings(const FieldSaver::Texts& texts,
                           const tallymint::PurchasesSection& purchases) {
  tallymint::SettingsFile(SettingsFileName)
      .Save([&texts](Field field) { return texts[static_cast<std::size_t>(field)]; }, purchases);
}

QLineEdit* TForm1::FieldEdit(Field field) const {
  return fieldEdits_[static_cast<std::size_t>(field)];
}

// Each field's edit is the one that bears the field's name in the field
// table, the name that the settings file knows it by too.
void TForm1::FindFieldEdits() {
  for (const tallymint::FieldDescription& row : tallymint::kFieldTable) {
    const QString name =
        QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
    QLineEdit* edit = findChild<QLineEdit*>(name);
    Q_ASSERT_X(edit != nullptr, "TForm1", "a field of the table without its edit");
    fieldEdits_[static_cast<std::size_t>(row.field)] = edit;
  }
}

double TForm1::BuyCostFactor() const { return tallymint::BuyCostFactor(*fields_); }
double TForm1::SellNetFactor() const { return tallymint::SellNetFactor(*fields_); }

void TForm1::FormCreate(QObject*) {
  // The title comes first: it captions every error box from here on.
  QGuiApplication::setApplicationDisplayName(title_.left(kTitleLimit));
  setWindowTitle(QGuiApplication::applicationDisplayName());
  ExeExtension = tallymint::ExecutableExtension(executablePath_);
  SettingsFileName = tallymint::SettingsPathFor(executablePath_, ExeExtension);
  tallymint::PurchasesSection stored;
  tallymint::SettingsFile(SettingsFileName)
      .Load(
          [this](Field field, const QString& text) { SetTextIfDifferent(FieldEdit(field), text); },
          stored);
  purchases_->Load(stored);
}

// Every close request saves; a failure is shown in a box and keeps the
// window open.
void TForm1::FormCloseQuery(QObject*, bool& canClose) {
  canClose = saver_.Save(FieldSaver::Report::Box);
}

void TForm1::ButtonFindZeroClick(QObject*) { tallymint::FindZero(*fields_); }
void TForm1::ButtonFindProfitClick(QObject*) { tallymint::FindProfit(*fields_); }
void TForm1::ButtonFindSellPriceClick(QObject*) { tallymint::FindSellPrice(*fields_); }

void TForm1::EditBuyUnitChange(QObject*) { SetTextIfDifferent(EditSellUnit, EditBuyUnit->text()); }
void TForm1::EditBuyComChange(QObject*) { SetTextIfDifferent(EditSellCom, EditBuyCom->text()); }
void TForm1::EditBuyTaxChange(QObject*) { SetTextIfDifferent(EditSellTax, EditBuyTax->text()); }

// The toolkit's greyed text is barely legible against the background of a
// field that takes no typing; a result out of date is greyed, yet must be
// read. The colours follow the desktop's palette.
void TForm1::PaintResults() {
  for (const Field field : tallymint::kAllFields) PaintResult(field);
}

// The profit reads as a gain or a loss by its colour too, typed or worked
// out; a mark of a result out of date greys it all the same.
void TForm1::PaintResult(Field field) {
  QLineEdit* edit = FieldEdit(field);
  const tallymint::FigureSign sign =
      field == Field::Profit ? tallymint::SignOfFigure(edit->text()) : tallymint::FigureSign::None;
  edit->setPalette(ResultColours(palette(), *edit, staleResults_.IsStale(field), sign));
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) PaintResults();
  QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // After a yes to the session manager the file holds these texts already:
  // the end of the session closes the window without a second save. A close
  // that saved leaves the file current too, so a signal or the display's
  // loss before the program is gone writes them no second time.
  bool canClose = true;
  if (!saver_.IsCurrent()) FormCloseQuery(this, canClose);
  if (canClose) {
    // The program ends with its main window, the others open or not.
    if (purchasesDialog_ != nullptr) purchasesDialog_->close();
    if (feesWindow_ != nullptr) feesWindow_->close();
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::Present() {
  create();
  tallymint::SetFixedFrame(*this, clientSize_);
  // A window too large for the screen (a small screen, or a large scale) is
  // scaled down to fit rather than cut off.
  tallymint::CentreOnFirstShow(*this, [this](QSize room) {
    tallymint::ScaleLayout(*this, clientSize_, tallymint::FitFactor(clientSize_, room));
  });
  show();
  raise();
  activateWindow();
  FocusFirstInput();
}

// The first field in the tab order that takes typing: the buy quantity,
// unless the buy side shows a position of several purchases.
void TForm1::FocusFirstInput() {
  for (const Field field : tallymint::kAllFields) {
    QLineEdit* edit = FieldEdit(field);
    if (edit->isReadOnly() || !edit->isEnabled()) continue;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return;
  }
}
