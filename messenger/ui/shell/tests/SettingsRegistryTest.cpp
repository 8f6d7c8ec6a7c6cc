// The sealed settings registry on a scratch host root, read back from
// outside with python3-cryptography (AES-128-GCM under the store's key,
// asked of the key store).
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "InitConst.h"
#include "InitialAppParent.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/Registry.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "SMSConst.h"
#include "StoreKeyAccess.h"
#include "StringTable.h"
#include "qeltest/FullDisk.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

// The settings live in statics of InitConst, shared by all tests of the process, while their file
// lies under the host root. The fixture therefore resets statics as well as the root, and a test
// compares the two sides: the statics directly, the file through Outside().
class SettingsRegistryTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        // The default interval text is looked up in the string table. Ids with no entry come back
        // as the id itself, which is why the defaults below hold texts such as IDS_COMMON_NAME.
        StringTable::ms_this.SetString("IDS_SETTINGS_SYNCINTERVAL_TWO", "Every 2 hours");
        InitConst::UID = InitConst::NOTFOUND;
    }
    void TearDown() override {
        StringTable::ms_this.Clear();
        SMSConst::ResetSecretKey();
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::FONTSIZE = 2;
        InitConst::SYNC_LOADING_CHECK = 0;
        // The base class goes last, after the statics are back at their starting values.
        HostRootTest::TearDown();
    }
    // "section/key=value" of every entry of the file, decrypted from outside
    // with the store's key; the section order first, as "#sections=...".
    std::map<std::string, std::string> Outside(const std::string& keyHex = parlotest::StoreKeyHex()) {
        // The file is an 8-byte mark, a 12-byte nonce, then the ciphertext with its GCM tag. The
        // mark is also passed as associated data, so a changed mark makes the decryption fail.
        // Error output is merged in, and after a failure the expected keys are missing and the
        // comparisons fail.
        std::string out = qeltest::RunShell(
            "/usr/bin/python3 -c 'import sys\n"
            "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
            "d = open(sys.argv[1], \"rb\").read()\n"
            "assert d[:8] == b\"QELSEAL1\"\n"
            "t = AESGCM(bytes.fromhex(sys.argv[2])).decrypt(d[8:20], d[20:], d[:8]).decode()\n"
            "sec, order = \"\", []\n"
            "for line in t.splitlines():\n"
            "  if line.startswith(\"[\"): sec = line[1:-1]; order.append(sec)\n"
            "  elif \"=\" in line: k, v = line.split(\"=\", 1); print(sec + \"/\" + k.strip() + \"=\" + v)\n"
            "print(\"#sections=\" + \",\".join(order))' '" +
            HostPath("Home/SettingRegistryFile.ini") + "' " + keyHex + " 2>&1");
        std::map<std::string, std::string> entries;
        for (size_t start = 0; start < out.size();) {
            size_t end = out.find('\n', start);
            // A last line without a newline is taken up to the end of the output, and the next
            // start then lies past the end, which ends the loop.
            if (end == std::string::npos) end = out.size();
            std::string line = out.substr(start, end - start);
            size_t eq = line.find('=');
            // Cut at the first "=", so a value may hold more of them. The section order ends up
            // under the key "#sections".
            if (eq != std::string::npos) entries[line.substr(0, eq)] = line.substr(eq + 1);
            start = end + 1;
        }
        return entries;
    }
    // The file is made only if there is none, so this can be called again on the same root. The
    // ASSERT leaves just this helper; the calling test goes on after a failure.
    static void FirstRun() {
        if (!InitialAppParent::IdentifyfyFile()) InitialAppParent::InitalReg();
        ASSERT_TRUE(InitialAppParent::RegisterSaveToStatic());
    }
};

