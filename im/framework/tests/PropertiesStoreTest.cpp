// The settings store: defaults, the linked switches, the account change
// rule as a case table, protected columns, failed writes, and what is
// written when.

#include <fstream>
#include <memory>

#include "StoreFixture.h"
#include "store/PropertiesModel.h"
#include "store/StoreWriter.h"

using Qel::Base::String;

namespace {

// Decrypts a protected column from outside: the install's master key,
// the settings alias, AES-GCM.
const char kDecrypt[] = R"PY(
import base64, hashlib, hmac, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
master = open(sys.argv[1], 'rb').read()[8:40]
key = hmac.new(master, b'qel-keystore:im.settings', hashlib.sha256).digest()[:16]
body = base64.b64decode(sys.argv[2][4:])
print(AESGCM(key).decrypt(body[:12], body[12:], b'QELSEAL1').decode(), end='')
)PY";

}  // namespace

TEST_F(StoreTest, SettingsDefaultsAndLinkedSwitches)
{
    OpenStores();
    PropertiesModel& p = *PropertiesModel::GetInstance();
    EXPECT_EQ("melody", p.GetAlertSettings().ToUtf8());
    EXPECT_TRUE(p.GetShowOfflineContactsOrPics());
    EXPECT_TRUE(p.IsMyProfileExpanded());
    EXPECT_TRUE(p.IsAvailableState());
    EXPECT_FALSE(p.GetIsAutoSignIn() || p.GetSavePassword() || p.GetIsPushEnabled() || p.IsResetDBRequired());
    EXPECT_EQ(0, p.GetIsAppExited());

    p.SetIsAutoSignIn(true);
    EXPECT_TRUE(p.GetSavePassword());
    p.SetIsPushEnabled(true);
    p.SetPassword(String("pw"));
    p.SavePassword(false);
    EXPECT_FALSE(p.GetIsAutoSignIn() || p.GetSavePassword() || p.GetIsPushEnabled());
    EXPECT_TRUE(p.GetPassword().IsEmpty());

    // Without password saving the password stays in memory only.
    p.SetPassword(String("secret"));
    EXPECT_EQ("secret", p.GetPassword().ToUtf8());
    p.SetIsAppExited(1);
    EXPECT_EQ("|1", Sql("/Home/yahooprop.db", "SELECT password, isappexited FROM PropertiesTable1"));

    p.SetEmailId(String("pat"));
    EXPECT_EQ("pat@yahoo.example", p.GetEmailId().ToUtf8());
    p.SetEmailId(String("@pat"));
    EXPECT_EQ("@pat@yahoo.example", p.GetEmailId().ToUtf8());
    p.SetEmailId(String("pat@other.example"));
    EXPECT_EQ("pat@other.example", p.GetEmailId().ToUtf8());
}

TEST_F(StoreTest, ProtectedColumnsAreNotInTheClear)
{
    OpenStores();
    PropertiesModel& p = *PropertiesModel::GetInstance();
    p.SavePassword(true);
    p.SetPassword(String("hunter2-pass"));
    p.SetToken(String("token-value-1"));
    std::string row = Sql("/Home/yahooprop.db", "SELECT password||' '||token FROM PropertiesTable1");
    EXPECT_EQ(std::string::npos, row.find("hunter2")) << row;
    EXPECT_EQ(std::string::npos, row.find("token-value")) << row;
    std::string password = Sql("/Home/yahooprop.db", "SELECT password FROM PropertiesTable1");
    std::string token = Sql("/Home/yahooprop.db", "SELECT token FROM PropertiesTable1");
    std::ofstream(HostPath("decrypt.py")) << kDecrypt;
    std::string script = "python3 '" + HostPath("decrypt.py") + "' '" + HostPath(".keystore") + "' ";
    EXPECT_EQ("hunter2-pass", qeltest::RunShell(script + "'" + password + "'"));
    EXPECT_EQ("token-value-1", qeltest::RunShell(script + "'" + token + "'"));

    // A restart reads them back in the clear.
    OpenStores();
    EXPECT_EQ("hunter2-pass", PropertiesModel::GetInstance()->GetPassword().ToUtf8());
    EXPECT_EQ("token-value-1", PropertiesModel::GetInstance()->GetToken().ToUtf8());
}

