#pragma once
// Server constants and keys of the messenger's configuration.

#include "Qel/Base/String.h"

class SMSConst {
public:
    SMSConst() = delete;
    static constexpr int SECRET_KEY_SIZE = 16;
    // The database and settings key: 16 bytes of the configuration. It goes
    // only to the platform as a file key; it is never logged or shown.
    static unsigned char secretKey[SECRET_KEY_SIZE];
    // Replaces the key from a configuration value of exactly 32 hexadecimal
    // digits; false (key unchanged) for anything else.
    static bool SetSecretKeyHex(const Qel::Base::String& hex);
    // Replaces the key with 16 raw bytes.
    static void SetSecretKey(const unsigned char (&key)[SECRET_KEY_SIZE]);
    // Back to the configuration's default value.
    static void ResetSecretKey();

    static Qel::Base::String MU_URL;
    static Qel::Base::String MU_URL_PORT;
    static Qel::Base::String MUS_URL;
    static Qel::Base::String MUS_URL_PORT;
    static Qel::Base::String VM_KEY;
};