TEST_F(SettingsRegistryTest, FirstRunWritesEveryEntryWithItsDefault) {
    EXPECT_FALSE(InitialAppParent::IdentifyfyFile());
    InitialAppParent::InitalReg();
    ASSERT_TRUE(InitialAppParent::RegisterSaveToStatic());
    auto entries = Outside();
    EXPECT_EQ(entries["#sections"], "Display_Setting,Backup_Sync_Setting,Mypage,AppInformation,Buddy_Setting,"
                                    "NetworkInfo,Push,Notification,Relationship,Chat_Setting");
    // 65 settings and the one "#sections" entry that Outside() adds.
    EXPECT_EQ(entries.size(), 65u + 1u);
    // A sample from across the sections. The key names are what the file holds, so they have to
    // match it letter by letter, odd spellings included.
    const std::pair<const char*, const char*> defaults[] = {
        {"Display_Setting/Change_Skin", "1"},
        {"Display_Setting/Change_SkinPath_Land", "/common/Parlo_message_bg_01_h.png"},
        {"Display_Setting/Font_Size", "2"},
        {"Backup_Sync_Setting/Sync_Interval", "1"},
        {"Backup_Sync_Setting/Sync_Interval_Text", "Every 2 hours"},
        {"Mypage/Mypage_Name", "IDS_COMMON_NAME"},
        {"Mypage/Show_PhoneNumner", "1"},
        {"Mypage/Show_PhoneNumner_TEXT", "IDS_COMMON_OFF"},
        {"AppInformation/AppInformation_UID", "-1"},
        {"AppInformation/AppInformation_MODEL", "VK-T6140"},
        {"Buddy_Setting/Contact_LastRevision", "01/01/1900 12:00:00"},
        {"Buddy_Setting/Address_missed", "0"},
        {"NetworkInfo/NT_MESSAGE_REGIONT", "-1"},
        {"Push/Push_Request_ID", "0"},
        {"Notification/Notification_OnOff", "1"},
        {"Chat_Setting/Broadcast_Room_Count", "0"},
    };
    // A missing key reads as an empty value and shows up as a mismatch. Indexing also adds that
    // key to the map, so the size is checked before this loop, and the next check uses count().
    for (const auto& [key, value] : defaults) EXPECT_EQ(entries[key], value) << key;
    EXPECT_EQ(entries.count("AppInformation/AppInformation_ImplementCheck"), 0u);
    // The next start finds the file.
    EXPECT_TRUE(InitialAppParent::IdentifyfyFile());
}

TEST_F(SettingsRegistryTest, MissingEntriesTakeTheirDefaultsTheRestLoads) {
    FirstRun();
    // Neither value is a default, so after the load it can be told which came from the file and
    // which was filled in.
    InitConst::UID = "u7";
    InitConst::FONTSIZE = 3;
    ASSERT_TRUE(InitialAppParent::SaveRegister());
    {
        // The scope closes this registry object before LoadRegister opens the same file.
        Qel::Io::Registry registry;
        Qel::Base::ByteBuffer key;
        parlotest::StoreKeyBuffer(key);
        ASSERT_EQ(registry.Construct("/Home/SettingRegistryFile.ini", Qel::Io::REG_OPEN_READ_WRITE, false, &key),
                  E_SUCCESS);
        ASSERT_EQ(registry.RemoveValue("Display_Setting", "Font_Size"), E_SUCCESS);
        ASSERT_EQ(registry.Flush(), E_SUCCESS);
    }
    // Both statics get values that neither outcome expects: u7 can then come only from the file,
    // and a font size of 2 only from the default, since 3 was the one saved.
    InitConst::UID = InitConst::NOTFOUND;
    InitConst::FONTSIZE = 5;
    ASSERT_TRUE(InitialAppParent::LoadRegister());
    EXPECT_EQ(InitConst::UID.ToUtf8(), "u7");
    EXPECT_EQ(InitConst::FONTSIZE, 2);
    // The default taken for the missing entry is also written back, not just set in memory.
    EXPECT_EQ(Outside()["Display_Setting/Font_Size"], "2");
}

