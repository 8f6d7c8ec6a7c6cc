#pragma once
// X25519 (RFC 7748): Diffie-Hellman on Curve25519 over 32-byte little-endian
// keys. The scalar is clamped as the RFC decodes it and the top bit of a
// peer's u-coordinate is masked. Stateless; any thread.

#include <cstdint>

// Clamps privateKey in place and writes its public key X25519(k, 9).
void keygen25519(uint8_t privateKey[32], uint8_t publicKey[32]);
// sharedSecret = X25519(privateKey, peerPublicKey).
void secret25519(const uint8_t privateKey[32], const uint8_t peerPublicKey[32], uint8_t sharedSecret[32]);
// The scalar multiplication; a null point is the base point 9.
void curve25519(uint8_t out[32], const uint8_t scalar[32], const uint8_t* point);
