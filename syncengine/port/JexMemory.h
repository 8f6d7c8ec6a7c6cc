#pragma once
// The engine's allocator entry points. Every string buffer and work buffer of
// the engine goes through them; they return null when memory runs out and
// never throw. Single-threaded, like the rest of the engine.

#include <cstdint>

// A new block of at least size bytes, or null.
void* jex_allocate(uint32_t size);
// Resizes a block (null allocates anew); on failure returns null and the old
// block stays allocated.
void* jex_reallocate(void* block, uint32_t size);
// Frees a block from jex_allocate or jex_reallocate; null is ignored.
void jex_free(void* block);
