/*
 * Converts between bytes and padded Base64 text in the standard alphabet. The overloads for
 * platform buffers and strings rest on two core routines working on std::string. Decoding first
 * strips line breaks into a working copy, then turns groups of four characters into up to three
 * bytes. Output reaches the caller after the whole text has proved valid, so a bad character
 * leaves the caller's bytes as they were.
 */
#include "Qel/Base/Utility/Base64.h"

#include "utility/BufferBytes.h"

namespace Qel { namespace Base { namespace Utility {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(mchar ch) {
    if (ch >= u'A' && ch <= u'Z') return ch - u'A';
    if (ch >= u'a' && ch <= u'z') return ch - u'a' + 26;
    if (ch >= u'0' && ch <= u'9') return ch - u'0' + 52;
    if (ch == u'+') return 62;
    if (ch == u'/') return 63;
    return -1;
}

// The text without line breaks, or false when another character is not
// in the alphabet or "=".
bool Significant(const String& from, std::u16string& text) {
    for (int i = 0; i < from.GetLength(); ++i) {
        mchar ch = from[i];
        if (ch == u'\r' || ch == u'\n') continue;
        if (ch != u'=' && Value(ch) < 0) return false;
        text += ch;
    }
    return true;
}

// Decodes one group of four; pad is the number of "=" it ends with.
bool DecodeGroup(const char16_t* group, bool last, std::string& out) {
    // For "TQ==" pad is 2: T (19) and Q (16) give bits 0x4D0000, and the one byte written is 0x4D,
    // "M".
    int pad = (group[3] == u'=') + (group[2] == u'=' && group[3] == u'=');
    // Padding may stand only at the end of the last group, and a group needs two real characters
    // to make one byte.
    if ((pad > 0 && !last) || group[0] == u'=' || group[1] == u'=' || (group[2] == u'=' && group[3] != u'=')) return false;
    unsigned int bits = 0;
    // Padding counts as zero bits, so the real characters keep their places in the 24-bit value.
    for (int i = 0; i < 4; ++i) bits = (bits << 6) | static_cast<unsigned int>(i < 4 - pad ? Value(group[i]) : 0);
    out += static_cast<char>((bits >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((bits >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(bits & 0xFF);
    return true;
}

}  // namespace

std::string Base64::Encode(const byte* data, int length) {
    std::string out;
    out.reserve(static_cast<std::size_t>(GetEncodedSize(length)));
    for (int i = 0; i < length; i += 3) {
        int count = length - i < 3 ? length - i : 3;
        unsigned int bits = static_cast<unsigned int>(data[i]) << 16;
        if (count > 1) bits |= static_cast<unsigned int>(data[i + 1]) << 8;
        if (count > 2) bits |= data[i + 2];
        out += kAlphabet[(bits >> 18) & 0x3F];
        out += kAlphabet[(bits >> 12) & 0x3F];
        out += count > 1 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
        out += count > 2 ? kAlphabet[bits & 0x3F] : '=';
    }
    return out;
}

result Base64::Decode(const String& from, std::string& bytes) {
    std::u16string text;
    // The length is tested after line breaks are gone, so wrapped text passes but text without its
    // padding does not. Empty text decodes to no bytes.
    if (!Significant(from, text) || text.size() % 4 != 0) return E_INVALID_ARG;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        if (!DecodeGroup(text.data() + i, i + 4 == text.size(), out)) return E_INVALID_ARG;
    }
    bytes.swap(out);
    return E_SUCCESS;
}

result Base64::Encode(const ByteBuffer& from, String& to) {
    if (from.GetRemaining() == 0) {
        to.Clear();
        return E_SUCCESS;
    }
    to = String(Encode(RemainingBytes(from), from.GetRemaining()).c_str());
    return E_SUCCESS;
}

result Base64::Decode(const String& from, ByteBuffer& to) {
    std::string bytes;
    result r = Decode(from, bytes);
    if (IsFailed(r)) return r;
    // Checked before the copy, so a buffer that is too small receives nothing.
    if (static_cast<int>(bytes.size()) > to.GetRemaining()) return E_OUT_OF_RANGE;
    if (bytes.empty()) return E_SUCCESS;
    return to.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
}

ByteBuffer* Base64::DecodeN(const String& from) {
    std::string bytes;
    result r = Decode(from, bytes);
    return BytesToBufferN(r, bytes);
}

// An upper bound, since padding is not looked at: "TQ==" gives 3 although it decodes to one byte.
int Base64::GetDecodedSize(int encodedLength) { return encodedLength < 0 ? 0 : encodedLength / 4 * 3; }

// Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
int Base64::GetEncodedSize(int byteLength) { return byteLength < 0 ? 0 : (byteLength + 2) / 3 * 4; }

}}}  // namespace Qel::Base::Utility
