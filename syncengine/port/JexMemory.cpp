// The engine's allocator entry points over the host heap.

#include "JexMemory.h"

#include <cstdlib>

void* jex_allocate(uint32_t size) { return malloc(size ? size : 1); }

void* jex_reallocate(void* block, uint32_t size) { return realloc(block, size ? size : 1); }

void jex_free(void* block) { free(block); }
