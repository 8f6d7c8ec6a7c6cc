// The country and language tables and the three lookups over the SIM's MCC
// and the system language, against the host's device profile.

#include "util/CMirelCountryTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "util/CMirelUtil.h"

#include "Qel/Base/Log.h"
#include "Qel/Host/DeviceProfile.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

std::string Text(const char* text) { return text == nullptr ? "<null>" : text; }

// Lines of the platform log file holding `text`.
int CountLogLines(const std::string& text) {
    std::ifstream log(Qel::Base::GetLogFilePath());
    int count = 0;
    for (std::string line; std::getline(log, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

class CMirelCountryTableTest : public qeltest::HostRootTest {
protected:
    void SetMcc(const char* mcc) { ASSERT_EQ(Qel::Host::DeviceProfile::Set("sim.mcc", mcc), E_SUCCESS); }
    void SetLanguage(const char* language) {
        ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Language", language), E_SUCCESS);
    }
};

}  // namespace

TEST(CMirelCountryTableRowsTest, TablesHoldTheirRowsAndTheFirstRowWins) {
    EXPECT_EQ(CMirelCountryTable::GetCountryRowCount(), 236);
    EXPECT_EQ(CMirelCountryTable::GetLanguageRowCount(), 164);
    struct Case { const char* mcc; const char* code; };
    const Case cases[] = {
        {"450", "kr"}, {"340", "gp"}, {"425", "il"}, {"330", "pr"}, {"410", "pk"}, {"362", "cw"},
        {"461", "cn"}, {"234", "gb"}, {"316", "us"}, {"412", "af"}, {"648", "zw"}, {"659", nullptr},
        {"", nullptr}, {"0450", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(CMirelCountryTable::FindCountryCode(String(c.mcc))), Text(c.code)) << c.mcc;
    }
}

TEST(CMirelCountryTableRowsTest, LanguageNumbersToTwoLetterCodes) {
    struct Case { int number; const char* code; };
    const Case cases[] = {
        {0, "aa"}, {122, "en"}, {230, "ko"}, {204, "ja"}, {481, "zu"}, {1, "ab"},
        {2, nullptr} /* no entry */, {485, nullptr}, {486, nullptr}, {1000, nullptr}, {-1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(CMirelCountryTable::FindLanguageCode(c.number)), Text(c.code)) << c.number;
    }
}

TEST_F(CMirelCountryTableTest, SimCountryCode) {
    SetMcc("450");
    EXPECT_EQ(CMirelUtil::GetMccToCountryCode(), String("kr"));
    SetMcc("340");
    EXPECT_EQ(CMirelUtil::GetMccToCountryCode(), String("gp"));
    SetMcc("659");
    EXPECT_EQ(CMirelUtil::GetMccToCountryCode(), String("-"));
    int notFound = CountLogLines("[MIREL] Country name not found");
    EXPECT_EQ(CMirelUtil::GetMccToLanguageCode_ISO639_2(), String("-"));
    EXPECT_EQ(CountLogLines("[MIREL] Country name not found"), notFound + 1);
}

TEST_F(CMirelCountryTableTest, NoSimGivesDashes) {
    ASSERT_EQ(Qel::Host::DeviceProfile::Set("sim.present", "false"), E_SUCCESS);
    EXPECT_EQ(CMirelUtil::GetMccToCountryCode(), String("-"));
    EXPECT_EQ(CMirelUtil::GetMccToLanguageCode_ISO639_2(), String("-"));
}

TEST_F(CMirelCountryTableTest, SimCountryLanguageFromTheFirstLocaleOfThatCountry) {
    SetMcc("450");
    EXPECT_EQ(CMirelUtil::GetMccToLanguageCode_ISO639_2(), String("kor"));
    SetMcc("310");
    EXPECT_EQ(CMirelUtil::GetMccToLanguageCode_ISO639_2(), String("eng"));
}

TEST_F(CMirelCountryTableTest, DeviceLanguage) {
    struct Case { const char* language; const char* code; MIResult result; };
    const Case cases[] = {
        {"kor", "KO", E_SUCCESS}, {"eng", "EN", E_SUCCESS}, {"jpn", "JA", E_SUCCESS},
        {"ger", "EN", E_FAILURE}, {"fre", "EN", E_FAILURE},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        MIString out("stale");
        EXPECT_EQ(CMirelCountryTable::GetDeviceLanguage_ISO639_1AlphaCode(out), c.result) << c.language;
        EXPECT_EQ(out, String(c.code)) << c.language;
    }
}

TEST_F(CMirelCountryTableTest, LanguageOutsideThePlatformNumbersIsInvalid) {
    SetLanguage("qqq");
    int invalid = CountLogLines("[MirelUtil]Invalid language code");
    MIString out;
    EXPECT_EQ(CMirelCountryTable::GetDeviceLanguage_ISO639_1AlphaCode(out), E_FAILURE);
    EXPECT_EQ(out, String("EN"));
    EXPECT_EQ(CountLogLines("[MirelUtil]Invalid language code"), invalid + 1);
}
