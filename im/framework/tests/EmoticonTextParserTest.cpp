/*
 * Feeds short texts to EmoticonTextParser and compares the resulting segments, flattened into one
 * string by Show, with the expected split.
 */
#include <gtest/gtest.h>

#include "emoticon/EmoticonTextParser.h"

using Qel::Base::String;

namespace {
std::string Show(const std::vector<EmoticonSegment>& segments)
{
    std::string out;
    // A negative emoticon marks plain text; otherwise the number is the code's place in the table.
    for (const EmoticonSegment& s : segments)
        out += s.emoticon < 0 ? "[" + s.text.ToUtf8() + "]" : "<" + std::to_string(s.emoticon) + ">";
    return out;
}
}  // namespace

TEST(EmoticonTextParser, LongestCodeWinsAndPlainTextStays)
{
    IMArrayList table;
    table.Construct(60);
    EmotIconImage none;
    // The order gives the expected numbers: ":)):(" is <1><2>, where taking ":)" first would leave
    // a stray bracket.
    for (const char* code : {":)", ":))", ":("}) {
        String key(code);
        table.Add(key, none);
    }
    EmoticonTextParser parser(table);
    struct Case { const char* text; const char* shown; };
    const Case cases[] = {{"hi :) there", "[hi ]<0>[ there]"}, {":)):(", "<1><2>"}, {"plain", "[plain]"},
                          {"", ""}, {":", "[:]"}};
    for (const Case& c : cases) EXPECT_EQ(c.shown, Show(parser.Parse(String(c.text)))) << c.text;

    IMArrayList empty;   // the Yahoo and Google Talk tables
    EXPECT_EQ("[a :) b]", Show(EmoticonTextParser(empty).Parse(String("a :) b"))));
}
