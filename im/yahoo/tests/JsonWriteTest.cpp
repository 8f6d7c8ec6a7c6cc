// The JSON library's output: quote and the writer, each body read back by
// python3's json module.

#include <gtest/gtest.h>

#include "JsonOracle.h"
#include "json/IMStringUtil.h"
#include "json/JSONObject.h"
#include "json/JSONWriter.h"

namespace {

// Code units are appended one at a time, so a zero inside the text reaches quote instead of ending
// it. The string quote returns is the caller's to delete.
std::string Quote(const std::u16string& text)
{
    IMString source;
    for (char16_t c : text) source.Append(static_cast<mchar>(c));
    IMString* quoted = JSONObject::quote(&source);
    std::string out = quoted->ToUtf8();
    delete quoted;
    return out;
}

}  // namespace

TEST(JsonWrite, Quote)
{
    struct Case {
        std::u16string text;
        std::string quoted;
    } cases[] = {
        {u"a\"b\\c</d", R"("a\"b\\c<\/d")"},
        {u"\x01", R"("\u0001")"},
        {std::u16string(u"\x1f\x00", 2), R"("\u001F\u0000")"},
        {u"", R"("")"},
        {u"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {u"a/b", R"("a/b")"},
        {u"caf\u00e9 \u4e2d", "\"caf\xc3\xa9 \xe4\xb8\xad\""},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        EXPECT_EQ(Quote(c.text), c.quoted);
        texts.push_back(Quote(c.text));
    }
    for (const std::string& line : yahootest::PythonCanonical(texts)) EXPECT_NE(line, "ERROR");
    // A null source still yields a new string, which has to be deleted too.
    IMString* none = JSONObject::quote(nullptr);
    EXPECT_EQ(none->ToUtf8(), "\"\"");
    delete none;
}

TEST(JsonWrite, WriterBodiesReadByPython)
{
    std::vector<std::string> bodies;
    {
        StringWriter out;
        JSONWriter w(out);
        // An accepted call returns the writer for the next link and a refused one returns nullptr,
        // so chain calls only where the order is known to be valid.
        w.Object()->Key("a")->Value(IMString("x"))->Key("b")->Object()->Key("c")->Value(1)->endObject()->endObject();
        EXPECT_EQ(out.toString().ToUtf8(), R"({"a":"x","b":{"c":1}})");
        bodies.push_back(out.toString().ToUtf8());
    }
    {
        StringWriter out;
        JSONWriter w(out);
        w.array()->Value(IMString("x"))->Value(IMString("y"))->array()->Value(true)->endArray()->Object()->endObject()->endArray();
        EXPECT_EQ(out.toString().ToUtf8(), R"(["x","y",[true],{}])");
        bodies.push_back(out.toString().ToUtf8());
    }
    {
        StringWriter out;
        JSONWriter w(out);
        // This body is compared in the form Python gives back, where the keys are sorted: written
        // message, n, l, f, it is read as f, l, message, n.
        w.Object()->Key("message")->Value(IMString("say \"hi\" </b>\n"))->Key("n")->Value(-7L)->Key("l")->array()->endArray()
            ->Key("f")->Value(false)->endObject();
        bodies.push_back(out.toString().ToUtf8());
    }
    std::vector<std::string> canonical = yahootest::PythonCanonical(bodies);
    ASSERT_EQ(canonical.size(), 3u);
    EXPECT_EQ(canonical[0], R"({"a":"x","b":{"c":1}})");
    EXPECT_EQ(canonical[1], R"(["x","y",[true],{}])");
    EXPECT_EQ(canonical[2], R"({"f":false,"l":[],"message":"say \"hi\" </b>\n","n":-7})");
}

TEST(JsonWrite, WriterRefusesCallsOutOfOrder)
{
    StringWriter out;
    JSONWriter w(out);
    EXPECT_EQ(w.Value(IMString("x")), nullptr);
    EXPECT_EQ(w.Key("a"), nullptr);
    EXPECT_EQ(w.endObject(), nullptr);
    ASSERT_NE(w.Object(), nullptr);
    EXPECT_EQ(w.Value(1), nullptr) << "a key comes first";
    // The refused empty key does not count as the key, so "a" is still accepted below.
    EXPECT_EQ(w.Key(""), nullptr);
    EXPECT_EQ(w.endArray(), nullptr);
    ASSERT_NE(w.Key("a"), nullptr);
    EXPECT_EQ(w.Key("b"), nullptr) << "a value comes first";
    ASSERT_NE(w.Value(IMString("")), nullptr);
    ASSERT_NE(w.endObject(), nullptr);
    // Closing the outermost object finishes the writer: after it no second object can be opened.
    EXPECT_EQ(w.mode(), 'd');
    EXPECT_EQ(w.endObject(), nullptr);
    EXPECT_EQ(w.Object(), nullptr);
    EXPECT_EQ(out.toString().ToUtf8(), R"({"a":""})");
}

TEST(JsonWrite, NestingPastTwentyLevelsKeepsBrackets)
{
    StringWriter out;
    JSONWriter w(out);
    for (int i = 0; i < 22; ++i) ASSERT_NE(w.array(), nullptr);
    EXPECT_EQ(out.toString().ToUtf8(), std::string(22, '['));
}

TEST(JsonWrite, HexDigits)
{
    // Zero and -1 both give empty text. The other numbers come out in uppercase without leading
    // zeros.
    struct Case {
        int n;
        const char* hex;
    } cases[] = {{0, ""}, {1, "1"}, {255, "FF"}, {0x1234ABCD, "1234ABCD"}, {0x7FFFFFFF, "7FFFFFFF"}, {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(IMStringUtil::IntergetToHexString(c.n).ToUtf8(), c.hex) << c.n;
}

TEST(JsonWrite, StringWriterParts)
{
    StringWriter out;
    out.write('a');
    // The numbers are a start and a count: 1 and 2 take "cd" from "bcd", where an end index would
    // give "c".
    out.write(IMString("bcd"), 1, 2);
    out.write("xyz\xe9", 1, 3);
    EXPECT_EQ(out.toString().ToUtf8(), "acdyz\xc3\xa9");
}
