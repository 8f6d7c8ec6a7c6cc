// The IPC port's direct XML writer gives the bytes of the element tree the
// XML serializer builds and the tree writer writes, for every type, both
// name sets, the escapes and damaged texts.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexDeviceIPCXMLWriter.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexKeyNames.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexStringEncoding.h"
#include "JexTimeZone.h"
#include "JexXMLSerializer.h"

namespace {

// Compares two ways of turning a value into XML bytes: through the serializer's element tree,
// which gives the expected text, and straight from the writer under test. One shared list of
// values feeds both sides, running from scalars to damaged strings, nested lists and records.
// Small lookup classes name record keys in different ways: constant, changed between documents, or
// tied to one table. Later tests keep writers alive and interleave them, so a key name carried
// over from an earlier document or another writer would show as a byte difference.
class Names : public JexKeyNameLookupInterface {
 public:
  // Key 8 gets a name with markup characters and a tab, so names need escaping as well as values.
  // A null return marks a key without a name.
  const char16_t* getKeyName(uint32_t key) override {
    if (key == 7) return u"seven";
    return key == 8 ? u"a<&\"b\tc" : nullptr;
  }
  uint32_t getKeyValue(const char16_t*) override { return 0; }
};

std::string treeBytes(bool compact, JexKeyNameLookupInterface* names, const JexObject& value) {
  JexXMLSerializer serializer(compact);
  serializer.setKeyNameLookupInterface(names);
  std::unique_ptr<JexXMLElement> element(serializer.jexobjectToXMLElement(value));
  // The same marker stands for a false return in directBytes, so a value that neither side can
  // write still compares as equal.
  if (!element) return "(none)";
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(JexStringEncoding::UTF8));
  JexDynamicBufferOutputStream out;
  EXPECT_EQ(element->writeDataToStream(&out, utf8.get(), 0, 4, false, true), JEX_S_OK);
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

std::string directBytes(bool compact, JexKeyNameLookupInterface* names, const JexObject& value) {
  JexDeviceIPCXMLWriter writer(compact, names);
  return writer.writeElement(value) ? std::string(writer.bytes()) : "(none)";
}

std::vector<JexObject> values() {
  // Holds a zero byte and bytes above 0x7F. The prefixes of 1, 2, 3, 4 and 7 bytes cover every
  // remainder of a division by three.
  const uint8_t bytes[] = {0, 1, 2, 0xFF, 0x80, 0x7F, 0x3E};
  // Lone surrogates stand at the start, middle and end of strings. The long strings sit around
  // 256: 256 and 257 units, and 255 plus U+00E9, which is 256 units but 257 bytes in UTF-8. The
  // string with an embedded zero passes its length, 3, because a terminated read would stop after
  // the first letter.
  std::vector<JexObject> all = {
      JexObject(), JexBoolean(true), JexBoolean(false), JexShort(-32768), JexInteger(0), JexInteger(-2147483647 - 1),
      JexLong(INT64_MIN), JexLong(INT64_MAX), JexDateTime(1700000000123LL), JexString(u""), JexString(u"plain"),
      JexString(u"tab\tlf\ncr\r<&>\"'"), JexString(u"\x01\x02"), JexString(std::u16string(u"a\0b", 3).c_str(), 3),
      JexString(u"\u00e9\u4e2d\U0001F600"), JexString(u"\xD800"), JexString(u"x\xD800y"), JexString(u"\xDC00z"),
      JexString(u"a\xD83D"), JexString(std::u16string(256, u'a').c_str()), JexString(std::u16string(257, u'b').c_str()),
      JexString((std::u16string(255, u'c') + u"\u00e9").c_str()), JexBlob(), JexBlob(bytes, 1), JexBlob(bytes, 2), JexBlob(bytes, 3), JexBlob(bytes, 7),
      JexBuffer(bytes, 4), JexError(), JexError(5, JEX_E_FAILED, JexString(u"bad <\"x\">\t")),
      JexError(1, JEX_S_OK, JexString(u""), JexError(2, JEX_E_OUT_OF_MEMORY)),
      JexTimeZone(-60, 10, 5, 0, 3, 0, -120, 3, 5, 0, 2, 0)};
  // The list takes every value above plus an empty list, then goes into the map and the record, so
  // each scalar is also written as a nested element.
  JexObjectList list, empty;
  for (const JexObject& v : all) list.add(v);
  list.add(empty);
  all.push_back(empty);
  all.push_back(list);
  JexArrayMap map, emptyMap;
  map.put(JexString(u"k"), JexInteger(1));
  map.put(JexInteger(2), list);
  map.put(JexObject(), JexString(u""));
  all.push_back(map);
  all.push_back(emptyMap);
  JexIntArrayMap record, emptyRecord;
  record.put(7, JexString(u"named"));
  record.put(8, map);
  record.put(-3, JexIntArrayMap());
  record.put(0x0010700A, list);
  // Numbers a record holds in its slots, and a long too large for one.
  record.put(9, JexBoolean(true));
  record.put(10, JexLong(-5));
  record.put(11, JexLong(INT64_MAX));
  record.put(12, JexInteger(-2147483647 - 1));
  record.put(13, JexObject());
  all.push_back(record);
  all.push_back(emptyRecord);
  return all;
}

TEST(JexDeviceIPCXMLWriterTest, WritesTheTreeWritersBytes) {
  Names names;
  for (bool compact : {false, true}) {
    // The compact form runs without a lookup and the other form with one, so records appear here
    // with both named and unnamed keys.
    JexKeyNameLookupInterface* lookup = compact ? nullptr : &names;
    for (const JexObject& value : values())
      EXPECT_EQ(directBytes(compact, lookup, value), treeBytes(compact, lookup, value)) << "type " << JexXMLSerializer::typeOf(value);
  }
}

// A lookup whose names are changed between documents.
class Renamed : public JexKeyNameLookupInterface {
 public:
  // The pointer returned leads into the map's own string, so it is valid only until names is
  // assigned again. The test replaces the map between documents, never during one.
  const char16_t* getKeyName(uint32_t key) override {
    const auto found = names.find(key);
    return found == names.end() ? nullptr : found->second.c_str();
  }
  uint32_t getKeyValue(const char16_t*) override { return 0; }
  std::map<uint32_t, std::u16string> names;
};

TEST(JexDeviceIPCXMLWriterTest, WritersWriteRecordsAgainAsTheirKeysAreNamedNow) {
  Renamed names;
  JexIntArrayMap record;
  // Keys 16 apart, and a key named in one document and not in the next.
  for (int32_t key : {7, 23, 39, -9, 8, 0x0010700A}) record.put(key, JexInteger(key));
  JexDeviceIPCXMLWriter writer(false, &names);
  // Writers of the other name set, and of no names, on the same thread.
  JexDeviceIPCXMLWriter compact(true, nullptr), unnamed(false, nullptr);
  // The first two namings are equal, so one document repeats unchanged. Then key 7 becomes
  // "sevens" and "sevem", the latter as long as "seven" and different only in its last letter. Key
  // 23 goes from named to missing to an empty name. Key -9 is looked up unsigned, as 4294967287.
  const std::vector<std::map<uint32_t, std::u16string>> namings = {
      {{7, u"seven"}, {23, u"twenty-three"}},
      {{7, u"seven"}, {23, u"twenty-three"}},
      {{7, u"sevens"}, {39, u"a<&\"b"}, {8, u"eight"}},
      {{7, u"sevem"}, {23, u""}, {static_cast<uint32_t>(-9), u"minus nine"}},
      {},
      {{7, u"seven"}, {0x0010700A, u"ipc_cmd"}},
  };
  for (const auto& naming : namings) {
    names.names = naming;
    ASSERT_TRUE(writer.writeElement(record));
    EXPECT_EQ(writer.bytes(), treeBytes(false, &names, record));
    ASSERT_TRUE(compact.writeElement(record));
    EXPECT_EQ(compact.bytes(), treeBytes(true, nullptr, record));
    ASSERT_TRUE(unnamed.writeElement(record));
    EXPECT_EQ(unnamed.bytes(), treeBytes(false, nullptr, record));
    for (const JexObject& value : values())
      EXPECT_EQ(writer.writeElement(value) ? std::string(writer.bytes()) : "(none)", treeBytes(false, &names, value));
  }
}

// The port's key names, which never change (each connection's serializer
// is a lookup of the one table).
class Fixed : public JexKeyNameLookupInterface {
 public:
  const char16_t* getKeyName(uint32_t key) override { return JexGetKeyName(key); }
  uint32_t getKeyValue(const char16_t*) override { return 0; }
  // Every instance returns the same table address, so separate lookup objects can be recognised as
  // having the same names.
  const void* fixedKeyNames() override { return JEX_KEY_NAME_MAP; }
};

TEST(JexDeviceIPCXMLWriterTest, WritersOfFixedNamesWriteThemBesideWritersOfOtherNames) {
  Fixed fixed, sameTable;
  Renamed renamed;
  // Gives a key used in the record a different text here, so a name passed between the writers
  // would change the bytes.
  renamed.names = {{0x0010700A, u"not the command"}, {7, u"seven"}};
  JexIntArrayMap record;
  // Named keys of the table, keys 16 apart, a key it does not name.
  for (int32_t key : {0x0010700A, 0x0010700B, 0x0010701A, 7, 23}) record.put(key, JexInteger(key));
  JexDeviceIPCXMLWriter first(false, &fixed), second(false, &sameTable), other(false, &renamed), unnamed(false, nullptr);
  for (int round = 0; round < 3; ++round) {
    // Within a round a writer follows itself, one sharing its table, and ones with other names or
    // none. Three rounds also put the last writer before the first.
    for (auto [writer, names] : {std::pair<JexDeviceIPCXMLWriter*, JexKeyNameLookupInterface*>{&first, &fixed}, {&first, &fixed},
                                 {&second, &sameTable}, {&other, &renamed}, {&first, &fixed}, {&unnamed, nullptr}, {&second, &sameTable}}) {
      ASSERT_TRUE(writer->writeElement(record));
      EXPECT_EQ(writer->bytes(), treeBytes(false, names, record)) << "round " << round;
    }
  }
}

TEST(JexDeviceIPCXMLWriterTest, DocumentIsDeclarationElementAndNul) {
  JexDeviceIPCXMLWriter writer(false, nullptr);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(writer.writeDocument(JexString(u"\x01"), out), JEX_S_OK);
  // sizeof counts the terminating zero, so the expected text ends in a NUL byte that the document
  // must contain too. The control character U+0001 leaves no trace in the element.
  static const char kExpected[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><jex-string></jex-string>";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount()), std::string(kExpected, sizeof kExpected));
}

}  // namespace
