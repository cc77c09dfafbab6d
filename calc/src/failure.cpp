#include "tallymint/failure.h"

#include <utility>

namespace tallymint {

Failure::Failure(std::string kind, std::string message)
    : kind_(std::move(kind)), message_(std::move(message)) {}

void Failure::Locate(FailureCause cause, std::initializer_list<Field> fields) {
  Locate(cause, std::vector<Field>(fields));
}

void Failure::Locate(FailureCause cause, std::vector<Field> fields) {
  cause_ = cause;
  fields_ = std::move(fields);
}

}  // namespace tallymint
