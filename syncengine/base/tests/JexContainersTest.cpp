// Dynamic array, hash table, hash set, iterators and owning pointers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "JexAutoPtr.h"
#include "JexCollectionUtils.h"
#include "JexDynamicArray.h"
#include "JexHashSet.h"
#include "JexHashTable.h"

namespace {
// Exercises the containers through integers, string pointers and object pointers, checking
// contents together with capacity, inline storage and deleted slots. Growth and shrink limits are
// tested on both sides, since an entry lost while storage moves is the likeliest damage from a
// change there. Comparators and hash functions are handed in by the caller, and they decide
// whether keys match by value, by text or regardless of case. Iterators come back as owned
// objects, so the tests hold them in an auto pointer.
typedef JexDynamicArray<int32_t> IntArray;

// Appends to what the array already holds; it does not clear it first.
IntArray& fill(IntArray& a, const std::vector<int32_t>& values) {
  for (int32_t v : values) a.add(v);
  return a;
}

std::vector<int32_t> items(const IntArray& a) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < a.getSize(); ++i) out.push_back(a.get(i));
  return out;
}
}  // namespace

TEST(JexDynamicArray, GrowsAndShrinksBetweenInlineAndHeap) {
  IntArray a;
  EXPECT_EQ(a.getCapacity(), 16);
  EXPECT_TRUE(a.usesInlineSlots());
  // Sixteen items fit inline; the seventeenth doubles the capacity and moves everything to the
  // heap.
  for (int32_t i = 0; i < 17; ++i) ASSERT_TRUE(a.add(i));
  EXPECT_EQ(a.getCapacity(), 32);
  EXPECT_FALSE(a.usesInlineSlots());
  while (a.getSize() > 8) a.remove(a.getSize() - 1);
  // Shrinking waits until fewer than a quarter of the slots are used: 8 of 32 keeps the heap
  // block, 7 of 32 halves it and moves the items back inline. The gap stops an array at the limit
  // from moving back and forth.
  EXPECT_EQ(a.getCapacity(), 32);
  a.remove(0);
  EXPECT_EQ(a.getCapacity(), 16);
  EXPECT_TRUE(a.usesInlineSlots());
  EXPECT_EQ(a.getSize(), 7);
  // Item 0 was removed, so the rest moved down and 1 is now first.
  EXPECT_EQ(a.get(0), 1);
}

TEST(JexDynamicArray, BoundsAndTypedAccess) {
  IntArray a;
  fill(a, {1, 2, 3});
  // An index equal to the size appends; one beyond it, or a negative one, is refused and changes
  // nothing.
  EXPECT_TRUE(a.add(3, 4));
  EXPECT_FALSE(a.add(5, 9));
  EXPECT_FALSE(a.add(-1, 9));
  int32_t out = 77;
  EXPECT_FALSE(a.get(5, &out));
  // On a bad index the typed get clears the output, while the base class version below leaves it
  // as it was.
  EXPECT_EQ(out, 0);
  void* raw = reinterpret_cast<void*>(77);
  EXPECT_FALSE(static_cast<JexDynamicArrayBase&>(a).get(5, &raw));
  EXPECT_EQ(raw, reinterpret_cast<void*>(77));
  // Takes a value and finds it with the comparator, unlike remove, which takes an index.
  EXPECT_TRUE(a.removeItem(2, JexSimpleComparatorFunction));
  EXPECT_EQ(items(a), std::vector<int32_t>({1, 3, 4}));
  EXPECT_FALSE(a.removeItem(9, JexSimpleComparatorFunction));
}

