#pragma once
// Internal: byte strings of the security classes, taken from buffers and
// wiped when done, so no key or plain text lingers in freed memory.

#include <string>

#include "Qel/Base/ByteBuffer.h"

namespace Qel { namespace Security {

// The buffer's bytes from position to limit.
std::string RemainingOf(const Base::ByteBuffer& buffer);
// Overwrites and empties bytes.
void Wipe(std::string& bytes);
// Overwrites a whole buffer that held secret bytes.
void WipeBuffer(const Base::ByteBuffer& buffer);
// Lowercase hex of `bytes` random bytes (empty when the source fails).
std::string RandomHex(int bytes);

}}  // namespace Qel::Security
