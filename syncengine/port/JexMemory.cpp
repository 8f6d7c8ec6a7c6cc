// The engine's pooled allocator over the platform heap.

#include "JexMemory.h"
#include "JexAddressSanitizer.h"
#include "JexBlockCache.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Qel/Base/Log.h"

// Free chunks are poisoned so that the address sanitizer still reports a use
// after free or an overflow into a free neighbour inside a pool page.

namespace {
constexpr uint32_t kMaxPools = 10;
constexpr uint32_t kLargestPooled = 192;
constexpr uint8_t kNone = 255;
constexpr uint32_t kMagic = 0xA1B2C3D4u;
constexpr uint32_t kDontZero = 0x80000000u;

struct JexAllocationPool;
struct JexSlab;

struct JexAllocationPage {
  uint8_t freeCount;
  uint8_t firstFree;
  JexAllocationPage* nextFree;
  JexAllocationPage* previousFree;
  JexAllocationPage* next;
  JexAllocationPage* previous;
  // Followed by the next-free table (one byte per chunk) and, 16-aligned,
  // the chunks.
};

struct JexAllocationPool {
  uint8_t initialised;
  uint8_t chunksPerPage;
  int16_t chunkSize;
  uint16_t releaseThreshold;
  uint32_t tableOffset;
  uint32_t chunkOffset;
  uint32_t pageSize;
  // ceil(2^32 / chunkSize): a chunk's index is its offset times this, shifted
  // down by 32 (exact for offsets within a page), which spares a division.
  uint32_t reciprocal;
  int32_t pages;
  int32_t freeChunks;
  int64_t bytesAsked;
  int64_t currentChunkBytes;
  int64_t totalChunkBytes;
  int64_t peakChunkBytes;
  int32_t totalPages;
  int32_t peakPages;
  JexAllocationPage* freePages;
  JexAllocationPage* allPages;
  JexAllocationPage* cachedEmpty;
  // Pages are packed side by side into slabs (below): the distance from one
  // page to the next, how many fit in a slab, ceil(2^32 / stride) to find a
  // page's slot, and the slabs that still have a free slot.
  uint32_t pageStride;
  uint32_t strideReciprocal;
  uint8_t pagesPerSlab;
  JexSlab* partialSlabs;
};

// The header in front of a large block; 16 bytes keep the caller's block
// aligned as the platform heap aligns it.
struct LargeHeader {
  uint32_t magic;
  uint8_t trackingIndex;
  uint8_t padding[3];
  JexAllocationPage* trackingPage;
};
static_assert(sizeof(LargeHeader) == 16, "large block header");

// A record of the tracking pool.
struct TrackingRecord {
  uint32_t size;
  LargeHeader* header;
};

struct JexAllocator {
  uint8_t initialised;
  uint8_t poolCount;
  // The pool serving each request size, by (size + 7) / 8; kNone for none.
  uint8_t poolForSize[kLargestPooled / 8 + 1];
  int16_t largestChunk;
  int32_t pagesInUse;
  int32_t totalMissedChunks;
  int64_t totalMissedBytes;
  int32_t peakMissedChunks;
  int32_t currentMissedChunks;
  int32_t largestMalloced;
  int64_t peakSize;
  int64_t currentSize;
  JexAllocationPool pools[kMaxPools];
  JexAllocationPool tracking;
};

JexAllocator* JEX_ALLOCATOR = nullptr;

// Pages are packed into slabs of kPageAlignment bytes, aligned to their
// size, each serving one pool: the slab of a chunk is its address rounded
// down, and its page lies a whole number of strides after the slab header.
// Packing keeps a pool's chunks close together (a page of twelve 48-byte
// chunks would otherwise take 4 KiB of its own). The page map finds the
// pool of a slab address in constant time instead of walking every pool's
// pages on each free: an open-address table of slab numbers, probed
// linearly from a multiplicative hash, kept at most half full, erased by
// shifting the following entries back (no marks of deleted entries, so
// probes stay short).
constexpr uintptr_t kPageAlignment = 4096;

// In front of the pages of a slab. A slab is given back once its last page
// is freed; while it has a free slot it is on its pool's partial list.
struct JexSlab {
  JexSlab* nextPartial;
  JexSlab* previousPartial;
  uint16_t used;  // one bit per page slot
  uint8_t onPartialList;
  uint8_t padding[13];
};
static_assert(sizeof(JexSlab) % 16 == 0, "pages stay 16-aligned");
constexpr uint32_t kMaxPagesPerSlab = 16;

class PageMap {
 public:
  JexAllocationPool* find(uintptr_t page) const {
    if (!m_slots) return nullptr;
    for (uint32_t i = slotOf(page);; i = (i + 1) & m_mask) {
      if (m_slots[i].page == page) return m_slots[i].pool;
      if (m_slots[i].page == 0) return nullptr;
    }
  }

