// The string table: the file chosen for the phone's locale, the reader's
// handling of ampersands, escapes and duplicates, and the date and time
// texts for the phone's settings.
#include <string>

#include <gtest/gtest.h>

#include "Qel/Locales/Locale.h"
#include "Qel/Host/DeviceProfile.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;
using Qel::Locales::Locale;

namespace {

// Each test gets its own table and, through the base fixture, a host root to write string files
// into. Tests either write files and load them or set single texts directly.
class StringTableTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        table_.Clear();
        HostRootTest::TearDown();
    }
    // The body goes between the resources tags as given, without escaping, so a test can hand the
    // reader a bare ampersand.
    void WriteStrings(const std::string& folder, const std::string& body) {
        WriteFile("Res/String/values-" + folder + "/strings.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>" + body + "</resources>\n");
    }
    // A missing key and an empty text both come back as "", so this alone cannot tell them apart.
    std::string Text(const char* key) { return table_.GetString(String(key)).ToUtf8(); }
    StringTable table_;
};

TEST_F(StringTableTest, TheRegionalFileWinsThenTheLanguageThenEnglish) {
    WriteStrings("en", "<string name='K'>english</string>");
    WriteStrings("ko", "<string name='K'>korean</string>");
    WriteStrings("ko_rKR", "<string name='K'>korean of Korea</string>");
    WriteFile("Res/String/values-en_rUS/strings.xml", "");   // empty: passed over
    struct Case {
        Qel::Locales::LanguageCode language;
        Qel::Locales::CountryCode country;
        const char* text;
    } cases[] = {
        {Qel::Locales::LANGUAGE_KOR, Qel::Locales::COUNTRY_KOR, "korean of Korea"},
        {Qel::Locales::LANGUAGE_KOR, Qel::Locales::COUNTRY_USA, "korean"},
        {Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA, "english"},
        {Qel::Locales::LANGUAGE_GER, Qel::Locales::COUNTRY_DEU, "english"},
    };
    // The same table is loaded again for each locale, so a text left from the previous case would
    // show. Korean with USA has no ko_rUS folder and falls back to ko; German has no file at all
    // and ends at en.
    for (const Case& c : cases) {
        table_.SetLocale(Locale(c.language, c.country));
        EXPECT_TRUE(table_.LoadStringTable());
        EXPECT_EQ(Text("K"), c.text);
    }
    // With no file left the load fails, and it also drops the earlier texts: K was "english" after
    // the last case and is now empty.
    qeltest::RunShell("rm -r '" + HostPath("Res/String") + "'");
    EXPECT_FALSE(table_.LoadStringTable());
    EXPECT_EQ(Text("K"), "");
}

