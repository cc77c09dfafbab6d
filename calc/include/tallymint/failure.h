// What every layer raises for a failure the user sees: the engine for a
// field that is not a number or a calculation without a result, the settings
// layer for a save that cannot be written; the window shows each alike.
#pragma once

#include <exception>
#include <string>

namespace tallymint {

// A failure the user sees: a kind (shown by the last-resort display) and a
// message (shown in the error box).
class Failure : public std::exception {
 public:
  Failure(std::string kind, std::string message);
  const std::string& Kind() const noexcept { return kind_; }
  // The whole message; what() stops at a NUL that a quoted text may hold.
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string kind_;
  std::string message_;
};

}  // namespace tallymint
