// How a screen reader learns of a read-only edit: as text that is read-only
// and available, not as text that can be edited. The toolkit calls every
// line edit editable, the read-only ones too, and a screen reader that
// trusts that state does not announce them as read-only.
#pragma once

class QLineEdit;

namespace tallymint {

// From now on a read-only line edit is offered to assistive technology as
// read-only text: no editable state and no editing interface, but its text,
// caret and selection as before. Once per program, before any window.
void OfferReadOnlyEditsAsReadOnlyText();

// Makes an edit read-only or takes typing again, and has assistive
// technology meet it as the other kind from then on: its interface, chosen
// when first asked for, is made anew, and the change of state is told.
void SetReadOnly(QLineEdit& edit, bool readOnly);

}  // namespace tallymint
