#include "window/figure_field.h"

#include <QLineEdit>
#include <QVariant>

namespace tallymint {

void ShowFigure(QLineEdit* figure, const QString& text, const QString& why) {
  // An unchanged text is not set again, which would move the cursor of a
  // reader who is selecting in it.
  if (figure->text() != text) figure->setText(text);
  figure->setAccessibleDescription(why.isEmpty() ? figure->property("unit").toString() : why);
  figure->setToolTip(why);
}

}  // namespace tallymint
