// A read-only field that shows one worked-out figure, in the purchases and
// fees windows.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace tallymint {

// What a figure shows where it cannot be worked out.
inline const QString kDash = QStringLiteral("–");

// A figure's text, with its unit (the property "unit") as the description,
// or the dash with the reason: told to a screen reader and shown as the
// tooltip.
void ShowFigure(QLineEdit* figure, const QString& text, const QString& why = {});

// As the main window's totals: every read-only field of the window gets the
// background of a field that takes no typing, so that the figures do not look
// like the inputs. Called again when the window's palette changes.
void PaintFigures(QWidget& window);

}  // namespace tallymint
