// The my-page data manager against the REST emulator: each request's call,
// what its reply writes into the settings values, the store and the files,
// and the callback the asking form hears; the ranking loads.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "BuddyServerInfoBean.h"
#include "CommonPopup.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "MissedPictures.h"
#include "MypageDataManager.h"
#include "PreViewImage.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;
using Strings = std::vector<std::string>;

namespace {

// The asking form's callbacks, one line each.
class Recorder : public CommonPopup {
public:
    // The flags become words, so a test can compare a whole callback with one string: an accepted
    // picture upload reads "done ok image", a refused removal "done failed".
    void OnCallBack(bool failed, bool image) override {
        lines.push_back(std::string("done ") + (failed ? "failed" : "ok") + (image ? " image" : ""));
    }
    // Only the flags that are set add a word, but the space before the fault text is added in
    // every case. An empty fault therefore leaves a trailing space, as in "status ok block ", and
    // the expected strings must keep it.
    void OnCallBack_BuddyStatus(bool failed, bool add, bool block, bool history, const String& fault) override {
        lines.push_back(std::string("status ") + (failed ? "failed" : "ok") + (add ? " add" : "") +
                        (block ? " block" : "") + (history ? " history" : "") + " " + fault.ToUtf8());
    }
    void OnCallBack_ByteBuffer(Qel::Base::ByteBuffer* image, bool failed, const String& id) override {
        // A null image leaves the bytes empty. A failure with no image and an empty id thus reads
        // "bytes failed" followed by two spaces.
        std::string bytes;
        if (image) bytes.assign(reinterpret_cast<const char*>(image->GetPointer()), image->GetLimit());
        lines.push_back(std::string("bytes ") + (failed ? "failed " : "ok ") + bytes + " " + id.ToUtf8());
    }
    Strings lines;
};

// A form named as the preview, to stand on screen while a picture loads.
class NamedForm : public BaseForm {
public:
    // Only the pointer is kept, so the name must outlive the form until Initialize has run.
    explicit NamedForm(const char* name) : name_(name) {}
    bool Initialize() override {
        Construct(0);
        SetName(name_);
        return true;
    }
    const char* name_;
};

class MypageDataManagerTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        // The key has to be in place before the next line runs, because a registry created there
        // is sealed with it. A refused key ends the set-up here.
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        if (!InitialAppParent::IdentifyfyFile()) InitialAppParent::InitalReg();   // sealed with this key
        // This is a static value that outlives a test; the blocking test reads it to see whether
        // an accepted block set it to 1.
        BuddiesView::checkMoveTab = 0;
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        // The settings values and the manager's two value sets are static, so without this a name
        // set by one test would still be there in the next.
        InitConst::MYNAME = InitConst::MYSTATUS_MESSAGE = InitConst::MYEMAIL = String();
        MypageDataManager::__mypagePreValue = MypageDataManager::__mypageCurrentValue = {};
        // The preview test points this at a local object, so the pointer must not stay set beyond
        // the test.
        PreViewImage::formCheck = nullptr;
        VerifyTestFixture::TearDown();
    }
    // Runs the body on the main loop with a new store in the application singleton. If the store
    // can't be constructed, the ASSERT leaves the lambda and the body is not run. A form name,
    // when given, puts a form of that name up before the body starts.
    void WithStore(const std::function<void(DbManager&)>& body, const char* form = nullptr) {
        OnMainLoop(false, [&] {
            SingleTone* app = SingleTone::GetInstance();
            app->StartQueue();
            app->__pDbManager = new DbManager();
            ASSERT_EQ(app->__pDbManager->Construct(), E_SUCCESS);
            if (form) BaseForm::InitStartForm(new NamedForm(form));
            body(*app->__pDbManager);
        });
    }
    // Sends one request through a new manager and waits until it is gone.
    Strings Ask(const std::function<void(MypageDataManager&)>& request) {
        // The recorder lives on this stack frame while the manager keeps a pointer to it, which is
        // why the wait below lasts until the manager is gone. The manager is not deleted here: it
        // goes away by itself once its request is over, and afterwards only its address is used,
        // for the IsAlive question.
        Recorder popup;
        auto* manager = new MypageDataManager();
        request(*manager);
        // The recorder is handed over after the request is made but before the loop is run, so a
        // reply handled by the loop finds it.
        manager->SetCommonPopupInstance(&popup);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(manager); },
                                          std::chrono::seconds(30)));
        return popup.lines;
    }
    // The id serves as the name too. The result is the number the store gave the buddy, which the
    // chat and relation calls need instead of the id.
    static int AddFriend(DbManager& db, const char* id) {
        BuddyServerInfoBean profile;
        profile.SetBuddyID(id);
        profile.SetName(id);
        db.InsertBuddyInfo(&profile);
        return db.GetBuddyNO(id);
    }
    static int Count(DbManager& db, const std::string& sql) { return db.ExecuteSqlCount(String(sql.c_str())); }
    // Prints one line per recorded request: method, path and the value of a Python expression over
    // the request r. The expression is pasted into a script in single shell quotes, so it may use
    // double quotes but no single ones. Callers that need just method and path pass "0".
    std::string Query(const char* field) {
        std::string file = Root() + "/q.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Python reads it.
        std::ofstream(file) << emulator_->Requests();
        return qeltest::RunShell(std::string("/usr/bin/python3 -c 'import json,sys\n"
                                             "for r in json.load(open(sys.argv[1])): print(r[\"method\"], r[\"path\"], ") +
                                 field + ")' " + file);
    }
};

