// What the error box says beneath a failure of a command: the field to
// correct, named as a screen reader names its edit ("ขาย จำนวน"), and what to
// type there; the field that takes the focus once the box is dismissed.
// Where the engine cannot tell which field a failure lies in, the line says
// so in general words rather than guess.
#pragma once

#include <QString>
#include <functional>

#include "shared/failure_display.h"
#include "tallymint/failure.h"
#include "tallymint/fields.h"

class QLineEdit;

namespace tallymint {

// The edit that holds a field.
using EditOfField = std::function<QLineEdit*(Field)>;

// The line and the field for a failure, from where the engine places it
// (Failure::Cause and Failure::Fields) and what the named edits hold. The
// field is the first named one that takes typing; none where no named
// field does.
FailureAdvice AdviceOn(const Failure& failure, const EditOfField& editOf);

}  // namespace tallymint
