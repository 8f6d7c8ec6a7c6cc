// View utilities as tables of cases: escaping, file names, screenshot URLs,
// ages, restricted ages, list splitting, versions, Base64, prices, dates,
// stored settings; text measured on the real font; star, strike-out and
// stretched bitmaps.

#include "util/MirelViewUtil.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "view/MirelResourceRepository.h"

#include "qeltest/QelTest.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Host/DeviceProfile.h"

using Qel::Base::String;

// Runs the view helpers over small tables of inputs and expected outputs. Helpers that work on
// text alone use plain tests, those that read the store's settings use a fixture with a fresh
// configuration, and the drawing helpers are judged by sizes and pixels. Where a helper reports
// through a result and an output argument, the output is preset to a marker such as "kept" or 99
// to show whether a failure touched it. Helpers whose names end in N hand over memory that the
// caller owns.
TEST(MirelViewUtilTest, EscapeForXmlNode)
{
    struct Case { const char* text; const char* escaped; };
    // Text is escaped without looking for entities already in it: "&lt;" becomes "&amp;lt;".
    // Escaping the same text twice therefore changes it twice. The apostrophe is left as it is.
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

TEST(MirelViewUtilTest, FileNamesUrlsAndPaths)
{
    struct Escape { const char* in; const char* out; };
    // Each replaced character becomes one underscore, so the length stays the same: the run ? " <
    // | turns into four underscores, and the > after it is kept.
    for (const Escape& c : {Escape{"a:b", "a_b"}, Escape{"g/u\\i*d?\"<|>", "g_u_i_d____>"}, Escape{"plain", "plain"}}) {
        String name(c.in);
        MirelViewUtil::EscapeForFileName(name);
        EXPECT_EQ(name, String(c.out)) << c.in;
    }
    struct Shot { int index; const char* url; };
    // The index counts from 0 and the number in the address from 1, so index 2 asks for SHOT3.
    for (const Shot& c : {Shot{0, "http://i/x_SHOT1_.png"}, Shot{2, "http://i/x_SHOT3_.png"}, Shot{4, "http://i/x_SHOT5_.png"}})
        EXPECT_EQ(MirelViewUtil::ScreenShotUrlFromTemplate(String("http://i/x_SHOT1_.png"), c.index), String(c.url));

    struct Path { const char* path; result r; const char* name; };
    // The name is what follows the last slash. A path ending in a slash succeeds with an empty
    // name, while an empty path and one without a slash fail with different codes and leave the
    // output alone.
    for (const Path& c : {Path{"/Home/Img/icon.png", E_SUCCESS, "icon.png"}, Path{"http://h/a/", E_SUCCESS, ""},
                          Path{"", E_FAILURE, "kept"}, Path{"noslash", E_OBJ_NOT_FOUND, "kept"}}) {
        String name("kept");
        EXPECT_EQ(MirelViewUtil::GetFileNameFromPath(String(c.path), name), c.r) << c.path;
        EXPECT_EQ(name, String(c.name)) << c.path;
    }
}

TEST(MirelViewUtilTest, AgesAndRestrictedAges)
{
    struct Group { int age; int group; };
    // Groups are decades with 9 as the last: 89 gives 8, while 90 and 150 both give 9. A negative
    // age gives -1.
    for (const Group& c : {Group{-1, -1}, Group{0, 0}, Group{9, 0}, Group{10, 1}, Group{89, 8}, Group{90, 9}, Group{150, 9}})
        EXPECT_EQ(MirelViewUtil::GetAgeGroup(c.age), c.group) << c.age;
    struct Birthday { const char* text; int y, m, d; int group; };
    // The numbers stand for today's date. Someone born on 15 June 1990 is 19 on 14 June 2010,
    // group 1, and 20 a day later, group 2. The July and May rows show that the month decides
    // before the day: 1 July is past the birthday although 1 is less than 15, and 30 May is before
    // it. A text that is not eight digits gives -1.
    for (const Birthday& c : {Birthday{"19900615", 2010, 6, 14, 1}, Birthday{"19900615", 2010, 6, 15, 2},
                              Birthday{"1990061", 2010, 6, 15, -1}, Birthday{"", 2010, 1, 1, -1},
                              Birthday{"19900615", 2010, 7, 1, 2}, Birthday{"19900615", 2010, 5, 30, 1}})
        EXPECT_EQ(MirelViewUtil::AgeGroupFromBirthday(String(c.text), c.y, c.m, c.d), c.group) << c.text << " " << c.m;
    struct Restricted { const char* text; int value; };
    // An empty text means no restriction, 0, and differs from a text without a number, -1. A plus
    // after the number is ignored.
    for (const Restricted& c : {Restricted{"18+", 18}, Restricted{"18", 18}, Restricted{"", 0}, Restricted{"All", -1},
                                Restricted{"12+", 12}})
        EXPECT_EQ(MirelViewUtil::ParseProductDetailRestrictedAgeToInt(String(c.text)), c.value) << c.text;
}

TEST(MirelViewUtilTest, VersionsCompareForAnyText)
{
    struct Case { const char* a; const char* b; result r; int comparison; };
    // Parts are compared as numbers, so 1.10 is newer than 1.9. When the shared parts are equal,
    // the version with more parts is newer, so 1.2 against 1.2.0 gives -1.
    const Case cases[] = {
        {"1.10", "1.9", E_SUCCESS, 1},
        {"1.2", "1.2.0", E_SUCCESS, -1},
        {"2.0", "2.0", E_SUCCESS, 0},
        {"1.0", "1", E_SUCCESS, 1},
        {"...", "1.0", E_SUCCESS, -1},   // dots only: no parts, older than any version
        {"..", ".", E_SUCCESS, 0},
        {"1.a", "1.0", E_INVALID_ARG, 99},
        {"", "1.0", E_FAILURE, 99},
    };
    for (const Case& c : cases) {
        // 99 is not a possible comparison, so finding it afterwards shows that a failed call wrote
        // nothing.
        int comparison = 99;
        result r = MirelViewUtil::CompareVersionString(String(c.a), String(c.b), comparison);
        // Only success or failure is compared; the exact error codes in the table are not checked.
        EXPECT_EQ(IsFailed(r), IsFailed(c.r)) << c.a << " vs " << c.b;
        EXPECT_EQ(comparison, c.comparison) << c.a << " vs " << c.b;
    }
}

TEST(MirelViewUtilTest, ListSplittingAndIndexOfNot)
{
    // Pieces are added behind what the list already holds: "kept" and four new ones make 5.
    // Semicolon, tab and newline split, and the newline followed by a semicolon gives no empty
    // piece.
    std::vector<String> parts{String("kept")};
    MirelViewUtil::GetPaymentMethodProviderListFromString(String("card;psms\tvoucher\n;prepaid card"), parts);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0], String("kept"));
    EXPECT_EQ(parts[4], String("prepaid card"));   // a blank does not split

    struct Case { const char* text; int start; int index; };
    // Looks from start onwards for the first character other than '0'. In "0a0", start 1 finds the
    // letter at 1 and start 2 finds nothing. That still counts as success, so callers have to test
    // the index for -1.
    for (const Case& c : {Case{"000123", 0, 3}, Case{"0000", 0, -1}, Case{"0a0", 2, -1}, Case{"0a0", 1, 1}}) {
        int index = -1;
        EXPECT_EQ(MirelViewUtil::IndexOfNot(u'0', String(c.text), index, c.start), E_SUCCESS);
        EXPECT_EQ(index, c.index) << c.text;
    }
}

