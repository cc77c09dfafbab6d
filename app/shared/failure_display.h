// How failures reach the user: the error box that every event guard shows,
// and the last-resort box for a failure that escaped them all.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <utility>

#include "tallymint/failure.h"

namespace tallymint {

// What the error box adds to a failure's message, which it shows first and
// unchanged: a Thai line beneath it that names the field the failure lies in
// and says what to type there, or says what else to do; and the field to
// give the keyboard focus to, its text selected, once the box is dismissed.
struct FailureAdvice {
  QString line;
  QPointer<QWidget> field;
};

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
// application title, wide enough for the whole caption, with the advice's
// line beneath the message (for memory running out, a line of its own where
// the advice has none). Returns once the user has dismissed it, the focus in
// the advice's field where there is one, else back in the window that was
// active.
void ShowFailure(const Failure& failure, const FailureAdvice& advice = {});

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

// The same, with the advice that `advise` gives for the failure (a function
// of the Failure, returning FailureAdvice) shown beneath it.
template <typename Work, typename Advise>
bool Guarded(Work&& work, Advise&& advise) {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (...) {
    const Failure failure = CurrentFailure();
    ShowFailure(failure, std::forward<Advise>(advise)(failure));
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
