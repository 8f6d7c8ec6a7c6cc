#pragma once
// The field list of a content-service push text: fields separated by ";",
// "\;" a semicolon inside a field and "\\" a backslash. Empty fields are
// dropped, as the platform's tokenizer drops them.

#include <vector>

#include "Qel/Base/String.h"

class PushText {
public:
    static std::vector<Qel::Base::String> Split(const Qel::Base::String& text);
    // "key=value" fields: the value after `key` when the field starts with it.
    static bool ValueOf(const Qel::Base::String& field, const wchar_t* key, Qel::Base::String& value);
};
