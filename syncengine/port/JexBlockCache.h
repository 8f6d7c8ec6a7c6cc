#pragma once
// Per-thread caches of the engine's small, short-lived blocks: value data
// blocks, record entry arrays, text buffers and client tasks. Blocks of up
// to kLargest bytes are carved from 64 KiB slabs of one size class each, so
// that the blocks made one after another (the values of one record) lie side
// by side; a released block goes onto the free list of the releasing thread
// (whichever thread made it), up to a bounded number of bytes per size
// class, and beyond that back to its slab. A slab whose blocks have all come
// back is kept among a bounded set of spare slabs or handed back to the
// heap. A thread's lists go back to their slabs when it ends.
// Larger requests, and every request under the address sanitizer (which
// then sees each block), go to jex_allocate. Blocks of allocate of up to
// kLargest bytes are zero-filled; those of allocateUncleared, for a block
// its maker writes whole (an object constructed in it, an array whose
// every element is constructed), are not.
// Any thread; free lists are never shared, slabs count their blocks
// atomically. jex_free and jex_reallocate accept these blocks too.

#include <cstddef>
#include <cstdint>
#include <new>

namespace JexBlockCache {

constexpr uint32_t kLargest = 512;

// A block of at least size bytes (zero-filled up to kLargest), or null.
void* allocate(uint32_t size) noexcept;
// The same block as allocate, not cleared: what it held before is there
// until the caller writes it.
void* allocateUncleared(uint32_t size) noexcept;
// Releases a block of allocate, reallocate or jex_allocate; null is ignored.
void release(void* block) noexcept;
// Resizes (null allocates anew); on failure null, the old block kept.
void* reallocate(void* block, uint32_t size) noexcept;
// Whether the block was carved from a slab of the caches.
bool owns(const void* block) noexcept;
// The usable size of a block of the caches (0 for another block).
uint32_t sizeOf(const void* block) noexcept;

// Gives the calling thread's free lists back to their slabs (as its end
// does), so that every slab no block uses is spare or gone.
void giveBackThisThread() noexcept;

struct Status {
  // Blocks carved and not yet released, over every thread.
  int64_t blocksInUse;
  // Slabs in use or kept spare.
  int32_t slabs;
  int32_t spareSlabs;
};
Status status();

}  // namespace JexBlockCache

// Class-level allocation through the caches, as JEX_POOLED_ALLOCATION does
// through jex_allocate (the plain forms throw std::bad_alloc): the blocks
// zero-filled, or with _UNCLEARED not cleared, for a class whose every
// constructor (and every constructor of the classes deriving from it) sets
// every member.
#define JEX_BLOCK_CACHE_ALLOCATION JEX_BLOCK_CACHE_ALLOCATION_WITH(allocate)
#define JEX_BLOCK_CACHE_ALLOCATION_UNCLEARED JEX_BLOCK_CACHE_ALLOCATION_WITH(allocateUncleared)
#define JEX_BLOCK_CACHE_ALLOCATION_WITH(take)                                                                 \
  static void* operator new(std::size_t size) {                                                               \
    void* block = size > 0xFFFFFFFFu ? nullptr : JexBlockCache::take(static_cast<uint32_t>(size));            \
    if (!block) throw std::bad_alloc();                                                                       \
    return block;                                                                                             \
  }                                                                                                           \
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                               \
    return size > 0xFFFFFFFFu ? nullptr : JexBlockCache::take(static_cast<uint32_t>(size));                   \
  }                                                                                                           \
  static void* operator new(std::size_t, void* place) noexcept { return place; }                              \
  static void operator delete(void* block) noexcept { JexBlockCache::release(block); }                        \
  static void operator delete(void* block, const std::nothrow_t&) noexcept { JexBlockCache::release(block); } \
  static void operator delete(void*, void*) noexcept {}
