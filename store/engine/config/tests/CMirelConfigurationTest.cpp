#include <csignal>
#include <filesystem>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ConfigTestRoot.h"

#include "config/CMirelConfiguration.h"

#include "Qel/Io/Registry.h"
#include "qeltest/FullDisk.h"

using Qel::Host::DeviceProfile;

class SettingsStoreTest : public ConfigTestRoot {
protected:
    // Constructs a settings object over the current files, as a start does.
    std::unique_ptr<CMirelConfiguration> Start(result expected = E_SUCCESS)
    {
        std::unique_ptr<CMirelConfiguration> config(new CMirelConfiguration());
        EXPECT_EQ(config->Construct(), expected);
        return config;
    }
};

// ---- settings store ----

TEST_F(SettingsStoreTest, FirstStartCopiesTheDefaultFileAndLoadsIt)
{
    auto config = Start();
    EXPECT_TRUE(config->GetRevertedToDefault());
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), Fixture("MirelConfig.ini"));
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://hub.norwendapps.example/");
    EXPECT_EQ(Narrow(config->GetDocFolder()), "/Home/Doc/");
    EXPECT_EQ(Narrow(config->GetFakeImei()), "");   // " " reads back empty
    EXPECT_EQ(config->GetCacheSize(), 20);
    EXPECT_TRUE(config->GetCurrencyUnitPreceding());
    EXPECT_EQ(config->GetSnsServiceCapability(), 7);
    EXPECT_TRUE(config->GetTwitterEnabled() && config->GetFacebookEnabled() && config->GetYouTubeEnabled());
    EXPECT_EQ(Narrow(CMirelConfiguration::GetRegistryName()), "/Home/MirelConfig.ini");
}

TEST_F(SettingsStoreTest, SavedValuesAreWrittenAsTextAndLoadBack)
{
    {
        auto config = Start();
        EXPECT_TRUE(config->SetHubUrl(MIString(""), true));
        EXPECT_TRUE(config->SetProxyAddr(MIString("  proxy.example:8080 "), true));
        EXPECT_TRUE(config->SetMiniMode(true, true));
        EXPECT_TRUE(config->SetCacheSize(-5, true));
        EXPECT_TRUE(config->SetMirelDebugMode(3, true));
        EXPECT_TRUE(config->SetMirelConfigId(MIString("cfg-9"), true));
        EXPECT_TRUE(config->SetLastCountryFree(true, false));   // memory only
        EXPECT_TRUE(config->GetLastCountryFree());
    }
    auto file = ReadIni("Home/MirelConfig.ini");
    EXPECT_EQ(file["MirelC0"], " ");
    EXPECT_EQ(file["MirelC28"], "  proxy.example:8080 ");
    EXPECT_EQ(file["MirelC27"], "1");
    EXPECT_EQ(file["MirelC29"], "-5");
    EXPECT_EQ(file["MirelC32"], "3");
    EXPECT_EQ(file["MirelC45"], "cfg-9");
    EXPECT_EQ(file["MirelC17"], "0");

    auto again = Start();
    EXPECT_FALSE(again->GetRevertedToDefault());
    EXPECT_EQ(Narrow(again->GetHubUrl()), "");
    EXPECT_EQ(Narrow(again->GetProxyAddr()), "proxy.example:8080");
    EXPECT_TRUE(again->GetMiniMode());
    EXPECT_EQ(again->GetCacheSize(), -5);
    EXPECT_EQ(again->GetMirelDebugMode(), 3);
    EXPECT_EQ(Narrow(again->GetMirelConfigId()), "cfg-9");
    EXPECT_FALSE(again->GetLastCountryFree());
}

