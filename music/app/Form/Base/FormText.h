#pragma once
// What the screens share to show texts: a string-table text by key and the
// modal message with an empty title, an OK button and no time-out.

#include "Qel/Base/String.h"

namespace FormText {

// The text of the key, empty without a string table.
Qel::Base::String Text(const char16_t* key);
// The text of the key used as the format of one number (at most 256 characters).
Qel::Base::String Formatted(const char16_t* key, int number);
// A count: the text of oneKey for 1 ("1 track"), else manyKey's formatted
// with the number ("3 tracks").
Qel::Base::String Count(int number, const char16_t* oneKey, const char16_t* manyKey);
// The text of the key used as the format of one outside text.
Qel::Base::String FormattedText(const char16_t* key, const Qel::Base::String& argument);
// Shows the text in a modal message box and waits for its OK.
void ShowMessage(const Qel::Base::String& text);

}  // namespace FormText
