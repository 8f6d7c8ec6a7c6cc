// The settings registry and the database of an earlier version, sealed with
// the built-in key, re-keyed to the per-install key at the next start: a
// start killed after each step of it, under a file-size limit or on a
// really full disk; every restart opens both with their data, and once
// re-keyed the built-in key no longer opens them (checked from outside with
// sqlcipher and python3-cryptography).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DbAdapter.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/Registry.h"
#include "Qel/Security/KeyStore.h"
#include "SMSConst.h"
#include "StoreKey.h"
#include "StoreKeyAccess.h"
#include "qeltest/FullDisk.h"
#include "qeltest/QelTest.h"
#include "qeltest/Sqlcipher.h"

using Qel::Base::String;

namespace {

// The built-in key of these tests (the stores' old key).
constexpr const char* kOldKey = "ParloTestKey0001";
constexpr const char* kOldKeyHex = "5061726c6f546573744b657930303031";
constexpr const char* kRows = "SELECT count(*), substr(max(x), 1, 7) FROM KEEP; PRAGMA user_version;";
constexpr const char* kWhole = "300|row 300\n7";

class StoreRekeyTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex(kOldKeyHex));
        InitConst::UID = InitConst::NOTFOUND;
    }
    void TearDown() override {
        StoreKey::SetStepHookForTests(nullptr);
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::FONTSIZE = 2;
        InitConst::MYSTATUS_MESSAGE = String("-1");
        HostRootTest::TearDown();
    }

    // Both stores as an earlier version left them, with data.
    void MakeOldStores() {
        ASSERT_EQ(Db("CREATE TABLE KEEP (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                     "WHERE i < 300) INSERT INTO KEEP SELECT printf('row %03d ', i) || hex(randomblob(100)) FROM n; "
                     "PRAGMA user_version = 7;",
                     kOldKey),
                  "");
        Qel::Io::Registry registry;
        Qel::Base::ByteBuffer key;
        StoreKey::Legacy(key);
        ASSERT_EQ(registry.Construct(InitialAppParent::FILE_PATH, Qel::Io::REG_OPEN_READ_WRITE_CREATE, true, &key),
                  E_SUCCESS);
        ASSERT_EQ(registry.AddSection("AppInformation"), E_SUCCESS);
        ASSERT_EQ(registry.AddValue("AppInformation", "AppInformation_UID", String("u5")), E_SUCCESS);
        ASSERT_EQ(registry.AddSection("Display_Setting"), E_SUCCESS);
        ASSERT_EQ(registry.AddValue("Display_Setting", "Font_Size", 3), E_SUCCESS);
        ASSERT_EQ(registry.AddSection("Mypage"), E_SUCCESS);
        ASSERT_EQ(registry.AddValue("Mypage", "Mypage_Status_Message", String(std::string(200, 's').c_str())),
                  E_SUCCESS);
        ASSERT_EQ(registry.Flush(), E_SUCCESS);
    }

    std::string Db(const std::string& sql, const std::string& key) {
        return qeltest::SqlcipherOutside(HostPath("Home/qmr.db"), key, sql);
    }
    // The user id in the registry, decrypted from outside with the key.
    std::string Uid(const std::string& keyHex) {
        return qeltest::RunShell(
            "/usr/bin/python3 -c 'import sys\n"
            "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
            "d = open(sys.argv[1], \"rb\").read()\n"
            "t = AESGCM(bytes.fromhex(sys.argv[2])).decrypt(d[8:20], d[20:], d[:8]).decode()\n"
            "print([l.split(\"=\", 1)[1] for l in t.splitlines() if l.startswith(\"AppInformation_UID=\")][0])' '" +
            HostPath("Home/SettingRegistryFile.ini") + "' " + keyHex + " 2>/dev/null || echo refused");
    }

    // A start: the settings loaded, the database opened and read. 0 when
    // both came with their data.
    static int Start() {
        InitConst::UID = InitConst::NOTFOUND;
        InitConst::FONTSIZE = 2;
        InitConst::MYSTATUS_MESSAGE = String();
        InitialAppParent::LoadRegister();
        int failures = InitConst::UID == String("u5") && InitConst::FONTSIZE == 3 &&
                               InitConst::MYSTATUS_MESSAGE == String(std::string(200, 's').c_str())
                           ? 0
                           : 1;
        DbAdapter adapter;
        if (adapter.DBConstruct() != E_SUCCESS) return failures | 2;
        std::unique_ptr<Qel::Io::DbEnumerator> rows(adapter.ExecuteQueryN(String("SELECT count(*) FROM KEEP")));
        int count = 0;
        if (!rows || rows->MoveNext() != E_SUCCESS || rows->GetIntAt(0, count) != E_SUCCESS || count != 300) {
            failures |= 4;
        }
        rows.reset();
        adapter.DBDestruct();
        return failures;
    }
};

