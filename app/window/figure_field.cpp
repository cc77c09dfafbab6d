#include "window/figure_field.h"

#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace tallymint {

void ShowFigure(QLineEdit* figure, const QString& text, const QString& why) {
  // An unchanged text is not set again, which would move the cursor of a
  // reader who is selecting in it.
  if (figure->text() != text) figure->setText(text);
  figure->setAccessibleDescription(why.isEmpty() ? figure->property("unit").toString() : why);
  figure->setToolTip(why);
}

void PaintFigures(QWidget& window) {
  const QColor background = window.palette().color(QPalette::Disabled, QPalette::Base);
  for (QLineEdit* figure : window.findChildren<QLineEdit*>()) {
    if (!figure->isReadOnly()) continue;
    QPalette colours;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      colours.setColor(group, QPalette::Base, background);
    figure->setPalette(colours);
  }
}

}  // namespace tallymint
