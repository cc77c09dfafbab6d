// The fees window: what each side of the trade pays, as a contract note
// lists it (the value, the commission, the exchange fee, the VAT, the fees
// together and the net amount), and both sides' fees together. A window of
// its own beside the main one, every figure following every keystroke; it
// reads the fields and never writes them.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "tallymint/failure.h"
#include "tallymint/fees_paid.h"
#include "tallymint/fields.h"

class QGridLayout;
class QLabel;
class QLineEdit;

namespace tallymint {

class FeesWindow final : public QDialog {
  Q_OBJECT

 public:
  // What a figure that cannot be worked out says in its place: the field to
  // correct and what to type there.
  using Explain = std::function<QString(const Failure&)>;

  // The figures read the fields, which outlive the window.
  FeesWindow(const FieldAccess& fields, Explain explain, QWidget* parent);

  enum class Side { Buy, Sell };
  // A side's figures, in the order a contract note lists them.
  enum class Item { Value, Commission, ExchangeFee, Vat, Fees, Net };
  static constexpr std::array<Item, 6> kItems = {Item::Value, Item::Commission, Item::ExchangeFee,
                                                 Item::Vat,   Item::Fees,       Item::Net};

  QLineEdit* Figure(Side side, Item item) const;
  QLineEdit* RoundTrip() const { return roundTrip_; }
  // What the window says beneath a side's figures and the round trip's:
  // the days a holding covers, the minimum charged, a sum that rounding
  // keeps from adding up. Hidden while there is nothing to say.
  QLabel* Note(Side side) const;
  QLabel* RoundTripNote() const { return roundTripNote_; }

  // Works every figure out again from the fields; only while the window is
  // on show, as nothing else reads them.
  void Refresh();

  // Shown, raised and activated; the first time beside the window, which
  // may move aside for it, so that both show where the screen has room.
  void Present(QWidget& beside);

 protected:
  void showEvent(QShowEvent* event) override;
  // The figures keep the background of a field that takes no typing when
  // the desktop's palette changes.
  void changeEvent(QEvent* event) override;

 private:
  void BuildFigures(QGridLayout& grid);
  void ShowFigures();
  void GrowForNotes();
  QSize WantedSize() const;
  void ShowSide(Side side, const SideFeesPaid& paid);
  void ShowRoundTrip(const FeesPaid& paid);
  QString NoteOn(Side side, const SideFeesPaid& paid) const;
  bool IsTheMinimum(const SideFeesPaid& paid) const;
  QString Reason(const Failure& failure) const;

  const FieldAccess& fields_;
  Explain explain_;
  std::array<std::array<QLineEdit*, kItems.size()>, 2> figures_{};
  std::array<QLabel*, 2> notes_{};
  QLineEdit* roundTrip_ = nullptr;
  QLabel* roundTripNote_ = nullptr;
  bool placed_ = false;
};

}  // namespace tallymint
