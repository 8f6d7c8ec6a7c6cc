#include <gtest/gtest.h>

#include "util/CMirelSecretMask.h"

TEST(SecretMaskTest, SecretNames)
{
    for (const char* name : {"password", "Password", "cardPassword", "cashPW", "cvc", "authNID", "authPIN",
                             "cardNumber", "cardNum", "ssn", "newPassword", "rePassword"})
        EXPECT_TRUE(CMirelSecretMask::IsSecretName(std::string(name))) << name;
    for (const char* name : {"productID", "cardType", "cardCompany", "name", "loginID", ""})
        EXPECT_FALSE(CMirelSecretMask::IsSecretName(std::string(name))) << name;
    EXPECT_TRUE(CMirelSecretMask::IsSecretName(MIString("cashPW")));
    MIString masked = CMirelSecretMask::MaskValue(MIString("cvc"), MIString("123"));
    EXPECT_TRUE(masked.Equals(MIString("****"), true));
    EXPECT_TRUE(CMirelSecretMask::MaskValue(MIString("title"), MIString("x")).Equals(MIString("x"), true));
}

TEST(SecretMaskTest, DocumentsKeepEverythingButSecretValues)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<list><value name=\"password\">p@ss</value><value name=\"title\">Game</value></list>",
         "<list><value name=\"password\">****</value><value name=\"title\">Game</value></list>"},
        {"<value name='cardNumber'>4111111111111111</value>", "<value name='cardNumber'>****</value>"},
        {"<response cvc=\"123\" id=\"5\"/>", "<response cvc=\"****\" id=\"5\"/>"},
        {"<cashPW>9999</cashPW><x>1</x>", "<cashPW>****</cashPW><x>1</x>"},
        {"<value name=\"authNID\"><![CDATA[800101-1234567]]></value>", "<value name=\"authNID\">****</value>"},
        {"<value name=\"password\"></value>", "<value name=\"password\"></value>"},
        {"<value name=\"password\"/>after", "<value name=\"password\"/>after"},
        {"<?xml version=\"1.0\"?>\r\n<a>text</a>", "<?xml version=\"1.0\"?>\r\n<a>text</a>"},
        {"<value name=\"password\">cut off", "<value name=\"password\">****"},
        {"<value name=\"pass", "<value name=\"pass"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CMirelSecretMask::MaskXmlText(c.in), c.out) << c.in;
}
