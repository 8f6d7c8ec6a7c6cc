// The per-thread block caches over slabs of one size class.

#include "JexBlockCache.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "JexAddressSanitizer.h"
#include "JexMemory.h"

#ifdef JEX_ADDRESS_SANITIZER

namespace JexBlockCache {
void* allocate(uint32_t size) noexcept {
  void* block = jex_allocate(size);
  if (block && size <= kLargest) memset(block, 0, size);
  return block;
}
void* allocateUncleared(uint32_t size) noexcept { return jex_allocate(size); }
void release(void* block) noexcept { jex_free(block); }
void* reallocate(void* block, uint32_t size) noexcept { return jex_reallocate(block, size); }
bool owns(const void*) noexcept { return false; }
uint32_t sizeOf(const void*) noexcept { return 0; }
void giveBackThisThread() noexcept {}
Status status() { return {0, 0, 0}; }
}  // namespace JexBlockCache

#else

namespace {
constexpr uintptr_t kSlabBytes = 64 * 1024;
constexpr uint32_t kHeaderBytes = 64;
constexpr uint32_t kClasses = 16;
constexpr uint32_t kSizes[kClasses] = {16, 32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512};
static_assert(kSizes[kClasses - 1] == JexBlockCache::kLargest, "the largest class");
// Bytes a thread keeps on the free list of one class (it gives what it
// releases beyond back to the slabs), and emptied slabs kept spare over all
// threads (16 MiB): enough that parsing and dropping a package of some
// thousand records is served again without going back to the heap.
constexpr uint32_t kListBytes = 256u << 10;
constexpr int32_t kMaxSpareSlabs = 256;

// The class of each request size, by (size + 15) / 16.
constexpr uint8_t kClassOf[JexBlockCache::kLargest / 16 + 1] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  8,
                                                                  9,  9,  10, 10, 11, 11, 12, 12, 12, 12, 13,
                                                                  13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15};

// At the start of each slab, alone on its cache line (other threads count
// down live).
struct alignas(64) Slab {
  uint32_t size;
  uint8_t sizeClass;
  // Chunks not yet back in the slab, plus one while a thread carves from it.
  std::atomic<int32_t> live;
  Slab* nextSpare;
};
static_assert(sizeof(Slab) == kHeaderBytes, "slab header");

struct FreeChunk {
  FreeChunk* next;
};

enum : uint8_t { kUnused, kActive, kEnded };

struct ThreadCache {
  FreeChunk* head[kClasses];
  uint32_t count[kClasses];
  // 0 until the thread is registered and again after it ended, so that the
  // first release and every one after the end take the slow path.
  uint32_t limit[kClasses];
  char* next[kClasses];
  char* end[kClasses];
  Slab* carving[kClasses];
  // Blocks given back beyond the list, counted down on their slab once a
  // block of another slab comes (blocks released one after another are
  // mostly of one slab): one atomic step per run instead of per block.
  Slab* pending[kClasses];
  int32_t pendingCount[kClasses];
  std::atomic<int64_t> inUse;
  ThreadCache* previous;
  ThreadCache* following;
  uint8_t state;
};

constinit thread_local ThreadCache t_cache{};

// Registered caches and the count of blocks of ended threads.
std::mutex g_registryLock;
ThreadCache* g_caches = nullptr;
std::atomic<int64_t> g_endedInUse{0};

// Which 64 KiB ranges are slabs: one bit each, in pages of bits per 4 GiB,
// made on demand and kept for the process (8 KiB per 4 GiB of slabs).
constexpr uint32_t kRegionBits = 32;
constexpr uint32_t kRegions = 1u << 15;  // user addresses below 2^47
constexpr uint32_t kWordsPerRegion = (1u << (kRegionBits - 16)) / 64;
std::atomic<std::atomic<uint64_t>*> g_regions[kRegions];

std::mutex g_slabLock;
Slab* g_spare = nullptr;
int32_t g_spareCount = 0;
int32_t g_slabCount = 0;

std::atomic<uint64_t>* regionOf(uintptr_t address) {
  const uintptr_t region = address >> kRegionBits;
  return region < kRegions ? g_regions[region].load(std::memory_order_acquire) : nullptr;
}

uint64_t bitOf(uintptr_t address) { return 1ull << ((address >> 16) & 63); }
uint32_t wordOf(uintptr_t address) { return static_cast<uint32_t>((address & 0xFFFFFFFFu) >> 22); }