TEST_F(SettingsStoreTest, SetterWhoseWriteFailsLeavesMemberAndFileUnchanged)
{
    // The store only changes existing keys: a file without "MirelC27" refuses the write.
    WriteFile("Home/MirelConfig.ini", DefaultWith({{"MirelC27", "<none>"}}));
    auto config = Start();
    EXPECT_FALSE(config->SetMiniMode(true, true));
    EXPECT_FALSE(config->GetMiniMode());
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini").count("MirelC27"), 0u);
    EXPECT_TRUE(config->SetMiniMode(true, false));
    EXPECT_TRUE(config->GetMiniMode());
}

TEST_F(SettingsStoreTest, SetterWhoseFlushFailsReturnsFalse)
{
    auto config = Start();
    // The working file turns into a folder: the set succeeds in memory, the flush cannot replace it.
    std::filesystem::remove(HostPath("Home/MirelConfig.ini"));
    std::filesystem::create_directory(HostPath("Home/MirelConfig.ini"));
    EXPECT_FALSE(config->SetHubUrl(MIString("http://new.example/"), true));
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://hub.norwendapps.example/");
    EXPECT_FALSE(config->SetNorwendAccountView(true, true));
    EXPECT_FALSE(config->GetNorwendAccountView());
    EXPECT_GE(CountInLog("[MirelConfig] ["), 1);
}

// The chosen banner's four fields go into the file together: all of them,
// or (a key the file lacks refuses its write) none, the members too.
TEST_F(SettingsStoreTest, TheLastBannerIsStoredWhole)
{
    {
        auto config = Start();
        EXPECT_TRUE(config->SetLastBanner(MIString("D-1"), MIString("http://img.example/b.png"), MIString("2"),
                                          MIString("VGl0bGU="), true));
    }
    auto file = ReadIni("Home/MirelConfig.ini");
    EXPECT_EQ(file["MirelC19"], "D-1");
    EXPECT_EQ(file["MirelC20"], "http://img.example/b.png");
    EXPECT_EQ(file["MirelC21"], "2");
    EXPECT_EQ(file["MirelC37"], "VGl0bGU=");
    auto again = Start();
    EXPECT_EQ(Narrow(again->GetLastBannerImgUrl()), "http://img.example/b.png");
    EXPECT_EQ(Narrow(again->GetLastBannerTitle()), "VGl0bGU=");

    WriteFile("Home/MirelConfig.ini", DefaultWith({{"MirelC19", "D-1"}, {"MirelC37", "<none>"}}));
    auto refused = Start();
    EXPECT_FALSE(refused->SetLastBanner(MIString("D-2"), MIString("http://img.example/c.png"), MIString("1"),
                                        MIString("T3RoZXI="), true));
    EXPECT_EQ(Narrow(refused->GetLastBannerProductId()), "D-1");
    file = ReadIni("Home/MirelConfig.ini");
    EXPECT_EQ(file["MirelC19"], "D-1");
    EXPECT_NE(file["MirelC20"], "http://img.example/c.png");
    EXPECT_EQ(file.count("MirelC37"), 0u);
    // Nothing of the refused change is kept in memory for a later write.
    EXPECT_TRUE(refused->SetMiniMode(true, true));
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC19"], "D-1");
}

TEST_F(SettingsStoreTest, SnsCapabilityMaskDrivesItsThreeFlags)
{
    auto config = Start();
    EXPECT_TRUE(config->SetSnsServiceCapability(5, false));
    EXPECT_EQ(config->GetSnsServiceCapability(), 5);
    EXPECT_TRUE(config->GetTwitterEnabled());
    EXPECT_FALSE(config->GetFacebookEnabled());
    EXPECT_TRUE(config->GetYouTubeEnabled());
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC40"], "7");   // nothing written
}

TEST_F(SettingsStoreTest, MissingMaskTurnsAllSnsFlagsOff)
{
    WriteFile("Home/MirelConfig.ini", DefaultWith({{"MirelC40", "<none>"}, {"MirelC0", "<none>"}}));
    auto config = Start();
    EXPECT_EQ(config->GetSnsServiceCapability(), 0);
    EXPECT_FALSE(config->GetTwitterEnabled() || config->GetFacebookEnabled() || config->GetYouTubeEnabled());
    EXPECT_EQ(Narrow(config->GetHubUrl()), "");
    EXPECT_GE(CountInLog("[MIRELUTIL][Config]Fail to get registry value key = 0"), 1);
}

