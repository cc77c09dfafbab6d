// How failures reach the user: the error box that every event guard shows,
// and the last-resort box for a failure that escaped them all.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <utility>

#include "tallymint/failure.h"

namespace tallymint {

// The error box's text: a full stop is added when the last character's code
// is above that of '.', so a message ending in a full stop, a blank, a control
// character or one of the marks from '!' to '-' is shown as it stands, while
// one ending in a letter, a digit or a mark such as '?', ':' or ';' gets one.
QString WithFullStop(const QString& message);

// The message as the error box shows it: when it opens with a quoted field
// text of more than 60 characters, the text keeps its first and last 30,
// joined by "…", cut only between whole characters; the rest of the message
// stays whole. A box holding a
// field's every character would be wider than the screen and slow to lay out.
QString WithShortenedQuote(const QString& message);

// "Exception <kind> in module <module> at <offset>.\n<message>" with a full
// stop after the message unless it is empty or already ends in one.
QString LastResortText(const QString& kind, const QString& module, quintptr offset,
                       const QString& message);

// The exception being handled in the enclosing catch block, as a Failure;
// memory exhaustion becomes "Out of memory". Call only inside a catch block.
Failure CurrentFailure();

// Shows the failure in an application-modal error box captioned with the
// application title, and returns once the user has dismissed it.
void ShowFailure(const Failure& failure);

// For a failure when nobody may be there to answer a box: the box's text on
// standard error, on a line of its own.
void ShowFailureOnStandardError(const Failure& failure);

// The guard around every event handler: runs the work and shows whatever
// failure escapes it. Returns whether the work ended without failure.
template <typename Work>
bool Guarded(Work&& work) {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (...) {
    ShowFailure(CurrentFailure());
    return false;
  }
}

// Shows the "Application Error" box for a failure that escaped every guard.
// Call only inside a catch block.
void ShowLastResort();

// Runs the program outside every event guard: gives the body's exit code, or
// 1 after the last-resort box when a failure escapes it.
int RunWithLastResort(const std::function<int()>& body);

}  // namespace tallymint
