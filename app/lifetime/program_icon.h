// The program's icon: the same drawing that the desktop shows in its menu,
// built into the program.
#pragma once

#include <QIcon>

namespace tallymint {

// The icon with pictures of 32 x 32 and 16 x 16 pixels.
QIcon ProgramIcon();

}  // namespace tallymint