TEST_F(SettingsStoreTest, MissingOrBrokenKeysTakeTheirOwnDefaults)
{
    WriteFile("Home/MirelConfig.ini", Fixture("MirelConfig_broken_flags.ini"));
    auto config = Start();
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://padded.example/");
    EXPECT_EQ(config->GetCacheSize(), 0);   // "abc"
    struct Case {
        const char* what;
        bool value;
        bool expected;
    } cases[] = {
        {"MirelC1=1", config->GetStagingEnable(), true},
        {"MirelC17=abc after a true flag", config->GetLastCountryFree(), false},
        {"MirelC27 empty after MirelC26=1", config->GetMiniMode(), false},
        {"MirelC33=yes keeps its default true", config->GetCurrencyUnitPreceding(), true},
        {"MirelC38=x after MirelC35=1", config->GetIsTransferMirelConfig(), false},
        {"MirelC41 missing after MirelC39=1", config->GetCurrencyUnitDivision(), false},
        {"MirelC47 empty", config->GetNorwendAccountView(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}

// ---- device and network values ----

class DeviceValuesTest : public SettingsStoreTest {};

TEST_F(DeviceValuesTest, KoreanSimGivesOperatorFromNetworkCode)
{
    struct Case {
        const char* mnc;
        const char* expectedMnc;
        const char* operatorName;
    } cases[] = {{"05", "5", "SKT"}, {"8", "8", "KT"}, {"6", "6", "LGT"}, {"11", "11", ""}};
    for (const Case& c : cases) {
        ASSERT_EQ(DeviceProfile::Set("sim.mcc", "450"), E_SUCCESS);
        ASSERT_EQ(DeviceProfile::Set("sim.mnc", c.mnc), E_SUCCESS);
        auto config = Start();
        EXPECT_EQ(Narrow(config->GetMcc()), "450");
        EXPECT_EQ(Narrow(config->GetMnc()), c.expectedMnc);
        EXPECT_EQ(Narrow(config->GetRealMnc()), c.expectedMnc);
        EXPECT_EQ(Narrow(config->GetOperatorName()), c.operatorName) << c.mnc;
    }
}

TEST_F(DeviceValuesTest, DeviceValuesFromTheProfile)
{
    auto config = Start();
    EXPECT_EQ(Narrow(config->GetMcc()), "310");
    EXPECT_EQ(Narrow(config->GetMnc()), "260");
    EXPECT_EQ(Narrow(config->GetImsi()), "310260000000001");
    EXPECT_EQ(Narrow(config->GetImei()), "356938035643809");
    EXPECT_EQ(Narrow(config->GetModel()), "QH-E1000");
    EXPECT_EQ(Narrow(config->GetMsisdn()), "+15555550100");
    EXPECT_EQ(Narrow(config->GetCsc()), "XAA");
    EXPECT_EQ(Narrow(config->GetOpenApiVersion()), "E1000XXKL");
    EXPECT_TRUE(config->GetIs3GNetwork());   // HSDPA
    EXPECT_FALSE(config->GetUsingR2LLanguage());
    EXPECT_EQ(Narrow(config->GetOperatorName()), "");
}

TEST_F(DeviceValuesTest, NoSimFallsBackToLastStoredCodes)
{
    WriteFile("Home/MirelConfig.ini", DefaultWith({{"MirelC22", "262"}, {"MirelC23", "1"}}));
    ASSERT_EQ(DeviceProfile::Set("sim.present", "false"), E_SUCCESS);
    auto config = Start();
    EXPECT_EQ(Narrow(config->GetMcc()), "262");
    EXPECT_EQ(Narrow(config->GetMnc()), "1");
    EXPECT_EQ(Narrow(config->GetRealMcc()), "");
    EXPECT_EQ(Narrow(config->GetRealMnc()), "");
    EXPECT_EQ(Narrow(config->GetImsi()), "");
    EXPECT_GE(CountInLog("[MIREL][UTIL]Please inster SIM CARD!!"), 1);
}

TEST_F(DeviceValuesTest, FirmwareTextGivesCscAndOpenApiVersion)
{
    struct Case {
        const char* firmware;
        const char* csc;
        const char* openApi;
    } cases[] = {
        {"1.2.0-ABC", "ABC", "1.2.0"},
        {"", "", ""},
        {"AB", "", ""},        // too short for both parts: treated like an empty one
        {"-ABC", "ABC", ""},   // just long enough
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DeviceProfile::Set("device.xhwlm", c.firmware), E_SUCCESS);
        auto config = Start();
        EXPECT_EQ(Narrow(config->GetCsc()), c.csc) << c.firmware;
        EXPECT_EQ(Narrow(config->GetOpenApiVersion()), c.openApi) << c.firmware;
    }
}

TEST_F(DeviceValuesTest, ThreeGFlagMatchesExactly)
{
    struct Case {
        const char* type;
        bool is3G;
    } cases[] = {{"UMTS", true}, {"HSPA", true}, {"hsdpa", false}, {"LTE", false}, {"", false}};
    for (const Case& c : cases) {
        ASSERT_EQ(DeviceProfile::Set("device.network_type", c.type), E_SUCCESS);
        auto config = Start();
        EXPECT_EQ(config->GetIs3GNetwork(), c.is3G) << c.type;
    }
}

TEST_F(DeviceValuesTest, RightToLeftLanguages)
{
    struct Case {
        const char* language;
        bool r2l;
    } cases[] = {{"ara", true}, {"heb", true}, {"per", true}, {"urd", true}, {"kor", false}, {"eng", false}};
    for (const Case& c : cases) {
        ASSERT_EQ(DeviceProfile::Set("settings.Language", c.language), E_SUCCESS);
        auto config = Start();
        EXPECT_EQ(config->GetUsingR2LLanguage(), c.r2l) << c.language;
    }
}

TEST_F(DeviceValuesTest, FakeValuesOverrideTheDevice)
{
    ASSERT_EQ(DeviceProfile::Set("sim.mcc", "450"), E_SUCCESS);
    ASSERT_EQ(DeviceProfile::Set("sim.mnc", "5"), E_SUCCESS);
    WriteFile("Home/MirelConfig.ini",
              DefaultWith({{"MirelC10", " 262 "}, {"MirelC11", "3"}, {"MirelC12", "QH-FAKE"}, {"MirelC13", "KOO"},
                           {"MirelC14", "9.9.9"}, {"MirelC15", "3.0"}}));
    auto config = Start();
    // Loaded trimmed; a fake MCC other than 450 also ends the Korean operator step.
    EXPECT_EQ(Narrow(config->GetRealMcc()), "262");
    EXPECT_EQ(Narrow(config->GetMcc()), "262");
    // A one-character fake MNC reaches the members, the getter needs two.
    EXPECT_EQ(Narrow(config->GetRealMnc()), "3");
    EXPECT_EQ(Narrow(config->GetMnc()), "3");
    EXPECT_EQ(Narrow(config->GetModel()), "QH-FAKE");
    EXPECT_EQ(Narrow(config->GetCsc()), "KOO");
    EXPECT_EQ(Narrow(config->GetMirelVersion()), "9.9.9");
    EXPECT_EQ(Narrow(config->GetOpenApiVersion()), "3.0");
    // The fake MCC is not 450, so no Korean operator.
    EXPECT_EQ(Narrow(config->GetOperatorName()), "");

    EXPECT_EQ(Narrow(config->GetImei()), "356938035643809");
    EXPECT_TRUE(config->SetFakeImei(MIString("11"), false));
    EXPECT_EQ(Narrow(config->GetImei()), "11");
    EXPECT_TRUE(config->SetFakeImei(MIString("1"), false));
    EXPECT_EQ(Narrow(config->GetImei()), "356938035643809");
}

TEST_F(DeviceValuesTest, ClientTypeTwoTurnsMiniModeOnAfterRevert)
{
    ASSERT_EQ(DeviceProfile::Set("device.vstore_client_type", "2"), E_SUCCESS);
    auto first = Start();   // no settings file yet: the default is copied
    EXPECT_TRUE(first->GetMiniMode());
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC27"], "0");   // not saved
    first.reset();
    auto second = Start();
    EXPECT_FALSE(second->GetMiniMode());
}

// ---- settings file choice at start-up ----

class StartupSequenceTest : public SettingsStoreTest {
protected:
    const std::string original = DefaultWith({{"MirelC0", "http://original.example/"}});
    const std::string replacement = DefaultWith({{"MirelC0", "http://replacement.example/"}});
};

TEST_F(StartupSequenceTest, ReplacementTakesOverAndOriginalIsBackedUpOnce)
{
    WriteFile("Home/MirelConfig.ini", original);
    WriteFile("Home/Replaced_INI/MirelConfig.ini", replacement);
    {
        auto config = Start();
        EXPECT_EQ(Narrow(config->GetHubUrl()), "http://replacement.example/");
    }
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), replacement);
    EXPECT_EQ(ReadFile("Home/MirelConfig_origin.ini"), original);
    EXPECT_TRUE(Exists("Home/Replaced_INI/MirelConfig.ini"));

    // A second start with the folder still there keeps the first backup.
    Start();
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), replacement);
    EXPECT_EQ(ReadFile("Home/MirelConfig_origin.ini"), original);

    // Once the folder is gone, the backup comes back and no backup remains.
    std::filesystem::remove_all(HostPath("Home/Replaced_INI"));
    auto restored = Start();
    EXPECT_EQ(Narrow(restored->GetHubUrl()), "http://original.example/");
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), original);
    EXPECT_FALSE(Exists("Home/MirelConfig_origin.ini"));
    EXPECT_GE(CountInLog("[MirelConfig]Restore backup config completed"), 1);
}

