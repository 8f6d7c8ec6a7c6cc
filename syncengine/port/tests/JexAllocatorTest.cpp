// The pooled allocator: size classes, pages, large blocks and reuse,
// through the pooled entry points (which every build has).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "JexAddressSanitizer.h"
#include "JexMemory.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "JexXMLElement.h"

namespace {
// Other code of the process (the root logger, for one) may hold blocks,
// so the figures are compared with those at the start of each test.
class JexMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { m_start = jex_Alloc_GetStatus(); }
  JexAllocatorStatus m_start;
};

bool allZero(const void* block, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}
}  // namespace

TEST_F(JexMemoryTest, SizeClassesAndLargeBlocks) {
  void* zero = jex_allocate_normal(0);
  void* top = jex_allocate_normal(192);
  void* mid = jex_allocate_normal(100);
  void* large = jex_allocate_normal(193);
  EXPECT_EQ(jex_Alloc_GetChunkSize(zero), 8);
  EXPECT_TRUE(allZero(zero, 8));
  EXPECT_EQ(jex_Alloc_GetChunkSize(top), 192);
  EXPECT_EQ(jex_Alloc_GetChunkSize(mid), 160);
  EXPECT_EQ(jex_Alloc_GetChunkSize(large), 0);
  uint32_t magic = 0;
  memcpy(&magic, static_cast<uint8_t*>(large) - 16, 4);
  EXPECT_EQ(magic, 0xA1B2C3D4u);
  EXPECT_EQ(jex_Alloc_GetStatus().currentMissedChunks, m_start.currentMissedChunks + 1);
  memset(large, 0x5A, 193);
  jex_free_normal(large);
  jex_free_normal(mid);
  jex_free_normal(top);
  jex_free_normal(zero);
}

TEST_F(JexMemoryTest, PagesFillAndAreReused) {
  // Fill the 8-byte pool until it opens a new page; the chunks taken before
  // that all lie in full pages then.
  std::vector<void*> blocks;
  blocks.push_back(jex_allocate_normal(8));
  int32_t pages = jex_Alloc_GetPoolPages(8);
  void* extra = nullptr;
  for (int i = 0; i < 64 && !extra; ++i) {
    void* next = jex_allocate_normal(8);
    if (jex_Alloc_GetPoolPages(8) > pages) extra = next;
    else blocks.push_back(next);
  }
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(jex_Alloc_GetPoolPages(8), pages + 1);
  void* freed = blocks[blocks.size() / 2];
  jex_free_normal(freed);
  // The first page is back at the head of the free-page list.
  void* again = jex_allocate_normal(8);
  EXPECT_EQ(again, freed);
  blocks[blocks.size() / 2] = again;
  jex_free_normal(extra);
  for (void* b : blocks) jex_free_normal(b);
}

TEST_F(JexMemoryTest, ReallocationStaysOrMoves) {
  void* block = jex_allocate_normal(20);
  memset(block, 7, 20);
  EXPECT_EQ(jex_reallocate_normal(block, 24), block);
  void* moved = jex_reallocate_normal(block, 30);
  EXPECT_EQ(jex_Alloc_GetChunkSize(moved), 32);
  uint8_t expected[20];
  memset(expected, 7, 20);
  EXPECT_EQ(memcmp(moved, expected, 20), 0);
  void* large = jex_reallocate_normal(moved, 5000);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(memcmp(large, expected, 20), 0);
  void* larger = jex_reallocate_normal(large, 50000);
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(memcmp(larger, expected, 20), 0);
  jex_free_normal(larger);
  void* fresh = jex_reallocate_normal(nullptr, 12);
  EXPECT_EQ(jex_Alloc_GetChunkSize(fresh), 16);
  jex_free_normal(fresh);
}

TEST_F(JexMemoryTest, ManyMixedBlocks) {
  std::vector<std::pair<uint8_t*, uint32_t>> live;
  uint32_t seed = 1;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    if (live.size() < 300 && (seed & 3) != 0) {
      uint32_t size = (seed >> 8) % 400;
      uint8_t* p = static_cast<uint8_t*>(jex_allocate_normal(size));
      ASSERT_NE(p, nullptr);
      memset(p, static_cast<int>(size & 0xFF), size);
      live.push_back({p, size});
    } else if (!live.empty()) {
      size_t at = (seed >> 4) % live.size();
      auto [p, size] = live[at];
      for (uint32_t k = 0; k < size; ++k) ASSERT_EQ(p[k], static_cast<uint8_t>(size & 0xFF));
      jex_free_normal(p);
      live[at] = live.back();
      live.pop_back();
    }
  }
  for (auto& [p, size] : live) jex_free_normal(p);
}

