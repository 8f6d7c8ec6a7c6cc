#include "util/MirelViewUtil.h"

#include <gtest/gtest.h>

using Qel::Base::String;

TEST(MirelViewUtilTest, EscapeForXmlNode) {
    struct Case { const char* text; const char* escaped; };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a&b", "a&amp;b"},
        {"<\"quoted\">", "&lt;&quot;quoted&quot;&gt;"},
        {"&lt;", "&amp;lt;"},
        {"it's", "it's"},
        {"&&<<>>", "&amp;&amp;&lt;&lt;&gt;&gt;"},
    };
    for (const Case& c : cases) {
        String text(c.text);
        MirelViewUtil::EscapeForXmlNode(text);
        EXPECT_EQ(text, String(c.escaped)) << c.text;
    }
}
