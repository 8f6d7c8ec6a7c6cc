#include "SMSConst.h"

#include <cstring>
#include <string>

namespace {
// The configuration's default database key, as 32 hexadecimal digits.
constexpr const char* kDefaultSecretKeyHex = "e57a0c93d1b64f28a9c03e7d15b86f42";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseKey(const std::string& hex, unsigned char* out) {
    if (hex.size() != 2 * SMSConst::SECRET_KEY_SIZE) return false;
    unsigned char bytes[SMSConst::SECRET_KEY_SIZE];
    for (int i = 0; i < SMSConst::SECRET_KEY_SIZE; ++i) {
        int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return true;
}

struct DefaultKey {
    DefaultKey() { ParseKey(kDefaultSecretKeyHex, SMSConst::secretKey); }
};
}  // namespace

unsigned char SMSConst::secretKey[SMSConst::SECRET_KEY_SIZE];
static DefaultKey defaultKey;

bool SMSConst::SetSecretKeyHex(const Qel::Base::String& hex) { return ParseKey(hex.ToUtf8(), secretKey); }

void SMSConst::SetSecretKey(const unsigned char (&key)[SECRET_KEY_SIZE]) { std::memcpy(secretKey, key, SECRET_KEY_SIZE); }

void SMSConst::ResetSecretKey() { ParseKey(kDefaultSecretKeyHex, secretKey); }

Qel::Base::String SMSConst::MU_URL;
Qel::Base::String SMSConst::MU_URL_PORT;
Qel::Base::String SMSConst::MUS_URL;
Qel::Base::String SMSConst::MUS_URL_PORT;
Qel::Base::String SMSConst::VM_KEY;
