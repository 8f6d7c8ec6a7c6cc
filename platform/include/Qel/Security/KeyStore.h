#pragma once
// The device-bound key store: one master key per install, drawn from the
// kernel's random source the first time a key is needed and kept in
// "<host root>/.keystore" (mode 0600), a file outside every virtual root,
// so no application path reaches it. Keys are derived from the master by
// alias (HMAC-SHA-256), never stored and never literal: the same alias
// gives the same key for the life of the install, for keyed databases and
// sealed registries (16 bytes) and for protected text columns.
//
// Text form of EncryptText: "QK1:" followed by Base64 of a 12-byte nonce,
// the AES-128-GCM ciphertext and its 16-byte tag. Decryption never makes a
// master: with the master missing, damaged, or another install's, it
// fails with E_ILLEGAL_ACCESS and changes nothing. A damaged master file is
// left as it is (E_ILLEGAL_ACCESS for every call) so nothing overwrites it.
// Safe from any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Security {

class KeyStore {
public:
    // The 16-byte key of an alias, written to key from 0 to 16 (key is
    // constructed anew). E_INVALID_ARG for an empty alias, E_INVALID_STATE
    // without a host root, E_IO / E_STORAGE_FULL when the master cannot be
    // written.
    static result GetKey(const Base::String& alias, Base::ByteBuffer& key);
    // Encrypts UTF-8 text with the alias's key (a fresh nonce every call).
    static result EncryptText(const Base::String& alias, const Base::String& plainText, Base::String& cipherText);
    // E_INVALID_FORMAT for a text not in the form above.
    static result DecryptText(const Base::String& alias, const Base::String& cipherText, Base::String& plainText);

    // Host side (tests): forgets the master held in memory and removes the
    // master file, as a fresh install would be.
    static void ResetForTests();
};

}}  // namespace Qel::Security