TEST(MirelViewUtilTest, Base64OfBytesAndStrings)
{
    struct Case { const char* bytes; const char* text; };
    for (const Case& c : {Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="}}) {
        int length = 0;
        std::unique_ptr<char[]> encoded(MirelViewUtil::Base64EncodeN(c.bytes, static_cast<int>(std::strlen(c.bytes)), &length));
        ASSERT_NE(encoded, nullptr);
        EXPECT_EQ(std::string(encoded.get(), static_cast<std::size_t>(length)), c.text);
        // The terminating zero is not part of the length: "f" encodes to 4 characters, with the
        // zero at index 4.
        EXPECT_EQ(encoded[length], '\0');
        int capacity = 0;
        std::unique_ptr<char[]> decoded(MirelViewUtil::Base64DecodeN(c.text, static_cast<int>(std::strlen(c.text)), &capacity));
        EXPECT_STREQ(decoded.get(), c.bytes);
        // This is the room for whole groups and not the decoded length: "Zg==" gives (4 + 3) / 4 *
        // 3 = 3, although it holds a single byte.
        EXPECT_EQ(capacity, static_cast<int>((std::strlen(c.text) + 3) / 4 * 3));
    }
    // Empty input and a null pointer both give null, and the length argument may be left out as
    // null.
    EXPECT_EQ(MirelViewUtil::Base64EncodeN("x", 0, nullptr), nullptr);
    EXPECT_EQ(MirelViewUtil::Base64DecodeN(nullptr, 4, nullptr), nullptr);
    // An invalid character only cuts its own group short.
    std::unique_ptr<char[]> cut(MirelViewUtil::Base64DecodeN("Zm!vYmFy", 8, nullptr));
    // In the group "Zm!v" the first two characters still give the 8 bits of "f", and the rest of
    // the group is lost. The next group, "YmFy", decodes in full to "bar".
    EXPECT_EQ(std::string(cut.get()), std::string("f") + "bar");
    // One character: its low byte, then its high byte, one pad character.
    EXPECT_EQ(MirelViewUtil::Base64EncodedString(String("A")), String("QQA="));
    EXPECT_EQ(MirelViewUtil::Base64DecodedString(String("QQA=")), String("A"));
    EXPECT_EQ(MirelViewUtil::Base64EncodedString(String()), String());
}

// The rules that read the settings.
class MirelViewUtilSettingsTest : public qeltest::HostRootTest {
protected:
    // The order matters: the base class prepares the host root, the configuration file is written
    // into it, and only then is the instance asked for, so that it can start from this file. A
    // failed assertion here keeps the test body from running with a null config.
    void SetUp() override
    {
        HostRootTest::SetUp();
        std::ifstream in(std::string(MIREL_UI_RESOURCES) + "/MirelConfig.ini");
        std::stringstream text;
        text << in.rdbuf();
        WriteFile("Res/MirelConfig.ini", text.str());
        ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
        config = CMirelUtil::GetInstance()->Config();
    }
    // The instance goes before the host root it works on. The next test then gets a new one, and
    // settings changed here do not reach it.
    void TearDown() override
    {
        CMirelUtil::RemoveInstance();
        HostRootTest::TearDown();
    }
    // Borrowed from the instance, so it is valid only until TearDown removes that.
    CMirelConfiguration* config = nullptr;
};

TEST_F(MirelViewUtilSettingsTest, PricesFollowTheStoresCurrencyRules)
{
    // The expected prices use a comma between thousands and a point before the fraction, so
    // language and country are fixed.
    Qel::Host::DeviceProfile::Set("settings.Language", "eng");
    Qel::Host::DeviceProfile::Set("settings.Country", "US");
    struct Case { bool division, penny, preceding; const char* currency; const char* price; const char* shown; };
    // Without pennies the fraction is cut and not rounded: 3.99 becomes 3 and -2.5 becomes -2.
    // Division groups the thousands and leaves a given fraction as it is, so 1234.5 becomes
    // 1,234.5 and not 1,234.50.
    const Case cases[] = {
        {false, false, false, "USD", "3.99", "3USD"},
        {false, true, false, "USD", "3.99", "3.99USD"},
        {true, true, true, "$", "1234.5", "$1,234.5"},
        {true, false, true, "$", "1234.5", "$1,234"},
        {true, true, false, "EUR", "1500", "1,500.00EUR"},   // no '.': fraction 00
        {false, false, true, "$", "-2.5", "$-2"},
    };
    for (const Case& c : cases) {
        // The three rules are set anew for each row, so none carries over from the row before.
        config->SetCurrencyUnitDivision(c.division, false);
        config->SetCurrencyUnitHasPenny(c.penny, false);
        config->SetCurrencyUnitPreceding(c.preceding, false);
        EXPECT_EQ(MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String(c.currency), String(c.price)).ToUtf8(),
                  c.shown) << c.price;
    }
    // Free prices show the free text alone, without the currency.
    for (const char* free : {"0", "0.00", "abc"}) {
        // A text that is no number, such as "abc", is treated like a price of zero.
        String shown = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("USD"), String(free));
        EXPECT_EQ(shown.ToUtf8().find("USD"), std::string::npos) << free;
    }
}

