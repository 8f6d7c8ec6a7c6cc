// Mail address records (schema, updates, key names, wire form) and the
// scanner that cuts typed address lists into entries and sections.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JexEmailAddressPart.h"
#include "JexMailAddress.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"

namespace {
std::u16string text(const JexEmailAddressPart& part) { return std::u16string(part.begin(), part.end()); }
std::u16string text(const JexString& s) { return s.isNull() ? u"<null>" : std::u16string(s.c_str()); }

std::vector<std::u16string> entries(const char16_t* list) {
  // Each split hands back the front entry and leaves in rest what follows the delimiter, so the
  // loop ends once the list is used up. An empty list gives no entries at all.
  JexEmailAddressPart rest(list);
  std::vector<std::u16string> out;
  while (!rest.isEmpty()) out.push_back(text(rest.splitAtDelimeter()));
  return out;
}
std::vector<std::u16string> sections(const char16_t* entry) {
  JexEmailAddressPart rest(entry);
  std::vector<std::u16string> out;
  // The body runs before the test, so an entry of blanks still gives one section, the empty one.
  do {
    out.push_back(text(rest.splitAtSectionBreak()));
  } while (!rest.isEmpty());
  return out;
}
std::u16string sanitized(const char16_t* s, bool quotes, bool comments, bool brackets) {
  // The caller owns the array that newSanitizedString returns; the unique_ptr frees it with
  // delete[].
  std::unique_ptr<char16_t[]> out(JexEmailAddressPart(s).newSanitizedString(quotes, comments, brackets));
  return out.get();
}
}  // namespace

TEST(MailAddress, RecordSchemaUpdatesAndWireForm) {
  JexMailAddress address(3, JexString(u"a@b.example"), JexString(u"Ann"), 2);
  EXPECT_TRUE(address.isValidObject());
  // A record with no fields is valid too, and its missing id reads as -1. What the schema rejects
  // is a field of the wrong type, such as the id given as a string below.
  EXPECT_TRUE(JexMailAddress().isValidObject());
  EXPECT_EQ(JexMailAddress().getAddressId(), -1);
  JexMailAddress bad;
  bad.put(JEX_KEY_MAIL_ADDRESS_ID, JexString(u"3"));
  EXPECT_FALSE(bad.isValidObject());
  // The type is cut to 8 bits when read: 0x1FF is 511, and 0xFF is left.
  address.putInt(JEX_KEY_MAIL_ADDRESS_TYPE, 0x1FF);
  EXPECT_EQ(address.getAddressType(), 0xFF);
  // A null display name removes it; other keys of the update are stored.
  JexMailAddress update;
  // The key is present here with a null value, which is different from a key the update does not
  // name: the address and the id, not named, stay as they are.
  update.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexObject());
  update.putInt(0x7001, 9);
  ASSERT_EQ(address.applyUpdates(update), JEX_S_OK);
  EXPECT_FALSE(address.containsKey(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME));
  EXPECT_EQ(address.getInt(0x7001, 0), 9);
  // A null update counts as success, not as an error.
  EXPECT_EQ(address.applyUpdates(JexMailAddress(JexObject())), JEX_S_OK);
  EXPECT_EQ(text(address.getNameForKey(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME)), u"display_name");
  // The id has no name in this record's table, and the answer is then a null string.
  EXPECT_EQ(text(address.getNameForKey(JEX_KEY_MAIL_ADDRESS_ID)), u"<null>");
  // The binary form: an int-map of the four keys in the order they were put.
  JexMailAddress small(1, JexString(u"x"), JexString(u""), 0);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(small.serializeAll(&out), JEX_S_OK);
  // The empty display name is still written, as a string of length 0, so the map keeps its count
  // of 4.
  const std::vector<uint8_t> expected = {0x0B, 0, 0, 0, 4,                                   // int-map of 4
                                         0, 0x10, 0x18, 0x17, 4, 0, 0, 0, 1,                 // id 1
                                         0, 0x10, 0x18, 0x14, 6, 1, 0, 0, 0, 1, 'x',         // address
                                         0, 0x10, 0x18, 0x15, 6, 1, 0, 0, 0, 0,              // display name
                                         0, 0x10, 0x18, 0x16, 4, 0, 0, 0, 0};                // type
  EXPECT_EQ(std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount()), expected);
}

