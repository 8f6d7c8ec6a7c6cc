#pragma once
// The port's random source: random bytes (JexSecurityUtils::getRandomBytes)
// and random integers, both from the host's cryptographic generator. Any
// thread.

#include <cstdint>

// 32 random bits.
int32_t getRandomInt();
