// Hexadecimal conversion, wildcard matching and the tokenizer's quoting,
// escape and delimiter rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexStringTokenizerT.h"
#include "JexStringUtils.h"

namespace {

TEST(JexStringUtilsTest, Hexadecimal) {
  const uint8_t bytes[] = {0x0A, 0xFF};
  const struct {
    int32_t size;
    const char* expected;
  } cases[] = {{5, "0AFF"}, {4, "0AF"}, {1, ""}};
  for (const auto& c : cases) {
    char out[8] = "xxxxxxx";
    JexBinaryToHex(bytes, 2, out, c.size);
    EXPECT_STREQ(out, c.expected);
  }
  char16_t wide[5];
  JexBinaryToHex(bytes, 2, wide, 5);
  EXPECT_EQ(std::u16string(wide), u"0AFF");
  uint8_t out[4] = {};
  JexHexToBinary("0aFf3", out, 4);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 0);
  JexHexToBinary(u"1234", out, 1);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0xFF);
}

TEST(JexStringUtilsTest, PatternMatching) {
  const struct {
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
  } cases[] = {{u"*.txt", u"a.txt", true}, {u"*.txt", u"a.TXT", false}, {u"a?c", u"abc", true}, {u"a?c", u"ac", false},
               {u"*", u"", true},          {u"a*b*c", u"aXbYbZc", true}, {u"a*c", u"ab", false}, {nullptr, u"a", false}};
  for (const auto& c : cases) EXPECT_EQ(JexpatternMatches(c.pattern, c.text), c.matches) << (c.pattern ? "" : "null");
}

std::vector<std::string> tokens(const char* text, const char* delimiters, uint32_t flags) {
  JexStringTokenizerT<char> tokenizer(text, delimiters, flags);
  std::vector<std::string> out;
  while (const char* token = tokenizer.getNextToken()) out.push_back(token);
  return out;
}

TEST(JexStringUtilsTest, Tokenizer) {
  typedef std::vector<std::string> V;
  EXPECT_EQ(tokens("a.b..c", ".", 0), (V{"a", "b", "c"}));
  EXPECT_EQ(tokens("a.b..c", ".", JexTokenizerReturnDelimiters), (V{"a", ".", "b", ".", ".", "c"}));
  EXPECT_EQ(tokens("x \"y z\"", " ", JexTokenizerDoubleQuotes), (V{"x", "y z"}));
  EXPECT_EQ(tokens("x \"y z\"", " ", JexTokenizerDoubleQuotes | JexTokenizerKeepQuotes), (V{"x", "\"y z\""}));
  EXPECT_EQ(tokens("\"\"", " ", JexTokenizerDoubleQuotes), (V{""}));
  
  EXPECT_EQ(tokens("k=\"v w\"x", " ", JexTokenizerDoubleQuotes | JexTokenizerQuotesInToken), (V{"k=\"v w\"x"}));
  EXPECT_EQ(tokens("a\\\"b c", " ", JexTokenizerDoubleQuotes | JexTokenizerBackslashEscapes), (V{"a\\", "b", "c"}));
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
  wide.rewind();
  EXPECT_EQ(std::u16string(wide.getNextToken()), u"q");
  wide.tokenize(u"r", u",", 0);
  EXPECT_EQ(wide.getTokenCount(), 3);
}

}  // namespace
