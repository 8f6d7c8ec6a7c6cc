// Hexadecimal conversion, wildcard matching and the tokenizer's quoting,
// escape and delimiter rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexStringTokenizerT.h"
#include "JexStringUtils.h"
#include "JexObjectList.h"

namespace {

TEST(JexStringUtilsTest, Hexadecimal) {
  const uint8_t bytes[] = {0x0A, 0xFF};
  const struct {
    int32_t size;
    const char* expected;
  } cases[] = {{5, "0AFF"}, {4, "0AF"}, {1, ""}};
  // The size counts the terminator: 5 leaves room for four digits, 4 for three, so the last byte
  // is cut in half, and 1 for none.
  for (const auto& c : cases) {
    // Filled with 'x' so that a missing terminator would show in the comparison.
    char out[8] = "xxxxxxx";
    JexBinaryToHex(bytes, 2, out, c.size);
    EXPECT_STREQ(out, c.expected);
  }
  char16_t wide[5];
  JexBinaryToHex(bytes, 2, wide, 5);
  EXPECT_EQ(std::u16string(wide), u"0AFF");
  uint8_t out[4] = {};
  // Digits of either case are taken. The fifth has no partner and is dropped, so out[2] stays 0.
  JexHexToBinary("0aFf3", out, 4);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 0);
  JexHexToBinary(u"1234", out, 1);
  // A size of 1 stops after one byte, and out[1] keeps the FF from the call before.
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0xFF);
}

TEST(JexStringUtilsTest, PatternMatching) {
  // '*' also matches nothing at all, '?' needs exactly one character, letter case counts, and a
  // null pattern matches no text.
  const struct {
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
  } cases[] = {{u"*.txt", u"a.txt", true}, {u"*.txt", u"a.TXT", false}, {u"a?c", u"abc", true}, {u"a?c", u"ac", false},
               {u"*", u"", true},          {u"a*b*c", u"aXbYbZc", true}, {u"a*c", u"ab", false}, {nullptr, u"a", false}};
  for (const auto& c : cases) EXPECT_EQ(JexpatternMatches(c.pattern, c.text), c.matches) << (c.pattern ? "" : "null");
}

// Copies each token into a string, so the list does not rely on a returned pointer staying valid
// after the next call.
std::vector<std::string> tokens(const char* text, const char* delimiters, uint32_t flags) {
  JexStringTokenizerT<char> tokenizer(text, delimiters, flags);
  std::vector<std::string> out;
  while (const char* token = tokenizer.getNextToken()) out.push_back(token);
  return out;
}

TEST(JexStringUtilsTest, Tokenizer) {
  typedef std::vector<std::string> V;
  // Neighbouring delimiters give no empty token. When delimiters are returned, each one is a token
  // of its own, so the two dots appear twice.
  EXPECT_EQ(tokens("a.b..c", ".", 0), (V{"a", "b", "c"}));
  EXPECT_EQ(tokens("a.b..c", ".", JexTokenizerReturnDelimiters), (V{"a", ".", "b", ".", ".", "c"}));
  EXPECT_EQ(tokens("x \"y z\"", " ", JexTokenizerDoubleQuotes), (V{"x", "y z"}));
  EXPECT_EQ(tokens("x \"y z\"", " ", JexTokenizerDoubleQuotes | JexTokenizerKeepQuotes), (V{"x", "\"y z\""}));
  // An empty pair of quotes does count as a token, unlike the empty space between two delimiters.
  EXPECT_EQ(tokens("\"\"", " ", JexTokenizerDoubleQuotes), (V{""}));
  
  // Quotes inside a token protect the space and stay in the result.
  EXPECT_EQ(tokens("k=\"v w\"x", " ", JexTokenizerDoubleQuotes | JexTokenizerQuotesInToken), (V{"k=\"v w\"x"}));
  // Outside quotes the backslash is an ordinary character and stays. The quote ends the token
  // without opening a quoted run, so "b" and "c" are separate.
  EXPECT_EQ(tokens("a\\\"b c", " ", JexTokenizerDoubleQuotes | JexTokenizerBackslashEscapes), (V{"a\\", "b", "c"}));
  // A quote that is never closed runs to the end of the text.
  EXPECT_EQ(tokens("\"open text", " ", JexTokenizerDoubleQuotes), (V{"open text"}));
  EXPECT_EQ(tokens(nullptr, ".", 0), V{});

  JexStringTokenizerT<char16_t> wide(u"p,q", u",", 0);
  EXPECT_EQ(wide.getTokenCount(), 2);
  wide.rewind();
  EXPECT_EQ(std::u16string(wide.peekToken()), u"p");
  wide.getNextToken();
  wide.getNextToken();
  EXPECT_EQ(wide.getNextToken(), nullptr);
  EXPECT_FALSE(wide.hasMoreTokens());
  // rewind goes back by one token and not to the start: with p and q taken, the next token is q
  // again.
  wide.rewind();
  EXPECT_EQ(std::u16string(wide.getNextToken()), u"q");
  // tokenize adds to the tokens already there, so the count is 2 + 1 = 3.
  wide.tokenize(u"r", u",", 0);
  EXPECT_EQ(wide.getTokenCount(), 3);
}

