// Plain and reference-counted strings.

#include <gtest/gtest.h>

#include "JexNonRefStringT.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "JexTestSupport.h"

TEST(JexNonRefString, AllocatorCapacities) {
  JexNarrowBuilder s;
  // A new builder has room for 50 units, terminator included. Fifty characters need 51, and the
  // capacity becomes twice that, 102.
  EXPECT_EQ(s.getAllocator().getCapacity(), 50u);
  for (int i = 0; i < 50; ++i) s.append('x');
  EXPECT_EQ(s.getAllocator().getCapacity(), 102u);
  s.clear();
  // clear empties the text but keeps the room, whereas deleteRange further down gives room back.
  EXPECT_EQ(s.getAllocator().getCapacity(), 102u);
  JexNarrowBuilder big;
  char* room = big.getBuffer(199);
  for (int i = 0; i < 199; ++i) room[i] = 'y';
  // 199 characters and the terminator need 200 units, doubled to 400.
  EXPECT_EQ(big.getAllocator().getCapacity(), 400u);
  // The count is cut at the end of the text, so 60 characters remain. They need 61 units, and the
  // capacity shrinks to 2 * 61 = 122.
  big.deleteRange(60, 1000);
  EXPECT_EQ(big.getAllocator().getCapacity(), 122u);
  EXPECT_EQ(big.getLength(), 60u);
}

TEST(JexNonRefString, EditingAndSearching) {
  JexNarrowString s("hello");
  // Position 5 equals the length and appends. Position 7 below lies past the six characters and
  // changes nothing.
  s.insert(JexNarrowString("!"), 5, 0);
  EXPECT_STREQ(s.c_str(), "hello!");
  s.insert(JexNarrowString("?"), 7, 0);
  EXPECT_STREQ(s.c_str(), "hello!");
  JexNarrowString five("abcde");
  five.deleteRange(2, 100);
  EXPECT_STREQ(five.c_str(), "ab");
  // An empty pattern is never found, and the text neither starts nor ends with it, unlike in
  // std::string. Two empty strings are still equal.
  EXPECT_EQ(JexNarrowString("abc").find(JexNarrowString(""), 0, true), -1);
  EXPECT_EQ(JexNarrowString("abc").find(JexNarrowString("bcd"), 0, true), -1);
  // A start of 0 means searching from the end, so the last 'a' is found at 2. A start of 2
  // searches backwards from there, down to index 0 in "abc".
  EXPECT_EQ(JexNarrowString("aba").findLast(JexNarrowString("a"), 0, true), 2);
  EXPECT_EQ(JexNarrowString("aba").findLast(JexNarrowString("a"), 2, true), 2);
  EXPECT_EQ(JexNarrowString("abc").findLast(JexNarrowString("a"), 2, true), 0);
  JexNarrowString tabbed("\t x \t");
  JexNarrowString copy(tabbed);
  // With false only spaces count, and the outer tabs stop the trim at once; true removes tabs as
  // well.
  tabbed.trim(false);
  EXPECT_STREQ(tabbed.c_str(), "\t x \t");
  copy.trim(true);
  EXPECT_STREQ(copy.c_str(), "x");
  EXPECT_FALSE(JexNarrowString("abc").startsWith(JexNarrowString("")));
  EXPECT_FALSE(JexNarrowString("abc").endsWith(JexNarrowString("")));
  EXPECT_TRUE(JexNarrowString("").equals(JexNarrowString(""), true));
  JexNarrowString same("aaa");
  // Replacing a character by itself has to move on past each hit, or the search would find the
  // same place for ever.
  same.replace('a', 'a', 0, 0);
  EXPECT_STREQ(same.c_str(), "aaa");
  JexNarrowString words("one two one");
  // The count 0 replaces every match; the count 1 below replaces the first only, there without
  // regard to case.
  words.replace(JexNarrowString("one"), JexNarrowString("three"), 0, 0, true);
  EXPECT_STREQ(words.c_str(), "three two three");
  words.replace(JexNarrowString("THREE"), JexNarrowString("3"), 0, 1, false);
  EXPECT_STREQ(words.c_str(), "3 two three");
}

TEST(JexString, SharingAndConstruction) {
  JexString a(u"a");
  JexString b = a;
  // A copy shares the text, so appending through b also changes a. Code that needs a separate text
  // must clone it.
  b.append(u'b');
  EXPECT_EQ(text(a), u"ab");
  EXPECT_EQ(text(JexString(u"abc", 2)), u"ab");
  EXPECT_EQ(text(JexString(static_cast<const char16_t*>(nullptr), -1)), u"");
  EXPECT_EQ(text(JexString("caf\xE9", -1, JexStringEncoding::ISO88591)), u"caf\u00E9");
  // C0 80 is the two-byte form of U+0000. The result has length zero, since text() would also show
  // a single zero unit.
  EXPECT_EQ(text(JexString("\xC0\x80", -1, JexStringEncoding::UTF8)), u"");
  EXPECT_EQ(text(JexString("x", -1, static_cast<JexStringEncoding::Type>(9))), u"");
}

