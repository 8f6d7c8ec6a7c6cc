#pragma once
// The engine's allocator. Requests of up to 192 bytes are served from
// size-class pools of pages holding equal chunks (zero-filled, no per-chunk
// header); larger ones from the platform heap behind a small header, each
// recorded in a tracking pool. The allocator keeps usage statistics, is made
// on the first small request and released when its last page is freed.
// A page's owner is found through a page map, in constant time. Emptied
// pages (up to 1 MiB of them) are kept for reuse rather than handed back to
// the heap; JexAllocatorFree hands them back.
// Entry points return null when memory runs out and never throw. Engine
// thread only: there is no lock.

#include <cstdint>

// A new block of at least size bytes, or null.
void* jex_allocate(uint32_t size);
// Resizes a block (null allocates anew); on failure returns null and the old
// block stays allocated.
void* jex_reallocate(void* block, uint32_t size);
// Frees a block from jex_allocate or jex_reallocate; null is ignored.
void jex_free(void* block);

// The pooled bodies of the three entry points. Builds with the address
// sanitizer serve the entry points from the platform heap directly, so that
// the sanitizer and its leak checker see every block; the pools are then
// reached through these.
void* jex_allocate_normal(uint32_t size);
void* jex_reallocate_normal(void* block, uint32_t size);
void jex_free_normal(void* block);

// Logs the usage report (the totals alone when summaryOnly is non-zero).
void jex_Alloc_DumpDiagnostics(int summaryOnly);
// Frees every page, logging what leaked; the allocator is gone afterwards.
void JexAllocatorFree();

// Figures for tests and diagnostics.
struct JexAllocatorStatus {
  bool exists;
  int32_t pagesInUse;
  int32_t currentMissedChunks;
  // Blocks of the three entry points and of the block caches
  // (JexBlockCache.h) not yet freed (with the sanitizer pass-through too).
  int32_t blocksInUse;
};
JexAllocatorStatus jex_Alloc_GetStatus();
// Pages of the pool whose chunk size is chunkSize (0 when there is none).
int32_t jex_Alloc_GetPoolPages(int32_t chunkSize);
// The chunk size a pointer was served with, 0 for a large block.
int32_t jex_Alloc_GetChunkSize(const void* block);
