#include "util/UtilXml.h"

using Qel::Base::String;

namespace Util {

namespace {

// Builds the line apart and appends it whole, so a failure leaves out as it was.
bool AppendLine(String& out, int depth, const String& markup) {
    String line;
    for (int i = 0; i < depth; ++i) {
        if (line.Append(u'\t') != E_SUCCESS) return false;
    }
    if (line.Append(markup) != E_SUCCESS || line.Append(u'\n') != E_SUCCESS) return false;
    return out.Append(line) == E_SUCCESS;
}

}  // namespace

bool AppendOpenTag(String& out, int depth, const String& name) {
    return AppendLine(out, depth, String(u"<") + name + String(u">"));
}

bool AppendCloseTag(String& out, int depth, const String& name) {
    return AppendLine(out, depth, String(u"</") + name + String(u">"));
}

bool AppendTagData(String& out, int depth, const String& name, const String& content) {
    return AppendLine(out, depth, String(u"<") + name + String(u">") + content + String(u"</") + name + String(u">"));
}

int base64_encode(char* out, int capacity, const unsigned char* in, int n) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+_";
    if (!out || n < 0 || (n > 0 && !in)) return 0;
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
