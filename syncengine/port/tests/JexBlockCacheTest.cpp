// The block caches: blocks of every size, reuse, resizing, blocks handed to
// jex_free, and blocks made on one thread and released on another, also
// after the thread that made them ended.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "JexAddressSanitizer.h"
#include "JexBlockCache.h"
#include "JexMemory.h"

namespace {
struct Block {
  uint8_t* p;
  uint32_t size;
  uint8_t mark;
};

// count blocks of the sizes in turn, each marked (the small ones zeroed).
std::vector<Block> makeBlocks(const std::vector<uint32_t>& sizes, int count) {
  std::vector<Block> blocks;
  for (int i = 0; i < count; ++i) {
    const uint32_t size = sizes[i % sizes.size()];
    auto* p = static_cast<uint8_t*>(JexBlockCache::allocate(size));
    EXPECT_NE(p, nullptr);
    if (!p) break;
    bool zero = true;
    for (uint32_t k = 0; size <= JexBlockCache::kLargest && k < size; ++k) zero = zero && p[k] == 0;
    EXPECT_TRUE(zero) << size;
    const uint8_t mark = static_cast<uint8_t>(i * 7 + 1);
    memset(p, mark, size);
    blocks.push_back({p, size, mark});
  }
  return blocks;
}

// Every block still holds its mark (no block was handed out twice).
void expectMarksAndRelease(const std::vector<Block>& blocks) {
  for (const Block& b : blocks) {
    for (uint32_t k = 0; k < b.size; ++k) ASSERT_EQ(b.p[k], b.mark) << b.size;
    JexBlockCache::release(b.p);
  }
}

const std::vector<uint32_t> kSizes = {0, 1, 15, 16, 17, 40, 64, 100, 192, 200, 400, 448, 511, 512, 513, 4096};
// The caches' own sizes: jex_allocate's larger blocks belong to the engine
// thread alone.
const std::vector<uint32_t> kCachedSizes = {0, 1, 15, 16, 17, 40, 64, 100, 192, 200, 400, 448, 511, 512};
}  // namespace

TEST(JexBlockCacheTest, BlocksOfEverySizeAreZeroedAndApart) {
  const int64_t before = jex_Alloc_GetStatus().blocksInUse;
  std::vector<Block> blocks = makeBlocks(kSizes, 3000);
  EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before + 3000);
#ifndef JEX_ADDRESS_SANITIZER
  for (const Block& b : blocks) {
    EXPECT_EQ(JexBlockCache::owns(b.p), b.size <= JexBlockCache::kLargest) << b.size;
    if (b.size <= JexBlockCache::kLargest) EXPECT_GE(JexBlockCache::sizeOf(b.p), b.size);
  }
#endif
  // Released in an order unlike the one they were made in.
  std::vector<Block> odd, even;
  for (size_t i = 0; i < blocks.size(); ++i) (i % 2 ? odd : even).push_back(blocks[i]);
  expectMarksAndRelease(odd);
  std::vector<Block> again = makeBlocks(kSizes, 1500);
  expectMarksAndRelease(even);
  expectMarksAndRelease(again);
  EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before);
}

// Uncleared blocks are apart and usable whole like the others; a block one
// of them left written is zero-filled again when allocate serves it.
TEST(JexBlockCacheTest, UnclearedBlocksAreApartAndAllocateStillClearsThem) {
  const int64_t before = jex_Alloc_GetStatus().blocksInUse;
  std::vector<Block> blocks;
  for (int i = 0; i < 3000; ++i) {
    const uint32_t size = kSizes[i % kSizes.size()];
    auto* p = static_cast<uint8_t*>(JexBlockCache::allocateUncleared(size));
    ASSERT_NE(p, nullptr) << size;
#ifndef JEX_ADDRESS_SANITIZER
    EXPECT_EQ(JexBlockCache::owns(p), size <= JexBlockCache::kLargest) << size;
#endif
    const uint8_t mark = static_cast<uint8_t>(i * 5 + 3);
    memset(p, mark, size);
    blocks.push_back({p, size, mark});
  }
  EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before + 3000);
  expectMarksAndRelease(blocks);
  // makeBlocks checks that each small block comes zero-filled.
  expectMarksAndRelease(makeBlocks(kSizes, 3000));
  EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before);
}

TEST(JexBlockCacheTest, AReleasedBlockIsServedAgain) {
  void* first = JexBlockCache::allocate(40);
  JexBlockCache::release(first);
  void* second = JexBlockCache::allocate(33);
#ifndef JEX_ADDRESS_SANITIZER
  EXPECT_EQ(second, first);
#endif
  JexBlockCache::release(second);
}

// Growing keeps the bytes, within the caches and across their largest
// size both ways; jex_reallocate and jex_free take the caches' blocks.
TEST(JexBlockCacheTest, ResizingKeepsTheBytes) {
  const int64_t before = jex_Alloc_GetStatus().blocksInUse;
  auto* p = static_cast<uint8_t*>(JexBlockCache::reallocate(nullptr, 10));
  ASSERT_NE(p, nullptr);
  memcpy(p, "0123456789", 10);
  for (uint32_t size : {12u, 100u, 600u, 5000u, 50u}) {
    p = static_cast<uint8_t*>(JexBlockCache::reallocate(p, size));
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(memcmp(p, "0123456789", 10), 0) << size;
  }
  p = static_cast<uint8_t*>(jex_reallocate(p, 700));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(memcmp(p, "0123456789", 10), 0);
  jex_free(p);
  void* small = JexBlockCache::allocate(24);
  jex_free(small);
  EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before);
}

// Blocks made on a thread that has ended stay valid and are released here
// and on another thread; once every block is back, every slab is spare or
// given back to the heap, round after round.
TEST(JexBlockCacheTest, BlocksOfAnotherThreadAreReleasedHere) {
  const int64_t before = jex_Alloc_GetStatus().blocksInUse;
  // Slabs that blocks of the process (the root logger's, for one) hold.
  JexBlockCache::giveBackThisThread();
  const int32_t heldBefore = JexBlockCache::status().slabs - JexBlockCache::status().spareSlabs;
  for (int round = 0; round < 3; ++round) {
    std::vector<Block> made;
    std::thread maker([&made] {
      made = makeBlocks(kCachedSizes, 20000);
      // Some released on the maker before it ends.
      std::vector<Block> early(made.end() - 2000, made.end());
      made.resize(made.size() - 2000);
      expectMarksAndRelease(early);
    });
    maker.join();
    EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before + 18000);
    // Released here and on a second thread, alongside blocks of their own.
    std::vector<Block> second(made.begin(), made.begin() + 9000);
    made.erase(made.begin(), made.begin() + 9000);
    std::thread other([&second] {
      std::vector<Block> own = makeBlocks(kCachedSizes, 500);
      expectMarksAndRelease(second);
      expectMarksAndRelease(own);
    });
    std::vector<Block> own = makeBlocks(kCachedSizes, 500);
    expectMarksAndRelease(made);
    expectMarksAndRelease(own);
    other.join();
    EXPECT_EQ(jex_Alloc_GetStatus().blocksInUse, before);
    JexBlockCache::giveBackThisThread();
    const JexBlockCache::Status status = JexBlockCache::status();
    EXPECT_EQ(status.slabs - status.spareSlabs, heldBefore) << round;
  }
}