TEST_F(StartupSequenceTest, ReplacementWithoutWorkingFileBacksUpTheDefault)
{
    WriteFile("Home/Replaced_INI/MirelConfig.ini", replacement);
    auto config = Start();
    EXPECT_EQ(ReadFile("Home/MirelConfig_origin.ini"), Fixture("MirelConfig.ini"));
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://replacement.example/");
    EXPECT_FALSE(config->GetRevertedToDefault());
}

TEST_F(StartupSequenceTest, EmptyReplacementFolderKeepsTheWorkingFile)
{
    WriteFile("Home/MirelConfig.ini", original);
    std::filesystem::create_directories(HostPath("Home/Replaced_INI"));
    auto config = Start();
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://original.example/");
    EXPECT_FALSE(Exists("Home/MirelConfig_origin.ini"));
}

TEST_F(StartupSequenceTest, ReplacementThatCannotBeCopiedIsRetriedFiveTimes)
{
    WriteFile("Home/MirelConfig.ini", original);
    std::filesystem::create_directories(HostPath("Home/Replaced_INI/MirelConfig.ini"));   // a folder: no copy
    auto config = Start();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CountInLog("[MirelConfig] retry Fail (" + std::to_string(i) + ")"), 1) << i;
    EXPECT_EQ(CountInLog("[MirelConfig] retry Fail (5)"), 0);
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), original);
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://original.example/");
}

