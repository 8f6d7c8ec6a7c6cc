/*
 * Keeps a 16-byte identifier and converts it to and from its 36-character text form. ToString and
 * Parse share DashAfter, so both place the dashes at the same points. Generate and Parse build
 * their bytes in a local array and assign out only at the end, so a failed call leaves it as it
 * was.
 */
#include "Qel/Base/UuId.h"

#include <sys/random.h>

#include <cstring>

namespace Qel { namespace Base {

namespace {

// Byte offsets after which the text form has a dash.
bool DashAfter(int byteIndex) { return byteIndex == 3 || byteIndex == 5 || byteIndex == 7 || byteIndex == 9; }

int HexValue(mchar ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    return -1;
}

}  // namespace

UuId::UuId() { bytes_.fill(0); }

UuId::UuId(const byte bytes[16]) { std::memcpy(bytes_.data(), bytes, bytes_.size()); }

result UuId::Generate(UuId& out) {
    std::array<byte, 16> bytes;
    // Fewer bytes than asked for count as a failure too, so a partly filled array is never used.
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return E_SYSTEM;
    bytes[6] = static_cast<byte>((bytes[6] & 0x0F) | 0x40);   // version 4
    bytes[8] = static_cast<byte>((bytes[8] & 0x3F) | 0x80);   // variant 1
    out.bytes_ = bytes;
    return E_SUCCESS;
}

String UuId::ToString() const {
    static const char kHex[] = "0123456789abcdef";
    String text(36);
    for (int i = 0; i < 16; ++i) {
        text.Append(static_cast<mchar>(kHex[bytes_[i] >> 4]));
        text.Append(static_cast<mchar>(kHex[bytes_[i] & 0x0F]));
        if (DashAfter(i)) text.Append(u'-');
    }
    return text;
}

result UuId::Parse(const String& text, UuId& out) {
    // 32 digits and 4 dashes make 36, which keeps each index read in the loop inside the text.
    if (text.GetLength() != 36) return E_INVALID_ARG;
    std::array<byte, 16> bytes;
    int pos = 0;
    for (int i = 0; i < 16; ++i) {
        int high = HexValue(text[pos]);
        int low = HexValue(text[pos + 1]);
        if (high < 0 || low < 0) return E_INVALID_ARG;
        bytes[i] = static_cast<byte>(high << 4 | low);
        pos += 2;
        // Steps over the dash while checking it: after byte 3, pos is 8, the dash is read there
        // and the next pair starts at 9.
        if (DashAfter(i) && text[pos++] != u'-') return E_INVALID_ARG;
    }
    out.bytes_ = bytes;
    return E_SUCCESS;
}

bool UuId::Equals(const Object& other) const {
    const auto* id = dynamic_cast<const UuId*>(&other);
    return id != nullptr && id->bytes_ == bytes_;
}

int UuId::GetHashCode() const {
    std::uint32_t hash = 0;
    for (byte b : bytes_) hash = hash * 31u + b;
    return static_cast<int>(hash);
}

}}  // namespace Qel::Base