// Sealed with neither the store's key nor the built-in one.
TEST_F(SettingsRegistryTest, AFileOfAnotherKeyIsMovedAsideAndANewOneMade) {
    {
        Qel::Io::Registry registry;
        Qel::Base::ByteBuffer key;
        key.Construct(16);
        // Gives the 16 bytes 0x00, 0x11, 0x22 up to 0xff; the last, 0x11 * 15, just fits a byte.
        for (int i = 0; i < 16; ++i) key.SetByte(static_cast<byte>(0x11 * i));
        // Ends the writing, so that the key is read from its first byte.
        key.Flip();
        ASSERT_EQ(registry.Construct("/Home/SettingRegistryFile.ini", Qel::Io::REG_OPEN_READ_WRITE_CREATE, true, &key),
                  E_SUCCESS);
        ASSERT_EQ(registry.AddSection("AppInformation"), E_SUCCESS);
        ASSERT_EQ(registry.AddValue("AppInformation", "AppInformation_UID", String("u8")), E_SUCCESS);
        ASSERT_EQ(registry.Flush(), E_SUCCESS);
    }
    // This text does not begin with the seal's mark, so the check of the first 8 bytes at the end
    // tells the newly moved file from this one.
    WriteFile("Home/SettingRegistryFile.ini.unreadable", "one kept aside before");   // replaced
    // Either result of the load is accepted; it fails only if the load succeeds and brings in u8
    // from the foreign file.
    EXPECT_FALSE(InitialAppParent::LoadRegister() && InitConst::UID == String("u8"));
    EXPECT_EQ(InitConst::UID.ToUtf8(), "-1");
    // Outside() uses the store's key here, so reading the entry also shows that the new file is
    // sealed with that key.
    EXPECT_EQ(Outside()["AppInformation/AppInformation_UID"], "-1");
    // The old file is kept aside, still sealed with its own key.
    EXPECT_EQ(qeltest::RunShell("head -c 8 '" + HostPath("Home/SettingRegistryFile.ini.unreadable") + "'"), "QELSEAL1");
}

TEST_F(SettingsRegistryTest, ResetKeepsIdentityAndPairsThePhoneNumberChoice) {
    // Each setting that the reset should change first gets a value other than the one expected
    // afterwards, so one left out would be noticed.
    InitConst::UID = "u9";
    InitConst::IMEI = "356938035643809";
    InitConst::SHOW_PHONENUMBER = 0;
    InitConst::SHOW_PHONENUMBER_TEXT = "IDS_COMMON_ON";
    InitConst::NOTIFICATION = 1;
    InitialAppParent::RegisterDefault();
    EXPECT_EQ(InitConst::UID.ToUtf8(), "-1");
    EXPECT_EQ(InitConst::IMEI.ToUtf8(), "356938035643809");
    // The number and its text belong together: 1 goes with IDS_COMMON_OFF, the same pair a first
    // run writes. Changing one without the other would make them disagree.
    EXPECT_EQ(InitConst::SHOW_PHONENUMBER, 1);
    EXPECT_EQ(InitConst::SHOW_PHONENUMBER_TEXT.ToUtf8(), "IDS_COMMON_OFF");
    // The reset gives 0 here, unlike the 1 that a first run writes to the file.
    EXPECT_EQ(InitConst::NOTIFICATION, 0);
    // The fixture's TearDown does not cover these two statics, so the test sets them itself.
    InitConst::IMEI = String();
    InitConst::NOTIFICATION = 1;
}

