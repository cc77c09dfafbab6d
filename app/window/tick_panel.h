// The panel beside the sell side that shows the exchange's tick table at the
// typed sell price: the step of its band (in the caption), whether the price
// can be placed as it stands, the lowest price at or above it that can and
// the next two, each with the profit there, grouped like the totals, and a
// warning when the buy price is off the table. Without a sell price it says
// how to get one. It reads the fields and never writes them, takes no focus
// and shows no box.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <array>

#include "tallymint/fields.h"
#include "window/figure_label.h"

namespace tallymint {

class TickPanel : public QGroupBox {
  Q_OBJECT

 public:
  // Built by the window's form, blank until SetFields gives it the fields.
  explicit TickPanel(QWidget* parent = nullptr);

  // Reads the fields through `fields` from now on, which must outlive the
  // panel, and shows what they hold.
  void SetFields(const FieldAccess& fields);

  // Shows what the fields hold now.
  void Refresh();

  QLabel* SellPriceLine() const { return sellPrice_; }
  QLabel* RungPrice(std::size_t rung) const { return rungPrices_.at(rung); }
  FigureLabel* RungProfit(std::size_t rung) const { return rungProfits_.at(rung); }
  QLabel* BuyPriceLine() const { return buyPrice_; }

 protected:
  // The separators are read again on a change of regional settings; the
  // prices are then written with the new ones.
  void changeEvent(QEvent* event) override;

 private:
  template <typename Label = QLabel>
  Label* AddLine(const QString& text = {});

  const FieldAccess* fields_ = nullptr;
  QLabel* sellPrice_ = nullptr;
  std::array<QLabel*, 3> rungPrices_{};
  std::array<FigureLabel*, 3> rungProfits_{};
  QLabel* buyPrice_ = nullptr;
};

}  // namespace tallymint