TEST_F(MirelViewUtilSettingsTest, StoresBannersAndNotificationShowSet)
{
    config->SetLastCountryCode(String("IRN"), false);
    EXPECT_TRUE(MirelViewUtil::IsIranStore());
    // The country code is compared with its case: "irn" is not the Iran store.
    config->SetLastCountryCode(String("irn"), false);
    EXPECT_FALSE(MirelViewUtil::IsIranStore());
    config->SetLastCountryCode(String("KOR"), false);
    EXPECT_TRUE(MirelViewUtil::IsKoreanStore());

    // The setting holds parts separated by semicolons; the first two are handed out and the third
    // is ignored.
    config->SetLastBannerTitle(String("one;two;three"), false);
    String first, second;
    EXPECT_TRUE(MirelViewUtil::GetLastPromotionBannerInfo(EPROMOTION_BANNER_TITLE, first, second));
    EXPECT_EQ(first, String("one"));
    EXPECT_EQ(second, String("two"));
    // An empty setting gives false and writes nothing, so one variable can stand for both outputs
    // below.
    config->SetLastBannerType(String(""), false);
    String untouched("u");
    EXPECT_FALSE(MirelViewUtil::GetLastPromotionBannerInfo(EPROMOTION_BANNER_TYPE, untouched, untouched));
    EXPECT_EQ(untouched, String("u"));

    EXPECT_TRUE(MirelViewUtil::CheckShowNotiPopup(3, String("any")));   // never set
    // This set holds back a single pair, type 3 with NOTICE-A, whatever the case of the id.
    // Another id under type 3, or the same id under another type, is still shown.
    config->SetNotificationPopupShowSet(String("1;NOTICE-A|0;0"), false);
    struct Case { int type; const char* id; bool shown; };
    for (const Case& c : {Case{3, "notice-a", false}, Case{3, "NOTICE-B", true}, Case{4, "NOTICE-A", true},
                          Case{1, "NOTICE-A", true}})
        EXPECT_EQ(MirelViewUtil::CheckShowNotiPopup(c.type, String(c.id)), c.shown) << c.type << c.id;
}

