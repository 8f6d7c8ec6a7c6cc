#pragma once
// The store's per-install key as tests read the store from outside: asked
// of the key store's host side, never of the application.

#include <cstdio>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Security/KeyStore.h"
#include "StoreKey.h"

namespace parlotest {

inline void StoreKeyBuffer(Qel::Base::ByteBuffer& key) {
    Qel::Security::KeyStore::GetKey(Qel::Base::String(StoreKey::ALIAS), key);
}

inline std::string StoreKeyBytes() {
    Qel::Base::ByteBuffer key;
    StoreKeyBuffer(key);
    return std::string(reinterpret_cast<const char*>(key.GetPointer()), key.GetLimit());
}

inline std::string StoreKeyHex() {
    std::string hex;
    char digits[3];
    for (unsigned char c : StoreKeyBytes()) {
        std::snprintf(digits, sizeof(digits), "%02x", c);
        hex += digits;
    }
    return hex;
}

}  // namespace parlotest
