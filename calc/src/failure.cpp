/*
 * Builds failures and records where each one lies.
 */
#include "tallymint/failure.h"

#include <utility>

namespace tallymint {

Failure::Failure(std::string kind, std::string message)
    : kind_(std::move(kind)), message_(std::move(message)) {}

// Each call replaces both the cause and the whole list of fields.
void Failure::Locate(FailureCause cause, std::initializer_list<Field> fields) {
  cause_ = cause;
  fields_.assign(fields);
}

}  // namespace tallymint
