// Comparators and hashes for the generic containers.

#include <gtest/gtest.h>

#include "JexCollectionUtils.h"
#include "JexNonRefStringT.h"

#include <utility>
#include <vector>

namespace {
const void* key(intptr_t v) { return reinterpret_cast<const void*>(v); }
}  // namespace

TEST(JexHashFunctions, SimpleAndStringPairs) {
  EXPECT_EQ(JexSimpleComparatorFunction(key(5), key(7)), -2);
  EXPECT_EQ(JexSimpleComparatorFunction(key(7), key(7)), 0);
  // The integer hash, worked out with python3 from its four steps.
  const std::pair<intptr_t, uint32_t> hashes[] = {
      {0, 0xff83ef00u}, {1, 0xff83cee7u}, {3, 0xff838ad4u}, {4, 0xff83689du}, {0x7FFFFFFF, 0x80022956u}};
  for (const auto& [value, hash] : hashes) EXPECT_EQ(JexSimpleHashCodeFunction(key(value)), hash) << value;
  EXPECT_EQ(JexwcharHashCodeFunction(u"ab"), 3105u);
  EXPECT_EQ(JexWcharIHashCodeFunction(u"AB"), 3105u);
  EXPECT_EQ(JexwcharHashCodeFunction(u"AB"), 2081u);
  EXPECT_EQ(JexwcharHashCodeFunction(u""), 0u);
  EXPECT_EQ(JexcharIComparatorFunction("ABC", "abc"), 0);
  EXPECT_NE(JexcharIComparatorFunction("A[", "a{"), 0);
  EXPECT_EQ(JexcharHashCodeFunction("\xE9"), 0xE9u);
  JexNarrowString a("Key"), b("KEY");
  EXPECT_EQ(JexNonRefStringIComparatorFunctionA(&a, &b), 0);
  EXPECT_NE(JexNonRefStringComparatorFunctionA(&a, &b), 0);
  JexWideString w(u"x");
  EXPECT_EQ(JexNonRefStringHashCodeFunctionW(&w), static_cast<uint32_t>(u'x'));
}

TEST(JexSuperFastHash, EmptyInputAndTails) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(JexsuperFastHash(nullptr, 4), 0u);
  EXPECT_EQ(JexsuperFastHash(bytes, 0), 0u);
  EXPECT_EQ(JexsuperFastHash(bytes, -1), 0u);
  // Reference values worked out from the published algorithm (initial
  // hash 0) for one to seven bytes: every tail rule and a whole group.
  const uint32_t expected[] = {0x3a5915e, 0x1c7c16ee, 0x1fd9ae07, 0x1b0d4f2e, 0x45dbe62a, 0xf29fd82d, 0xac0c3e29};
  for (int32_t n = 1; n <= 7; ++n) EXPECT_EQ(JexsuperFastHash(bytes, n), expected[n - 1]) << n;
}