  bool insert(uintptr_t page, JexAllocationPool* pool) {
    if ((m_count + 1) * 2 > m_mask + 1 && !grow()) return false;
    uint32_t i = slotOf(page);
    while (m_slots[i].page != 0 && m_slots[i].page != page) i = (i + 1) & m_mask;
    if (m_slots[i].page == 0) ++m_count;
    m_slots[i] = {page, pool};
    return true;
  }

  void erase(uintptr_t page) {
    if (!m_slots) return;
    uint32_t hole = slotOf(page);
    while (m_slots[hole].page != page) {
      if (m_slots[hole].page == 0) return;
      hole = (hole + 1) & m_mask;
    }
    // Each later entry of the run moves into the hole unless its home slot
    // lies cyclically after the hole (it would then be found no more).
    for (uint32_t next = (hole + 1) & m_mask; m_slots[next].page != 0; next = (next + 1) & m_mask) {
      uint32_t home = slotOf(m_slots[next].page);
      if (((next - home) & m_mask) >= ((next - hole) & m_mask)) {
        m_slots[hole] = m_slots[next];
        hole = next;
      }
    }
    m_slots[hole] = {0, nullptr};
    --m_count;
  }

 private:
  struct Slot {
    uintptr_t page;
    JexAllocationPool* pool;
  };

