#pragma once
// Whole-file encryption of sealed settings files with a 16-byte key:
// "QELSEAL1" (8 bytes) | nonce (12 random bytes) | AES-128-GCM ciphertext |
// tag (16 bytes), the magic authenticated as associated data. A new nonce
// is drawn for every write. Opening checks the tag, so a wrong key or a
// damaged file is refused instead of read as garbage.

#include <string>

#include "Qel/Base/Result.h"

namespace Qel { namespace Io { namespace Internal {

constexpr std::size_t kSealKeySize = 16;

bool LooksSealed(const std::string& fileContent);

// Overwrites a key held in memory before it is dropped.
void WipeKey(std::string& key);

// E_SYSTEM when the cipher cannot run.
result Seal(const std::string& key, const std::string& plain, std::string& sealed);

// E_ILLEGAL_ACCESS when the content is not sealed or the key does not open it.
result Unseal(const std::string& key, const std::string& sealed, std::string& plain);

}}}  // namespace Qel::Io::Internal
