/*
 * Escapes and unescapes text at the level of UTF-8 bytes, so one character may become several %XX
 * groups. The caller's keep function decides which bytes pass unchanged. Encode appends to its
 * output, while Decode replaces its output once the whole text has been read.
 */
#include "utility/PercentCoding.h"

namespace Qel { namespace Base { namespace Utility { namespace Percent {

namespace {

int HexValue(mchar ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    return -1;
}

bool EscapeAt(const String& text, int i) {
    // Both digits must lie inside the text: in "%4" at i = 0, 2 < 2 fails, so the escape is
    // refused before either is read.
    return i + 2 < text.GetLength() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0;
}

}  // namespace

bool IsUnreserved(unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' ||
           ch == '_' || ch == '~';
}

void Encode(const String& text, bool (*keep)(unsigned char), bool spaceAsPlus, String& out) {
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : text.ToUtf8()) {
        auto ch = static_cast<unsigned char>(c);
        if (spaceAsPlus && ch == ' ') {
            out.Append(u'+');
        } else if (keep(ch)) {
            out.Append(static_cast<mchar>(ch));
        } else {
            out.Append(u'%');
            out.Append(static_cast<mchar>(kHex[ch >> 4]));
            out.Append(static_cast<mchar>(kHex[ch & 0x0F]));
        }
    }
}

result Decode(const String& text, bool plusAsSpace, std::string& bytes) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar ch = text[i];
        if (ch == u'%') {
            if (!EscapeAt(text, i)) return E_INVALID_ARG;
            // "%C3" gives 12 << 4 | 3 = 0xC3, which may be just part of a character, hence bytes
            // and not text as the result.
            out += static_cast<char>(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2]));
            i += 2;
        } else if (plusAsSpace && ch == u'+') {
            out += ' ';
        } else {
            // Plain characters are converted as one run, because a surrogate pair split into
            // single units could not become valid UTF-8.
            int start = i;
            while (i + 1 < text.GetLength() && text[i + 1] != u'%' && !(plusAsSpace && text[i + 1] == u'+')) ++i;
            String run;
            text.SubString(start, i - start + 1, run);
            out += run.ToUtf8();
        }
    }
    bytes.swap(out);
    return E_SUCCESS;
}

bool HasValidEscapes(const String& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == u'%' && !EscapeAt(text, i)) return false;
    }
    return true;
}

}}}}  // namespace Qel::Base::Utility::Percent
