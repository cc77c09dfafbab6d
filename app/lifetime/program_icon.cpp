#include "lifetime/program_icon.h"

#include <QPixmap>

namespace tallymint {

QIcon ProgramIcon() {
  // Drawn from the icon file at build time, one picture for each size.
  QIcon icon;
  for (const char* picture : {":/tallymint/icon-32.png", ":/tallymint/icon-16.png"})
    icon.addPixmap(QPixmap(QString::fromLatin1(picture)));
  return icon;
}

}  // namespace tallymint
