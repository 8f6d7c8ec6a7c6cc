#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qeltest/QelTest.h"
#include "util/UtilXml.h"

using Qel::Base::String;

TEST(UtilXmlTest, LinesAreTabIndentedAndUnescaped) {
    String out("x");
    EXPECT_TRUE(Util::AppendOpenTag(out, 0, String("basket")));
    EXPECT_TRUE(Util::AppendTagData(out, 2, String("id"), String("a<b")));
    EXPECT_TRUE(Util::AppendTagData(out, 1, String("empty"), String()));
    EXPECT_TRUE(Util::AppendCloseTag(out, 0, String("basket")));
    EXPECT_EQ(out.ToUtf8(), "x<basket>\n\t\t<id>a<b</id>\n\t<empty></empty>\n</basket>\n");
}

TEST(UtilXmlTest, Base64Vectors) {
    struct Case { std::string in; const char* out; } cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"\xFF\xFF\xFF", "____"}, {"\xFB\xEF", "++8="},
    };
    for (const Case& c : cases) {
        char buffer[64];
        int n = Util::base64_encode(buffer, sizeof buffer, reinterpret_cast<const unsigned char*>(c.in.data()),
                                    static_cast<int>(c.in.size()));
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.out)));
        EXPECT_STREQ(buffer, c.out);
    }
}

TEST(UtilXmlTest, Base64CapacityAndOracle) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    const unsigned char three[] = {1, 2, 3};
    EXPECT_EQ(Util::base64_encode(buffer, 8, three, 3), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(Util::base64_encode(buffer, 9, three, 3), 4);
    EXPECT_EQ(Util::base64_encode(buffer, 4, three, 0), 0);
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(Util::base64_encode(buffer, 5, three, 0), 0);
    EXPECT_EQ(buffer[0], '\0');

    // 32 bytes, as the cache names them: 44 symbols ending in "=", python's base64 with "_" for "/".
    unsigned char key[32];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(i * 37 + 200);
    ASSERT_EQ(Util::base64_encode(buffer, 64, key, 32), 44);
    std::string oracle = qeltest::RunShell(
        "/usr/bin/python3 -c \"import base64;print(base64.b64encode(bytes((i*37+200)%256 for i in range(32)))"
        ".decode().replace('/','_'))\"");
    EXPECT_EQ(std::string(buffer), oracle);
}

// Bytes the parser would run past the end with (a cut or malformed UTF-8
// sequence) or stop early at (a zero byte) are refused before it sees them.
TEST(UtilXmlTest, ParseXmlTakesOnlyTextTheParserCanReadSafely) {
    struct Case {
        std::string text;
        bool taken;
    } cases[] = {
        {"<a>plain</a>", true},
        {"<a>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5</a>", true},
        {"<a>cut \xC3</a>", false},
        {"<a>cut at the end</a>\xE2\x82", false},
        {"<a>stray \x80</a>", false},
        {"<a>overlong \xC0\xAF</a>", false},
        {"<a>surrogate \xED\xA0\x80</a>", false},
        {"<a>beyond \xF4\x90\x80\x80</a>", false},
        {"<a>\xFF</a>", false},
        {std::string("<a>zero\0byte</a>", 16), false},
        {"<\xFF>\xAB\xDA\xDA\xDA\xDA\xFF\xFF\xDA\xDA<\xFF>\xAB\xDA", false},   // found by the play-list fuzzer
        {"<a>not whole", true},   // taken; the document tells the error
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(Util::ParseXml(document, c.text, TIXML_ENCODING_UTF8), c.taken) << c.text;
        if (!c.taken) EXPECT_EQ(document.RootElement(), nullptr) << c.text;
    }
    TiXmlDocument cut;
    ASSERT_TRUE(Util::ParseXml(cut, "<a>not whole"));
    EXPECT_TRUE(cut.Error());
}

// A long text is passed over in blocks of plain ASCII: a bad or a good
// sequence is found wherever it falls in a block, and at the very end.
TEST(UtilXmlTest, ParseXmlReadsEverySequenceWhereverItFallsInALongText) {
    struct Case {
        std::string sequence;
        bool taken;
    } cases[] = {
        {"\xC3\xA9", true},         {"\xE2\x82\xAC", true},     {"\xF0\x9F\x8E\xB5", true},
        {"\xC3", false},            {"\x80", false},            {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},    {"\xF4\x90\x80\x80", false}, {"\xFF", false},
        {std::string(1, '\0'), false},
    };
    for (const Case& c : cases) {
        for (int before = 0; before < 17; ++before) {
            const std::string text = "<a>" + std::string(before, 'x') + c.sequence + std::string(19, 'y') + "</a>";
            TiXmlDocument document;
            EXPECT_EQ(Util::ParseXml(document, text, TIXML_ENCODING_UTF8), c.taken) << before << " " << text;
        }
        const std::string last = "<a>" + std::string(21, 'x') + "</a>" + c.sequence;
        TiXmlDocument document;
        EXPECT_EQ(Util::ParseXml(document, last, TIXML_ENCODING_UTF8), c.taken) << last;
    }
}