TEST(EmailAddressPart, EntriesSplitOnlyAtTopLevelDelimiters) {
  struct Case {
    const char16_t* list;
    std::vector<std::u16string> entries;
  } cases[] = {
      {u"a@x.org; b@y.org,c@z.org", {u"a@x.org", u" b@y.org", u"c@z.org"}},
      {u"\"Doe, John\" <j@x.org>, k@x.org", {u"\"Doe, John\" <j@x.org>", u" k@x.org"}},
      {u"j@x.org (work, main); k@x.org", {u"j@x.org (work, main)", u" k@x.org"}},
      {u"Doe\\, John <j@x.org>", {u"Doe\\, John <j@x.org>"}},
      {u"a@x.org) , b", {u"a@x.org) ", u" b"}},  // an unmatched ")" is ordinary
      {u"single", {u"single"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list, c.list + std::char_traits<char16_t>::length(c.list)));
    EXPECT_EQ(entries(c.list), c.entries);
  }
}

TEST(EmailAddressPart, SectionsOfAnEntry) {
  struct Case {
    const char16_t* entry;
    std::vector<std::u16string> sections;
  } cases[] = {
      {u"\"John Doe\" <j@x.org>", {u"\"John Doe\"", u"<j@x.org>"}},
      {u"\"John Doe\"<j@x.org>", {u"\"John Doe\"", u"j@x.org>"}},
      {u"  John   Doe <j@x.org>", {u"John", u"Doe", u"<j@x.org>"}},
      {u"j@x.org (my (nested) note)", {u"j@x.org", u"(my (nested) note)"}},
      {u"   ", {u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry, c.entry + std::char_traits<char16_t>::length(c.entry)));
    EXPECT_EQ(sections(c.entry), c.sections);
  }
}

TEST(EmailAddressPart, AddressChecksAndCleaning) {
  EXPECT_TRUE(JexEmailAddressPart(u"a@x.org").isValidEmailAddress());
  // One "@" outside quotes and comments is wanted: two fail, none fails, and those in "a@b" or
  // (at@home) do not count.
  EXPECT_FALSE(JexEmailAddressPart(u"a@b@x.org").isValidEmailAddress());
  EXPECT_TRUE(JexEmailAddressPart(u"\"a@b\"@x.org").isValidEmailAddress());
  EXPECT_TRUE(JexEmailAddressPart(u"a@x.org (at@home)").isValidEmailAddress());
  EXPECT_FALSE(JexEmailAddressPart(u"John").isValidEmailAddress());
  // This stricter check takes a bare address. It wants a dot in the domain but not at its end, and
  // refuses a leading dot, a domain that starts with an underscore, blanks and empty text.
  struct Bare {
    const char16_t* text;
    bool valid;
  } bare[] = {{u"john.doe@mail.example.org", true}, {u"j_d-1@x-y.org", true}, {u"a@x.org.", false},
              {u"a@localhost", false},              {u"a@_x.org", false},     {u".a@x.org", false},
              {u"", false},                         {u"a b@x.org", false}};
  for (const Bare& b : bare) EXPECT_EQ(JexEmailAddressPart(b.text).isValidEmailAddressWithoutDisplayName(), b.valid);
  // The blank between the address and the comment belongs to neither, so it stays at the end.
  EXPECT_EQ(sanitized(u"<j@x.org> (work)", false, true, true), u"j@x.org ");
  // Dropping the quotes also undoes the escapes inside them: \" becomes a plain quote.
  EXPECT_EQ(sanitized(u"\"John \\\"JD\\\" Doe\"", true, false, false), u"John \"JD\" Doe");
  // With nothing to drop the text is copied as it is, and the backslash stays.
  EXPECT_EQ(sanitized(u"\"a\\b\" (c) <d>", false, false, false), u"\"a\\b\" (c) <d>");
  // A comment goes as a whole, including quotes inside it, even when quotes are to be kept.
  EXPECT_EQ(sanitized(u"(\"q\") x", false, true, false), u" x");
  EXPECT_TRUE(JexEmailAddressPart::isWhitespace(u'\t'));
  // The no-break space 0xA0 is not whitespace here, and 0xE9, an accented e, is not a letter
  // below.
  EXPECT_FALSE(JexEmailAddressPart::isWhitespace(0xA0));
  EXPECT_TRUE(IsAlphabeticalChar(u'z'));
  EXPECT_FALSE(IsAlphabeticalChar(0xE9));
}