TEST_F(MirelViewUtilSettingsTest, DatesUseTheDateFormatter)
{
    // Only the year and the day are looked for, because the order and the month's spelling belong
    // to the formatter.
    String shown = MirelViewUtil::FormattedDateStringFromDateStringInResponse(String("2012;2;29"));
    EXPECT_NE(shown.ToUtf8().find("2012"), std::string::npos) << shown.ToUtf8();
    EXPECT_NE(shown.ToUtf8().find("29"), std::string::npos) << shown.ToUtf8();
    // A text that is not made of year, month and day separated by semicolons gives an empty
    // string.
    EXPECT_EQ(MirelViewUtil::FormattedDateStringFromDateStringInResponse(String("2012-02")), String());
}

TEST(MirelViewUtilDrawingTest, TextIsMeasuredOnTheRealFont)
{
    Qel::Graphics::Dimension small, large;
    ASSERT_EQ(MirelViewUtil::GetStringSize(String("Mirel"), 20, small), E_SUCCESS);
    ASSERT_EQ(MirelViewUtil::GetStringSize(String("Mirel"), 40, large), E_SUCCESS);
    EXPECT_GT(small.width, 20);
    // The bound is loose because exact widths depend on the font: twice the size has to give more
    // than one and a half times the width.
    EXPECT_GT(large.width, small.width * 3 / 2);
    int one = 0, wrapped = 0;
    ASSERT_EQ(MirelViewUtil::GetTextHeight(400, 30, String("Short"), one), E_SUCCESS);
    std::string longText;
    // 30 times five characters is far more than a width of 400 holds at size 30, so the text must
    // take at least three lines.
    for (int i = 0; i < 30; ++i) longText += "word ";
    ASSERT_EQ(MirelViewUtil::GetTextHeight(400, 30, String::FromUtf8(longText), wrapped), E_SUCCESS);
    EXPECT_GT(one, 0);
    EXPECT_GE(wrapped, one * 3);   // wrapped over several lines

    std::unique_ptr<Qel::Graphics::Bitmap> strike(
        MirelViewUtil::GetStrikeFontBitmapN(String("$9.99"), 20, Qel::Graphics::Color(200, 0, 0, 255)));
    ASSERT_NE(strike, nullptr);
    // The height is the font size that was asked for, while the width follows the text.
    EXPECT_EQ(strike->GetHeight(), 20);
    EXPECT_GT(strike->GetWidth(), 20);
}