TEST(JexDynamicArray, SearchesOverSortedArrays) {
  IntArray empty;
  int32_t index = -5;
  // The key is the number itself carried in a pointer, not the address of a number. On a miss
  // index receives the place where the key would keep the order: 0 in an empty array, 1 for 15
  // between 10 and 20.
  EXPECT_FALSE(empty.binarySearch(0, reinterpret_cast<void*>(1), index, JexSimpleComparatorFunction));
  EXPECT_EQ(index, 0);
  IntArray a;
  fill(a, {10, 20});
  EXPECT_FALSE(a.binarySearch(0, reinterpret_cast<void*>(15), index, JexSimpleComparatorFunction));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(a.binarySearch(2, reinterpret_cast<void*>(30), index, JexSimpleComparatorFunction));
  EXPECT_EQ(index, 2);
  // Both ends are inclusive, so five fives after four smaller values give 4 and 8. A miss reports
  // 0 and 0, which is also a valid hit on the first item, so only the returned flag tells them
  // apart.
  struct RangeCase {
    std::vector<int32_t> values;
    intptr_t key;
    bool found;
    int32_t first, last;
  };
  std::vector<RangeCase> cases = {
      {{5, 5, 5, 5}, 5, true, 0, 3}, {{1, 5, 5, 7}, 5, true, 1, 2}, {{1, 5, 5, 7}, 6, false, 0, 0},
      {{1, 2, 3, 4, 5, 5, 5, 5, 5, 9}, 5, true, 4, 8}, {{5}, 5, true, 0, 0},
  };
  for (const RangeCase& c : cases) {
    IntArray r;
    fill(r, c.values);
    // Starting at -1 shows that a miss overwrites both outputs.
    int32_t first = -1, last = -1;
    EXPECT_EQ(r.rangeSearch(0, reinterpret_cast<void*>(c.key), first, last, JexSimpleComparatorFunction), c.found);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(JexDynamicArray, SortedUnionAndIntersection) {
  IntArray target, source;
  fill(source, {1, 3});
  // Both arrays must already be sorted by the same comparator. The result is a union: 3 is in both
  // inputs below but appears once.
  target.mergeSort(source, JexSimpleComparatorFunction);
  EXPECT_EQ(items(target), std::vector<int32_t>({1, 3}));
  IntArray more;
  fill(more, {2, 3, 4});
  target.mergeSort(more, JexSimpleComparatorFunction);
  EXPECT_EQ(items(target), std::vector<int32_t>({1, 2, 3, 4}));
  IntArray keep;
  fill(keep, {2, 4, 9});
  // Keeps only what both sorted arrays contain; 9 is not added.
  target.intersectSort(keep, JexSimpleComparatorFunction);
  EXPECT_EQ(items(target), std::vector<int32_t>({2, 4}));
}

TEST(JexDynamicArray, SortReverseAndIterate) {
  IntArray a;
  fill(a, {5, 3, 9, 1, 7, 3, 8, 2, 6, 4, 0, 11, 10});
  // The flag selects ascending order. Equal items are kept, as the two threes show.
  a.sort(true, JexSimpleComparatorFunction);
  EXPECT_EQ(items(a), std::vector<int32_t>({0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  a.sort(false, JexSimpleComparatorFunction);
  EXPECT_EQ(a.get(0), 11);
  // Turns the current order round without comparing, so the descending array becomes ascending.
  a.reverse();
  EXPECT_EQ(a.get(0), 0);
  IntArray abc;
  fill(abc, {'a', 'b', 'c'});
  JexAutoPtr<JexIterator<int32_t> > it(abc.iterate());
  int32_t v = 0;
  it->getNext(&v);
  it->getNext(&v);
  EXPECT_EQ(v, 'b');
  // Removes the item returned last, here 'b'. The iterator then has to step back with the shifted
  // items, or 'c' would be skipped.
  EXPECT_TRUE(it->remove());
  EXPECT_TRUE(it->getNext(&v));
  EXPECT_EQ(v, 'c');
  EXPECT_FALSE(it->getNext(&v));
  // Running off the end clears the output, so the value of the last item does not linger.
  EXPECT_EQ(v, 0);
  EXPECT_EQ(items(abc), std::vector<int32_t>({'a', 'c'}));
}

TEST(JexDynamicArray, LargeSortMatchesStdSort) {
  IntArray a;
  std::vector<int32_t> expected;
  uint32_t seed = 12345;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // A fixed seed makes each run the same. Five thousand values below 1000 guarantee many
    // duplicates.
    int32_t v = static_cast<int32_t>((seed >> 8) % 1000);
    a.add(v);
    expected.push_back(v);
  }
  a.sort(true, JexSimpleComparatorFunction);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(items(a), expected);
}

TEST(JexHashTable, ReplacesAndHandsBackOldEntries) {
  JexHashTable<const char16_t*, int32_t> table(JexwcharHashCodeFunction, JexwcharComparatorFunction);
  // Equal text at two addresses, so the test can tell which key pointer the table is holding.
  std::u16string first = u"key", second = u"key";
  int32_t oldValue = -1;
  const char16_t* oldKey = u"x";
  ASSERT_TRUE(table.put(first.c_str(), 1, &oldValue, &oldKey));
  // A new key clears both outputs, so the caller can tell that there is nothing old to free.
  EXPECT_EQ(oldValue, 0);
  EXPECT_EQ(oldKey, nullptr);
  ASSERT_TRUE(table.put(second.c_str(), 2, &oldValue, &oldKey));
  EXPECT_EQ(oldValue, 1);
  // Replacing an entry swaps the key pointer as well as the value. The old key is handed back
  // because the table no longer refers to it.
  EXPECT_EQ(oldKey, first.c_str());
  EXPECT_EQ(table.getSize(), 1);
  const char16_t* storedKey = nullptr;
  int32_t value = 0;
  ASSERT_TRUE(table.remove(u"key", &value, &storedKey));
  EXPECT_EQ(storedKey, second.c_str());
  EXPECT_EQ(value, 2);
}

TEST(JexHashTable, GrowthShrinkAndCleanUp) {
  JexHashTable<int32_t, int32_t> table(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  // Thirteen of 16 slots may be used; the fourteenth entry doubles the table, and the entries have
  // to be found again at their new places.
  for (int32_t i = 0; i < 13; ++i) table.put(i, i * 10);
  EXPECT_EQ(table.getCapacity(), 16);
  EXPECT_TRUE(table.usesInlineSlots());
  table.put(13, 130);
  EXPECT_EQ(table.getCapacity(), 32);
  for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(table.get(i), i * 10);

  JexHashTable<int32_t, int32_t> eight(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  for (int32_t i = 0; i < 8; ++i) eight.put(i, i);
  for (int32_t i = 0; i < 4; ++i) eight.remove(i);
  // A removal leaves a marker so that searches go on past it. Four live entries with four markers
  // are tolerated; the fifth removal leaves three live ones and the table is cleaned up.
  EXPECT_EQ(eight.getDeletedCount(), 4);
  eight.remove(4);
  EXPECT_EQ(eight.getSize(), 3);
  EXPECT_EQ(eight.getDeletedCount(), 0);

  JexHashTable<int32_t, int32_t> big(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  for (int32_t i = 0; i < 14; ++i) big.put(i, i);
  for (int32_t i = 0; i < 10; ++i) big.remove(i);
  // Four entries in 32 slots stay there, three bring the table back to 16 inline slots.
  EXPECT_EQ(big.getCapacity(), 32);
  big.remove(10);
  EXPECT_EQ(big.getCapacity(), 16);
  EXPECT_TRUE(big.usesInlineSlots());
  for (int32_t i = 11; i < 14; ++i) EXPECT_EQ(big.get(i), i);
}

TEST(JexHashTable, IdentityOfItemsAndCaseInsensitiveKeys) {
  std::string a = "v", b = "v";
  JexHashTable<int32_t, const char*> table(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  table.put(1, a.c_str());
  // Items are matched by address, as the comparator given to the table serves the keys. Two
  // strings with the same text are therefore different items.
  EXPECT_TRUE(table.containsItem(a.c_str()));
  EXPECT_FALSE(table.containsItem(b.c_str()));
  EXPECT_FALSE(table.removeItem(b.c_str(), nullptr));
  EXPECT_TRUE(table.removeItem(a.c_str(), nullptr));

  // Hash and comparator must both ignore case; a hash that did not would look for "section" in the
  // wrong place.
  JexHashTable<const char16_t*, int32_t> folded(JexWcharIHashCodeFunction, JexwcharIComparatorFunction);
  folded.put(u"SECTION", 1);
  EXPECT_EQ(folded.get(u"section"), 1);
  folded.put(u"Section", 2);
  EXPECT_EQ(folded.getSize(), 1);
  EXPECT_EQ(folded.get(u"SECTION"), 2);
}

TEST(JexHashTable, RemovingThroughTheIteratorVisitsEveryEntryOnce) {
  JexHashTable<int32_t, int32_t> table(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  for (int32_t i = 0; i < 40; ++i) table.put(i, i);
  // Removing through the iterator must not rebuild the table: moving entries in mid-walk could
  // show a key twice or not at all.
  int32_t capacity = table.getCapacity();
  JexAutoPtr<JexIterator<int32_t> > keys(table.iterateKeys());
  std::vector<bool> seen(40, false);
  int32_t key = 0;
  int visited = 0;
  while (keys->getNext(&key)) {
    EXPECT_FALSE(seen[key]);
    seen[key] = true;
    ++visited;
    if (key % 2 == 0) EXPECT_TRUE(keys->remove());
  }
  EXPECT_EQ(visited, 40);
  EXPECT_EQ(table.getSize(), 20);
  EXPECT_EQ(table.getCapacity(), capacity);
}

TEST(JexHashTable, ManyEntriesAgainstAReference) {
  JexHashTable<int32_t, int32_t> table(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  std::map<int32_t, int32_t> reference;
  uint32_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Twelve bits give 4096 possible keys, so 20000 steps come back to the same keys again and
    // again.
    int32_t key = static_cast<int32_t>(seed >> 20);
    // Multiplier and increment are odd, so the low bit alternates and puts and removals take
    // turns, beginning with a removal.
    if (seed & 1) {
      table.put(key, i);
      reference[key] = i;
    } else {
      EXPECT_EQ(table.remove(key), reference.erase(key) == 1);
    }
  }
  EXPECT_EQ(table.getSize(), static_cast<int32_t>(reference.size()));
  for (auto& kv : reference) EXPECT_EQ(table.get(kv.first), kv.second);
}

TEST(JexHashSet, AddContainsRemoveAndSetOperations) {
  std::string first = "x", second = "x";
  JexHashSet<const char*> set(JexcharHashCodeFunction, JexcharComparatorFunction);
  EXPECT_TRUE(set.add(first.c_str()));
  EXPECT_TRUE(set.add(second.c_str()));
  EXPECT_EQ(set.getSize(), 1);
  const char* stored = nullptr;
  EXPECT_TRUE(set.contains(second.c_str(), &stored));
  // Adding an equal key succeeds but keeps the first pointer, unlike put on the table, which
  // replaces it.
  EXPECT_EQ(stored, first.c_str());
  EXPECT_FALSE(set.contains("y", &stored));
  EXPECT_EQ(stored, nullptr);

  JexHashSet<int32_t> big(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  for (int32_t i = 0; i < 40; ++i) big.add(i);
  EXPECT_EQ(big.getCapacity(), 64);
  JexHashSet<int32_t> odd(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  for (int32_t i = 1; i < 40; i += 2) odd.add(i);
  // The third argument fills the new set from an existing one; the removals that follow leave big
  // with its 40 items.
  JexHashSet<int32_t> copy(JexSimpleHashCodeFunction, JexSimpleComparatorFunction, &big);
  EXPECT_TRUE(copy.removeAll(odd));
  EXPECT_EQ(copy.getSize(), 20);
  EXPECT_FALSE(copy.contains(3));
  EXPECT_TRUE(copy.contains(4));
  JexHashSet<int32_t> empty(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  EXPECT_TRUE(big.retainAll(empty));
  EXPECT_EQ(big.getSize(), 0);
  // Emptying the set in one call shrinks it by a single step, from 64 to 32.
  EXPECT_EQ(big.getCapacity(), 32);
  EXPECT_TRUE(empty.addAll(odd));
  EXPECT_EQ(empty.getSize(), 20);
}

TEST(JexHashSet, CopyKeepsLayoutAndOrder) {
  JexHashSet<int32_t> set(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  for (int32_t i = 0; i < 10; ++i) set.add(i);
  // The removals leave markers, which the copy must take over too: dropping them would mean
  // placing the items anew and could change the order of iteration.
  set.remove(3);
  set.remove(4);
  JexHashSet<int32_t> copy(JexSimpleHashCodeFunction, JexSimpleComparatorFunction, &set);
  EXPECT_EQ(copy.getCapacity(), set.getCapacity());
  EXPECT_EQ(copy.getSize(), set.getSize());
  EXPECT_EQ(copy.getDeletedCount(), set.getDeletedCount());
  JexAutoPtr<JexIterator<int32_t> > a(set.iterate()), b(copy.iterate());
  int32_t x = 0, y = 0;
  while (a->getNext(&x)) {
    ASSERT_TRUE(b->getNext(&y));
    EXPECT_EQ(x, y);
  }
  EXPECT_FALSE(b->getNext(&y));
  JexHashSet<int32_t> empty(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
  JexAutoPtr<JexIterator<int32_t> > none(empty.iterate());
  // An empty set still gives a real iterator, one that ends at once.
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->getNext(&x));
}

namespace {
// Counts destructor runs and countCall calls alike, so a test resets it before counting something
// new.
int gDeleted = 0;
struct Counted {
  ~Counted() { ++gDeleted; }
};
void countCall(int32_t) { ++gDeleted; }
}  // namespace

TEST(JexOwningPointers, DeleteOnceAndDetach) {
  gDeleted = 0;
  {
    JexObjAutoPtr<Counted> p(new Counted);
    Counted* same = p.get();
    // Assigning the pointer already held must not delete the object.
    p = same;
    EXPECT_EQ(gDeleted, 0);
    p = new Counted;
    EXPECT_EQ(gDeleted, 1);
    // After detach the caller owns the object and the auto pointer deletes nothing at the end of
    // the scope.
    Counted* kept = p.detach();
    EXPECT_EQ(p.get(), nullptr);
    delete kept;
  }
  EXPECT_EQ(gDeleted, 2);
  { JexObjAutoPtr<Counted> empty; }
  { JexObjArrayAutoPtr<Counted> array(new Counted[3]); }
  // The two single objects, nothing for the empty pointer, and three for the array, which needs
  // delete[].
  EXPECT_EQ(gDeleted, 5);
  IntArray nothing;
  gDeleted = 0;
  JexAutoPtr<JexIterator<int32_t> > it(nothing.iterate());
  JexForEach(it.get(), countCall);
  EXPECT_EQ(gDeleted, 0);
  // A null iterator counts as an empty one.
  JexForEach(static_cast<JexIterator<int32_t>*>(nullptr), countCall);
}

namespace {
struct Section {
  int dropped = 0;
  void dropKeys() { ++dropped; }
};
}  // namespace

TEST(JexForEach, BoundMemberFunctionReachesEveryElement) {
  Section a, b;
  JexDynamicArray<Section*> sections;
  sections.add(&a);
  sections.add(&b);
  JexAutoPtr<JexIterator<Section*> > it(sections.iterate());
  // The placeholder stands for the element passed by the loop, and the member function is called
  // on that element.
  JexForEach(it.get(), JexBindFunction<JexMemberFunction0<Section>, JexBindArgList1<JexBindArg<1> > >(
                           JexMemberFunction0<Section>(&Section::dropKeys)));
  EXPECT_EQ(a.dropped, 1);
  EXPECT_EQ(b.dropped, 1);
}
