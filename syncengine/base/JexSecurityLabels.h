#pragma once
// The fixed values that the engine and the relay must agree on. They are
// chosen once and kept here only; the relay test peer includes this header.
//
// - JEX_AUTH_CHALLENGE_LABEL (9 ASCII bytes): prefixed to a relay challenge
//   before its HMAC-SHA-256 answer is computed.
// - JEX_KEY_DERIVATION_LABEL (12 ASCII bytes): hashed into every AES key
//   derived from a Curve25519 shared secret.
// - JEX_ENCRYPTED_FILE_MASK (32 bits): OR-ed into the position words that
//   mask each block of an encrypted file before it is enciphered.
//
// None of them is secret: each only separates one use of a key from another.

#include <cstdint>

constexpr char JEX_AUTH_CHALLENGE_LABEL[] = "JEXAUTHv1";
constexpr uint32_t JEX_AUTH_CHALLENGE_LABEL_LENGTH = 9;
constexpr char JEX_KEY_DERIVATION_LABEL[] = "JEXRELAYKEY1";
constexpr uint32_t JEX_KEY_DERIVATION_LABEL_LENGTH = 12;
constexpr uint32_t JEX_ENCRYPTED_FILE_MASK = 0x5A3C9600u;

static_assert(sizeof(JEX_AUTH_CHALLENGE_LABEL) == JEX_AUTH_CHALLENGE_LABEL_LENGTH + 1, "challenge label is 9 bytes");
static_assert(sizeof(JEX_KEY_DERIVATION_LABEL) == JEX_KEY_DERIVATION_LABEL_LENGTH + 1, "derivation label is 12 bytes");
