#pragma once
// Reads the service disclaimer from its resource file: UTF-8 XML with a
// root "disclaimer" and one element per language named by its two-letter
// code. Bare ampersands are allowed in the file (every "&" is taken as
// written), and the two characters backslash-n stand for a line break. The
// text is shown as it stands; it is never used as a format.

#include <string>

#include "Qel/Base/String.h"

namespace DisclaimerText {

// The text for language lang, else the English one; false when the bytes
// hold neither (or are not UTF-8 XML). usedLanguage is lang or "en".
bool Parse(const std::string& bytes, const Qel::Base::String& lang, Qel::Base::String& text,
           Qel::Base::String& usedLanguage);
// The same from a file; false also when it cannot be read or is empty.
bool Load(const Qel::Base::String& path, const Qel::Base::String& lang, Qel::Base::String& text,
          Qel::Base::String& usedLanguage);

}  // namespace DisclaimerText