TEST_F(StartupSequenceTest, FailedBackupDropsTheReplacement)
{
    // No working file and no default to back up: the replacement is removed.
    std::filesystem::remove(HostPath("Res/MirelConfig.ini"));
    WriteFile("Home/Replaced_INI/MirelConfig.ini", replacement);
    Start(E_FILE_NOT_FOUND);
    EXPECT_GE(CountInLog("[MirelConfig]Failed to copy reouce config, force to make default... reason = "), 1);
    EXPECT_FALSE(Exists("Home/Replaced_INI/MirelConfig.ini"));
    EXPECT_FALSE(std::filesystem::exists(HostPath("Home/Replaced_INI")));
}

TEST_F(StartupSequenceTest, BackupThatCannotBeRestoredIsKept)
{
    WriteFile("Home/MirelConfig.ini", replacement);
    std::filesystem::create_directories(HostPath("Home/MirelConfig_origin.ini"));   // a folder: no copy
    auto config = Start();
    EXPECT_GE(CountInLog("[MirelConfig]restore backup file failed... reason = "), 1);
    EXPECT_TRUE(std::filesystem::exists(HostPath("Home/MirelConfig_origin.ini")));
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), replacement);
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://replacement.example/");
}

TEST_F(StartupSequenceTest, EmptyWorkingFileRevertsToDefault)
{
    WriteFile("Home/MirelConfig.ini", "");
    auto config = Start();
    EXPECT_TRUE(config->GetRevertedToDefault());
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), Fixture("MirelConfig.ini"));
    EXPECT_EQ(config->GetCacheSize(), 20);
}

