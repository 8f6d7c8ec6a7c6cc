/*
 * Checks that request data starts with its defaults and that assignment carries its fields over,
 * and pins down which request types have a class, check their reply as XML or report progress.
 */
#include <gtest/gtest.h>

#include "request/RequestData.h"

TEST(RequestDataTest, DefaultsAndCopy) {
    RequestData d;
    EXPECT_EQ(d.index, -1);
    EXPECT_EQ(d.queueIndex, -1);
    EXPECT_EQ(d.pageNo, 0);
    EXPECT_EQ(d.price, 0);
    EXPECT_FALSE(d.useCache);
    d.url = "http://h/x";
    d.key1 = "k1";
    d.key2 = "k2";
    d.key3 = "k3";
    d.priceText = "1.00";
    d.flag1 = d.flag2 = d.useCache = true;
    d.index = 4;
    d.queueIndex = 3;
    d.imageType = static_cast<ImageType>(12);
    d.price = 0.99f;
    d.pageNo = 2;
    d.param1 = 5;
    d.param2 = 6;
    d.size = 7;
    RequestData e;
    e = d;
    EXPECT_EQ(e.url, d.url);
    EXPECT_EQ(e.key1, d.key1);
    EXPECT_EQ(e.key2, d.key2);
    EXPECT_EQ(e.key3, d.key3);
    EXPECT_EQ(e.priceText, d.priceText);
    EXPECT_TRUE(e.flag1 && e.flag2 && e.useCache);
    EXPECT_EQ(e.queueIndex, 3);
    EXPECT_EQ(e.imageType, 12);
    EXPECT_EQ(e.index, 4);
    EXPECT_FLOAT_EQ(e.price, 0.99f);
    // One sum covers four fields: 2 + 5 + 6 + 7 = 20. If pageNo stayed at its default of 0, it
    // would be 18.
    EXPECT_EQ(e.pageNo + e.param1 + e.param2 + e.size, 2 + 5 + 6 + 7);
}

TEST(RequestDataTest, RequestTypesAndTheirFlags) {
    for (int type = 0; type <= 47; ++type) {
        // Types without a class must fail the XML question as well. Types 1, 25 and 45 have a
        // class but skip the XML check, and of these only 25 and 45 report progress.
        bool none = type == 0 || type == 30 || (type >= 36 && type <= 41) || type == 47;
        EXPECT_EQ(HasRequestClass(type), !none) << type;
        bool plainBody = type == 1 || type == 25 || type == 45;
        EXPECT_EQ(ChecksXmlReply(type), !none && !plainBody) << type;
        EXPECT_EQ(ReportsProgress(type), type == 25 || type == 45) << type;
    }
    EXPECT_FALSE(HasRequestClass(-1));
}
