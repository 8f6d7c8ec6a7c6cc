/*
 * Checks the value rules for catalogue records with no emulator: how one sent image address
 * becomes three sizes, how price and number text is read, and what a new record holds.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueRecords.h"

using Qel::Base::String;

TEST(CatalogueRecordsTest, ImageRules) {
    // The exact flag changes the small address only: 123_50.jpg stays as sent when it is true and
    // becomes 123_100.jpg when it is false.
    struct Case { const char* sent; bool exact; const char* small; const char* middle; const char* large; } cases[] = {
        {"http://i/123_50.jpg", false, "http://i/123_100.jpg", "http://i/123_100.jpg", "http://i/123_350.jpg"},
        {"http://i/123_50.jpg", true, "http://i/123_50.jpg", "http://i/123_100.jpg", "http://i/123_350.jpg"},
        {"http://i/plain.jpg", false, "http://i/plain.jpg", "http://i/plain.jpg", "http://i/plain.jpg"},
        {"", true, "", "", ""},
    };
    for (const Case& c : cases) {
        String s, m, l;
        ApplyImageRule(String(c.sent), c.exact, s, m, l);
        EXPECT_EQ(s.ToUtf8(), c.small) << c.sent;
        EXPECT_EQ(m.ToUtf8(), c.middle) << c.sent;
        EXPECT_EQ(l.ToUtf8(), c.large) << c.sent;
    }
}

TEST(CatalogueRecordsTest, NumbersAndEmptyRecords) {
    EXPECT_FLOAT_EQ(ParsePrice(String("0.79")), 0.79f);
    EXPECT_EQ(ParsePrice(String("")), 0);
    EXPECT_EQ(ParsePrice(String("free")), 0);
    EXPECT_EQ(ParseLeadingNumber(String("215")), 215);
    EXPECT_EQ(ParseLeadingNumber(String("215s")), 215);
    EXPECT_EQ(ParseLeadingNumber(String("n/a")), 0);
    // A number beyond the int range stops at the largest int instead of wrapping.
    EXPECT_EQ(ParseLeadingNumber(String("99999999999")), 2147483647);
    Track t;
    EXPECT_TRUE(t.m_strID.IsEmpty());
    EXPECT_EQ(t.m_fPrice, 0);
    EXPECT_EQ(t.m_nDuration, 0);
    Album a;
    EXPECT_TRUE(a.m_strLargeBitmapID.IsEmpty());
}
