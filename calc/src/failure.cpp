#include "tallymint/failure.h"

namespace tallymint {

Failure::Failure(std::string kind, std::string message)
    : kind_(std::move(kind)), message_(std::move(message)) {}

}  // namespace tallymint
