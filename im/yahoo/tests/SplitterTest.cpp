// The contact-list splitter over bodies handed in pieces, as a connection
// hands them in.

#include <gtest/gtest.h>

#include "json/JSONObject.h"
#include "json/JsonContactListParser.h"

namespace {

struct Source {
    std::string body;
    size_t at = 0;
    size_t failAt = std::string::npos;
    int reads = 0;
    JsonContactListParser::ByteReader Reader()
    {
        // The reader holds a pointer to this Source, so the Source must outlive the parser and
        // must not be moved while it reads.
        return [this](unsigned long* r) {
            ++reads;
            *r = 0;
            // A failing read leaves the position alone, so reading again fails with the same code.
            // The plain end of the body also returns -1, but with the result at 0, which is how
            // the two are told apart.
            if (at == failAt) {
                *r = 0xA0000516;
                return -1;
            }
            if (at >= body.size()) return -1;
            // Without the cast to unsigned char a byte such as 0xC3 could come out negative, and
            // 0xFF could pass for the -1 that means the end.
            return static_cast<int>(static_cast<unsigned char>(body[at++]));
        };
    }
};

struct Split {
    std::vector<std::string> objects;
    unsigned long lastResult = 0;
    bool listEnd = false;
};

Split SplitAll(Source& source)
{
    JsonContactListParser parser(source.Reader());
    Split out;
    for (;;) {
        // Preset to a value no test expects, so a parser that left the result unwritten would be
        // noticed.
        unsigned long r = 0x12345;
        IMString* text = parser.getNextContact(&r);
        out.lastResult = r;
        // The result is stored before this check, so lastResult belongs to the call that returned
        // no object. Objects given earlier are kept even when the list then ends in an error.
        if (text == nullptr) break;
        out.objects.push_back(text->ToUtf8());
        delete text;
    }
    out.listEnd = parser.ReachedListEnd();
    return out;
}

}  // namespace

TEST(Splitter, Cases)
{
    // The result is 0 once the closing bracket is reached and 0x80000000 when the body runs out
    // before it. The comma between objects is dropped but a space after it stays, as in "
    // {"y":2}". The 300-character object before short ones checks that nothing of a longer object
    // is left in a later one.
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> objects;
        unsigned long lastResult;
    } cases[] = {
        {"two objects with text around", R"({"contacts":[{"contact":{"id":"a"}},{"contact":{"id":"b"}}],"total":2})",
         {R"({"contact":{"id":"a"}})", R"({"contact":{"id":"b"}})"}, 0},
        {"first byte is the bracket", R"([{"x":1}, {"y":2}])", {R"({"x":1})", R"( {"y":2})"}, 0},
        {"braces inside strings", R"([{"name":"a}b{"},{"n":"q\"}"}])", {R"({"name":"a}b{"})", R"({"n":"q\"}"})"}, 0},
        {"escaped backslash before a quote", R"([{"n":"a\\"},{"m":1}])", {R"({"n":"a\\"})", R"({"m":1})"}, 0},
        {"empty list", "[]", {}, 0},
        {"no bracket", R"({"error":"x"})", {}, 0x80000000},
        {"cut inside an object", R"([{"a":1},{"b":)", {R"({"a":1})"}, 0x80000000},
        {"cut between objects", R"([{"a":1},)", {R"({"a":1})"}, 0x80000000},
        {"stray closing brace", R"([{"a":1}},{"b":{"c":2}}])", {R"({"a":1})", R"({"b":{"c":2}})"}, 0},
        {"utf-8 names", "[{\"n\":\"caf\xc3\xa9\"}]", {"{\"n\":\"caf\xc3\xa9\"}"}, 0},
        {"a long object before a short one", "[{\"long\":\"" + std::string(300, 'x') + "\"},{\"s\":1},{}]",
         {"{\"long\":\"" + std::string(300, 'x') + "\"}", R"({"s":1})", "{}"}, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source{c.body};
        Split split = SplitAll(source);
        EXPECT_EQ(split.objects, c.objects);
        EXPECT_EQ(split.lastResult, c.lastResult);
        // A body cut short must not count as a finished list, even when it gave some objects
        // first.
        EXPECT_EQ(split.listEnd, c.lastResult == 0 && c.body.find('[') != std::string::npos);
    }
}