// SetMyInfo(false) is called while the name is Ann and SetMyInfo(true) once it is Bea. Status 200
// leaves Bea in both the setting and the saved values; status 500 brings Ann back in the setting
// and leaves her in the saved values.
TEST_F(MypageDataManagerTest, AProfileUpdateKeepsTheAcceptedValuesAndARefusalRestoresTheSavedOnes) {
    for (int status : {200, 500}) {
        InitConst::MYNAME = "Ann";
        InitConst::MYSTATUS_MESSAGE = "hi";
        MypageDataManager::SetMyInfo(false);
        InitConst::MYNAME = "Bea";
        MypageDataManager::SetMyInfo(true);
        std::string registry = HostPath("Home/SettingRegistryFile.ini");
        // The copy is taken after both SetMyInfo calls and before the request, so a later
        // difference can only come from handling the reply.
        qeltest::RunShell("cp '" + registry + "' '" + registry + ".before'");
        Reply("/profile", "", status);
        Strings lines;
        WithStore([&](DbManager&) {
            lines = Ask([](MypageDataManager& m) { m.SetValueUpdateUserProfile("Bea", "hi", "", "", ""); });
        });
        EXPECT_EQ(lines, Strings{status == 200 ? "done ok" : "done failed"});
        EXPECT_EQ(InitConst::MYNAME.ToUtf8(), status == 200 ? "Bea" : "Ann");
        EXPECT_EQ(MypageDataManager::__mypagePreValue[0].ToUtf8(), status == 200 ? "Bea" : "Ann");
        // The registry is written only for an accepted update.
        EXPECT_EQ(qeltest::RunShell("cmp -s '" + registry + "' '" + registry + ".before' || echo written"),
                  status == 200 ? "written" : "");
    }
}

// Four requests run one after the other on one store, and their callbacks are collected in order:
// two privacy changes, a removal refused with 500, and an upload, the only one heard with the
// image flag.
TEST_F(MypageDataManagerTest, PrivacyPictureRemovalAndUploadSendTheirCalls) {
    Reply("/privacy", "");
    Reply("/delprofileimage", "", 500);
    Reply("/profileimage", "");
    Strings lines;
    WithStore([&](DbManager&) {
        for (bool hide : {true, false}) {
            Strings one = Ask([&](MypageDataManager& m) { m.SetUserPrivacy(hide); });
            lines.insert(lines.end(), one.begin(), one.end());
        }
        Strings one = Ask([](MypageDataManager& m) { m.SetDefaultUserProfileImage(); });
        lines.insert(lines.end(), one.begin(), one.end());
        // Ownership passes to the request, so the buffer is not deleted here even though it comes
        // from new.
        auto* image = new Qel::Base::ByteBuffer();   // the request takes it
        image->Construct(4);
        image->SetArray(reinterpret_cast<const byte*>("\xff\xd8\xff\xd9"), 0, 4);
        image->Flip();
        one = Ask([&](MypageDataManager& m) { m.SetValueUpdateUserProfileImage(image, "image/jpeg"); });
        lines.insert(lines.end(), one.begin(), one.end());
    });
    EXPECT_EQ(lines, (Strings{"done ok", "done ok", "done failed", "done ok image"}));
    // The expression is evaluated for each request, so it picks by path: the body for privacy
    // calls, the content type for the others.
    std::string calls = Query("r[\"body\"].strip() if r[\"path\"] == \"/privacy\" else r[\"headers\"].get(\"Content-Type\")");
    EXPECT_NE(calls.find("<privacy>phonenumber</privacy><value>false</value>"), std::string::npos) << calls;
    EXPECT_NE(calls.find("<privacy>phonenumber</privacy><value>true</value>"), std::string::npos) << calls;
    EXPECT_NE(calls.find("GET /delprofileimage"), std::string::npos) << calls;
    EXPECT_NE(calls.find("POST /profileimage image/jpeg"), std::string::npos) << calls;
}

