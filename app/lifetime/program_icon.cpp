#include "lifetime/program_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace tallymint {
namespace {

// One size of the icon, drawn from the icon file at build time as raw
// premultiplied ARGB32 pixels: nothing to decode at start.
QPixmap IconPicture(int size) {
  const QResource pixels(QStringLiteral(":/tallymint/icon-%1.argb").arg(size));
  if (pixels.size() != qint64{size} * size * 4) return {};
  const QImage image(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied);
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  icon.addPixmap(IconPicture(32));
  icon.addPixmap(IconPicture(16));
  return icon;
}

}  // namespace tallymint
