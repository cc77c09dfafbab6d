#include "tallymint/form1.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QValidator>
#include <algorithm>

#include "tallymint/application.h"
#include "tallymint/character_boundary.h"
#include "tallymint/command_keys.h"
#include "tallymint/failure_display.h"
#include "tallymint/profit_percent_label.h"
#include "tallymint/readable_colours.h"
#include "tallymint/settings_file.h"
#include "tallymint/tick_panel.h"
#include "tallymint/trade.h"
#include "tallymint/window_frame.h"
#include "tallymint/window_placement.h"

QByteArray SettingsFileName;
QByteArray ExeExtension;
TForm1* Form1 = nullptr;

using tallymint::Field;
using tallymint::FieldSaver;

namespace {

constexpr QSize kClientSize{553, 425};
constexpr QSize kEditSize{120, 21};
constexpr QSize kButtonSize{150, 25};
// The free space of the right column between the profit and the sell price
// commands.
constexpr QRect kTickPanelPlace{390, 225, 150, 125};
// The free space of the right column between the break-even and the profit
// commands, and the space left of the profit in its group.
constexpr QRect kFeesGroupPlace{390, 50, 150, 135};
constexpr QSize kFeeEditSize{100, 21};
constexpr QRect kProfitPercentPlace{18, 20, 172, 21};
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

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  // The caption's padding blanks are for the eye only.
  box->setAccessibleName(caption.trimmed());
  box->setGeometry(geometry);
  return box;
}

// A label at its natural size.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QPoint position) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QLatin1String(name));
  label->move(position);
  label->adjustSize();
  return label;
}

// An input takes typing; a result (the two totals) is written by the commands
// only, so it is read-only: its text can be selected and copied, also by the
// keyboard once a click has given it the focus, but Tab passes it by.
enum class EditRole { Input, Result };

// Keeps a field to the longest text the settings file stores. A longer text
// loses the end of what just came in (the part before the caret, where a
// paste, a key or an input method leaves it; a text set whole has the caret
// at its end), cut only between whole characters: a surrogate pair, or a
// Thai letter and its marks, stays whole or goes whole. The edit's own limit
// cannot do this: it cuts at a count of UTF-16 units. Its default limit,
// far above, still keeps a pasted flood from being laid out.
class WholeCharacterLimit final : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& text, int& caret) const override {
    const qsizetype excess = text.size() - tallymint::kLongestFieldText;
    if (excess > 0) Cut(text, caret, excess);
    accepted_ = text;
    return Acceptable;
  }

 private:
  void Cut(QString& text, int& caret, qsizetype excess) const {
    const bool cutBeforeCaret = caret >= excess;
    const qsizetype end = cutBeforeCaret ? caret : text.size();
    qsizetype start = tallymint::CharacterBoundary(text, end - excess, true);
    // A whole character would take text that was there before with it, as a
    // Thai mark typed after its letter into a full field: then only what
    // came in goes, still never half of a surrogate pair.
    const qsizetype unchanged =
        std::mismatch(text.cbegin(), text.cend(), accepted_.cbegin(), accepted_.cend()).first -
        text.cbegin();
    if (start < unchanged) {
      start = end - excess;
      if (start > 0 && text.at(start - 1).isHighSurrogate() && text.at(start).isLowSurrogate())
        --start;
    }
    text.remove(start, end - start);
    caret = static_cast<int>(cutBeforeCaret ? start : std::min<qsizetype>(caret, text.size()));
  }

  // The text as last accepted: what a change kept of it is not cut.
  mutable QString accepted_;
};

// An edit holding its own name until FormCreate gives it its field text.
QLineEdit* MakeEdit(QWidget* parent, const char* name, QPoint position,
                    EditRole role = EditRole::Input) {
  auto* edit = new QLineEdit(QLatin1String(name), parent);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(QRect(position, kEditSize));
  if (role == EditRole::Result) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
  }
  edit->setValidator(new WholeCharacterLimit(edit));
  return edit;
}

// Command buttons never take the focus, so a click leaves the focus and the
// caret in the edit that had them, and no key can run a command.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        QPoint position) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(QRect(position, kButtonSize));
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// A screen reader announces an edit by its group and row ("ซื้อ จำนวน"), so
// the buy and sell rows are told apart, and gives its unit as the
// description. The group captions' padding blanks are for the eye only.
void Announce(QLineEdit* edit, const QGroupBox* group, QLabel* caption, const QLabel* unit) {
  QString name = group->title().trimmed();
  if (caption != nullptr) {
    caption->setBuddy(edit);
    name += u' ' + caption->text();
  }
  edit->setAccessibleName(name);
  edit->setAccessibleDescription(unit->text());
}