// A refused block changes nothing, even when ending the chat was asked for: the buddy keeps its
// status, the chat stays, and the callback comes without the history flag.
TEST_F(MypageDataManagerTest, BlockingMarksTheBuddyAndOnlyTheChatEndingOneDeletesTheChat) {
    struct Case {
        bool endChat;
        int status;
        const char* heard;
        int blocked, chats;
    } cases[] = {
        {false, 200, "status ok block ", 1, 1},
        {true, 200, "status ok block history ", 1, 0},
        {true, 500, "status failed block ", 0, 1},
    };
    for (const Case& c : cases) {
        Reply("/block/b1", "", c.status);
        BuddiesView::checkMoveTab = 0;
        WithStore([&](DbManager& db) {
            int buddyNO = AddFriend(db, "b1");
            // A chat must exist beforehand, or the count of 0 after a chat-ending block would
            // prove nothing.
            ASSERT_GT(db.StartChat(buddyNO), 0);
            EXPECT_EQ(Ask([&](MypageDataManager& m) { m.SetBlockBuddy("b1", c.endChat); }), Strings{c.heard});
            EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE buddyID = 'b1' AND friendStatus = 'B'"), c.blocked);
            EXPECT_EQ(db.GetChatNO(buddyNO) > 0 ? 1 : 0, c.chats) << c.endChat << c.status;
            // Deleting the returned enumerator frees it; the statement itself empties the table,
            // so that b1 can be added afresh in the next case.
            delete db.ExecuteSqlWithQuery(String("DELETE FROM BUDDY"));
        });
        EXPECT_EQ(BuddiesView::checkMoveTab, c.status == 200 ? 1 : 0);
        EXPECT_NE(Query("0").find("POST /block/b1"), std::string::npos);
        DbAdapter().DBDestruct();
    }
}

