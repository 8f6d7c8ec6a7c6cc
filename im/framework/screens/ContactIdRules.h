#pragma once
// The rules a typed buddy id must pass before it is added or blocked: the
// characters of its local part (before the first "@") and, for a full
// address, the address rule. The add and block screens differ only in the
// local part's length limits.

#include "Qel/Base/String.h"

class ContactIdRules {
public:
    // The characters besides letters, digits and "." that an address's
    // local part may hold.
    static const Qel::Base::String& ValidLocalPartBeginChars();

    // The local part of `text` must be minLength to maxLength characters
    // (maxLength < 0: no upper limit) and pass the character walk; a text
    // with an "@" must also pass the address rule as a whole.
    static bool IsValidContactName(const Qel::Base::String& text, int minLength, int maxLength);
    // The address rule over text[start, start + length).
    static bool IsValidEmailAddress(const Qel::Base::String& text, int start, int length);
    // Index of the first `ch` in text[from, to), or -1.
    static int FindChar(mchar ch, const Qel::Base::String& text, int from, int to);
    // Exactly one "@", followed somewhere by a ".".
    static bool isValidEmailID(const Qel::Base::String& text);

private:
    static bool IsValidLocalPart(const Qel::Base::String& local);
};