TEST_F(StartupSequenceTest, MissingDefaultFileFailsTheStart)
{
    std::filesystem::remove(HostPath("Res/MirelConfig.ini"));
    Start(E_FILE_NOT_FOUND);
    EXPECT_GE(CountInLog("[MirelConfig]Fail to Copy reg file"), 1);
}

// ---- installing a settings file while running ----

class ReplaceConfigTest : public StartupSequenceTest {};

TEST_F(ReplaceConfigTest, RefusedPathsLeaveEverythingAsItWas)
{
    WriteFile("Home/MirelConfig.ini", original);
    auto config = Start();
    MIString empty;
    EXPECT_EQ(config->ReplaceMirelConfig(empty), E_FAILURE);
    MIString missing("/Home/Doc/none.dat");
    EXPECT_EQ(config->ReplaceMirelConfig(missing), E_FAILURE);
    EXPECT_GE(CountInLog("[MirelConfig]File doesn't exist"), 1);
    std::filesystem::create_directories(HostPath("Home/Doc/folder.dat"));
    MIString folder("/Home/Doc/folder.dat");   // exists, but cannot be copied
    EXPECT_EQ(config->ReplaceMirelConfig(folder), E_FAILURE);

    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), original);
    // The registry is still open on the working file.
    EXPECT_TRUE(config->SetLastMcc(MIString("450"), true));
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC22"], "450");
}

TEST_F(ReplaceConfigTest, InstalledFileBecomesTheWorkingFile)
{
    WriteFile("Home/MirelConfig.ini", original);
    WriteFile("Home/Doc/new.dat", replacement);
    auto config = Start();
    MIString path("/Home/Doc/new.dat");
    EXPECT_EQ(config->ReplaceMirelConfig(path), E_SUCCESS);
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), replacement);
    EXPECT_TRUE(Exists("Home/Doc/new.dat"));
    EXPECT_EQ(Narrow(config->GetHubUrl()), "http://original.example/");   // memory keeps its values
    EXPECT_TRUE(config->SetMirelConfigId(MIString("id-2"), true));
    auto file = ReadIni("Home/MirelConfig.ini");
    EXPECT_EQ(file["MirelC45"], "id-2");
    EXPECT_EQ(file["MirelC0"], "http://replacement.example/");
}

TEST_F(ReplaceConfigTest, RevertPutsTheDefaultBack)
{
    WriteFile("Home/MirelConfig.ini", original);
    auto config = Start();
    EXPECT_FALSE(config->GetRevertedToDefault());
    EXPECT_EQ(config->RevertToDefault(), E_SUCCESS);
    EXPECT_TRUE(config->GetRevertedToDefault());
    EXPECT_EQ(ReadFile("Home/MirelConfig.ini"), Fixture("MirelConfig.ini"));
    EXPECT_TRUE(CMirelConfiguration::IsSettingsFile(MIString("/Home/MirelConfig.ini")));
}

