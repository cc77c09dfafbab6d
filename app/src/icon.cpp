/*
 * Builds the program's icon from two pictures, 32 and 16 pixels wide, each painted afresh by one
 * routine: a rounded green tile, a white rising line and a filled arrow head, all placed on a
 * sixteen-step grid scaled to the size.
 */
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "tallymint/application.h"

namespace tallymint {
namespace {

// A green tile with a rising price line: drawn at each size rather than
// scaled, so the 16-pixel picture stays sharp.
QPixmap IconPicture(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // One step of the grid: at 32 pixels the unit is 2, so the line starts at (6, 24) and the tile's
  // corners round by 6.
  const qreal unit = size / 16.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x8a, 0x5b));
  // Inset by half a pixel so the antialiased edge of the tile stays inside the picture.
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), 3 * unit, 3 * unit);

  QPainterPath line;
  line.moveTo(3 * unit, 12 * unit);
  line.lineTo(6.5 * unit, 8 * unit);
  line.lineTo(9 * unit, 10 * unit);
  line.lineTo(13 * unit, 4.5 * unit);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 1.6 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(line);

  QPainterPath arrowHead;
  arrowHead.moveTo(13.5 * unit, 3.5 * unit);
  arrowHead.lineTo(13.5 * unit, 7.5 * unit);
  arrowHead.lineTo(9.5 * unit, 3.5 * unit);
  arrowHead.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPath(arrowHead);
  return picture;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  // Both sizes go into one icon, so the toolkit picks the nearer picture rather than scaling one.
  icon.addPixmap(IconPicture(32));
  icon.addPixmap(IconPicture(16));
  return icon;
}

}  // namespace tallymint