TEST(JexStringUtilsTest, HostPatterns) {
  JexObjectList patterns;
  patterns.add(JexString(u"*.b.c"));
  // A leading "*." also matches the bare domain, and a pattern without a port accepts any port. A
  // fixed port, as in the third list, must be equal.
  EXPECT_TRUE(JexhostPatternListMatches(patterns, JexString(u"b.c"), 80));
  EXPECT_TRUE(JexhostPatternListMatches(patterns, JexString(u"x.b.c"), 443));
  JexObjectList withPort;
  withPort.add(JexString(u"a.b.c:*"));
  EXPECT_TRUE(JexhostPatternListMatches(withPort, JexString(u"a.b.c"), 443));
  JexObjectList fixed;
  fixed.add(JexString(u"a.b.c:80"));
  EXPECT_FALSE(JexhostPatternListMatches(fixed, JexString(u"a.b.c"), 443));
  EXPECT_FALSE(JexhostPatternListMatches(JexObjectList(), JexString(u"a"), 1));
}

TEST(JexStringUtilsTest, EmailAddresses) {
  const struct {
    const char* address;
    const char* name;
    const char* email;
  } cases[] = {
      {"Anna Svensson <anna@example.org>", "Anna Svensson", "anna@example.org"},
      {"anna@example.org (work)", "", "anna@example.org"},
      {"\"Svensson, Anna\" (home) <anna@example.org>  ", "Svensson, Anna", "anna@example.org"},
      {"\"a<b\" <x\\>y@example.org>", "a<b", "x\\>y@example.org"},
  };
  for (const auto& c : cases) {
    // The function is given no buffer sizes, so the caller must provide enough room; 128 is more
    // than any address here needs.
    char name[128], email[128];
    // Text in parentheses is skipped and not used as the name. Quotes protect a comma or '<' in
    // the name, and an escaped '>' does not end the address but keeps its backslash.
    JexsplitEmailAddress(c.address, name, email);
    EXPECT_STREQ(name, c.name) << c.address;
    EXPECT_STREQ(email, c.email) << c.address;
  }
}

TEST(JexStringUtilsTest, LineEnds) {
  JexWideString out;
  // CR LF and LF CR each count as one line end, as do a lone CR and a lone LF, so four breaks stay
  // four.
  EXPECT_EQ(JexconvertStringLineFeeds(u"a\r\nb\n\rc\rd\ne", CRLF, &out), JEX_S_OK);
  EXPECT_EQ(std::u16string(out.c_str()), u"a\r\nb\r\nc\r\nd\r\ne");
  // Six letters and two breaks of two characters each make 10; the terminator is not counted.
  EXPECT_EQ(JexgetCharacterCountWithNormalizedLineFeeds(u"one\ntwo\n", CRLF), 10u);
  EXPECT_EQ(JexconvertStringLineFeeds(static_cast<const char16_t*>(nullptr), LF, &out), JEX_E_INVALID_PARAMETER);
  char16_t* array = nullptr;
  EXPECT_EQ(JexconvertStringLineFeeds("x\r\ny\xc3\xa9", 1, LF, &array), JEX_S_OK);
  EXPECT_EQ(std::u16string(array), u"x\ny\u00e9");
  delete[] array;
  EXPECT_EQ(JexconvertStringLineFeeds("x", 99, LF, &out), JEX_E_UNSUPPORTED_LANGUAGE_ENCODING);
  EXPECT_EQ(JexgetCharacterCountWithNormalizedLineFeeds("a\nb", 1, LFCR), 4u);
}

TEST(JexStringUtilsTest, PlaceholdersUrlsAndFileNames) {
  JexString text(u"{0} and {1}, {1}; {2}");
  // {0} becomes A, the null argument leaves both {1} in place, and {2} becomes the text "{0}",
  // which is not expanded again.
  JexreplaceStringPlaceholders(text, u"A", nullptr, u"{0}");
  EXPECT_EQ(std::u16string(text.c_str()), u"A and {1}, {1}; {0}");
  char* url = JexmakeURLCompatible(u"a b&c/\u00e9~\x01");
  // The accented letter is escaped as its two UTF-8 bytes, with hex digits in lower case.
  EXPECT_STREQ(url, "a%20b%26c%2f%c3%a9%7e\x01");
  delete[] url;
  JexString name(u"a\\b/c:d*e?f\"g<h>i|j");
  JexString shared(name);
  JexmakeLegalFileName(shared);
  // The edit goes through shared but shows in name, because both use one text. Each of the nine
  // characters is replaced by one digit, so the length does not change.
  EXPECT_EQ(std::u16string(name.c_str()), u"a1b2c3d4e5f6g7h8i9j");
}

}  // namespace
