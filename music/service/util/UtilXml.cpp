/*
 * Builds the lines of small XML files in a string, checks a text before the XML parser sees it,
 * and encodes bytes as Base64. The three tag writers share one template that adds a whole line or
 * none, so a caller can stop at the first false and still hold whole lines. Nothing is kept
 * between calls.
 */
#include "util/UtilXml.h"

#include <cstdint>
#include <cstring>

using Qel::Base::String;

namespace Util {

namespace {

// Appends depth tabs, the parts and "\n" to out, in place; a failure cuts
// out back to its length before, so out holds whole lines only.
template <typename... Parts>
bool AppendLine(String& out, int depth, const Parts&... parts) {
    const int before = out.GetLength();
    bool ok = true;
    for (int i = 0; ok && i < depth; ++i) ok = out.Append(u'\t') == E_SUCCESS;
    // The fold stops at the first part that fails; the length taken at the start then undoes the
    // tabs and parts already added.
    ok = ok && ((out.Append(parts) == E_SUCCESS) && ...) && out.Append(u'\n') == E_SUCCESS;
    if (!ok) out.SetLength(before);
    return ok;
}

// Well-formed UTF-8: no stray continuation byte, no cut or overlong
// sequence, no surrogate, nothing above U+10FFFF.
bool IsUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        // Plain ASCII, the most of a file, is passed over eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t eight;
            // Copied rather than read through a cast pointer, since p may stand at any alignment.
            std::memcpy(&eight, p, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        if (c < 0xC2 || c > 0xF4 || end - p <= extra) return false;
        // The mask keeps the value bits of the first byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3
        // following bytes. E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        unsigned long code = c & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        static const unsigned long kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        // E0 80 80 gives 0, below 0x800, so it is overlong; ED A0 80 gives 0xD800, a surrogate.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace

bool ParseXml(TiXmlDocument& document, const std::string& text, TiXmlEncoding encoding) {
    if (text.find('\0') != std::string::npos || !IsUtf8(text)) return false;
    document.Parse(text.c_str(), nullptr, encoding);
    return true;
}

bool AppendOpenTag(String& out, int depth, const String& name) { return AppendLine(out, depth, u"<", name, u">"); }

bool AppendCloseTag(String& out, int depth, const String& name) { return AppendLine(out, depth, u"</", name, u">"); }

bool AppendTagData(String& out, int depth, const String& name, const String& content) {
    return AppendLine(out, depth, u"<", name, u">", content, u"</", name, u">");
}

int base64_encode(char* out, int capacity, const unsigned char* in, int n) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+_";
    if (!out || n < 0 || (n > 0 && !in)) return 0;
    // n = 4 gives (4 + 3 - 1) * 4 / 3 = 8 symbols, so capacity must be at least 9 to hold the
    // terminating zero too. n = 3 also reserves 8, though it writes 4.
    long long need = (static_cast<long long>(n) + 3 - (n % 3)) * 4 / 3;
    if (need >= capacity) return 0;
    int written = 0;
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        out[written++] = kAlphabet[in[i] >> 2];
        out[written++] = kAlphabet[((in[i] & 0x03) << 4) | (in[i + 1] >> 4)];
        out[written++] = kAlphabet[((in[i + 1] & 0x0F) << 2) | (in[i + 2] >> 6)];
        out[written++] = kAlphabet[in[i + 2] & 0x3F];
    }
    // One byte left over, such as 0x4D, gives the indexes 19 and 16, hence "TQ==".
    if (n - i == 1) {
        out[written++] = kAlphabet[in[i] >> 2];
        out[written++] = kAlphabet[(in[i] & 0x03) << 4];
        out[written++] = '=';
        out[written++] = '=';
    } else if (n - i == 2) {
        out[written++] = kAlphabet[in[i] >> 2];
        out[written++] = kAlphabet[((in[i] & 0x03) << 4) | (in[i + 1] >> 4)];
        out[written++] = kAlphabet[(in[i + 1] & 0x0F) << 2];
        out[written++] = '=';
    }
    out[written] = '\0';
    return written;
}

}  // namespace Util