TEST_F(StoreRekeyTest, AStartKilledAtEachStepOrOnAFullDiskLeavesBothStoresWhole) {
    struct Case {
        const char* killedAt;   // nullptr: not killed
        // 0: none; 50: the key store's master (72 bytes) cannot be written;
        // 150: the settings' copy (over 250) cannot; 16384: the database's.
        rlim_t sizeLimit;
        bool settingsRekeyed, storeRekeyed;   // by that start
        // Or the root a really full disk with that room left (-1: not full).
        long long diskRoom = -1;
    } cases[] = {
        {"settings exported", 0, false, false}, {"settings replaced", 0, true, false},
        {"store exported", 0, true, false},     {"store replaced", 0, true, true},
        {nullptr, 50, false, false},            {nullptr, 150, false, false},
        {nullptr, 16384, true, false},          {nullptr, 0, true, true},
        {nullptr, 0, false, false, 0},          {nullptr, 0, false, false, 150},
        {nullptr, 0, true, false, 16384},
    };
    for (const Case& c : cases) {
        const std::string name = c.killedAt     ? c.killedAt
                                 : c.diskRoom >= 0 ? "full disk, room " + std::to_string(c.diskRoom)
                                                   : "limit " + std::to_string(c.sizeLimit);
        std::unique_ptr<qeltest::FullDisk> disk;
        qeltest::RunShell("find '" + HostPath("Home") + "' -maxdepth 1 -type f -delete");
        Qel::Security::KeyStore::ResetForTests();
        MakeOldStores();
        if (c.diskRoom >= 0) {
            disk = std::make_unique<qeltest::FullDisk>(Root());
            disk->Fill(static_cast<unsigned long long>(c.diskRoom));
        }
        pid_t child = fork();
        if (child == 0) {
            if (c.killedAt) {
                const std::string at = c.killedAt;
                StoreKey::SetStepHookForTests([at](const char* step) {
                    if (at == step) raise(SIGKILL);
                });
            }
            if (c.sizeLimit) {
                signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit = {c.sizeLimit, c.sizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            _exit(Start());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.killedAt) EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << name;
        else EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " " << status;
        disk.reset();
        // Still whole, under one key or the other, whatever step it reached.
        EXPECT_EQ(Db(kRows, c.storeRekeyed ? parlotest::StoreKeyBytes() : kOldKey), kWhole) << name;
        EXPECT_EQ(Uid(c.settingsRekeyed ? parlotest::StoreKeyHex() : kOldKeyHex), "u5") << name;

        EXPECT_EQ(Start(), 0) << name;
        EXPECT_EQ(Db(kRows, parlotest::StoreKeyBytes()), kWhole) << name;
        EXPECT_NE(Db(kRows, kOldKey), kWhole) << name;
        EXPECT_EQ(Uid(parlotest::StoreKeyHex()), "u5") << name;
        EXPECT_EQ(Uid(kOldKeyHex), "refused") << name;
        EXPECT_EQ(qeltest::RunShell("ls -a '" + HostPath("Home") + "' | grep rekey"), "") << name << ": no copy left";
        EXPECT_EQ(Start(), 0) << name << ": a second start";
    }
}

}  // namespace
