#pragma once
// Comparator and hash functions for the engine's generic containers (dynamic
// arrays, hash tables, hash sets), which store untyped keys, and the byte
// hash JexsuperFastHash that value hashes and checked files use. A
// comparator returns 0 for equal keys and otherwise a value whose sign orders
// them; equal keys hash alike. Pure functions; any thread.

#include "JexTypes.h"

typedef int32_t (*JexComparatorFunction)(const void* a, const void* b);
typedef uint32_t (*JexHashCodeFunction)(const void* key);

// Keys are the 32-bit values themselves (passed as pointers).
int32_t JexSimpleComparatorFunction(const void* a, const void* b);
uint32_t JexSimpleHashCodeFunction(const void* key);
// Keys point to 0-terminated UTF-16 texts.
int32_t JexwcharComparatorFunction(const void* a, const void* b);
int32_t JexwcharIComparatorFunction(const void* a, const void* b);
uint32_t JexwcharHashCodeFunction(const void* key);
uint32_t JexWcharIHashCodeFunction(const void* key);
// Keys point to 0-terminated 8-bit texts.
int32_t JexcharComparatorFunction(const void* a, const void* b);
int32_t JexcharIComparatorFunction(const void* a, const void* b);
uint32_t JexcharHashCodeFunction(const void* key);
// Keys point to plain strings: A over char, W over char16_t (memory-optimized).
int32_t JexNonRefStringComparatorFunctionA(const void* a, const void* b);
int32_t JexNonRefStringComparatorFunctionW(const void* a, const void* b);
int32_t JexNonRefStringIComparatorFunctionA(const void* a, const void* b);
int32_t JexNonRefStringIComparatorFunctionW(const void* a, const void* b);
uint32_t JexNonRefStringHashCodeFunctionA(const void* key);
uint32_t JexNonRefStringHashCodeFunctionW(const void* key);

// SuperFastHash in its first published form; 0 for null data or length <= 0.
uint32_t JexsuperFastHash(const uint8_t* data, int32_t length);
