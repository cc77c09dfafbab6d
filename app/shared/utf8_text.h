// The engine speaks UTF-8 in std::string; the windows show QString.
#pragma once

#include <QString>
#include <string>

namespace tallymint {

inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace tallymint