TEST_F(StoreTest, AccountChangeRule)
{
    // (name, password) typed after holder/pw -> the stores go once it signed
    // in; the binding's saved login cannot be reused.
    struct Case {
        const char* name;
        const char* password;
        bool reset;
        bool newLogin;
    };
    const Case cases[] = {{"holder", "pw", false, false},
                          {"Holder", "pw", true, true},
                          {"holder", "other", false, true},
                          {"someone", "pw", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        OpenStores();
        PropertiesModel& p = *PropertiesModel::GetInstance();
        // The stores belong to holder/pw.
        p.SavePassword(true);
        p.SetUserName(String("holder"));
        p.SetPassword(String("pw"));
        p.ResetDBHolder();
        EXPECT_FALSE(p.IsResetDBRequired());
        EXPECT_FALSE(p.IsNewLoginRequired());
        p.SetUserName(String(c.name));
        p.SetEmailId(String(c.name));
        p.SetPassword(String(c.password));
        EXPECT_EQ(c.reset, p.IsResetDBRequired());
        EXPECT_EQ(c.newLogin, p.IsNewLoginRequired());
        p.DeleteDatabase();
        EXPECT_FALSE(p.IsResetDBRequired());
        CloseStores();
    }
}

TEST_F(StoreTest, TheHolderSurvivesATypedNameAndARestart)
{
    const char* prop = "/Home/yahooprop.db";
    OpenStores();
    PropertiesModel* p = PropertiesModel::GetInstance();
    EXPECT_EQ("", Sql(prop, "SELECT username FROM storeholder"));
    p->SavePassword(true);
    p->SetUserName(String("holder"));
    p->SetPassword(String("pw"));
    EXPECT_EQ("", Sql(prop, "SELECT username FROM storeholder"));   // typed, not signed in
    p->ResetDBHolder();
    EXPECT_EQ("holder", Sql(prop, "SELECT username FROM storeholder"));
    // Another name typed (and refused): the form shows it after a restart,
    // the stores stay the holder's.
    p->SetUserName(String("newcomer"));
    OpenStores();
    EXPECT_EQ("newcomer|holder", Sql(prop, "SELECT p.username, h.username FROM PropertiesTable1 p, storeholder h"));
    EXPECT_EQ("holder", PropertiesModel::GetInstance()->GetDBHolder().ToUtf8());
    EXPECT_TRUE(PropertiesModel::GetInstance()->IsResetDBRequired());
    PropertiesModel::GetInstance()->SetUserName(String("holder"));
    EXPECT_FALSE(PropertiesModel::GetInstance()->IsResetDBRequired());
    PropertiesModel::GetInstance()->SetUserName(String("newcomer"));
    EXPECT_TRUE(PropertiesModel::GetInstance()->IsResetDBRequired());
    PropertiesModel::GetInstance()->SetResetRequired(true);
    EXPECT_FALSE(PropertiesModel::GetInstance()->IsResetDBRequired());

    // A file of an older client (no holder's row) with a name typed after
    // the last sign-in: whose data the stores hold is not known.
    Sql(prop, "DELETE FROM storeholder; UPDATE PropertiesTable1 SET isresetrequired = 1");
    OpenStores();
    EXPECT_EQ("", Sql(prop, "SELECT username FROM storeholder"));
    EXPECT_EQ("1", Sql(prop, "SELECT COUNT(*) FROM storeholder"));
    EXPECT_TRUE(PropertiesModel::GetInstance()->IsResetDBRequired());
    // Without the typed name, the stored name is the holder.
    Sql(prop, "DELETE FROM storeholder; UPDATE PropertiesTable1 SET isresetrequired = 0");
    OpenStores();
    EXPECT_EQ("newcomer", Sql(prop, "SELECT username FROM storeholder"));
    EXPECT_FALSE(PropertiesModel::GetInstance()->IsResetDBRequired());

    // Without password saving a restart forgets the holder's password: the
    // same name keeps the stores, the saved login is not reused.
    PropertiesModel::GetInstance()->SetUserName(String("holder"));
    PropertiesModel::GetInstance()->ResetDBHolder();
    PropertiesModel::GetInstance()->SavePassword(false);
    PropertiesModel::GetInstance()->SetIsAppExited(1);
    OpenStores();
    PropertiesModel::GetInstance()->SetUserName(String("holder"));
    PropertiesModel::GetInstance()->SetPassword(String("pw"));
    EXPECT_FALSE(PropertiesModel::GetInstance()->IsResetDBRequired());
    EXPECT_TRUE(PropertiesModel::GetInstance()->IsNewLoginRequired());
    // Once signed in, that password is the holder's for the run.
    PropertiesModel::GetInstance()->HolderSignedIn();
    EXPECT_FALSE(PropertiesModel::GetInstance()->IsNewLoginRequired());
    PropertiesModel::GetInstance()->NewLoginStarted();
    EXPECT_TRUE(PropertiesModel::GetInstance()->IsNewLoginRequired());
}

TEST_F(StoreTest, FailedSettingsWriteKeepsThePreviousRow)
{
    OpenStores();
    PropertiesModel& p = *PropertiesModel::GetInstance();
    String first("first status");
    p.SetCustomMessage(first);
    Sql("/Home/yahooprop.db",
        "CREATE TRIGGER refuse BEFORE INSERT ON PropertiesTable1 BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    String second("second status");
    p.SetCustomMessage(second);
    EXPECT_EQ("second status", p.GetCustomMessage().ToUtf8());   // the run goes on as set
    EXPECT_EQ("1|first status", Sql("/Home/yahooprop.db", "SELECT COUNT(*), custommessage FROM PropertiesTable1"));
}

TEST_F(StoreTest, GoogleTalkSettingsHaveElevenColumns)
{
    OpenStores(kGtalkBuild);
    PropertiesModel& p = *PropertiesModel::GetInstance();
    p.SetUserName(String("g"));
    p.SetIsAppExited(2);   // not stored by this build
    OpenStores(kGtalkBuild);
    EXPECT_EQ("g", PropertiesModel::GetInstance()->GetUserName().ToUtf8());
    EXPECT_EQ(0, PropertiesModel::GetInstance()->GetIsAppExited());
    EXPECT_EQ("11", Sql("/Home/gtalkprop.db", "SELECT COUNT(*) FROM pragma_table_info('PropertiesTable1')"));
}

// The record is written only when it differs from what the file holds (the
// file's change counter, read from outside, stands still), and a change on
// the UI thread is written by the store writer: in the file once it ran,
// and before the model goes.
TEST_F(StoreTest, SettingsAreWrittenWhenChangedAndFromTheUiThreadByTheStoreWriter)
{
    OpenStores();
    PropertiesModel& p = *PropertiesModel::GetInstance();
    p.SetUserName(String("pat"));
    // SQLite's file change counter: header bytes 24-27, one more a commit.
    auto commits = [&] {
        std::ifstream file(HomeFile("/Home/yahooprop.db"), std::ios::binary);
        unsigned char counter[4] = {};
        file.seekg(24);
        file.read(reinterpret_cast<char*>(counter), 4);
        return (counter[0] << 24) | (counter[1] << 16) | (counter[2] << 8) | counter[3];
    };
    const int written = commits();
    p.SetUserName(String("pat"));
    p.SetAvailableState(true);
    p.SetIsAppExited(0);
    p.SetToken(String());
    EXPECT_EQ(written, commits()) << "the record as stored was written again";
    StoreWriter::MarkUiThread();
    String status("from the screen");
    p.SetCustomMessage(status);
    StoreWriter::Flush();
    EXPECT_EQ("from the screen", Sql("/Home/yahooprop.db", "SELECT custommessage FROM PropertiesTable1"));
    p.SetUserName(String("sam"));
    OpenStores();   // the models go and come again, as at a restart
    EXPECT_EQ("sam", Sql("/Home/yahooprop.db", "SELECT username FROM PropertiesTable1"));
    EXPECT_EQ("sam", PropertiesModel::GetInstance()->GetUserName().ToUtf8());
    StoreWriter::Stop();
}