// Only imgstatus 1 with a plain id leads to a picture call. An empty name is replaced by the
// number, so the first case stores "+4917||+4917|F". The id "../x" is reported as failed and gets
// no picture path, though its row is stored. A failed picture still leaves profilePath set to b1,
// but no file.
TEST_F(MypageDataManagerTest, AnAddedBuddyIsStoredWithItsPictureAndEachFailureIsHeard) {
    struct Case {
        const char* record;     // attributes of the reply's one record
        int status;
        const char* image;      // behaviour of the picture call, or ""
        Strings heard;
        const char* stored;     // name|profilePath|phoneNumber|friendStatus, or "" for none
        bool file;
        bool held = false;      // an older picture of the buddy is held: the new one replaces it
    } cases[] = {
        {"buddy='b1' name='' orgnum='+4917' imgstatus='2'", 200, "", {"status ok add "}, "+4917||+4917|F", false},
        {"buddy='b1' name='Bo' imgstatus='1' showphonenumber='true'", 200, "{\"status\": 200, \"body\": \"JPEG\", "
         "\"content_type\": \"image/jpeg\"}", {"status ok add "}, "Bo|b1||F", true},
        {"buddy='b1' name='Bo' imgstatus='1'", 200, "{\"status\": 200, \"body\": \"JPEG\", "
         "\"content_type\": \"image/jpeg\"}", {"status ok add "}, "Bo|b1||F", true, true},
        {"buddy='b1' name='Bo' imgstatus='1'", 200, "{\"status\": 500}", {"status ok add "}, "Bo|b1||F", false},
        {"buddy='b1' name='Bo' imgstatus='3'", 200, "", {"status ok add "}, "Bo|||F", false},
        {"buddy='b1' name='Bo'", 200, "", {"status ok add "}, "Bo|||F", false},
        {"buddy='../x' name='Bo' imgstatus='1'", 200, "", {"status failed add "}, "Bo|||F", false},
        {"", 204, "", {"status failed add "}, "", false},
        {"", 500, "", {"status failed add "}, "", false},
    };
    for (const Case& c : cases) {
        // The record's attributes are in single quotes so that they fit into the double-quoted
        // JSON string without escapes.
        emulator_->Behave(std::string("{\"path\": \"/v2/buddy\", \"status\": ") + std::to_string(c.status) +
                          ", \"body\": \"<r><item " + c.record + "/></r>\"}");
        // Skipping the opening brace joins the case's fields to the path in one object, for
        // example {"path": "/buddy/b1/image", "status": 500}.
        if (*c.image) emulator_->Behave(std::string("{\"path\": \"/buddy/b1/image\", ") + (c.image + 1));
        if (c.status == 500) Qel::Ui::Controls::MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
        if (c.held) WriteFile("Home/profileImage/b1.jpg", "OLD");
        std::string stored;
        WithStore([&](DbManager& db) {
            delete db.ExecuteSqlWithQuery(String("DELETE FROM BUDDY"));
            EXPECT_EQ(Ask([](MypageDataManager& m) { m.SetValueAddBuddy_Profile("4917"); }), c.heard) << c.record;
            // The picture comes after the add was told, on the background
            // lane; one that failed is missed, to be asked again.
            const std::string picture = HostPath("Home/profileImage/b1.jpg");
            // In the case with an older picture the file is there from the start, so the wait
            // looks for the new content and not just for a file.
            if (c.file)
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return qeltest::RunShell("cat '" + picture + "'") == "JPEG"; }));
            else if (*c.image)
                EXPECT_TRUE(qeltest::RunLoopUntil([] { return MissedPictures::Missed() == std::vector<String>{String("b1")}; }));
            // The missed pictures are dropped between cases, because the wait above compares the
            // whole list with exactly one b1.
            MissedPictures::DeleteSelf();
            // ifnull turns a missing path or number into an empty string, which shows as nothing
            // between the bars. With no row at all, stored stays empty, as the 204 and 500 cases
            // expect.
            std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(
                String("SELECT name, ifnull(profilePath, ''), ifnull(phoneNumber, ''), friendStatus FROM BUDDY")));
            while (rows && rows->MoveNext() == E_SUCCESS) {
                String v[4];
                for (int i = 0; i < 4; ++i) rows->GetStringAt(i, v[i]);
                stored = v[0].ToUtf8() + "|" + v[1].ToUtf8() + "|" + v[2].ToUtf8() + "|" + v[3].ToUtf8();
            }
        });
        EXPECT_EQ(stored, c.stored) << c.record;
        std::string file = qeltest::RunShell("cat '" + HostPath("Home/profileImage/b1.jpg") + "' 2>/dev/null");
        EXPECT_EQ(file, c.file ? "JPEG" : "") << c.record;
        std::string calls = Query("r[\"body\"].strip()");
        EXPECT_NE(calls.find("POST /v2/buddy <param><address><![CDATA[+4917]]></address></param>"),
                  std::string::npos) << calls;
        EXPECT_EQ(calls.find("/image") != std::string::npos, *c.image != 0) << calls;
        qeltest::RunShell("rm -rf '" + HostPath("Home/profileImage") + "'");
        DbAdapter().DBDestruct();
        // Puts the picture call back to a plain 200, so that the 500 of one case does not reach
        // the next.
        emulator_->Behave("{\"path\": \"/buddy/b1/image\", \"status\": 200}");
    }
}