TEST_F(JexMemoryTest, EngineObjectsAreAllocatedThroughTheAllocator) {
  const int32_t before = jex_Alloc_GetStatus().blocksInUse;
  auto* element = new JexXMLElement(JexString(u"element"));
  const int32_t withElement = jex_Alloc_GetStatus().blocksInUse;
  EXPECT_GE(withElement, before + 2);  // the element and its name's data
  {
    JexString text(u"value data");
    JexInteger number(7);
    EXPECT_GE(jex_Alloc_GetStatus().blocksInUse, withElement + 2);
  }
  auto* stream = new (std::nothrow) JexDynamicBufferOutputStream(16);
  ASSERT_NE(stream, nullptr);
  EXPECT_GT(jex_Alloc_GetStatus().blocksInUse, withElement);
#ifndef JEX_ADDRESS_SANITIZER
  // A small object is served from the pools (with the sanitizer the heap
  // serves it), a large one behind the allocator's header.
  EXPECT_GT(jex_Alloc_GetChunkSize(stream), 0);
  if (jex_Alloc_GetChunkSize(element) == 0) {
    uint32_t magic = 0;
    memcpy(&magic, reinterpret_cast<uint8_t*>(element) - 16, 4);
    EXPECT_EQ(magic, 0xA1B2C3D4u);
  }
#endif
  delete stream;
  delete element;
  EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before);
}

// The page map behind each free: blocks of every size class and large ones,
// enough of them to fill many pages (and grow the map), freed in a shuffled
// order; each is found in its own class until freed, holds its own bytes,
// and the pools end with the pages they began with, also on a second round
// served from the kept pages.
TEST_F(JexMemoryTest, FreesOfEverySizeClassAndLargeBlocks) {
  const uint32_t sizes[] = {1, 8, 9, 16, 24, 32, 40, 48, 64, 80, 96, 120, 160, 192, 193, 4096, 70000};
  std::vector<int32_t> pagesBefore;
  for (uint32_t size : sizes) pagesBefore.push_back(jex_Alloc_GetPoolPages(static_cast<int32_t>(size)));
  for (int round = 0; round < 2; ++round) {
    struct Block {
      uint8_t* p;
      uint32_t size;
      int32_t chunk;
    };
    std::vector<Block> blocks;
    for (uint32_t size : sizes) {
      for (int i = 0; i < 70; ++i) {
        auto* p = static_cast<uint8_t*>(jex_allocate_normal(size));
        ASSERT_NE(p, nullptr);
        memset(p, static_cast<int>(blocks.size() & 0xFF), size);
        blocks.push_back({p, size, jex_Alloc_GetChunkSize(p)});
        EXPECT_EQ(blocks.back().chunk == 0, size > 192) << size;
        EXPECT_GE(static_cast<uint32_t>(blocks.back().chunk), size > 192 ? 0u : size);
      }
    }
    std::vector<size_t> order(blocks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    uint32_t seed = 7 + round;
    for (size_t i = order.size(); i > 1; --i) {
      seed = seed * 1664525u + 1013904223u;
      std::swap(order[i - 1], order[seed % i]);
    }
    for (size_t at : order) {
      const Block& b = blocks[at];
      EXPECT_EQ(jex_Alloc_GetChunkSize(b.p), b.chunk);
      for (uint32_t k = 0; k < b.size; ++k) ASSERT_EQ(b.p[k], static_cast<uint8_t>(at & 0xFF));
      jex_free_normal(b.p);
    }
    for (size_t i = 0; i < std::size(sizes); ++i)
      EXPECT_EQ(jex_Alloc_GetPoolPages(static_cast<int32_t>(sizes[i])), pagesBefore[i]) << sizes[i];
    EXPECT_EQ(jex_Alloc_GetStatus().currentMissedChunks, m_start.currentMissedChunks);
  }
}

// Pages of one pool share slabs: a slab that was full takes pages again once
// some of its pages emptied, and blocks on neighbouring pages never overlap.
TEST_F(JexMemoryTest, PagesPackedIntoSharedSlabsStayApart) {
  const int32_t pagesBefore = jex_Alloc_GetPoolPages(48);
  struct Block {
    uint8_t* p;
    uint8_t mark;
  };
  std::vector<Block> live;
  auto take = [&](int count) {
    for (int i = 0; i < count; ++i) {
      auto* p = static_cast<uint8_t*>(jex_allocate_normal(48));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(jex_Alloc_GetChunkSize(p), 48);
      const uint8_t mark = static_cast<uint8_t>(live.size() * 7 + 1);
      memset(p, mark, 48);
      live.push_back({p, mark});
    }
  };
  take(400);  // dozens of pages over several slabs
  // Free two blocks of every three: pages empty out here and there.
  std::vector<Block> kept;
  for (size_t i = 0; i < live.size(); ++i) {
    if (i % 3 == 0) kept.push_back(live[i]);
    else jex_free_normal(live[i].p);
  }
  live = kept;
  take(300);
  for (const Block& b : live)
    for (int k = 0; k < 48; ++k) ASSERT_EQ(b.p[k], b.mark);
  for (const Block& b : live) jex_free_normal(b.p);
  EXPECT_EQ(jex_Alloc_GetPoolPages(48), pagesBefore);
}
