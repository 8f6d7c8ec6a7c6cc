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
