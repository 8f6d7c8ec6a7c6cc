#pragma once
// The processor's own AES and SHA-1 instructions, where it has them: CBC
// encryption and decryption over whole blocks with a standard AES key
// schedule (the round-key words of the key expansion, as
// JexSecurityUtils::aesSetUpEncryptionKey makes them), and the SHA-1 block
// function over whole 64-byte blocks. Each returns false and does nothing
// when the processor lacks the instructions; the caller then runs the
// portable code, whose results these match bit for bit.

#include <cstddef>
#include <cstdint>

// chain holds the previous cipher block (the IV at first) and is left at
// the last cipher block written; in and out may be the same buffer.
bool jexCpuAesCbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in, uint8_t* out,
                         size_t blocks);
bool jexCpuAesCbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in, uint8_t* out,
                         size_t blocks);
// state is the five chaining words of SHA-1.
bool jexCpuSha1Blocks(uint32_t state[5], const uint8_t* data, size_t blocks);