  uint32_t slotOf(uintptr_t page) const {
    return static_cast<uint32_t>(((page / kPageAlignment) * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
  }

  bool grow() {
    uint32_t capacity = m_slots ? (m_mask + 1) * 2 : 64;
    Slot* old = m_slots;
    uint32_t oldCapacity = m_slots ? m_mask + 1 : 0;
    Slot* slots = static_cast<Slot*>(calloc(capacity, sizeof(Slot)));
    if (!slots) return false;
    m_slots = slots;
    m_mask = capacity - 1;
    m_count = 0;
    for (uint32_t i = 0; i < oldCapacity; ++i)
      if (old[i].page != 0) insert(old[i].page, old[i].pool);
    free(old);
    return true;
  }

  Slot* m_slots = nullptr;
  uint32_t m_mask = 0;
  uint32_t m_count = 0;
};

// Lives as long as the process: pages may outlive an allocator's release.
PageMap g_pageMap;

// Emptied slabs kept for reuse, linked through their first word, so that a
// burst of work that fills and empties many pages (a parse, a sync) does
// not hand them back to the heap and fault them in again each time (up to
// 4 MiB: parsing a few hundred records fills several hundred slabs). Spare
// slabs belong to no pool and are not in the page map. With the address
// sanitizer none are kept, so that its leak checker accounts for every page.
#ifdef JEX_ADDRESS_SANITIZER
constexpr int32_t kMaxSparePages = 0;
#else
constexpr int32_t kMaxSparePages = 1024;
#endif
void* g_sparePages = nullptr;
int32_t g_spareCount = 0;

void* takePage() {
  if (!g_sparePages) return aligned_alloc(kPageAlignment, kPageAlignment);
  void* page = g_sparePages;
  JEX_UNPOISON(page, kPageAlignment);
  g_sparePages = *static_cast<void**>(page);
  --g_spareCount;
  return page;
}

void givePage(void* page) {
  if (g_spareCount >= kMaxSparePages) {
    free(page);
    return;
  }
  *static_cast<void**>(page) = g_sparePages;
  g_sparePages = page;
  ++g_spareCount;
  JEX_POISON(page, kPageAlignment);
}

void freeSparePages() {
  while (g_sparePages) {
    void* page = g_sparePages;
    JEX_UNPOISON(page, kPageAlignment);
    g_sparePages = *static_cast<void**>(page);
    free(page);
  }
  g_spareCount = 0;
}

uint8_t* tableOf(const JexAllocationPool* pool, JexAllocationPage* page) {
  return reinterpret_cast<uint8_t*>(page) + pool->tableOffset;
}
uint8_t* chunksOf(const JexAllocationPool* pool, JexAllocationPage* page) {
  return reinterpret_cast<uint8_t*>(page) + pool->chunkOffset;
}

void jex_Alloc_InitPool(JexAllocator* allocator, JexAllocationPool* pool, int32_t size, int32_t chunks) {
  memset(pool, 0, sizeof(*pool));
  chunks = (chunks + 3) & ~3;
  size = (size + 3) & ~3;
  pool->initialised = 1;
  pool->chunksPerPage = static_cast<uint8_t>(chunks);
  pool->chunkSize = static_cast<int16_t>(size);
  pool->releaseThreshold = static_cast<uint16_t>(chunks + chunks / 2);
  pool->tableOffset = static_cast<uint32_t>(sizeof(JexAllocationPage));
  pool->chunkOffset = (pool->tableOffset + static_cast<uint32_t>(chunks) + 15u) & ~15u;
  pool->pageSize = pool->chunkOffset + static_cast<uint32_t>(chunks * size);
  pool->pageStride = (pool->pageSize + 15u) & ~15u;
  uint32_t perSlab = static_cast<uint32_t>(kPageAlignment - sizeof(JexSlab)) / pool->pageStride;
  pool->pagesPerSlab = static_cast<uint8_t>(perSlab < kMaxPagesPerSlab ? perSlab : kMaxPagesPerSlab);
  pool->strideReciprocal = static_cast<uint32_t>(((1ull << 32) + pool->pageStride - 1) / pool->pageStride);
  pool->reciprocal = static_cast<uint32_t>(((1ull << 32) + static_cast<uint64_t>(size) - 1) / static_cast<uint64_t>(size));
  if (allocator->largestChunk < size) allocator->largestChunk = static_cast<int16_t>(size);
}

void jex_Alloc_AddPool(JexAllocator* allocator, int32_t size, int32_t chunks) {
  if (allocator->poolCount >= kMaxPools) return;
  jex_Alloc_InitPool(allocator, &allocator->pools[allocator->poolCount++], size, chunks);
}

JexAllocator* createAllocator() {
  JexAllocator* allocator = static_cast<JexAllocator*>(calloc(1, sizeof(JexAllocator)));
  if (!allocator) return nullptr;
  allocator->initialised = 1;
  jex_Alloc_InitPool(allocator, &allocator->tracking, static_cast<int32_t>(sizeof(TrackingRecord)), 32);
  allocator->largestChunk = 0;
  static const int32_t kPools[kMaxPools][2] = {{8, 32},  {16, 32}, {24, 32}, {32, 32},  {48, 12},
                                               {64, 12}, {80, 12}, {96, 12}, {160, 12}, {192, 12}};
  for (const auto& p : kPools) jex_Alloc_AddPool(allocator, p[0], p[1]);
  for (uint32_t slot = 0; slot <= kLargestPooled / 8; ++slot) {
    allocator->poolForSize[slot] = kNone;
    for (uint32_t i = 0; i < allocator->poolCount; ++i) {
      if (static_cast<uint32_t>(allocator->pools[i].chunkSize) >= slot * 8) {
        allocator->poolForSize[slot] = static_cast<uint8_t>(i);
        break;
      }
    }
  }
  return allocator;
}

void unlinkFree(JexAllocationPool* pool, JexAllocationPage* page) {
  if (page->previousFree) page->previousFree->nextFree = page->nextFree;
  else if (pool->freePages == page) pool->freePages = page->nextFree;
  if (page->nextFree) page->nextFree->previousFree = page->previousFree;
  page->nextFree = page->previousFree = nullptr;
}

void linkFreeAtHead(JexAllocationPool* pool, JexAllocationPage* page) {
  page->previousFree = nullptr;
  page->nextFree = pool->freePages;
  if (pool->freePages) pool->freePages->previousFree = page;
  pool->freePages = page;
}

void linkPartial(JexAllocationPool* pool, JexSlab* slab) {
  slab->previousPartial = nullptr;
  slab->nextPartial = pool->partialSlabs;
  if (pool->partialSlabs) pool->partialSlabs->previousPartial = slab;
  pool->partialSlabs = slab;
  slab->onPartialList = 1;
}

void unlinkPartial(JexAllocationPool* pool, JexSlab* slab) {
  if (!slab->onPartialList) return;
  if (slab->previousPartial) slab->previousPartial->nextPartial = slab->nextPartial;
  else pool->partialSlabs = slab->nextPartial;
  if (slab->nextPartial) slab->nextPartial->previousPartial = slab->previousPartial;
  slab->nextPartial = slab->previousPartial = nullptr;
  slab->onPartialList = 0;
}

uint16_t fullMask(const JexAllocationPool* pool) { return static_cast<uint16_t>((1u << pool->pagesPerSlab) - 1u); }

JexSlab* slabOf(const void* address) {
  return reinterpret_cast<JexSlab*>(reinterpret_cast<uintptr_t>(address) & ~(kPageAlignment - 1));
}

JexAllocationPage* pageAt(const JexAllocationPool* pool, JexSlab* slab, uint32_t slot) {
  return reinterpret_cast<JexAllocationPage*>(reinterpret_cast<uint8_t*>(slab + 1) + slot * pool->pageStride);
}

// A free page slot of the pool, in a slab with room or a new one.
JexAllocationPage* takePageSlot(JexAllocationPool* pool) {
  JexSlab* slab = pool->partialSlabs;
  if (!slab) {
    slab = static_cast<JexSlab*>(takePage());
    if (!slab) return nullptr;
    if (!g_pageMap.insert(reinterpret_cast<uintptr_t>(slab), pool)) {
      givePage(slab);
      return nullptr;
    }
    memset(slab, 0, sizeof(*slab));
    JEX_POISON(slab + 1, kPageAlignment - sizeof(JexSlab));
    linkPartial(pool, slab);
  }
  const uint32_t slot = static_cast<uint32_t>(__builtin_ctz(~static_cast<uint32_t>(slab->used)));
  slab->used = static_cast<uint16_t>(slab->used | (1u << slot));
  if (slab->used == fullMask(pool)) unlinkPartial(pool, slab);
  JexAllocationPage* page = pageAt(pool, slab, slot);
  JEX_UNPOISON(page, pool->pageStride);
  return page;
}

// Gives a page slot back; the slab goes when its last page has gone.
void givePageSlot(JexAllocationPool* pool, JexAllocationPage* page) {
  JexSlab* slab = slabOf(page);
  const uint32_t slot =
      static_cast<uint32_t>((static_cast<uint64_t>(reinterpret_cast<uint8_t*>(page) - reinterpret_cast<uint8_t*>(slab + 1)) *
                             pool->strideReciprocal) >> 32);
  const bool wasFull = slab->used == fullMask(pool);
  slab->used = static_cast<uint16_t>(slab->used & ~(1u << slot));
  JEX_POISON(page, pool->pageStride);
  if (slab->used == 0) {
    unlinkPartial(pool, slab);
    g_pageMap.erase(reinterpret_cast<uintptr_t>(slab));
    givePage(slab);
  } else if (wasFull) {
    linkPartial(pool, slab);
  }
}

bool jex_Alloc_AllocatePage(JexAllocator* allocator, JexAllocationPool* pool) {
  JexAllocationPage* page = takePageSlot(pool);
  if (!page) return false;
  page->freeCount = pool->chunksPerPage;
  page->firstFree = 0;
  uint8_t* table = tableOf(pool, page);
  for (uint32_t i = 0; i + 1 < pool->chunksPerPage; ++i) table[i] = static_cast<uint8_t>(i + 1);
  table[pool->chunksPerPage - 1] = kNone;
  JEX_POISON(chunksOf(pool, page), static_cast<size_t>(pool->chunksPerPage) * pool->chunkSize);
  page->previous = nullptr;
  page->next = pool->allPages;
  if (pool->allPages) pool->allPages->previous = page;
  pool->allPages = page;
  page->nextFree = page->previousFree = nullptr;
  pool->freePages = page;
  ++pool->pages;
  ++pool->totalPages;
  if (pool->pages > pool->peakPages) pool->peakPages = pool->pages;
  pool->freeChunks += pool->chunksPerPage;
  ++allocator->pagesInUse;
  allocator->currentSize += static_cast<int64_t>(pool->chunksPerPage) * pool->chunkSize;
  if (allocator->currentSize > allocator->peakSize) allocator->peakSize = allocator->currentSize;
  return true;
}

void* jex_Alloc_AllocateFromPool(JexAllocator* allocator, JexAllocationPool* pool, uint32_t request,
                                 JexAllocationPage** pageOut, uint8_t* indexOut) {
  if (!pool->freePages && !jex_Alloc_AllocatePage(allocator, pool)) return nullptr;
  JexAllocationPage* page = pool->freePages;
  uint8_t index = page->firstFree;
  if (pageOut) *pageOut = page;
  if (indexOut) *indexOut = index;
  uint8_t* chunk = chunksOf(pool, page) + static_cast<uint32_t>(index) * pool->chunkSize;
  JEX_UNPOISON(chunk, pool->chunkSize);
  if (!(request & kDontZero)) memset(chunk, 0, pool->chunkSize);
  uint8_t* table = tableOf(pool, page);
  page->firstFree = table[index];
  table[index] = kNone;
  --page->freeCount;
  --pool->freeChunks;
  if (page->freeCount == 0) unlinkFree(pool, page);
  if (pool->cachedEmpty == page) pool->cachedEmpty = nullptr;
  pool->bytesAsked += request & ~kDontZero;
  pool->currentChunkBytes += pool->chunkSize;
  pool->totalChunkBytes += pool->chunkSize;
  if (pool->currentChunkBytes > pool->peakChunkBytes) pool->peakChunkBytes = pool->currentChunkBytes;
  return chunk;
}

void jex_Alloc_FreeAllocatorIfAppropriate(bool quiet);
void freeLarge(LargeHeader* header);

void jex_Alloc_FreePage(JexAllocator* allocator, JexAllocationPool* pool, JexAllocationPage* page, bool quiet) {
  if (pool == &allocator->tracking && page->freeCount < pool->chunksPerPage) {
    uint8_t* chunks = chunksOf(pool, page);
    uint8_t* table = tableOf(pool, page);
    for (uint32_t i = 0; i < pool->chunksPerPage; ++i) {
      if (table[i] != kNone) continue;
      TrackingRecord* record = reinterpret_cast<TrackingRecord*>(chunks + i * pool->chunkSize);
      JEX_UNPOISON(record, sizeof(*record));
      if (!record->header) continue;
      AppLog("Free Leaked bytes 0x%x (%d bytes) from system pool", static_cast<unsigned>(reinterpret_cast<uintptr_t>(record->header)),
             static_cast<int>(record->size));
      free(record->header);
    }
  }
  unlinkFree(pool, page);
  if (page->previous) page->previous->next = page->next;
  else pool->allPages = page->next;
  if (page->next) page->next->previous = page->previous;
  if (pool->cachedEmpty == page) pool->cachedEmpty = nullptr;
  --pool->pages;
  pool->freeChunks -= page->freeCount;
  --allocator->pagesInUse;
  allocator->currentSize -= static_cast<int64_t>(pool->chunksPerPage) * pool->chunkSize;
  givePageSlot(pool, page);
  if (allocator->pagesInUse == 0) jex_Alloc_FreeAllocatorIfAppropriate(quiet);
}

void jex_Alloc_FreeChunkFromPage(JexAllocator* allocator, JexAllocationPool* pool, JexAllocationPage* page, uint8_t index) {
  if (!page || index == kNone) return;
  uint8_t* chunk = chunksOf(pool, page) + static_cast<uint32_t>(index) * pool->chunkSize;
  if (pool == &allocator->tracking) memset(chunk, 0, pool->chunkSize);
  JEX_POISON(chunk, pool->chunkSize);
  uint8_t* table = tableOf(pool, page);
  table[index] = page->firstFree;
  page->firstFree = index;
  ++page->freeCount;
  ++pool->freeChunks;
  pool->currentChunkBytes -= pool->chunkSize;
  if (pool->cachedEmpty && pool->cachedEmpty != page && pool->freeChunks >= pool->releaseThreshold) {
    JexAllocationPage* cached = pool->cachedEmpty;
    pool->cachedEmpty = nullptr;
    jex_Alloc_FreePage(allocator, pool, cached, false);
    if (!JEX_ALLOCATOR) return;
  }
  if (page->freeCount == 1) {
    linkFreeAtHead(pool, page);
  }
  if (page->freeCount == pool->chunksPerPage) {
    if (pool->freeChunks < pool->releaseThreshold && pool->pages > 1) pool->cachedEmpty = page;
    else jex_Alloc_FreePage(allocator, pool, page, false);
  }
}

// The pool and page that own a pointer of a size pool.
bool findOwner(JexAllocator* allocator, const void* pointer, JexAllocationPool** poolOut, JexAllocationPage** pageOut,
               uint8_t* indexOut) {
  JexSlab* slab = slabOf(pointer);
  JexAllocationPool* pool = g_pageMap.find(reinterpret_cast<uintptr_t>(slab));
  if (!pool || pool == &allocator->tracking) return false;
  const uint8_t* p = static_cast<const uint8_t*>(pointer);
  const uint8_t* pages = reinterpret_cast<const uint8_t*>(slab + 1);
  if (p < pages) return false;
  const uint32_t slot = static_cast<uint32_t>((static_cast<uint64_t>(p - pages) * pool->strideReciprocal) >> 32);
  if (slot >= pool->pagesPerSlab) return false;
  JexAllocationPage* page = pageAt(pool, slab, slot);
  if (p < chunksOf(pool, page)) return false;
  const uint64_t offset = static_cast<uint64_t>(p - chunksOf(pool, page));
  const uint32_t index = static_cast<uint32_t>((offset * pool->reciprocal) >> 32);
  if (index >= pool->chunksPerPage) return false;
  *poolOut = pool;
  *pageOut = page;
  *indexOut = static_cast<uint8_t>(index);
  return true;
}

void* allocateLarge(uint32_t request) {
  uint32_t size = request & ~kDontZero;
  JexAllocator* allocator = JEX_ALLOCATOR;
  if (allocator) {
    ++allocator->totalMissedChunks;
    if (++allocator->currentMissedChunks > allocator->peakMissedChunks) allocator->peakMissedChunks = allocator->currentMissedChunks;
    allocator->totalMissedBytes += size;
    if (static_cast<int32_t>(size) > allocator->largestMalloced) allocator->largestMalloced = static_cast<int32_t>(size);
  }
  if (size > 0xFFFFFFFFu - sizeof(LargeHeader)) return nullptr;
  LargeHeader* header = static_cast<LargeHeader*>(malloc(size + sizeof(LargeHeader)));
  if (!header) return nullptr;
  header->magic = kMagic;
  header->trackingIndex = kNone;
  header->trackingPage = nullptr;
  if (allocator) {
    JexAllocationPage* page = nullptr;
    uint8_t index = kNone;
    TrackingRecord* record = static_cast<TrackingRecord*>(
        jex_Alloc_AllocateFromPool(allocator, &allocator->tracking, sizeof(TrackingRecord), &page, &index));
    if (record) {
      record->size = size + sizeof(LargeHeader);
      record->header = header;
      header->trackingPage = page;
      header->trackingIndex = index;
    }
  }
  return header + 1;
}

void releaseTracking(JexAllocator* allocator, LargeHeader* header) {
  if (allocator && header->trackingPage && header->trackingIndex != kNone)
    jex_Alloc_FreeChunkFromPage(allocator, &allocator->tracking, header->trackingPage, header->trackingIndex);
  header->trackingPage = nullptr;
  header->trackingIndex = kNone;
}

void freeLarge(LargeHeader* header) {
  JexAllocator* allocator = JEX_ALLOCATOR;
  if (allocator) --allocator->currentMissedChunks;
  releaseTracking(allocator, header);
  free(header);
}

int32_t percent(int64_t x, int64_t divisor) {
  if (divisor == 0) return 0;
  return static_cast<int32_t>(divisor > 100 ? x / (divisor / 100) : x * 100 / divisor);
}

void jex_Alloc_FreeAllocatorIfAppropriate(bool quiet) {
  JexAllocator* allocator = JEX_ALLOCATOR;
  if (!allocator || allocator->pagesInUse != 0) return;
  if (!quiet) jex_Alloc_DumpDiagnostics(0);
  JEX_ALLOCATOR = nullptr;
  free(allocator);
}
}  // namespace

void* jex_allocate_normal(uint32_t request) {
  uint32_t size = request & ~kDontZero;
  if (size > kLargestPooled) return allocateLarge(request & ~kDontZero);
  if (!JEX_ALLOCATOR) JEX_ALLOCATOR = createAllocator();
  JexAllocator* allocator = JEX_ALLOCATOR;
  if (!allocator) return allocateLarge(size);
  const uint8_t index = allocator->poolForSize[(size + 7) / 8];
  if (index != kNone) {
    void* chunk = jex_Alloc_AllocateFromPool(allocator, &allocator->pools[index], request, nullptr, nullptr);
    if (chunk) return chunk;
  }
  jex_Alloc_FreeAllocatorIfAppropriate(false);
  return allocateLarge(size);
}

void jex_free_normal(void* block) {
  if (!block) return;
  JexAllocator* allocator = JEX_ALLOCATOR;
  JexAllocationPool* pool = nullptr;
  JexAllocationPage* page = nullptr;
  uint8_t index = kNone;
  if (allocator && findOwner(allocator, block, &pool, &page, &index)) {
    jex_Alloc_FreeChunkFromPage(allocator, pool, page, index);
    return;
  }
  // Only blocks of this allocator come here, so a large block always has
  // its header; a block without the magic is not touched.
  LargeHeader* header = static_cast<LargeHeader*>(block) - 1;
  if (header->magic != kMagic) return;
  freeLarge(header);
}

void* jex_reallocate_normal(void* block, uint32_t request) {
  if (!block) return jex_allocate_normal(request);
  uint32_t size = request & ~kDontZero;
  JexAllocator* allocator = JEX_ALLOCATOR;
  JexAllocationPool* pool = nullptr;
  JexAllocationPage* page = nullptr;
  uint8_t index = kNone;
  if (allocator && findOwner(allocator, block, &pool, &page, &index)) {
    if (static_cast<uint32_t>(pool->chunkSize) >= size) return block;
    void* moved = jex_allocate_normal(request);
    if (!moved) return nullptr;
    memcpy(moved, block, pool->chunkSize);
    jex_free_normal(block);
    return moved;
  }
  LargeHeader* header = static_cast<LargeHeader*>(block) - 1;
  if (header->magic != kMagic) return nullptr;
  if (allocator) {
    ++allocator->totalMissedChunks;
    allocator->totalMissedBytes += size;
  }
  if (size > 0xFFFFFFFFu - sizeof(LargeHeader)) return nullptr;
  // The tracking record is given back first and taken anew after the move.
  releaseTracking(allocator, header);
  LargeHeader* grown = static_cast<LargeHeader*>(realloc(header, size + sizeof(LargeHeader)));
  allocator = JEX_ALLOCATOR;  // may have been released with the last tracking page
  LargeHeader* kept = grown ? grown : header;
  if (allocator) {
    JexAllocationPage* trackingPage = nullptr;
    uint8_t trackingIndex = kNone;
    TrackingRecord* record = static_cast<TrackingRecord*>(
        jex_Alloc_AllocateFromPool(allocator, &allocator->tracking, sizeof(TrackingRecord), &trackingPage, &trackingIndex));
    if (record) {
      record->size = (grown ? size : 0) + sizeof(LargeHeader);
      record->header = kept;
      kept->trackingPage = trackingPage;
      kept->trackingIndex = trackingIndex;
    }
  }
  return grown ? grown + 1 : nullptr;
}

namespace {
// Blocks handed out by the entry points and not yet freed, in both modes.
// Atomic: the block caches hand larger blocks on from any thread.
std::atomic<int32_t> g_blocksInUse{0};
}  // namespace

#ifdef JEX_ADDRESS_SANITIZER
// Under the address sanitizer the engine's blocks come straight from the
// platform heap, so that the sanitizer (and its leak checker) sees every one
// of them; the pools stay reachable through the _normal entry points.
void* jex_allocate(uint32_t size) {
  size &= ~kDontZero;
  void* block = size <= kLargestPooled ? calloc(1, size ? size : 1) : malloc(size);
  if (block) g_blocksInUse.fetch_add(1, std::memory_order_relaxed);
  return block;
}
void* jex_reallocate(void* block, uint32_t size) {
  void* moved = realloc(block, (size & ~kDontZero) ? (size & ~kDontZero) : 1);
  if (moved && !block) g_blocksInUse.fetch_add(1, std::memory_order_relaxed);
  return moved;
}
void jex_free(void* block) {
  if (block) g_blocksInUse.fetch_sub(1, std::memory_order_relaxed);
  free(block);
}
#else
void* jex_allocate(uint32_t size) {
  void* block = jex_allocate_normal(size);
  if (block) g_blocksInUse.fetch_add(1, std::memory_order_relaxed);
  return block;
}
// Blocks of the block caches may come here too (a text buffer handed on);
// they go back to the caches, which count them.
void* jex_reallocate(void* block, uint32_t size) {
  if (JexBlockCache::owns(block)) return JexBlockCache::reallocate(block, size);
  void* moved = jex_reallocate_normal(block, size);
  if (moved && !block) g_blocksInUse.fetch_add(1, std::memory_order_relaxed);
  return moved;
}
void jex_free(void* block) {
  if (JexBlockCache::owns(block)) {
    JexBlockCache::release(block);
    return;
  }
  if (block) g_blocksInUse.fetch_sub(1, std::memory_order_relaxed);
  jex_free_normal(block);
}
#endif

void jex_Alloc_DumpDiagnostics(int summaryOnly) {
  JexAllocator* a = JEX_ALLOCATOR;
  if (!a) return;
  static const char kDashes[] = "-------------------------------------------------------";
  AppLog("%s", "");
  AppLog("jex-allocate memory usage stats:");
  AppLog("%s", kDashes);
  AppLog("%s", "");
  int64_t currentTotal = 0, allocatorSize = 0, asked = 0, chunkBytes = 0, chunkCount = 0, peakChunks = 0, peakBytes = 0,
          waste = 0;
  for (uint32_t i = 0; i <= a->poolCount; ++i) {
    const JexAllocationPool* p = i < a->poolCount ? &a->pools[i] : &a->tracking;
    int64_t peakPoolBytes = static_cast<int64_t>(p->chunksPerPage) * p->chunkSize * p->peakPages;
    if (!summaryOnly) {
      AppLog("***  %d byte pool:", p->chunkSize);
      AppLog("    Total bytes asked:     %8lld", static_cast<long long>(p->bytesAsked));
      AppLog("    Total chunk bytes:     %8lld  (%lld chunks, [%d percent overhead])", static_cast<long long>(p->totalChunkBytes),
             static_cast<long long>(p->totalChunkBytes / p->chunkSize),
             p->bytesAsked ? static_cast<int>((p->totalChunkBytes - p->bytesAsked) * 100 / p->bytesAsked) : 0);
      AppLog("    Current chunk bytes:   %8lld  (leaked)", static_cast<long long>(p->currentChunkBytes));
      AppLog("    Peak chunk bytes:      %8lld  (%lld chunks)", static_cast<long long>(p->peakChunkBytes),
             static_cast<long long>(p->peakChunkBytes / p->chunkSize));
      if (p->peakChunkBytes)
        AppLog("    !Peak pool size:       %8lld  (%d pages, %d chunks  %lld bytes wasted [%d percent])",
               static_cast<long long>(peakPoolBytes), p->peakPages, p->chunksPerPage * p->peakPages,
               static_cast<long long>(peakPoolBytes - p->peakChunkBytes),
               static_cast<int>(((peakPoolBytes - p->peakChunkBytes) * 100 + p->peakChunkBytes / 2) / p->peakChunkBytes));
      AppLog("%s", "");
    }
    currentTotal += p->currentChunkBytes;
    allocatorSize += static_cast<int64_t>(p->pageSize) * p->pages;
    asked += p->bytesAsked;
    chunkBytes += p->totalChunkBytes;
    chunkCount += p->bytesAsked / p->chunkSize;
    peakChunks += p->peakChunkBytes / p->chunkSize;
    peakBytes += p->peakChunkBytes;
    waste += peakPoolBytes - p->peakChunkBytes;
  }
  AppLog(" Current total bytes:      %8lld", static_cast<long long>(currentTotal));
  AppLog(" Current allocator size:   %8lld (%d percent efficiency)", static_cast<long long>(allocatorSize),
         percent(currentTotal, allocatorSize));
  AppLog(" Total bytes asked:        %8lld", static_cast<long long>(asked));
  AppLog(" Total chunk bytes:        %8lld  (%lld chunks, [%d percent overhead])", static_cast<long long>(chunkBytes),
         static_cast<long long>(chunkCount), percent(chunkBytes - asked, asked));
  AppLog(" Total missed chunks:      %8d  [%d percent miss]", a->totalMissedChunks,
         percent(a->totalMissedChunks, chunkCount + a->totalMissedChunks));
  AppLog(" Total missed bytes:       %8lld  [%d percent miss]", static_cast<long long>(a->totalMissedBytes),
         percent(a->totalMissedBytes, asked + a->totalMissedBytes));
  AppLog(" Current missed chunks:    %8d  (leaked)", a->currentMissedChunks);
  AppLog(" Largest malloc'd chunk:   %8d", a->largestMalloced);
  AppLog(" Peak chunks:              %8lld", static_cast<long long>(peakChunks));
  AppLog(" Peak chunk bytes:         %8lld  [%d percent overhead]", static_cast<long long>(peakBytes), percent(waste, peakBytes));
  AppLog(" Peak missed chunks:       %8d", a->peakMissedChunks);
  AppLog(" !Peak allocator size:     %8lld", static_cast<long long>(a->peakSize));
  AppLog("%s", kDashes);
  AppLog("%s", "");
  AppLog("%s", "");
}

void JexAllocatorFree() {
  JexAllocator* a = JEX_ALLOCATOR;
  if (!a) return;
  jex_Alloc_DumpDiagnostics(0);
  AppLog("%s", "");
  AppLog("jex-allocate memory leak stats:");
  AppLog("-------------------------------------------------------");
  AppLog("%s", "");
  int64_t total = 0;
  for (uint32_t i = 0; i <= a->poolCount && JEX_ALLOCATOR; ++i) {
    JexAllocationPool* p = i < a->poolCount ? &a->pools[i] : &a->tracking;
    int32_t leakedChunks = 0, leakedPages = 0;
    while (JEX_ALLOCATOR && p->allPages) {
      leakedChunks += p->chunksPerPage - p->allPages->freeCount;
      ++leakedPages;
      jex_Alloc_FreePage(a, p, p->allPages, true);
    }
    AppLog("***  %d byte pool: leaked %d chunks from %d pages. (%d bytes)", p->chunkSize, leakedChunks, leakedPages,
           p->chunkSize * leakedChunks);
    total += static_cast<int64_t>(p->chunkSize) * leakedChunks;
  }
  AppLog("***  total: %lld bytes", static_cast<long long>(total));
  AppLog("***  block caches: %lld blocks in use", static_cast<long long>(JexBlockCache::status().blocksInUse));
  AppLog("-------------------------------------------------------");
  AppLog("%s", "");
  freeSparePages();
}

JexAllocatorStatus jex_Alloc_GetStatus() {
  JexAllocatorStatus status = {JEX_ALLOCATOR != nullptr, 0, 0,
                               g_blocksInUse.load(std::memory_order_relaxed) + static_cast<int32_t>(JexBlockCache::status().blocksInUse)};
  if (JEX_ALLOCATOR) {
    status.pagesInUse = JEX_ALLOCATOR->pagesInUse;
    status.currentMissedChunks = JEX_ALLOCATOR->currentMissedChunks;
  }
  return status;
}

int32_t jex_Alloc_GetPoolPages(int32_t chunkSize) {
  JexAllocator* a = JEX_ALLOCATOR;
  if (!a) return 0;
  for (uint32_t i = 0; i < a->poolCount; ++i)
    if (a->pools[i].chunkSize == chunkSize) return a->pools[i].pages;
  return 0;
}

int32_t jex_Alloc_GetChunkSize(const void* block) {
  JexAllocator* a = JEX_ALLOCATOR;
  JexAllocationPool* pool = nullptr;
  JexAllocationPage* page = nullptr;
  uint8_t index = kNone;
  if (a && findOwner(a, block, &pool, &page, &index)) return pool->chunkSize;
  return 0;
}
