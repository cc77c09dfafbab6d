#include "window/failure_advice.h"

#include <QLineEdit>
#include <QStringList>
#include <algorithm>
#include <string_view>

#include "tallymint/text.h"

namespace tallymint {

namespace {

QString Separator(char32_t separator) { return QString::fromUcs4(&separator, 1); }

// A number of the kind the field takes, as the user would type it here.
QString ExampleFor(Field field) {
  const QString decimal = Separator(CurrentSeparators().decimal);
  switch (field) {
    case Field::BuyPrice:
    case Field::SellPrice: return QStringLiteral("10") + decimal + QStringLiteral("50");
    case Field::BuyCom:
    case Field::SellCom:
    case Field::MarketFee: return QStringLiteral("0") + decimal + QStringLiteral("157");
    case Field::BuyTax:
    case Field::SellTax: return QStringLiteral("7");
    case Field::MinCom: return QStringLiteral("50");
    case Field::Profit: return QStringLiteral("500 หรือ 5%");
    default: return QStringLiteral("1000");
  }
}

// The names of the fields, as a screen reader reads their edits: at most
// three, then how many more.
QString NamesOf(const std::vector<Field>& fields, const EditOfField& editOf) {
  constexpr std::size_t kNamed = 3;
  QStringList names;
  for (std::size_t i = 0; i < std::min(fields.size(), kNamed); ++i)
    names << editOf(fields[i])->accessibleName();
  QString shown = names.join(QStringLiteral(", "));
  if (fields.size() > kNamed) shown += QStringLiteral(" และอีก %1 ช่อง").arg(fields.size() - kNamed);
  return shown;
}

// A text that is no number: empty, or typed with something that no number
// holds.
QString NotANumberLine(Field field, const QString& name, const QString& text) {
  if (text.trimmed().isEmpty())
    return QStringLiteral("%1 ยังว่างอยู่: พิมพ์ตัวเลข เช่น %2").arg(name, ExampleFor(field));
  return QStringLiteral("%1 ไม่ใช่ตัวเลข: พิมพ์ตัวเลขอย่างเดียว เช่น %2").arg(name, ExampleFor(field));
}

// A number typed with thousands separators: the same number without them.
QString GroupedNumberLine(const QString& name, QString text) {
  const QString separator = Separator(CurrentSeparators().thousands);
  return QStringLiteral("%1: พิมพ์ %2 โดยไม่ใส่ “%3”")
      .arg(name, text.remove(separator).trimmed(), separator);
}

// The general words for a failure that the engine pins on no field.
const QString kNoFieldKnown =
    QStringLiteral("บอกไม่ได้ว่าเกิดจากช่องใด: ตรวจตัวเลขทุกช่อง แล้วกดคำนวณอีกครั้ง");
// A row of a holding lies in the purchases window, named as its title names
// it.
const QString kHoldingRow =
    QStringLiteral("ตัวเลขของรายการหนึ่งในบันทึกการถือหุ้นไม่ถูกต้อง: แก้ในหน้าต่างซื้อหลายครั้ง (F8)");
const QString kSaleBeyondHolding =
    QStringLiteral("แก้จำนวนที่ขายในหน้าต่างซื้อหลายครั้ง (F8) ให้ไม่เกินหุ้นที่ถืออยู่");

QString LineFor(const Failure& failure, const EditOfField& editOf) {
  const std::vector<Field>& fields = failure.Fields();
  const bool numberFault =
      failure.Cause() == FailureCause::NotANumber || failure.Cause() == FailureCause::GroupedNumber;
  // A text of a holding's rows is no field's: the engine names none.
  if (fields.empty()) return numberFault ? kHoldingRow : kNoFieldKnown;
  const Field first = fields.front();
  const QString name = editOf(first)->accessibleName();
  switch (failure.Cause()) {
    case FailureCause::NotANumber: return NotANumberLine(first, name, editOf(first)->text());
    case FailureCause::GroupedNumber: return GroupedNumberLine(name, editOf(first)->text());
    case FailureCause::ZeroQuantity: return QStringLiteral("%1 เป็น 0: ใส่จำนวนหุ้นที่จะขาย").arg(name);
    case FailureCause::EmptyTrade:
      return QStringLiteral("ยังไม่ได้ใส่จำนวนหุ้นและราคา: ใส่ %1 และ %2 ก่อน แล้วกดคำนวณอีกครั้ง")
          .arg(editOf(Field::BuyUnit)->accessibleName(), editOf(Field::BuyPrice)->accessibleName());
    case FailureCause::ChargesTakeAll:
      return QStringLiteral("ค่าธรรมเนียมฝั่งขายกินมูลค่าขายหมด: ลดตัวเลขใน %1")
          .arg(NamesOf(fields, editOf));
    case FailureCause::TooLarge:
      return QStringLiteral("ตัวเลขใหญ่เกินกว่าจะคำนวณได้: ใส่ตัวเลขที่เล็กลงใน %1")
          .arg(NamesOf(fields, editOf));
    case FailureCause::Unknown: break;
  }
  return kNoFieldKnown;
}

// The field to type into next: for a form not yet filled in, where filling
// in starts; else the first named field that takes typing.
QLineEdit* FieldToCorrect(const Failure& failure, const EditOfField& editOf) {
  std::vector<Field> candidates = failure.Fields();
  if (failure.Cause() == FailureCause::EmptyTrade)
    candidates.insert(candidates.begin(), {Field::BuyUnit, Field::BuyPrice});
  for (const Field field : candidates) {
    QLineEdit* edit = editOf(field);
    if (!edit->isReadOnly() && edit->isEnabled()) return edit;
  }
  return nullptr;
}

}  // namespace

FailureAdvice AdviceOn(const Failure& failure, const EditOfField& editOf) {
  // A sale of more than is held lies in the holding's rows, which the
  // purchases window lists.
  if (failure.Kind() == "ESaleBeyondHolding") return {kSaleBeyondHolding, nullptr};
  // Memory running out, or anything else that is no calculation's, is left
  // to the box's own words.
  constexpr std::string_view kCalculationKinds[] = {"EConvertError", "EZeroDivide", "EInvalidOp",
                                                    "EOverflow"};
  if (std::ranges::find(kCalculationKinds, std::string_view(failure.Kind())) ==
      std::end(kCalculationKinds))
    return {};
  return {LineFor(failure, editOf), FieldToCorrect(failure, editOf)};
}

}  // namespace tallymint