// Under g_slabLock.
bool mark(uintptr_t slab, bool on) {
  const uintptr_t region = slab >> kRegionBits;
  if (region >= kRegions) return false;
  std::atomic<uint64_t>* words = g_regions[region].load(std::memory_order_relaxed);
  if (!words) {
    if (!on) return false;
    words = static_cast<std::atomic<uint64_t>*>(calloc(kWordsPerRegion, sizeof(std::atomic<uint64_t>)));
    if (!words) return false;
    g_regions[region].store(words, std::memory_order_release);
  }
  if (on) words[wordOf(slab)].fetch_or(bitOf(slab), std::memory_order_release);
  else words[wordOf(slab)].fetch_and(~bitOf(slab), std::memory_order_relaxed);
  return true;
}

Slab* slabOf(const void* block) {
  return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~(kSlabBytes - 1));
}

Slab* takeSlab() {
  std::lock_guard<std::mutex> hold(g_slabLock);
  if (g_spare) {
    Slab* slab = g_spare;
    g_spare = slab->nextSpare;
    --g_spareCount;
    return slab;
  }
  void* memory = aligned_alloc(kSlabBytes, kSlabBytes);
  if (!memory) return nullptr;
  if (!mark(reinterpret_cast<uintptr_t>(memory), true)) {
    free(memory);
    return nullptr;
  }
  ++g_slabCount;
  return new (memory) Slab();
}

void giveSlab(Slab* slab) {
  std::lock_guard<std::mutex> hold(g_slabLock);
  if (g_spareCount < kMaxSpareSlabs) {
    slab->nextSpare = g_spare;
    g_spare = slab;
    ++g_spareCount;
    return;
  }
  mark(reinterpret_cast<uintptr_t>(slab), false);
  --g_slabCount;
  slab->~Slab();
  free(slab);
}

void dropLive(Slab* slab, int32_t n) {
  if (slab->live.fetch_sub(n, std::memory_order_acq_rel) == n) giveSlab(slab);
}

// The thread's carving slab is done with: its uncarved chunks and the
// carving count go.
void retire(ThreadCache* cache, uint32_t c) {
  Slab* slab = cache->carving[c];
  if (!slab) return;
  const int32_t uncarved = static_cast<int32_t>((cache->end[c] - cache->next[c]) / kSizes[c]);
  cache->carving[c] = nullptr;
  cache->next[c] = cache->end[c] = nullptr;
  dropLive(slab, uncarved + 1);
}