TEST_F(ReplaceConfigTest, SettingsFileRecognition)
{
    WriteFile("Home/Doc/a.dat", Fixture("not_settings.html"));
    WriteFile("Home/Doc/b.dat", "[MirelConfigSection]\nMirelC0=x\n");
    WriteFile("Home/Doc/c.dat", "");
    EXPECT_FALSE(CMirelConfiguration::IsSettingsFile(MIString("/Home/Doc/a.dat")));
    EXPECT_TRUE(CMirelConfiguration::IsSettingsFile(MIString("/Home/Doc/b.dat")));
    EXPECT_FALSE(CMirelConfiguration::IsSettingsFile(MIString("/Home/Doc/c.dat")));
    EXPECT_FALSE(CMirelConfiguration::IsSettingsFile(MIString("/Home/Doc/none.dat")));
}

// ---- terms record ----

class TermsRecordTest : public SettingsStoreTest {};

TEST_F(TermsRecordTest, NoRecordGivesEmptyTexts)
{
    CMirelConfiguration config;
    EXPECT_EQ(Narrow(config.GetCurrentTermsVersion()), "");
    EXPECT_EQ(Narrow(config.GetPrevMcc()), "");
    EXPECT_EQ(Narrow(config.GetPrevMnc()), "");
    EXPECT_EQ(Narrow(config.GetPrevCsc()), "");
    EXPECT_EQ(CountInLog("[Mirel terms] Terms registry not exist"), 4);
}

TEST_F(TermsRecordTest, RecordIsWrittenWholeAndReplacedWhole)
{
    std::filesystem::remove_all(HostPath("Home/Share"));
    CMirelConfiguration config;
    config.SetCurrentTermsVersion(MIString("3"), MIString("450"), MIString("5"), MIString(""));
    EXPECT_TRUE(Exists("Home/Share/MirelTermsInfo.ini"));
    EXPECT_EQ(Narrow(config.GetCurrentTermsVersion()), "3");
    EXPECT_EQ(Narrow(config.GetPrevMcc()), "450");
    EXPECT_EQ(Narrow(config.GetPrevMnc()), "5");
    EXPECT_EQ(Narrow(config.GetPrevCsc()), "");
    EXPECT_EQ(CountInLog("[Mirel terms] Terms registry not exist"), 0);

    config.SetCurrentTermsVersion(MIString(" 4 "), MIString("262"), MIString("1"), MIString("DBT"));
    EXPECT_EQ(ReadFile("Home/Share/MirelTermsInfo.ini"),
              "[Terms]\nVersion= 4 \n[Country]\nmcc=262\nmnc=1\ncsc=DBT\n");
    EXPECT_EQ(Narrow(config.GetCurrentTermsVersion()), " 4 ");
    EXPECT_EQ(Narrow(config.GetPrevCsc()), "DBT");
}

TEST_F(TermsRecordTest, RecordWithoutCountrySection)
{
    WriteFile("Home/Share/MirelTermsInfo.ini", "[Terms]\nVersion=7\n");
    CMirelConfiguration config;
    EXPECT_EQ(Narrow(config.GetCurrentTermsVersion()), "7");
    EXPECT_EQ(Narrow(config.GetPrevMcc()), "");
    EXPECT_EQ(CountInLog("[Mirel terms] Terms registry not exist"), 0);
}