// Told to a screen reader, after the unit, and shown as the tooltip of a
// result that no longer matches the fields it was worked out from.
const QString kStaleMark = QStringLiteral("ไม่ตรงกับข้อมูลล่าสุด — กดคำนวณอีกครั้ง");

// A result's colours: a total has the background of a field that takes no
// typing, as it had when it was a disabled edit; a result out of date has
// greyed text, still readable on its background. Set whole each time, so
// that what is not set follows the window's palette.
QPalette ResultColours(const QPalette& window, const QLineEdit& edit, bool stale) {
  QPalette colours;
  const QColor background =
      window.color(edit.isReadOnly() ? QPalette::Disabled : QPalette::Active, QPalette::Base);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    if (edit.isReadOnly()) colours.setColor(group, QPalette::Base, background);
    if (stale) {
      colours.setColor(group, QPalette::Text, tallymint::ReadableGreyedText(window, background));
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
  void WriteField(Field field, const std::string& text) override {
    {
      const QScopedValueRollback writing(form_.commandWriting_, true);
      SetTextIfDifferent(form_.FieldEdit(field), QString::fromStdString(text));
    }
    form_.staleResults_.Written(field);
    form_.ShowResultMarks();
  }

 private:
  TForm1& form_;
};

TForm1::TForm1(QByteArray executablePath)
    : executablePath_(std::move(executablePath)),
      fields_(std::make_unique<EditFields>(*this)),
      saver_(&WriteSettings) {
  Form1 = this;
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  resize(kClientSize);
  setFont(WindowFont());
  BuildControls();
  BuildFeesGroup();
  FindFieldEdits();
  BuildLiveDisplays();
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

// One line per control, in the order of declaration: the buy and sell groups
// look alike, but each name, caption and place is the layout's own.
void TForm1::BuildControls() {
  const QString quantity = QStringLiteral("จำนวน");
  const QString perShare = QStringLiteral("หุ้นละ");
  const QString commission = QStringLiteral("ค่าคอมมิชชั่น");
  const QString vat = QStringLiteral("ภาษีมูลค่าเพิ่ม (คิดจากค่าคอมมิชชั่น)");
  const QString shares = QStringLiteral("หุ้น");
  const QString baht = QStringLiteral("บาท");
  const QString percent = QStringLiteral("%");

  GroupBox1 = MakeGroupBox(this, "GroupBox1", QStringLiteral(" ซื้อ "), {12, 12, 362, 156});
  Label1 = MakeLabel(GroupBox1, "Label1", quantity, {18, 24});
  Label2 = MakeLabel(GroupBox1, "Label2", perShare, {18, 48});
  Label3 = MakeLabel(GroupBox1, "Label3", commission, {18, 72});
  Label4 = MakeLabel(GroupBox1, "Label4", vat, {18, 96});
  Label5 = MakeLabel(GroupBox1, "Label5", QStringLiteral("รวมรายจ่าย"), {18, 120});
  EditBuyUnit = MakeEdit(GroupBox1, "EditBuyUnit", {198, 22});
  EditBuyPrice = MakeEdit(GroupBox1, "EditBuyPrice", {198, 46});
  EditBuyCom = MakeEdit(GroupBox1, "EditBuyCom", {198, 70});
  EditBuyTax = MakeEdit(GroupBox1, "EditBuyTax", {198, 94});
  EditBuyTotal = MakeEdit(GroupBox1, "EditBuyTotal", {198, 118}, EditRole::Result);
  Label6 = MakeLabel(GroupBox1, "Label6", shares, {326, 24});
  Label7 = MakeLabel(GroupBox1, "Label7", baht, {326, 48});
  Label8 = MakeLabel(GroupBox1, "Label8", percent, {326, 72});
  Label9 = MakeLabel(GroupBox1, "Label9", percent, {326, 96});
  Label10 = MakeLabel(GroupBox1, "Label10", baht, {326, 120});

  GroupBox2 = MakeGroupBox(this, "GroupBox2", QStringLiteral(" ขาย "), {12, 184, 362, 156});
  Label11 = MakeLabel(GroupBox2, "Label11", quantity, {18, 26});
  Label12 = MakeLabel(GroupBox2, "Label12", perShare, {18, 48});
  Label13 = MakeLabel(GroupBox2, "Label13", commission, {18, 72});
  Label14 = MakeLabel(GroupBox2, "Label14", vat, {18, 96});
  Label15 = MakeLabel(GroupBox2, "Label15", QStringLiteral("รวมรายรับ"), {18, 120});
  EditSellUnit = MakeEdit(GroupBox2, "EditSellUnit", {198, 22});
  EditSellPrice = MakeEdit(GroupBox2, "EditSellPrice", {198, 46});
  EditSellCom = MakeEdit(GroupBox2, "EditSellCom", {198, 70});
  EditSellTax = MakeEdit(GroupBox2, "EditSellTax", {198, 94});
  EditSellTotal = MakeEdit(GroupBox2, "EditSellTotal", {198, 118}, EditRole::Result);
  Label16 = MakeLabel(GroupBox2, "Label16", shares, {326, 24});
  Label17 = MakeLabel(GroupBox2, "Label17", baht, {326, 48});
  Label18 = MakeLabel(GroupBox2, "Label18", percent, {326, 72});
  Label19 = MakeLabel(GroupBox2, "Label19", percent, {326, 98});
  Label20 = MakeLabel(GroupBox2, "Label20", baht, {326, 120});

  GroupBox3 = MakeGroupBox(this, "GroupBox3", QStringLiteral(" กำไร "), {12, 354, 362, 56});
  ButtonFindZero = MakeButton(this, "ButtonFindZero", QStringLiteral("คำนวนจุดคุ้มทุน"), {390, 20});
  ButtonFindProfit = MakeButton(this, "ButtonFindProfit", QStringLiteral("คำนวนกำไร"), {390, 192});
  Label21 = MakeLabel(GroupBox3, "Label21", baht, {326, 24});
  EditProfit = MakeEdit(GroupBox3, "EditProfit", {198, 20});
  ButtonFindSellPrice =
      MakeButton(this, "ButtonFindSellPrice", QStringLiteral("คำนวนราคาขาย"), {390, 362});

  Announce(EditBuyUnit, GroupBox1, Label1, Label6);
  Announce(EditBuyPrice, GroupBox1, Label2, Label7);
  Announce(EditBuyCom, GroupBox1, Label3, Label8);
  Announce(EditBuyTax, GroupBox1, Label4, Label9);
  Announce(EditBuyTotal, GroupBox1, Label5, Label10);
  Announce(EditSellUnit, GroupBox2, Label11, Label16);
  Announce(EditSellPrice, GroupBox2, Label12, Label17);
  Announce(EditSellCom, GroupBox2, Label13, Label18);
  Announce(EditSellTax, GroupBox2, Label14, Label19);
  Announce(EditSellTotal, GroupBox2, Label15, Label20);
  // The profit row has no caption of its own: its group names it.
  Announce(EditProfit, GroupBox3, nullptr, Label21);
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
      tallymint::Guarded([&] {
        staleResults_.CommandBegins();
        (this->*handler)(button);
        // Only a command that ran to its end: a failed one leaves marked
        // what it did not write.
        staleResults_.CommandDone();
        ShowResultMarks();
      });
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
//   4. the live displays: the tick panel and the percentage.
void TForm1::FieldChanged(Field field, const QString& text) {
  Mirror(field);
  saver_.FieldChanged(field, text);
  if (marksFollowChanges_ && !commandWriting_) {
    staleResults_.Changed(field);
    ShowResultMarks();
  }
  RefreshLiveDisplays(field);
}

void TForm1::Mirror(Field field) {
  void (TForm1::*handler)(QObject*) = nullptr;
  QLineEdit* edit = FieldEdit(field);
  switch (field) {
    case Field::BuyUnit: handler = &TForm1::EditBuyUnitChange; break;
    case Field::BuyCom: handler = &TForm1::EditBuyComChange; break;
    case Field::BuyTax: handler = &TForm1::EditBuyTaxChange; break;
    default: return;
  }
  tallymint::Guarded([&] { (this->*handler)(edit); });
}

// Neither raises a failure, so they need no guard. The panel works out
// profits from every input, the fees included; the percentage from the two
// figures it compares.
void TForm1::RefreshLiveDisplays(Field field) {
  const bool result =
      field == Field::BuyTotal || field == Field::SellTotal || field == Field::Profit;
  if (!result) PanelTicks->Refresh();
  if (field == Field::Profit || field == Field::BuyTotal) LabelProfitPercent->Refresh();
}

// Each command has a function key; Return in an input runs the command it is
// typed for: the profit at a typed sell price, the sell price for a typed
// profit, and the break-even from any other input.
void TForm1::AttachCommandKeys() {
  tallymint::GiveShortcut(*ButtonFindZero, Qt::Key_F5);
  tallymint::GiveShortcut(*ButtonFindProfit, Qt::Key_F6);
  tallymint::GiveShortcut(*ButtonFindSellPrice, Qt::Key_F7);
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
    const bool marked = !edit->toolTip().isEmpty();
    if (marked == stale) continue;
    edit->setPalette(ResultColours(palette(), *edit, stale));
    edit->setToolTip(stale ? kStaleMark : QString());
    edit->setAccessibleDescription(DescriptionMarked(edit->accessibleDescription(), stale));
  }
}

// Beside the trade: the tradable prices near the sell price, and the profit
// as a percentage of the buy total. Both only read the fields, and follow
// them through FieldChanged.
void TForm1::BuildLiveDisplays() {
  PanelTicks = new tallymint::TickPanel(*fields_, this);
  PanelTicks->setGeometry(kTickPanelPlace);
  LabelProfitPercent = new tallymint::ProfitPercentLabel(*fields_, GroupBox3);
  LabelProfitPercent->setGeometry(kProfitPercentPlace);
}

// At log-off or shutdown the session manager asks first; a failed save
// keeps the session from ending.
void TForm1::AnswerSessionQuestion(QSessionManager& manager) {
  saver_.AnswerSessionQuestion(manager);
}

// The one way the texts reach the settings file, on whichever thread the
// saver runs: from the texts it keeps, not from the widgets.
void TForm1::WriteSettings(const FieldSaver::Texts& texts) {
  tallymint::SettingsFile(SettingsFileName).Save([&texts](Field field) {
    return texts[static_cast<std::size_t>(field)];
  });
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
  QGuiApplication::setApplicationDisplayName(tallymint::ApplicationTitle().left(kTitleLimit));
  setWindowTitle(QGuiApplication::applicationDisplayName());
  ExeExtension = tallymint::ExecutableExtension(executablePath_);
  SettingsFileName = tallymint::SettingsPathFor(executablePath_, ExeExtension);
  tallymint::SettingsFile(SettingsFileName).Load([this](Field field, const QString& text) {
    SetTextIfDifferent(FieldEdit(field), text);
  });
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

int TForm1::SaveOnTermination() { return saver_.SaveForTheEnd(); }
int TForm1::SaveOnceForTheEnd() { return saver_.SaveOnceForTheEnd(); }
int TForm1::SaveOnceForDisplayLoss() { return saver_.SaveOnceForTheEnd(); }

// The toolkit's greyed text is barely legible against the background of a
// field that takes no typing; a result out of date is greyed, yet must be
// read. The colours follow the desktop's palette.
void TForm1::PaintResults() {
  for (const Field field : tallymint::kAllFields) {
    QLineEdit* edit = FieldEdit(field);
    edit->setPalette(ResultColours(palette(), *edit, staleResults_.IsStale(field)));
  }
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
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::Present() {
  create();
  tallymint::SetFixedFrame(*this, kClientSize);
  // A window too large for the screen (a small screen, or a large scale) is
  // scaled down to fit rather than cut off.
  tallymint::CentreOnFirstShow(*this, [this](QSize room) {
    tallymint::ScaleLayout(*this, kClientSize, tallymint::FitFactor(kClientSize, room));
  });
  show();
  raise();
  activateWindow();
  EditBuyUnit->setFocus(Qt::OtherFocusReason);
  EditBuyUnit->selectAll();
}

// After the three groups of the trade, so the tab order reaches the fees
// last. Each fee is one value for both sides: no mirroring.
void TForm1::BuildFeesGroup() {
  GroupBoxFees =
      MakeGroupBox(this, "GroupBoxFees", QStringLiteral(" ค่าธรรมเนียม "), kFeesGroupPlace);
  LabelMinCom = MakeLabel(GroupBoxFees, "LabelMinCom", QStringLiteral("ขั้นต่ำต่อวัน"), {10, 24});
  EditMinCom = MakeEdit(GroupBoxFees, "EditMinCom", {10, 42});
  LabelMinComUnit = MakeLabel(GroupBoxFees, "LabelMinComUnit", QStringLiteral("บาท"), {114, 44});
  LabelMarketFee =
      MakeLabel(GroupBoxFees, "LabelMarketFee", QStringLiteral("ตลาดหลักทรัพย์"), {10, 76});
  EditMarketFee = MakeEdit(GroupBoxFees, "EditMarketFee", {10, 94});
  LabelMarketFeeUnit =
      MakeLabel(GroupBoxFees, "LabelMarketFeeUnit", QStringLiteral("%"), {114, 96});
  for (QLineEdit* edit : {EditMinCom, EditMarketFee}) edit->resize(kFeeEditSize);
  Announce(EditMinCom, GroupBoxFees, LabelMinCom, LabelMinComUnit);
  Announce(EditMarketFee, GroupBoxFees, LabelMarketFee, LabelMarketFeeUnit);
}