void countBlock(ThreadCache* cache, int64_t n) {
  if (cache->state == kActive) cache->inUse.store(cache->inUse.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  else g_endedInUse.fetch_add(n, std::memory_order_relaxed);
}

void flushPending(ThreadCache* cache, uint32_t c) {
  if (!cache->pending[c]) return;
  dropLive(cache->pending[c], cache->pendingCount[c]);
  cache->pending[c] = nullptr;
  cache->pendingCount[c] = 0;
}

void giveBack(ThreadCache* cache, uint32_t c, Slab* slab) {
  if (cache->state != kActive) {
    dropLive(slab, 1);
    return;
  }
  if (cache->pending[c] != slab) {
    flushPending(cache, c);
    cache->pending[c] = slab;
  }
  ++cache->pendingCount[c];
}

// The thread's lists and carving slabs go back to the slabs.
void giveBackLists(ThreadCache* cache) {
  for (uint32_t c = 0; c < kClasses; ++c) {
    flushPending(cache, c);
    while (FreeChunk* chunk = cache->head[c]) {
      cache->head[c] = chunk->next;
      dropLive(slabOf(chunk), 1);
    }
    cache->count[c] = 0;
    retire(cache, c);
  }
}

void endThread(ThreadCache* cache) {
  {
    std::lock_guard<std::mutex> hold(g_registryLock);
    g_endedInUse.fetch_add(cache->inUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
    cache->inUse.store(0, std::memory_order_relaxed);
    if (cache->previous) cache->previous->following = cache->following;
    else g_caches = cache->following;
    if (cache->following) cache->following->previous = cache->previous;
    cache->state = kEnded;
  }
  for (uint32_t c = 0; c < kClasses; ++c) cache->limit[c] = 0;
  giveBackLists(cache);
}

// Constructed on a thread's first slow path; ends the thread's cache.
struct ThreadEnd {
  bool armed = false;
  ~ThreadEnd() {
    if (armed) endThread(&t_cache);
  }
};
thread_local ThreadEnd t_end;

void registerThread(ThreadCache* cache) {
  t_end.armed = true;
  std::lock_guard<std::mutex> hold(g_registryLock);
  cache->previous = nullptr;
  cache->following = g_caches;
  if (g_caches) g_caches->previous = cache;
  g_caches = cache;
  for (uint32_t c = 0; c < kClasses; ++c) cache->limit[c] = kListBytes / kSizes[c];
  cache->state = kActive;
}

// Serves an empty list from a new carving slab; null on failure.
void* carveSlow(ThreadCache* cache, uint32_t c) {
  if (cache->state == kUnused) registerThread(cache);
  if (cache->state == kEnded) return nullptr;
  retire(cache, c);
  Slab* slab = takeSlab();
  if (!slab) return nullptr;
  slab->size = kSizes[c];
  slab->sizeClass = static_cast<uint8_t>(c);
  const int32_t chunks = static_cast<int32_t>((kSlabBytes - kHeaderBytes) / kSizes[c]);
  slab->live.store(chunks + 1, std::memory_order_relaxed);
  char* first = reinterpret_cast<char*>(slab) + kHeaderBytes;
  cache->carving[c] = slab;
  cache->next[c] = first + kSizes[c];
  cache->end[c] = first + static_cast<size_t>(chunks) * kSizes[c];
  return first;
}

void releaseSlow(ThreadCache* cache, Slab* slab, void* block) {
  if (cache->state == kUnused) registerThread(cache);
  const uint32_t c = slab->sizeClass;
  countBlock(cache, -1);
  if (cache->count[c] < cache->limit[c]) {
    FreeChunk* chunk = static_cast<FreeChunk*>(block);
    chunk->next = cache->head[c];
    cache->head[c] = chunk;
    ++cache->count[c];
    return;
  }
  giveBack(cache, c, slab);
}

// The block of allocate and allocateUncleared: a free one of the class's
// list, else the next of the carving slab, else the first of a new one.
[[gnu::always_inline]] inline void* take(uint32_t size, bool clear) noexcept {
  if (size > JexBlockCache::kLargest) return jex_allocate(size);
  const uint32_t c = kClassOf[(size + 15) / 16];
  ThreadCache* cache = &t_cache;
  void* block;
  if (FreeChunk* chunk = cache->head[c]) {
    // The next block of the list is fetched ahead: it is usually cold.
    cache->head[c] = chunk->next;
    __builtin_prefetch(chunk->next, 1);
    --cache->count[c];
    block = chunk;
  } else if (cache->next[c] != cache->end[c]) {
    block = cache->next[c];
    cache->next[c] += kSizes[c];
    // Fresh memory: the blocks to come are fetched for writing ahead.
    __builtin_prefetch(static_cast<char*>(block) + 4 * kSizes[c], 1);
  } else {
    block = carveSlow(cache, c);
    if (!block) return jex_allocate(size);
  }
  countBlock(cache, 1);
  // Sizes are whole 16-byte units: plain wide stores, no call.
  if (clear)
    for (uint32_t at = 0; at < kSizes[c]; at += 16) memset(static_cast<char*>(block) + at, 0, 16);
  return block;
}
}  // namespace

namespace JexBlockCache {

bool owns(const void* block) noexcept {
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  std::atomic<uint64_t>* words = regionOf(address);
  return words && (words[wordOf(address)].load(std::memory_order_relaxed) & bitOf(address)) != 0;
}

uint32_t sizeOf(const void* block) noexcept { return owns(block) ? slabOf(block)->size : 0; }

void* allocate(uint32_t size) noexcept { return take(size, true); }

void* allocateUncleared(uint32_t size) noexcept { return take(size, false); }

void release(void* block) noexcept {
  if (!block) return;
  if (!owns(block)) {
    jex_free(block);
    return;
  }
  Slab* slab = slabOf(block);
  const uint32_t c = slab->sizeClass;
  ThreadCache* cache = &t_cache;
  if (cache->count[c] < cache->limit[c]) {
    FreeChunk* chunk = static_cast<FreeChunk*>(block);
    chunk->next = cache->head[c];
    cache->head[c] = chunk;
    ++cache->count[c];
    countBlock(cache, -1);
    return;
  }
  releaseSlow(cache, slab, block);
}

void* reallocate(void* block, uint32_t size) noexcept {
  if (!block) return allocate(size);
  const uint32_t held = sizeOf(block);
  if (held == 0) return jex_reallocate(block, size);
  if (size <= held) return block;
  void* moved = allocate(size);
  if (!moved) return nullptr;
  memcpy(moved, block, held);
  release(block);
  return moved;
}

void giveBackThisThread() noexcept { giveBackLists(&t_cache); }

Status status() {
  Status s{g_endedInUse.load(std::memory_order_relaxed), 0, 0};
  {
    std::lock_guard<std::mutex> hold(g_registryLock);
    for (ThreadCache* cache = g_caches; cache; cache = cache->following) s.blocksInUse += cache->inUse.load(std::memory_order_relaxed);
  }
  std::lock_guard<std::mutex> hold(g_slabLock);
  s.slabs = g_slabCount;
  s.spareSlabs = g_spareCount;
  return s;
}

}  // namespace JexBlockCache

#endif