// A save refused for room (a file-size limit, a really full disk) keeps the
// last whole file and shows nothing (the box of what the full storage
// refused says so).
TEST_F(SettingsRegistryTest, AFullDiskAtTheFlushKeepsTheOldFile) {
    for (bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "a file-size limit");
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      // In the second pass the file of the first is still there, so FirstRun only
                      // loads it.
                      FirstRun();
                      InitConst::UID = "u1";
                      ASSERT_TRUE(InitialAppParent::SaveRegister());
                      std::string before = ReadFile("Home/SettingRegistryFile.ini");
                      InitConst::UID = "u2";
                      std::unique_ptr<qeltest::FullDisk> disk;
                      if (fullDisk) {
                          disk = std::make_unique<qeltest::FullDisk>(HostPath("Home"));
                          // The disk is filled only after u1 has been saved and its bytes kept in
                          // "before"; earlier, that save would fail too.
                          disk->Fill();
                      }
                      // The refused save runs in a child, so the file-size limit, the ignored
                      // signal and the message box hook end with it and do not reach later tests.
                      pid_t child = fork();
                      if (child == 0) {
                          // By default SIGXFSZ ends the process. Ignored, a write past the 64-byte
                          // limit fails with an error instead, which the save can then report.
                          signal(SIGXFSZ, SIG_IGN);
                          struct rlimit rl = {64, 64};
                          if (!fullDisk) setrlimit(RLIMIT_FSIZE, &rl);
                          int boxes = 0;
                          // Counts a box and closes it at once, so that a save which opens one
                          // does not wait for an answer.
                          Qel::Ui::Controls::MessageBox::SetOpenHook([&](Qel::Ui::Controls::MessageBox& box) {
                              ++boxes;
                              box.Close(Qel::Ui::Controls::MSGBOX_RESULT_OK);
                          });
                          const bool saved = InitialAppParent::SaveRegister();
                          // 0 means saved, 1 refused without a box, 2 refused with one; the parent
                          // expects 1. _exit skips destructors and exit handlers, so the child
                          // does not clean up the disk object or the test run it shares with the
                          // parent.
                          _exit(saved ? 0 : boxes == 0 ? 1 : 2);
                      }
                      int status = 0;
                      waitpid(child, &status, 0);
                      // Released once the child has ended, so the file is compared and the next
                      // steps run with room on the disk again.
                      disk.reset();
                      EXPECT_EQ(WEXITSTATUS(status), 1);
                      EXPECT_EQ(ReadFile("Home/SettingRegistryFile.ini"), before);
                  }),
                  E_SUCCESS);
        // Beyond being the same bytes, the file still decrypts and holds u1, not the refused u2.
        EXPECT_EQ(Outside()["AppInformation/AppInformation_UID"], "u1");
    }
}

// A save that changes nothing leaves the file as it is (the same file, not
// one renamed over it); a changed setting reaches it and outlasts a kill.
TEST_F(SettingsRegistryTest, OnlyAChangedSettingIsWrittenAndItOutlastsAKill) {
    FirstRun();
    InitConst::UID = "u3";
    ASSERT_TRUE(InitialAppParent::SaveRegister());
    const std::string path = HostPath("Home/SettingRegistryFile.ini");
    struct stat first {};
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    // Kept for two checks: an unchanged save must leave exactly these bytes, and the later changed
    // one must not.
    const std::string sealed = ReadFile("Home/SettingRegistryFile.ini");
    ASSERT_TRUE(InitialAppParent::SaveRegister());
    struct stat again {};
    ASSERT_EQ(stat(path.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino);
    EXPECT_EQ(ReadFile("Home/SettingRegistryFile.ini"), sealed);

    InitConst::FONTSIZE = 3;
    // The child inherits the new font size and does the saving, so the kill hits only it and the
    // parent can read the file afterwards.
    pid_t child = fork();
    if (child == 0) {
        const bool saved = InitialAppParent::SaveRegister();
        // SIGKILL cannot be caught and runs no destructors or exit handlers, so whatever the file
        // holds was written before SaveRegister returned. Data already handed to the kernel
        // survives this, so the test covers a killed process, not a loss of power.
        if (saved) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child kills itself only after a save that reported success; a refused one ends in
    // _exit(1) and stops the test here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_NE(ReadFile("Home/SettingRegistryFile.ini"), sealed);
    auto entries = Outside();
    EXPECT_EQ(entries["Display_Setting/Font_Size"], "3");
    // The setting that did not change is still there beside the new one.
    EXPECT_EQ(entries["AppInformation/AppInformation_UID"], "u3");
}

TEST_F(SettingsRegistryTest, TerminationWritesTheSyncFlagAsZero) {
    FirstRun();
    InitConst::SYNC_LOADING_CHECK = 0;   // what termination sets before saving
    ASSERT_TRUE(InitialAppParent::SaveRegister());
    // In the file the sync flag stands under Connect_another_IM, a key whose name does not suggest
    // it.
    EXPECT_EQ(Outside()["Backup_Sync_Setting/Connect_another_IM"], "0");
}

}  // namespace
