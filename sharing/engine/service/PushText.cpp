/*
 * Splits a push text by hiding escaped semicolons behind a placeholder while the tokenizer cuts at
 * the plain ones.
 */
#include "service/PushText.h"

#include "Qel/Base/Utility/StringTokenizer.h"

using Qel::Base::String;

namespace {
constexpr char16_t kPlaceholder = 0xFFFC;
}

std::vector<String> PushText::Split(const String& text)
{
    String work(text);
    // Must run before the backslash step: in a\\;b the second backslash goes with the semicolon,
    // one backslash stays, and the field reads a\;b.
    work.Replace(String(L"\\;"), String(kPlaceholder));
    work.Replace(String(L"\\\\"), String(L"\\"));
    Qel::Base::Utility::StringTokenizer tokens(work, String(L";"));
    std::vector<String> fields;
    String field;
    while (tokens.HasMoreTokens() && !IsFailed(tokens.GetNextToken(field))) {
        field.Replace(kPlaceholder, u';');
        fields.push_back(field);
    }
    return fields;
}

// `key` is a plain prefix and brings its own "=": "cid=" on "cid=1" gives "1". Without a match
// `value` is left as it was.
bool PushText::ValueOf(const String& field, const wchar_t* key, String& value)
{
    String prefix(key);
    if (!field.StartsWith(prefix)) return false;
    field.SubString(prefix.GetLength(), value);
    return true;
}
