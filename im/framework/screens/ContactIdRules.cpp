#include "screens/ContactIdRules.h"

using Qel::Base::String;

namespace {
bool IsLetter(mchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(mchar c) { return c >= '0' && c <= '9'; }

mchar At(const String& text, int index)
{
    mchar c = 0;
    text.GetCharAt(index, c);
    return c;
}
}  // namespace

const String& ContactIdRules::ValidLocalPartBeginChars()
{
    static const String chars("!#$%*/?|^{}`~&'+-=_");
    return chars;
}

int ContactIdRules::FindChar(mchar ch, const String& text, int from, int to)
{
    // Clamping lets a caller pass loose bounds; an empty or reversed range gives -1.
    if (from < 0) from = 0;
    if (to > text.GetLength()) to = text.GetLength();
    for (int i = from; i < to; ++i)
        if (At(text, i) == ch) return i;
    return -1;
}

bool ContactIdRules::IsValidLocalPart(const String& local)
{
    int length = local.GetLength();
    int dots = 0;
    for (int i = 0; i < length; ++i) {
        mchar c = At(local, i);
        if (IsLetter(c)) continue;
        if (c == '.') ++dots;
        bool last = i == length - 1;
        // Letters skip this test, so the first character must be a letter. "a.b_1" passes; "1ab",
        // "a.b.c" and "ab_" fail. An empty text never enters the loop and is accepted, which
        // leaves the minimum length to the caller.
        bool accepted = i > 0 && dots <= 1 && (IsDigit(c) || c == '.' || c == '_') && !(last && (c == '.' || c == '_'));
        if (!accepted) return false;
    }
    return true;
}

bool ContactIdRules::IsValidContactName(const String& text, int minLength, int maxLength)
{
    int at = FindChar('@', text, 0, text.GetLength());
    int localLength = at < 0 ? text.GetLength() : at;
    if (localLength < minLength || (maxLength >= 0 && localLength > maxLength)) return false;
    String local;
    text.SubString(0, localLength, local);
    if (!IsValidLocalPart(local)) return false;
    return at < 0 || IsValidEmailAddress(text, 0, text.GetLength());
}

bool ContactIdRules::IsValidEmailAddress(const String& text, int start, int length)
{
    int end = start + length;
    if (start < 0 || length <= 0 || end > text.GetLength()) return false;
    const String& allowed = ValidLocalPartBeginChars();
    int i = start;
    bool foundAt = false;
    mchar previous = 0;
    // The local part, up to the first "@".
    for (; i < end; ++i) {
        mchar c = At(text, i);
        if (c == '@' || c == '.') {
            if (i == start || previous == '.') return false;
            previous = c;
            if (c == '@') {
                foundAt = true;
                ++i;
                break;
            }
            continue;
        }
        if (!IsLetter(c) && !IsDigit(c) && FindChar(c, allowed, 0, allowed.GetLength()) < 0) return false;
        previous = c;
    }
    if (!foundAt) return false;
    // The domain.
    bool hasDot = false;
    // Starting from "@" refuses a dot directly after it, as in "a@.b".
    previous = '@';
    for (; i < end; ++i) {
        mchar c = At(text, i);
        if (c == '.') {
            if (previous == '@' || previous == '.') return false;
            hasDot = true;
        } else if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != '[' && c != ']') {
            return false;
        }
        previous = c;
    }
    return hasDot && At(text, end - 1) != '.';
}

bool ContactIdRules::isValidEmailID(const String& text)
{
    int length = text.GetLength();
    int at = FindChar('@', text, 0, length);
    if (at < 0 || FindChar('@', text, at + 1, length) >= 0) return false;
    return FindChar('.', text, at + 1, length) >= 0;
}