// The bytes are delivered only if the form on screen has the preview's name and formCheck is set.
// If either is missing the request is still sent, but nothing is heard.
TEST_F(MypageDataManagerTest, AFullSizePictureReachesOnlyALivePreview) {
    struct Case {
        const char* form;
        bool live;
        int status;
        Strings heard;
    } cases[] = {
        {PreViewImage::FORM_NAME, true, 200, {"bytes ok JPEG b9"}},
        {PreViewImage::FORM_NAME, true, 404, {"bytes failed  "}},
        {PreViewImage::FORM_NAME, false, 200, {}},
        {"BUDDY", true, 200, {}},
    };
    for (const Case& c : cases) {
        emulator_->Behave("{\"path\": \"/buddy/b9/image\", \"status\": " + std::to_string(c.status) +
                          ", \"body\": \"JPEG\", \"content_type\": \"image/jpeg\"}");
        // Just the address of this object matters, as a sign that a preview is alive. It ends with
        // the loop round, so formCheck is cleared before that.
        PreViewImage mark;
        PreViewImage::formCheck = c.live ? &mark : nullptr;
        WithStore([&](DbManager&) {
            EXPECT_EQ(Ask([](MypageDataManager& m) { m.GetBuddyProfileImage("b9"); }), c.heard) << c.form;
        }, c.form);
        // None means that the call had no size parameter, which is how the full picture is asked
        // for.
        std::string calls = Query("r[\"query\"].get(\"size\")");
        EXPECT_NE(calls.find("GET /buddy/b9/image None"), std::string::npos) << calls;
        PreViewImage::formCheck = nullptr;
        DbAdapter().DBDestruct();
    }
}

// With 35 buddies each loader has more to offer than its limit of 5 or 30. Buddy i is counted i %
// 7 + 1 times, so the counts run from 1 to 7 with five buddies on each.
TEST_F(MypageDataManagerTest, RankingLoadsEmptyTheListFirstAndKeepTheirLimits) {
    WithStore([&](DbManager& db) {
        for (int i = 0; i < 35; ++i) {
            int buddyNO = AddFriend(db, ("r" + std::to_string(i)).c_str());
            for (int n = 0; n <= i % 7; ++n) db.CountUpRelation(0, buddyNO, true);
        }
        Qel::Base::Collection::LinkedList rows(Qel::Base::Collection::ElementOwnership::Owned);
        // This row is already in the list before the first load. If the loader only appended, the
        // count would be 6 instead of 5.
        rows.Add(new RelationRankInfoBean());
        EXPECT_EQ(MypageDataManager::GetRelationshipDataTop5(rows), E_SUCCESS);
        EXPECT_EQ(rows.GetCount(), 5);
        EXPECT_EQ(dynamic_cast<RelationRankInfoBean*>(rows.GetAt(0))->rank, 1);
        EXPECT_EQ(MypageDataManager::GetAllRelationshipData(rows), E_SUCCESS);
        EXPECT_EQ(rows.GetCount(), 30);
        EXPECT_EQ(MypageDataManager::GetAllRelationshipData_Hide(rows), E_SUCCESS);
        EXPECT_EQ(rows.GetCount(), 30);
        EXPECT_NE(dynamic_cast<RelationshipInfoBean*>(rows.GetAt(29)), nullptr);
        // Without a store the list is emptied all the same.
        SingleTone* app = SingleTone::GetInstance();
        // The store is set aside only for this one call and put back afterwards, so that the
        // singleton does not lose its pointer to it.
        DbManager* kept = app->__pDbManager;
        app->__pDbManager = nullptr;
        EXPECT_NE(MypageDataManager::GetRelationshipDataTop5(rows), E_SUCCESS);
        EXPECT_EQ(rows.GetCount(), 0);
        app->__pDbManager = kept;
    });
}

// Letters, digits, plus, underscore, hyphen and dot may form a file name. A slash, a space, a
// non-ASCII character, an empty id and the two directory names "." and ".." are refused.
TEST(ProfileImagePathTest, OnlyPlainIdsNameAFile) {
    struct Case {
        const char* id;
        const char* path;
    } cases[] = {{"b1", "/Home/profileImage/b1.jpg"}, {"+49_a-b.c", "/Home/profileImage/+49_a-b.c.jpg"},
                 {"", ""}, {".", ""}, {"..", ""}, {"a/b", ""}, {"a b", ""}, {"\xc3\xa4", ""}};
    for (const Case& c : cases) {
        // The path starts out non-empty, so a refusal passes only if the function also clears it.
        String path("x");
        EXPECT_EQ(MypageDataManager::ProfileImagePath(String(c.id), path), *c.path != 0) << c.id;
        EXPECT_EQ(path.ToUtf8(), c.path) << c.id;
    }
}

}  // namespace