TEST_F(StringTableTest, TextsKeepAmpersandsTurnEscapesAndKeepTheFirstOfTwoKeys) {
    // The doubled backslash puts a backslash and an n into the file, which the reader must turn
    // into one line break. The entity &lt; stays as written, and %s comes back as %ls, the
    // directive for wide strings.
    WriteStrings("en",
                 "<string name='AMP'>Tom & Jerry</string>"
                 "<string name='LT'>a &lt; b</string>"
                 "<string name='NL'>one\\ntwo</string>"
                 "<string name='FMT'>Hello %s!</string>"
                 "<string name='DUP'>first</string><string name='DUP'>second</string>"
                 "<string>no key</string><string name='EMPTY'></string>"
                 "<!-- a comment --><string name='LAST'>last</string>");
    table_.SetLocale(Locale(Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA));
    ASSERT_TRUE(table_.LoadStringTable());
    const std::pair<const char*, const char*> cases[] = {
        {"AMP", "Tom & Jerry"}, {"LT", "a &lt; b"}, {"NL", "one\ntwo"}, {"FMT", "Hello %ls!"},
        {"DUP", "first"},       {"EMPTY", ""},      {"LAST", "last"},   {"MISSING", ""},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(Text(key), text) << key;
    // Seven different names are in the file, but only the six with a text are counted: AMP, LT,
    // NL, FMT, DUP and LAST. EMPTY and the entry without a name add nothing.
    EXPECT_EQ(table_.GetCount(), 6);
    EXPECT_FALSE(table_.LoadStringText("not xml at all"));
}

TEST_F(StringTableTest, DatesAndTimesFollowThePhoneSettings) {
    // Skipping four characters drops the "STR_" prefix, so STR_MAR gets the text "MAR". Three
    // months are enough, as the valid dates below are all in March.
    for (const char* month : {"STR_JAN", "STR_FEB", "STR_MAR"}) table_.SetString(month, String(month + 4));
    table_.SetString("STR_AM", "AM");
    table_.SetString("STR_PM", "PM");
    table_.SetLocale(Locale(Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA));
    struct DateCase {
        const char* format;
        const char* text;
    } dates[] = {
        {"MMM/DD/YYYY", "MAR 07 2012"},
        {"YYYY/MMM/DD", "2012 MAR 07"},
        {"YYYY/DD/MMM", "2012 07 MAR"},
        {"DD/MMM/YYYY", "07 MAR 2012"},
    };
    for (const DateCase& c : dates) {
        ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.DateFormat", c.format), E_SUCCESS);
        EXPECT_EQ(table_.GetDateFormatText(2012, 3, 7).ToUtf8(), c.text) << c.format;
    }
    // The phone still has DD/MMM/YYYY from the last case, so the missing name leaves two spaces
    // between day and year.
    EXPECT_EQ(table_.GetDateFormatText(2012, 13, 7).ToUtf8(), "07  2012");   // no month name
    table_.SetLocale(Locale(Qel::Locales::LANGUAGE_KOR, Qel::Locales::COUNTRY_KOR));
    // The Korean text is all digits, year first, although the phone setting is still DD/MMM/YYYY.
    EXPECT_EQ(table_.GetDateFormatText(2012, 3, 7).ToUtf8(), "2012.03.07");

    struct TimeCase {
        bool twentyFour;
        int hour, minute;
        const char* text;
    } times[] = {
        {false, 0, 5, "AM 00:05 "}, {false, 12, 0, "PM 12:00 "}, {false, 13, 5, "PM 01:05 "},
        {false, 24, 1, "AM 00:01 "}, {true, 13, 5, "13:05"},     {true, 0, 0, "00:00"},
    };
    // The 12-hour texts start with the marker and end with a space; the 24-hour ones have neither.
    // Hours 0 and 24 both give AM 00, 12 stays PM 12, and 13 becomes PM 01.
    for (const TimeCase& c : times) {
        ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.TimeFormat", c.twentyFour ? "24" : "12"), E_SUCCESS);
        EXPECT_EQ(table_.GetTimeFormatText(c.hour, c.minute).ToUtf8(), c.text) << c.hour;
    }
    // Zero counts as today, and so does text that is not a number; one full day in milliseconds
    // does not.
    EXPECT_TRUE(table_.IsToday(0LL));
    EXPECT_TRUE(table_.IsToday(String("abc")));
    EXPECT_FALSE(table_.IsToday(86400000LL));   // 1970-01-02
    EXPECT_EQ(table_.GetTimeText(String("abc")).ToUtf8(), table_.GetTimeText(0LL).ToUtf8());
}

// The shipped tables, read apart from the application: every language has
// every English text, with the same format directives in the same order,
// and no text twice (the reader keeps the first, so a second one is dead).
TEST(StringFilesTest, EveryLanguageHasEveryTextWithItsDirectives) {
    // The dictionary from read keeps one entry per name, so repeats are looked for in a separate
    // list of names. Each file also prints its path and its number of texts, even when nothing is
    // wrong.
    const std::string out = qeltest::RunShell(
        "/usr/bin/python3 -c 'import glob,re,sys\n"
        "import xml.etree.ElementTree as E\n"
        "def read(f): return {s.get(\"name\"): re.findall(\"%l?[sdS]\", s.text or \"\") for s in E.parse(f).getroot()}\n"
        "en = read(sys.argv[1] + \"/values-en/strings.xml\")\n"
        "for f in sorted(glob.glob(sys.argv[1] + \"/values-*/strings.xml\")):\n"
        "  other = read(f)\n"
        "  names = [s.get(\"name\") for s in E.parse(f).getroot()]\n"
        "  for k in sorted(set(n for n in names if names.count(n) > 1)): print(f, \"twice\", k)\n"
        "  for k in sorted(en):\n"
        "    if k not in other: print(f, \"lacks\", k)\n"
        "    elif other[k] != en[k]: print(f, k, other[k], \"for\", en[k])\n"
        "  print(f, len(other))' " PARLO_RES_DIR "/String");
    EXPECT_EQ(out.find("lacks"), std::string::npos) << out;
    // A directive mismatch prints the found list, "for" and the English list, so the word between
    // spaces marks it.
    EXPECT_EQ(out.find(" for "), std::string::npos) << out;
    EXPECT_EQ(out.find("twice"), std::string::npos) << out;
    // Guards against an empty pass: had the script failed or found no files, the three searches
    // above would succeed on empty output.
    EXPECT_NE(out.find("values-ko"), std::string::npos) << out;
}

}  // namespace
