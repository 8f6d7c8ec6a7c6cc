/*
 * Checks how text is cut into tokens at a set of delimiter characters. Tokens drains a tokenizer
 * into a vector for whole-list comparisons, and a second test steps through one by hand to follow
 * the remaining count and the behaviour past the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qel/Base/Utility/StringTokenizer.h"

using Qel::Base::String;
using Qel::Base::Utility::StringTokenizer;

namespace {

std::vector<std::string> Tokens(const char* text, const char* delimiters) {
    // Braces are needed: with parentheses this line would declare a function taking two String
    // parameters.
    StringTokenizer tokenizer{String(text), String(delimiters)};
    std::vector<std::string> tokens;
    String token;
    while (tokenizer.HasMoreTokens()) {
        EXPECT_EQ(tokenizer.GetNextToken(token), E_SUCCESS);
        tokens.push_back(token.ToUtf8());
    }
    return tokens;
}

using List = std::vector<std::string>;

TEST(StringTokenizer, SplitsWithoutDelimitersOrEmptyTokens) {
    // The parentheses around List keep the macro from splitting its argument at the commas inside
    // the braces.
    EXPECT_EQ(Tokens("a;b;c", ";"), (List{"a", "b", "c"}));
    EXPECT_EQ(Tokens(";;a;;;b;", ";"), (List{"a", "b"}));
    EXPECT_EQ(Tokens("k=v&x=&=y", "&="), (List{"k", "v", "x", "y"}));
    EXPECT_EQ(Tokens("one\ttwo\r\nthree\f", "\t\r\n\f"), (List{"one", "two", "three"}));
    EXPECT_EQ(Tokens("", ";"), List{});
    EXPECT_EQ(Tokens(";;;", ";"), List{});
    EXPECT_EQ(Tokens("whole", ""), List{"whole"});
    EXPECT_EQ(Tokens("caf\xC3\xA9@x", "@"), (List{"caf\xC3\xA9", "x"}));
}

TEST(StringTokenizer, CountsRemainingTokensAndStopsAtTheEnd) {
    StringTokenizer tokenizer(String(u",a,,b,c,"), String(u","));
    EXPECT_EQ(tokenizer.GetTokenCount(), 3);
    String token(u"keep");
    tokenizer.GetNextToken(token);
    EXPECT_EQ(token.ToUtf8(), "a");
    EXPECT_EQ(tokenizer.GetTokenCount(), 2);
    tokenizer.GetNextToken(token);
    tokenizer.GetNextToken(token);
    EXPECT_EQ(token.ToUtf8(), "c");
    EXPECT_FALSE(tokenizer.HasMoreTokens());
    EXPECT_EQ(tokenizer.GetTokenCount(), 0);
    // Reading past the end fails and leaves the last token in place.
    EXPECT_EQ(tokenizer.GetNextToken(token), E_OUT_OF_RANGE);
    EXPECT_EQ(token.ToUtf8(), "c");
    StringTokenizer spaces(String(u"  default   white space "));
    EXPECT_EQ(spaces.GetTokenCount(), 3);
}

}  // namespace