// A short text lies in its string's block: it grows out of that room and
// shrinks and grows again, moved and copied, without losing a unit; a clone
// is a text of its own.
TEST(JexString, AShortTextInItsBlockGrowsAndMovesIntact) {
  JexString s(u"abc");
  std::u16string expected = u"abc";
  for (int i = 0; i < 40; ++i) {
    s.append(u'0' + i % 10);
    expected += static_cast<char16_t>(u'0' + i % 10);
    // Compared after each append, so a unit lost on leaving the block is reported at the step that
    // lost it.
    ASSERT_EQ(text(s), expected) << i;
  }
  s.deleteRange(2, 100);
  EXPECT_EQ(text(s), u"ab");
  JexString shrunk(u"a longer text that still fits a block");
  shrunk.deleteRange(3, 100);
  shrunk.append(u"xyz");
  EXPECT_EQ(text(shrunk), u"a lxyz");
  // Moving from a text that lies in the block must not damage the source, which is read again
  // below.
  JexWideString moved(std::move(shrunk.getStringData()->m_text));
  EXPECT_EQ(std::u16string(moved.c_str()), u"a lxyz");
  EXPECT_EQ(text(shrunk), u"a lxyz");
  JexString clone(static_cast<JexStringData*>(shrunk.getStringData()->clone()));
  clone.append(u'!');
  EXPECT_EQ(text(shrunk), u"a lxyz");
  EXPECT_EQ(text(clone), u"a lxyz!");
}

TEST(JexString, SubstringsSplitTrimAndSearch) {
  JexString abc(u"abc");
  // A start past the end gives an empty string, and a count that is too large is cut at the end.
  EXPECT_EQ(text(abc.substring(5, 3)), u"");
  EXPECT_EQ(text(abc.substring(1, 100)), u"bc");
  // Empty pieces are dropped, between two commas as well as at either end, so four fields give two
  // parts.
  JexObjectList parts = JexString(u"a,,b,").split(u',');
  ASSERT_EQ(parts.getSize(), 2u);
  EXPECT_EQ(text(JexString(parts.getAt(0))), u"a");
  EXPECT_EQ(text(JexString(parts.getAt(1))), u"b");
  EXPECT_EQ(JexString(u",a").split(u',').getSize(), 1u);
  EXPECT_EQ(JexString(u"").split(u',').getSize(), 0u);
  EXPECT_EQ(text(JexString(u"  x  ").trim()), u"x");
  // Here trim removes spaces only, and tabs stay.
  EXPECT_EQ(text(JexString(u"\tx\t").trim()), u"\tx\t");
  EXPECT_EQ(abc.find(u"BC", 0, false), 1);
  EXPECT_EQ(abc.find(u"", 0, true), -1);
  EXPECT_EQ(JexString(u"aba").findLast(u'a', 0), 2);
  EXPECT_TRUE(JexString(u"Hello").equalsIgnoreCase(JexString(u"hELLO")));
  EXPECT_EQ(JexString(u"ab").compareIgnoreCase(JexString(u"ABC")) < 0, true);
  JexString s(u"a-b-c");
  // The new text contains the pattern, so the search must go on behind what was inserted;
  // otherwise it would never finish.
  s.replace(u"-", u"--");
  EXPECT_EQ(text(s), u"a--b--c");
  s.replace(u'-', u'+');
  EXPECT_EQ(text(s), u"a++b++c");
  EXPECT_EQ(text(JexString(u"aBc").toUpperCase()), u"ABC");
}

TEST(JexString, TextFormAndConversions) {
  // Quotes are put around the text, but those inside it are not escaped.
  EXPECT_EQ(text(JexString(u"say \"hi\"").toString()), u"\"say \"hi\"\"");
  EXPECT_EQ(text(JexString(u"").toString()), u"\"\"");
  JexNarrowString bytes;
  EXPECT_EQ(JexString(u"\u00E9").getNonUnicodeChars(&bytes, JexStringEncoding::UTF8), JEX_S_OK);
  EXPECT_STREQ(bytes.c_str(), "\xC3\xA9");
  char* raw = nullptr;
  // This overload hands over an array that the caller frees with delete[].
  EXPECT_EQ(JexString(u"x").getNonUnicodeChars(&raw, JexStringEncoding::ISO88591), JEX_S_OK);
  EXPECT_STREQ(raw, "x");
  delete[] raw;
  EXPECT_EQ(JexString(u"x").getNonUnicodeChars(static_cast<char**>(nullptr), JexStringEncoding::UTF8), JEX_E_INVALID_PARAMETER);
  JexResult r = JEX_S_OK;
  // decode returns null and sets the result for an unknown encoding, while the constructor, which
  // takes no result, gives an empty string.
  EXPECT_EQ(JexString::decode("x", -1, static_cast<JexStringEncoding::Type>(7), &r), nullptr);
  EXPECT_EQ(r, JEX_E_UNSUPPORTED_LANGUAGE_ENCODING);
  EXPECT_EQ(JexString(u"x").getHash(), 0u);
}
