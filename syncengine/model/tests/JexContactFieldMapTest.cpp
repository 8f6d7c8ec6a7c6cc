// The contact field map: remembered parameters only where they differ from
// the reference, items kept per native id with their references, and the
// stream form read back (a wrong version refused).

#include <gtest/gtest.h>

#include <string>

#include "JexContactFieldMap.h"
#include "JexMemoryStreams.h"
#include "JexTestIdentifiers.h"

namespace {
JexContactParameter params(std::initializer_list<const char16_t*> values) {
  JexContactParameter p;
  for (const char16_t* v : values) p.add(JexString(v));
  return p;
}
}  // namespace

TEST(ContactFieldMap, ItemsRememberOnlyWhatDiffers) {
  JexContactFieldMapItem item;
  item.mapFieldParameters(5, params({u"WORK"}), params({u"WORK"}));
  EXPECT_FALSE(item.hasMapping(5));
  item.mapFieldParameters(5, params({u"WORK", u"VOICE"}), params({u"WORK"}));
  EXPECT_TRUE(item.hasMapping(5));
  JexContactParameter out;
  item.getFieldParameters(5, out);
  EXPECT_EQ(out.JexObjectList::getSize(), 2u);
  item.mapFieldParameters(0, params({u"HOME"}), JexContactParameter(JexObject()));
  EXPECT_TRUE(item.hasMapping(0));
  item.mapFieldParameters(5, JexContactParameter(), JexContactParameter(JexObject()));
  EXPECT_FALSE(item.hasMapping(5));
  EXPECT_NE(std::u16string(item.toString().c_str()).find(u"0="), std::u16string::npos);
}

TEST(ContactFieldMap, ItemsPerContactAndTheStreamForm) {
  TestServiceInfo service;
  TestItemId* a = new TestItemId(11, 101);
  TestItemId* b = new TestItemId(12, 101);
  {
    JexContactFieldMap map(&service);
    EXPECT_EQ(map.getContactItem(a, false), nullptr);
    EXPECT_EQ(map.getSize(), 0);
    JexContactFieldMapItem* item = map.getContactItem(a, true);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(a->getRefCount(), 2);
    item->mapFieldParameters(3, params({u"CELL"}), params({}));
    // Replacing the item under an equal id deletes the old item and gives
    // the old id's reference back.
    TestItemId* same = new TestItemId(11, 101);
    ASSERT_TRUE(map.put(same, new JexContactFieldMapItem()));
    same->release();
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(same->getRefCount(), 1);
    map.getContactItem(a, false)->mapFieldParameters(3, params({u"CELL"}), params({}));
    map.getContactItem(b, true)->mapFieldParameters(7, params({u"HOME", u"FAX"}), params({u"HOME"}));
    JexDynamicBufferOutputStream out;
    ASSERT_EQ(map.serialize(&out), JEX_S_OK);
    JexContactFieldMap back(&service);
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    ASSERT_EQ(back.deserialize(&in), JEX_S_OK);
    EXPECT_EQ(back.getSize(), 2);
    JexContactFieldMapItem* readB = back.getContactItem(b, false);
    ASSERT_NE(readB, nullptr);
    JexContactParameter fax;
    readB->getFieldParameters(7, fax);
    EXPECT_TRUE(fax.hasValue(JexString(u"FAX")));
    std::vector<uint8_t> bytes(out.getBuffer(), out.getBuffer() + out.getCount());
    bytes[3] = 2;  // version 2
    JexMemoryBufferInputStream wrong(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(back.deserialize(&wrong), JEX_E_INVALID_PARAMETER);
    EXPECT_EQ(back.getSize(), 0);
    EXPECT_TRUE(map.remove(b));
  }
  EXPECT_EQ(a->getRefCount(), 1);
  EXPECT_EQ(b->getRefCount(), 1);
  a->release();
  b->release();
}
