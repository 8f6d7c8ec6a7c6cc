// The key-name table: its order and uniqueness, the first and last names,
// keys without a name, and name look-ups through a filled table.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "JexKeyNames.h"

TEST(KeyNames, TheTableIsSortedUniqueAndWithinItsGroups) {
  std::set<std::u16string> names;
  for (uint32_t i = 0; i < JEX_KEY_NAME_COUNT; ++i) {
    const JexKeyNameEntry& e = JEX_KEY_NAME_MAP[i];
    // Strictly less also rules out equal keys. The guard matters because i is unsigned and i - 1
    // would wrap at 0.
    if (i > 0) EXPECT_LT(JEX_KEY_NAME_MAP[i - 1].key, e.key);
    // insert() answers false for a name that is already in the set.
    EXPECT_TRUE(names.insert(e.name).second) << std::string(e.name, e.name + std::char_traits<char16_t>::length(e.name));
    EXPECT_GE(e.key, 0x100801u);
    EXPECT_LE(e.key, 0x11900Du);
    EXPECT_LE(std::char_traits<char16_t>::length(e.name), 31u);
    // This compares pointers, not characters, so the look-up has to hand back the table's own
    // name.
    EXPECT_EQ(JexGetKeyName(e.key), e.name);  // every entry is found
  }
}

TEST(KeyNames, NamesOfKeys) {
  struct Case {
    uint32_t key;
    const char16_t* name;
  } cases[] = {
      {0x100801, u"prov_error"},      {0x11900D, u"ping_serviceKey"}, {0x101801, u"mail_subject"},
      {0x108001, u"type"},            {0x100C02, nullptr},            {0, nullptr},
      {0xFFFFFFFF, nullptr},          {0x100800, nullptr},            {0x11900E, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A null answer where a name is expected becomes an empty string below, since a std::u16string
    // cannot be built from null.
    const char16_t* name = JexGetKeyName(c.key);
    if (!c.name)
      EXPECT_EQ(name, nullptr);
    else
      EXPECT_EQ(std::u16string(name ? name : u""), c.name);
  }
}

TEST(KeyNames, KeysOfNames) {
  JexKeyNameTable table;
  // The look-ups below depend on a filled table, so a failure ends the test here.
  ASSERT_TRUE(JexFillKeyNameTable(table));
  EXPECT_EQ(table.getSize(), static_cast<int32_t>(JEX_KEY_NAME_COUNT));
  EXPECT_EQ(JexGetKeyValue(u"mail_subject", table), 0x101801u);
  EXPECT_EQ(JexGetKeyValue(u"prov_username", table), 0x100814u);
  // Case matters. 0 means not found and cannot clash with a real key, the lowest being 0x100801.
  EXPECT_EQ(JexGetKeyValue(u"Mail_Subject", table), 0u);
  EXPECT_EQ(JexGetKeyValue(u"", table), 0u);
  EXPECT_EQ(JexGetKeyValue(nullptr, table), 0u);
}