// A child process writes the record over and over, telling the parent after
// each write; the parent kills it in the middle of a later one. Whatever the
// moment, the file is the earlier record or the new one, whole, and never an
// empty or cut file; from no file at all it is whole or still absent; over
// a file the registry cannot read (sealed by someone else, put back before
// each write) it is that file or a record, whole.
TEST_F(TermsRecordTest, AKilledWriteLeavesARecordWholeOrNone)
{
    const std::string file = "Home/Share/MirelTermsInfo.ini";
    const std::string first = "[Terms]\nVersion=1.0\n[Country]\nmcc=450\nmnc=5\ncsc=\n";
    const std::string second = "[Terms]\nVersion=2.0\n[Country]\nmcc=262\nmnc=1\ncsc=DBT\n";
    const std::string unreadable = "QELSEAL1 sealed by another key";
    enum Before { EARLIER, NOTHING, UNREADABLE };
    for (int round = 0; round < 24; ++round) {
        const Before before = static_cast<Before>(round % 3);
        std::filesystem::remove_all(HostPath("Home/Share"));
        if (before == EARLIER) WriteFile(file, first);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            CMirelConfiguration config;
            for (int n = 0;; ++n) {
                if (before == NOTHING) std::filesystem::remove(HostPath(file));
                if (before == UNREADABLE) {
                    WriteFile("Home/Share/unreadable", unreadable);
                    std::filesystem::rename(HostPath("Home/Share/unreadable"), HostPath(file));
                }
                const bool even = n % 2 == 0;
                config.SetCurrentTermsVersion(MIString(even ? "2.0" : "1.0"), MIString(even ? "262" : "450"),
                                              MIString(even ? "1" : "5"), MIString(even ? "DBT" : ""));
                if (::write(pipeEnds[1], "w", 1) != 1) ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        char seen;
        for (int n = 0; n <= round / 3; ++n) ASSERT_EQ(::read(pipeEnds[0], &seen, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipeEnds[0]);
        if (before == NOTHING && !Exists(file)) continue;
        const std::string text = ReadFile(file);
        EXPECT_TRUE(text == first || text == second || (before == UNREADABLE && text == unreadable))
            << "round " << round << ": \"" << text << "\"";
    }
    // The next write clears what a killed one left aside.
    CMirelConfiguration config;
    config.SetCurrentTermsVersion(MIString("3"), MIString("450"), MIString("5"), MIString(""));
    EXPECT_EQ(Narrow(config.GetCurrentTermsVersion()), "3");
    EXPECT_FALSE(Exists("Home/Share/MirelTermsInfo.ini.new"));
}

// With too little room for the record (a file-size limit, a really full
// disk with as much room left), the write fails and the earlier record
// stays as it was, as does a file the registry cannot read; a first record
// is not left empty.
TEST_F(TermsRecordTest, AWriteThatDoesNotFitLeavesTheEarlierRecord)
{
    qeltest::FullDisk disk(Root() + "/Home");
    const std::string file = "Home/Share/MirelTermsInfo.ini";
    struct Case {
        bool exists;
        std::string earlier;
    } cases[] = {
        {true, "[Terms]\nVersion=1.0\n[Country]\nmcc=450\nmnc=5\ncsc=\n"},
        {false, ""},
        {true, "QELSEAL1 sealed by another key"},
    };
    for (bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "file-size limit");
        for (const Case& c : cases) {
            std::filesystem::remove_all(HostPath("Home/Share"));
            if (c.exists) WriteFile(file, c.earlier);
            if (fullDisk) disk.Fill(20);
            pid_t child = ::fork();
            if (child == 0) {
                if (!fullDisk) {
                    std::signal(SIGXFSZ, SIG_IGN);
                    struct rlimit limit {20, 20};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                CMirelConfiguration config;
                config.SetCurrentTermsVersion(MIString("2.0"), MIString("262"), MIString("1"), MIString("DBT"));
                ::_exit(0);
            }
            ::waitpid(child, nullptr, 0);
            disk.Empty();
            if (!c.exists)
                EXPECT_FALSE(Exists(file));
            else
                EXPECT_EQ(ReadFile(file), c.earlier);
            EXPECT_FALSE(Exists("Home/Share/MirelTermsInfo.ini.new")) << c.earlier;
        }
    }
}
