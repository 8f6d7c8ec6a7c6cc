// Names of users met in chats: the profile fetcher against the REST
// emulator (records stored, a failing row left out of the report, other
// statuses, owned and absent listeners) and the contact manager's nickname
// reply.
#include <string>
#include <vector>

#include "BuddyProfileManager.h"
#include "ContactManager.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;

namespace {

class Listener : public IBuddyProfileListener {
public:
    explicit Listener(std::vector<std::string>* out) : reports(out) {}
    ~Listener() override { reports->push_back("deleted"); }
    void OnBuddyProfileCompleted(long code, Qel::Base::Collection::IList* ids) override {
        std::string line = std::to_string(code);
        for (int i = 0; ids && i < ids->GetCount(); ++i)
            line += (i ? "," : " ") + static_cast<String*>(ids->GetAt(i))->ToUtf8();
        if (ids) {
            ids->RemoveAll(true);
            delete ids;
        }
        reports->push_back(line);
    }
    std::vector<std::string>* reports;
};

class BuddyNamesTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        VerifyTestFixture::TearDown();
    }
    void WithStore(const std::function<void(DbManager&)>& body) {
        OnMainLoop(false, [&] {
            SingleTone* app = SingleTone::GetInstance();
            app->StartQueue();
            app->__pDbManager = new DbManager();
            ASSERT_EQ(app->__pDbManager->Construct(), E_SUCCESS);
            body(*app->__pDbManager);
        });
    }
    // Asks the profile of the user and waits until the fetcher is gone.
    static void Fetch(const char* id, IBuddyProfileListener* listener, bool owns) {
        auto* fetcher = new BuddyProfileManager();
        fetcher->Construct(listener, owns);
        fetcher->SetValueGetBuddyProfile(String(id));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(fetcher); }));
    }
    static std::string Name(DbManager& db, const char* id) {
        return db.GetBuddyNameList(String(std::to_string(db.GetBuddyNO(String(id))).c_str())).ToUtf8();
    }
};

TEST_F(BuddyNamesTest, AProfileReplyStoresTheNamesAndReportsTheStoredOnes) {
    std::vector<std::string> reports;
    WithStore([&](DbManager& db) {
        for (const char* id : {"u1", "u2", "u3"}) db.InsertBuddyInfoForNonBuddy(String(id), String());
        // The database refuses one of the names.
        delete db.ExecuteSqlWithQuery(
            String("CREATE TRIGGER refuse BEFORE UPDATE OF name ON BUDDY WHEN NEW.name = 'Bad' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        Reply("/buddy/u1", "<r><b buddy='u1' name='Ulla'/><b buddy='u2' name='Bad'/><b buddy='u3'/></r>");
        Listener listener(&reports);
        Fetch("u1", &listener, false);
        EXPECT_EQ(Name(db, "u1"), "Ulla");
        EXPECT_EQ(Name(db, "u2"), "");
        // A record without a name writes nothing and still counts as named.
        EXPECT_EQ(reports, (std::vector<std::string>{"8705 u1,u3", "8706"}));
        reports.clear();

        // No records, another status: only the end of the reply.
        Reply("/buddy/u2", "<r/>");
        Fetch("u2", &listener, false);
        Reply("/buddy/u2", "<r><b buddy='u2' name='Uwe'/></r>", 500);
        Fetch("u2", &listener, false);
        EXPECT_EQ(reports, (std::vector<std::string>{"8706", "8706"}));
        EXPECT_EQ(Name(db, "u2"), "");
        reports.clear();

        // An owned listener goes with the fetcher; without one the names
        // are stored all the same.
        Fetch("u2", new Listener(&reports), true);
        EXPECT_EQ(reports, (std::vector<std::string>{"8706", "deleted"}));
        Reply("/buddy/u2", "<r><b buddy='u2' name='Uwe'/></r>");
        Fetch("u2", nullptr, false);
        EXPECT_EQ(Name(db, "u2"), "Uwe");
        reports.clear();
    });
    std::vector<std::string> calls = Requests();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "GET /buddy/u1");
}

TEST_F(BuddyNamesTest, TheContactManagerStoresNicknamePairsInOneTransaction) {
    WithStore([&](DbManager& db) {
        db.InsertBuddyInfoForNonBuddy(String("u1"), String());
        db.InsertBuddyInfoForNonBuddy(String("u2"), String("Kept"));
        db.InsertBuddyInfoForNonBuddy(String("u3"), String());
        auto* pairs = new Qel::Base::Collection::ArrayList();
        pairs->Construct(5);
        for (const char* text : {"u1", "Ulla", "u2", "", "u3"}) pairs->Add(new String(text));
        ContactManager manager;
        manager.OnNicknameReply(pairs);
        EXPECT_EQ(Name(db, "u1"), "Ulla");
        EXPECT_EQ(Name(db, "u2"), "Kept");   // an empty nickname leaves the name
        EXPECT_EQ(Name(db, "u3"), "");       // the odd last element has no pair
        manager.OnNicknameReply(nullptr);
        // The transaction is closed: another owner can open one.
        db.BeginTransaction(TRANSACTION_OWNER_RANKING);
        EXPECT_EQ(db.CommitTransaction(TRANSACTION_OWNER_RANKING), E_SUCCESS);
    });
}

}  // namespace