TEST(MirelViewUtilDrawingTest, ButtonBackgroundsStretchTheCentreAndKeepTheCorners)
{
    Qel::Graphics::Canvas source;
    ASSERT_EQ(source.Construct(Qel::Graphics::Rectangle(0, 0, 30, 30)), E_SUCCESS);
    // The template is red with a blue centre, so the colour of a pixel in the result tells which
    // part of the template it came from.
    source.FillRectangle(Qel::Graphics::Color(255, 0, 0, 255), Qel::Graphics::Rectangle(0, 0, 30, 30));
    source.FillRectangle(Qel::Graphics::Color(0, 0, 255, 255), Qel::Graphics::Rectangle(10, 10, 10, 10));
    Qel::Graphics::Bitmap templ;
    ASSERT_EQ(templ.Construct(source, Qel::Graphics::Rectangle(0, 0, 30, 30)), E_SUCCESS);
    Qel::Graphics::Bitmap* made = nullptr;
    ASSERT_EQ(MirelViewUtil::GetButtonBitmapFromTemplateN(100, 40, &templ, &made), E_SUCCESS);
    // The caller owns the bitmap that was made; the template stays a local of the test.
    std::unique_ptr<Qel::Graphics::Bitmap> stretched(made);
    EXPECT_EQ(stretched->GetWidth(), 100);
    EXPECT_EQ(stretched->GetHeight(), 40);
    Qel::Graphics::Canvas check;
    ASSERT_EQ(check.Construct(Qel::Graphics::Rectangle(0, 0, 100, 40)), E_SUCCESS);
    check.DrawBitmap(Qel::Graphics::Point(0, 0), *stretched);
    // The 10 x 10 centre fills 82 x 22; the 9 x 9 corners stay red.
    auto pixel = [&](int x, int y) {
        Qel::Graphics::Color colour;
        check.GetPixel(Qel::Graphics::Point(x, y), colour);
        return colour;
    };
    // The centre spans 100 - 18 = 82 by 40 - 18 = 22 pixels, x from 9 to 90 and y from 9 to 30.
    // The points (10, 10) and (89, 29) lie just inside its two ends, while (4, 4) and (95, 35) lie
    // in opposite corners.
    EXPECT_EQ(pixel(50, 20).GetBlue(), 255);
    EXPECT_EQ(pixel(10, 10).GetBlue(), 255);
    EXPECT_EQ(pixel(89, 29).GetBlue(), 255);
    EXPECT_EQ(pixel(4, 4).GetRed(), 255);
    EXPECT_EQ(pixel(95, 35).GetRed(), 255);
}