TEST(Splitter, EachObjectParses)
{
    Source source{R"([{"contact":{"id":"alice","name":"A } B"}},{"contact":{"id":"bob"}}])"};
    Split split = SplitAll(source);
    ASSERT_EQ(split.objects.size(), 2u);
    JSONObject first{IMString(split.objects[0].c_str())};
    ASSERT_NE(first.optJSONObject("contact"), nullptr);
    EXPECT_EQ(first.optJSONObject("contact")->optString("name")->ToUtf8(), "A } B");
}

TEST(Splitter, NoBracketEndsWithoutFurtherReads)
{
    Source source{"no list here"};
    JsonContactListParser parser(source.Reader());
    unsigned long r = 0;
    EXPECT_EQ(parser.getNextContact(&r), nullptr);
    // The parser has to remember that it ended: the second call returns null without touching the
    // reader.
    int reads = source.reads;
    EXPECT_EQ(parser.getNextContact(&r), nullptr);
    EXPECT_EQ(source.reads, reads);
}

TEST(Splitter, FailingReadGivesItsCode)
{
    // In this body offset 0 is before the bracket, 3 is inside the first object and 9 is the comma
    // after it, so in the last case one object is given before the failure.
    for (size_t failAt : {size_t(0), size_t(3), size_t(9)}) {
        Source source{R"(x[{"a":1},{"b":2}])"};
        source.failAt = failAt;
        Split split = SplitAll(source);
        // The reader's own code must come through, not the 0x80000000 of a body that merely ends.
        EXPECT_EQ(split.lastResult, 0xA0000516u) << failAt;
        EXPECT_FALSE(split.listEnd);
    }
}

TEST(Splitter, OversizedObjectEndsTheList)
{
    // The second object is eight bytes over the limit: kMaxObjectBytes of x plus the eight around
    // them.
    std::string huge = R"([{"a":1},{"n":")" + std::string(JsonContactListParser::kMaxObjectBytes, 'x') + R"("},{"c":3}])";
    Source source{huge};
    Split split = SplitAll(source);
    EXPECT_EQ(split.objects.size(), 1u);
    EXPECT_EQ(split.lastResult, 0x80000000u);
    // The parser gives up inside the long object instead of skipping to the next, so {"c":3} is
    // never given and part of the body stays unread.
    EXPECT_LT(source.at, huge.size());
}

TEST(Splitter, ObjectsUpToTheLongestAreKept)
{
    const size_t longest = JsonContactListParser::kMaxObjectBytes;
    // {"n":"x...x"}: eight bytes around its text.
    for (size_t size : {size_t(255), size_t(256), size_t(257), longest - 1, longest, longest + 2}) {
        const std::string object = R"({"n":")" + std::string(size - 8, 'x') + R"("})";
        Source source{"[" + object + R"(,{"c":3}])"};
        Split split = SplitAll(source);
        if (size <= longest) {
            // The small object behind it shows that an object of exactly the longest size leaves
            // the parser able to go on.
            EXPECT_EQ(split.objects, (std::vector<std::string>{object, R"({"c":3})"})) << size;
            EXPECT_EQ(split.lastResult, 0u) << size;
        } else {
            EXPECT_TRUE(split.objects.empty()) << size;
            EXPECT_EQ(split.lastResult, 0x80000000u) << size;
        }
    }
}

TEST(Splitter, IsEscaped)
{
    // The literals double each backslash. After "ab", two backslashes pair up and leave the next
    // character unescaped, while with one or three the last is left over and escapes it.
    struct Case {
        std::string text;
        bool escaped;
    } cases[] = {{"", false}, {"a", false}, {"\\", true}, {"ab\\", true}, {"ab\\\\", false},
                 {"ab\\\\\\", true}, {"a\\", false}, {"\\\\", false}, {"\\\\\\", false}};
    for (const Case& c : cases) EXPECT_EQ(JsonContactListParser::isEscaped(c.text), c.escaped) << c.text;
}
