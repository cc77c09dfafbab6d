// How a screen reader learns of a read-only edit: as text that is read-only
// and available, not as text that can be edited. The toolkit calls every
// line edit editable, the read-only ones too, and a screen reader that
// trusts that state does not announce them as read-only.
#pragma once

namespace tallymint {

// From now on a read-only line edit is offered to assistive technology as
// read-only text: no editable state and no editing interface, but its text,
// caret and selection as before. Once per program, before any window.
void OfferReadOnlyEditsAsReadOnlyText();

}  // namespace tallymint
