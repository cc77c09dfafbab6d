#include "lifetime/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tallymint {
namespace {

// The icon file that the desktop shows in its menu, built into the program.
constexpr char kIconResource[] = ":/tallymint/icon.svg";

// Each size is rendered from the drawing rather than scaled from another
// picture, so the 16-pixel one stays sharp.
QPixmap IconPicture(QSvgRenderer& renderer, int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  renderer.render(&painter);
  return picture;
}

}  // namespace

QIcon ProgramIcon() {
  QSvgRenderer renderer{QString::fromLatin1(kIconResource)};
  QIcon icon;
  icon.addPixmap(IconPicture(renderer, 32));
  icon.addPixmap(IconPicture(renderer, 16));
  return icon;
}

}  // namespace tallymint
