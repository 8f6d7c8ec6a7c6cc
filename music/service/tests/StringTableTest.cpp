/*
 * Writes strings.xml files under a temporary host root and checks which of them StringTable loads
 * for a locale, and how it turns entries into texts, genre names, months and dates. The locale and
 * the files have to be in place before Create. StringTable is a single shared instance, so each
 * new choice of folder needs a Destroy and another Create.
 */
#include <gtest/gtest.h>

#include <string>

#include "Qel/Host/DeviceProfile.h"
#include "qeltest/QelTest.h"
#include "util/StringTable.h"

using Qel::Base::String;

namespace {

class StringTableTest : public qeltest::HostRootTest {
protected:
    // Also covers a test that stopped at a failed ASSERT: a table left alive would make the next
    // Create return false. Destroy may therefore run a second time with nothing left to free.
    void TearDown() override {
        StringTable::Destroy();
        qeltest::HostRootTest::TearDown();
    }
    // The language has three letters, while the folders use two: fra leads to values-fr.
    void Locale(const char* language, const char* country) {
        Qel::Host::DeviceProfile::Set("settings.Language", language);
        Qel::Host::DeviceProfile::Set("settings.Country", country);
    }
    void Strings(const std::string& folder, const std::string& entries) {
        WriteFile("Res/String/" + folder + "/strings.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n" + entries + "</resources>\n");
    }
    std::string Get(const char* key) { return StringTable::ms_this->GetString(String(key)).ToUtf8(); }
};

}  // namespace

// Each row removes one more choice. The order is language with region (values-fr-rCA), language
// (values-fr), English, then plain values; a French folder is no help to a German locale.
TEST_F(StringTableTest, FolderChoiceFallsBackByLanguage) {
    struct Case { const char* language; const char* country; const char* folders; const char* expected; } cases[] = {
        {"fra", "CA", "values-fr values-en values", "fr"},
        {"fra", "CA", "values-fr-rCA values-fr", "fr-rCA"},
        {"deu", "DE", "values-fr values-en values", "en"},
        {"deu", "DE", "values-fr values", "default"},
    };
    for (const Case& c : cases) {
        // Folders of the previous case would otherwise still be there to be chosen.
        qeltest::RunShell("rm -rf '" + HostPath("Res/String") + "'");
        std::string folders = c.folders;
        for (size_t at = 0; at < folders.size();) {
            // For "values-fr values" the first space is at 9, giving the tag "fr", and the next
            // name starts at 10. There find returns npos, and substr takes the rest.
            size_t end = folders.find(' ', at);
            std::string f = folders.substr(at, end - at);
            std::string tag = f == "values" ? "default" : f.substr(7);
            Strings(f, "<string name=\"STR_WHICH\">" + tag + "</string>\n");
            at = end == std::string::npos ? folders.size() : end + 1;
        }
        Locale(c.language, c.country);
        ASSERT_TRUE(StringTable::Create());
        // A second Create is refused while a table is alive.
        EXPECT_FALSE(StringTable::Create());
        EXPECT_EQ(Get("STR_WHICH"), c.expected) << c.language << " " << c.folders;
        StringTable::Destroy();
    }
}

// Values are not read as ordinary XML text: a bare & is accepted and &amp; stays as written. A
// backslash followed by n becomes a line break, %s becomes %ls, and the first of two equal names
// wins, even across item and string.
TEST_F(StringTableTest, ValuesKeepTheirOwnEscapes) {
    Locale("eng", "GB");
    Strings("values-en",
            "<string name=\"STR_AMP\">Rock & Roll</string>\n"
            "<string name=\"STR_ENTITY\">a &amp; b</string>\n"
            "<string name=\"STR_LINES\">one\\ntwo</string>\n"
            "<string name=\"STR_FMT\">%s of %s</string>\n"
            "<item name=\"STR_DUP\">first</item>\n"
            "<string name=\"STR_DUP\">second</string>\n"
            "<string name=\"STR_EMPTY\"></string>\n"
            "<string name=\"STR_GENRE_CLASSIC\">Classical</string>\n"
            "<string name=\"STR_MAR\">Mar</string>\n");
    ASSERT_TRUE(StringTable::Create());
    EXPECT_EQ(Get("STR_AMP"), "Rock & Roll");
    EXPECT_EQ(Get("STR_ENTITY"), "a &amp; b");
    EXPECT_EQ(Get("STR_LINES"), "one\ntwo");
    EXPECT_EQ(Get("STR_FMT"), "%ls of %ls");
    EXPECT_EQ(Get("STR_DUP"), "first");
    EXPECT_EQ(Get("STR_EMPTY"), "");
    EXPECT_EQ(Get("STR_MISSING"), "");
    StringTable& t = *StringTable::ms_this;
    EXPECT_EQ(t.GetGenreString(GENRE_CLASSIC).ToUtf8(), "Classical");
    // A genre without a text and months outside 1 to 12 give empty texts.
    EXPECT_EQ(t.GetGenreString(GenreType(18)).ToUtf8(), "");
    EXPECT_EQ(t.GetMonthSmallText(3).ToUtf8(), "Mar");
    EXPECT_EQ(t.GetMonthSmallText(0).ToUtf8(), "");
    EXPECT_EQ(t.GetMonthSmallText(13).ToUtf8(), "");

    struct Case { const char* setting; const char* text; } dates[] = {
        {"YYYY/MMM/DD", "2011 Mar 05"}, {"MMM/DD/YYYY", "Mar 05 2011"}, {"YYYY/DD/MMM", "2011 05 Mar"},
        {"DD/MMM/YYYY", "05 Mar 2011"},
    };
    // The setting changes while the table stays alive, so it is read on each call. Days are padded
    // to two digits.
    for (const Case& c : dates) {
        Qel::Host::DeviceProfile::Set("settings.DateFormat", c.setting);
        EXPECT_EQ(t.GetDateFormatText(2011, 3, 5).ToUtf8(), c.text) << c.setting;
    }
}

// Create succeeds with no file, and also with a root element other than resources; lookups then
// give empty texts. The Korean date consists of digits only, so it is complete without any loaded
// text.
TEST_F(StringTableTest, FailedLoadsGiveEmptyTexts) {
    Locale("eng", "GB");
    ASSERT_TRUE(StringTable::Create());  // no file at all
    EXPECT_EQ(Get("STR_CANCEL"), "");
    StringTable::Destroy();
    WriteFile("Res/String/values-en/strings.xml", "<other><string name=\"STR_CANCEL\">x</string></other>");
    ASSERT_TRUE(StringTable::Create());
    EXPECT_EQ(Get("STR_CANCEL"), "");
    StringTable::Destroy();
    Locale("kor", "KR");
    ASSERT_TRUE(StringTable::Create());
    EXPECT_EQ(StringTable::ms_this->GetDateFormatText(2011, 3, 5).ToUtf8(), "2011.03.05");
}
