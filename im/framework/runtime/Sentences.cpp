/*
 * Builds one text from the parts, adding spaces and full stops where needed.
 */
#include "runtime/Sentences.h"

Qel::Base::String Sentences(std::initializer_list<Qel::Base::String> parts)
{
    Qel::Base::String text;
    for (Qel::Base::String part : parts) {
        part.Trim();
        if (part.IsEmpty()) continue;
        if (!text.IsEmpty()) text.Append(static_cast<mchar>(' '));
        text.Append(part);
        mchar last = part[part.GetLength() - 1];
        // Parts "Not sent " and "Retry?" give "Not sent. Retry?".
        if (last != '.' && last != '!' && last != '?') text.Append(static_cast<mchar>('.'));
    }
    return text;
}
