// The buddy synchronisation against the REST and chat-server emulators:
// (address book, stored mode and revision, replies) -> (upload pages and
// their bodies, the fetch, BUDDY rows, names, pictures, the "Parlo" book,
// the report); the nickname step, one chain at a time, the timer.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BeanCollector.h"
#include "BuddiesAddBuddy.h"
#include "BuddiesSync.h"
#include "BuddiesView.h"
#include "BuddyListRefetch.h"
#include "BuddyServerInfoBean.h"
#include "ContactManager.h"
#include "SMSNetwork.h"
#include "SMSCallBack.h"
#include "InitialApp.h"
#include "MissedPictures.h"
#include "ContactBeans.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "FullStore.h"
#include "MediaFormFixture.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/AddressbookManager.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "SettingSelectItemForm.h"
#include "StringTable.h"
#include "VerifyTestFixture.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/PythonPeerProcess.h"

using Qel::Base::String;
using Strings = std::vector<std::string>;
using namespace Qel::Social;

namespace {

struct Person {
    std::string name;
    std::vector<std::pair<PhoneNumberType, std::string>> numbers;
};

class BuddySyncTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        if (!InitialAppParent::IdentifyfyFile()) InitialAppParent::InitalReg();   // sealed with this key
        InitConst::ADDRESS_MODE = "new";
        InitConst::CONTACT_LASTREVISION = "01/01/1900 12:00:00";
        InitConst::BUDDY_TIMESTAMP = "0";
        InitConst::SYNC_LASTTIME = String();
        InitConst::SYNC_LOADING_CHECK = 0;
        InitConst::GETADDRESSFLAG = false;
        ContactManager::CheckSyncStatus = false;
        BuddiesView::checkMoveTab = 0;
    }
    void TearDown() override {
        BuddiesSync::DeleteSelf();
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        SMSConst::VM_KEY = SMSConst::MU_URL = SMSConst::MU_URL_PORT = String();
        InitConst::SYNC_LOADING_CHECK = 0;
        InitConst::SYNC_LASTTIME = String();
        VerifyTestFixture::TearDown();
    }
    void WithStore(const std::function<void(DbManager&)>& body) {
        // A reported end shows its timed message: it closes before the loop ends.
        const bool reporting = InitConst::SYNC_LOADING_CHECK == 1;
        OnMainLoop(false, [&] {
            SingleTone* app = SingleTone::GetInstance();
            app->StartQueue();
            app->__pDbManager = new DbManager();
            ASSERT_EQ(app->__pDbManager->Construct(), E_SUCCESS);
            body(*app->__pDbManager);
            if (reporting) qeltest::RunLoopFor(std::chrono::milliseconds(1800));
        });
    }
    static void AddPeople(const std::vector<Person>& people) {
        Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        for (const Person& p : people) {
            Contact contact;
            if (!p.name.empty()) contact.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, String::FromUtf8(p.name));
            for (const auto& n : p.numbers) contact.AddPhoneNumber(PhoneNumber(n.first, String::FromUtf8(n.second)));
            ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
        }
    }
    static std::vector<Person> Many(int count) {
        std::vector<Person> people;
        for (int i = 0; i < count; ++i)
            people.push_back({"P" + std::to_string(i), {{PHONENUMBER_TYPE_MOBILE, "+49170" + std::to_string(1000000 + i)}}});
        return people;
    }
    // Starts a chain on a new manager and waits until the manager is gone.
    static bool Sync() {
        auto* manager = new ContactManager();
        bool started = manager->SyncConstacts();
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(manager); }, std::chrono::seconds(60)));
        return started;
    }
    // One line per request: method, path, mode and timestamp of the query,
    // and for an upload the number of addresses and the first two entries.
    Strings Calls() {
        std::string file = Root() + "/calls.json";
        std::ofstream(file) << emulator_->Requests();
        std::string out = qeltest::RunShell(
            "/usr/bin/python3 -c 'import json,sys\nimport xml.etree.ElementTree as E\n"
            "for r in json.load(open(sys.argv[1])):\n"
            "  q=r[\"query\"]; line=[r[\"method\"], r[\"path\"]]\n"
            "  for k in (\"mode\",\"timestamp\",\"size\"):\n"
            "    if k in q: line.append(k+\"=\"+q[k][0])\n"
            "  if r[\"path\"]==\"/address\":\n"
            "    a=E.fromstring(r[\"body\"]).findall(\"address\")\n"
            "    line.append(str(len(a)))\n"
            "    line += [x.get(\"name\")+\":\"+x.text for x in a[:2]]\n"
            "  print(\" \".join(line))' " + file);
        Strings lines;
        for (size_t start = 0; start < out.size();) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            if (end > start) lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    void ReplyList(const std::string& xml) {
        emulator_->Behave("{\"path\": \"/v2/buddies\", \"status\": 200, \"body\": \"" + xml + "\"}");
    }
    static std::string Row(DbManager& db, const char* id) {
        std::unique_ptr<Qel::Io::DbEnumerator> e(db.ExecuteSqlWithQuery(
            String("SELECT friendStatus || '|' || IFNULL(name,'') || '|' || IFNULL(profilePath,'') FROM BUDDY "
                   "WHERE buddyID = '") + String(id) + String("'")));
        String text;
        if (e && e->MoveNext() == E_SUCCESS) e->GetStringAt(0, text);
        return text.ToUtf8();
    }
    // The contacts of the messenger's own book: "name number/type link".
    static Strings OwnBook() {
        AddressbookManager books;
        books.Construct();
        AddressbookId id = books.GetAddressbookId("Parlo", "user");
        Strings lines;
        if (id < 1) return lines;
        Addressbook book;
        if (book.Construct(id, nullptr) != E_SUCCESS) return lines;
        std::unique_ptr<Qel::Base::Collection::IList> all(book.GetContactsN(1, 100));
        for (int i = 0; all && i < all->GetCount(); ++i) {
            auto* c = static_cast<Contact*>(all->GetAt(i));
            String first;
            c->GetValue(CONTACT_PROPERTY_ID_FIRST_NAME, first);
            std::string line = first.ToUtf8();
            std::unique_ptr<Qel::Base::Collection::IList> numbers(c->GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
            for (int j = 0; j < numbers->GetCount(); ++j) {
                auto* n = static_cast<PhoneNumber*>(numbers->GetAt(j));
                line += " " + n->GetPhoneNumber().ToUtf8() + "/" + std::to_string(n->GetType());
            }
            numbers->RemoveAll(true);
            std::unique_ptr<Qel::Base::Collection::IList> fields(c->GetCustomFieldsN());
            for (int j = 0; j < fields->GetCount(); ++j)
                line += " " + static_cast<CustomField*>(fields->GetAt(j))->GetAppControlInfo().ToUtf8();
            fields->RemoveAll(true);
            lines.push_back(line);
        }
        if (all) all->RemoveAll(true);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(BuddySyncTest, AFullUploadGoesOutInPagesOfFiveHundredAndOneFetchFollowsTheLast) {
    AddPeople(Many(1000));
    ReplyList("<buddies><timestamp>1300000000123</timestamp></buddies>");
    InitConst::SYNC_LOADING_CHECK = 1;
    WithStore([&](DbManager&) {
        EXPECT_TRUE(Sync());
        EXPECT_FALSE(ContactManager::CheckSyncStatus);
        EXPECT_EQ(ContactManager::Running(), nullptr);
    });
    EXPECT_EQ(Calls(), (Strings{"POST /address mode=new 500 P0:+491701000000 P1:+491701000001",
                                "POST /address mode=append 500 P500:+491701000500 P501:+491701000501",
                                "GET /v2/buddies mode=blocked timestamp=0"}));
    EXPECT_EQ(InitConst::ADDRESS_MODE.ToUtf8(), "append");
    EXPECT_NE(InitConst::CONTACT_LASTREVISION.ToUtf8(), "01/01/1900 12:00:00");
    EXPECT_EQ(InitConst::BUDDY_TIMESTAMP.ToUtf8(), "1300000000123");
    // Reported once, at the end: the report clears the flag and stamps the time.
    EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 0);
    EXPECT_FALSE(InitConst::SYNC_LASTTIME.IsEmpty());
    EXPECT_EQ(BuddiesView::checkMoveTab, 1);
}

TEST_F(BuddySyncTest, UploadRulesPickNumbersOfEightOrMoreAndNameTheNameless) {
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917011111"}, {PHONENUMBER_TYPE_WORK, "030-123456"}}},
               {"Short", {{PHONENUMBER_TYPE_MOBILE, "1234567"}}},
               {"", {{PHONENUMBER_TYPE_MOBILE, "+4917022222"}}}});
    WithStore([&](DbManager&) { Sync(); });
    Strings calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "POST /address mode=new 3 Ann:+4917011111 Ann:030-123456");
    EXPECT_EQ(calls[1], "GET /v2/buddies mode=blocked timestamp=0");
}

// Upload replies: (status, started from the settings) -> (fetch, mode after,
// report). A 204 counts as accepted only in a sync the user started.
TEST_F(BuddySyncTest, UploadRepliesDecideModeRevisionFetchAndReport) {
    struct Case {
        int status;
        int loading;
        bool fetch;
        const char* mode;
    } cases[] = {{204, 1, false, "append"}, {204, 0, false, "new"}, {500, 1, false, "new"}, {200, 0, true, "append"}};
    AddPeople(Many(3));
    ReplyList("<buddies><timestamp>1</timestamp></buddies>");
    for (const Case& c : cases) {
        InitConst::ADDRESS_MODE = "new";
        InitConst::SYNC_LASTTIME = String();
        InitConst::SYNC_LOADING_CHECK = c.loading;
        Reply("/address", "", c.status);
        WithStore([&](DbManager&) { Sync(); });
        Strings calls = Calls();
        EXPECT_EQ(calls.size(), c.fetch ? 2u : 1u) << c.status;
        EXPECT_EQ(InitConst::ADDRESS_MODE.ToUtf8(), c.mode) << c.status << " " << c.loading;
        EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 0) << c.status;
        // A report stamps the time, a failed one too (the settings show when it ended).
        EXPECT_EQ(!InitConst::SYNC_LASTTIME.IsEmpty(), c.loading == 1 || c.fetch) << c.status;
        EXPECT_FALSE(ContactManager::CheckSyncStatus);
    }
}

// A first upload that no server answered (the fault proxy resets its link
// after it went out, or refuses the link) is sent again once a server
// answers a later call, once, in the same run or after a restart; one the
// server refused waits for the next sync.
TEST_F(BuddySyncTest, AFirstUploadWithoutAnAnswerGoesAgainOnceAServerAnswers) {
    struct Case {
        const char* proxy;   // the fault proxy's mode for the first upload
        int status;          // the server's answer to an upload
        bool restart;        // the answer comes after a restart
        bool again;
    } cases[] = {{"reset", 200, false, true}, {"refuse", 200, true, true}, {"pass", 500, false, false}};
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    InitConst::INTERVAL = 0;
    AddPeople(Many(3));
    ReplyList("<buddies><timestamp>1</timestamp></buddies>");
    // A call of its own, answered by the server.
    struct Probe : IHttpCallBack {
        int answers = 0;
        void OnReceiveNetN(long, ResultBean* bean) override {
            delete bean;
            ++answers;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy);
        InitConst::ADDRESS_MODE = "new";
        Reply("/address", "", c.status);
        ASSERT_TRUE(proxy.Next(1, c.proxy));
        WithStore([&](DbManager&) {
            Sync();
            EXPECT_EQ(InitConst::ADDRESS_MODE.ToUtf8(), "new");
            EXPECT_EQ(InitConst::ADDRESS_MISSED, c.again ? 1 : 0);
            if (c.restart) {
                // A new run reads the stored settings and has no wait of the last one.
                SMSCallBack::ForgetNextAnswers();
                InitConst::ADDRESS_MISSED = 0;
                ASSERT_TRUE(InitialAppParent::LoadRegister());
                EXPECT_EQ(InitConst::ADDRESS_MISSED, 1);
                InitialApp::IdentifyContactManager();
            }
            Strings first = Calls();
            EXPECT_EQ(first.size(), std::string(c.proxy) == "refuse" ? 0u : 1u);
            Probe probe;
            for (int asked = 1; asked <= 2; ++asked) {
                ASSERT_EQ(SMSNetwork::GetAllBuddy(&probe, new GetAllBuddyBean(), 1, String("1"), String(), String(),
                                                  String("blocked")),
                          E_SUCCESS);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return probe.answers == asked; }));
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return ContactManager::Running() == nullptr; },
                                                  std::chrono::seconds(60)));
            }
            qeltest::RunLoopFor(std::chrono::milliseconds(200));
        });
        Strings later = Calls();
        const long uploads = std::count_if(later.begin(), later.end(),
                                           [](const std::string& line) { return line.rfind("POST /address", 0) == 0; });
        EXPECT_EQ(uploads, c.again ? 1 : 0);
        EXPECT_EQ(InitConst::ADDRESS_MODE.ToUtf8(), c.again ? "append" : "new");
        EXPECT_EQ(InitConst::ADDRESS_MISSED, 0);
    }
    EXPECT_EQ(proxy.Stats().Requests("reset"), 1);
}

// Fetch replies: 204, 500 and a 200 that is not the list (empty, cut,
// without its time stamp, a record without its buddy id) keep the time
// stamp and the rows.
TEST_F(BuddySyncTest, AnEmptyOrFailedFetchKeepsTheTimeStamp) {
    AddPeople(Many(1));
    InitConst::BUDDY_TIMESTAMP = "55";
    const struct {
        int status;
        const char* body;
    } cases[] = {
        {204, "<buddies><timestamp>99</timestamp></buddies>"},
        {500, "<buddies><timestamp>99</timestamp></buddies>"},
        {200, ""},
        {200, "<buddies><timestamp>99</timestamp><buddy name='A'>a1</buddy>"},
        {200, "<buddies><buddy name='A'>a1</buddy></buddies>"},
        {200, "<buddies><timestamp>99</timestamp><buddy name='A'>a1</buddy><buddy name='B'/></buddies>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        InitConst::ADDRESS_MODE = "new";
        InitConst::SYNC_LOADING_CHECK = 1;
        InitConst::SYNC_LASTTIME = String();
        Reply("/v2/buddies", c.body, c.status);
        WithStore([&](DbManager& db) {
            Sync();
            EXPECT_EQ(db.ExecuteSqlCount(String("SELECT COUNT(*) FROM BUDDY")), 0);
        });
        EXPECT_EQ(Calls().back(), "GET /v2/buddies mode=blocked timestamp=55");
        EXPECT_EQ(InitConst::BUDDY_TIMESTAMP.ToUtf8(), "55");
        EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 0);
        EXPECT_FALSE(InitConst::SYNC_LASTTIME.IsEmpty());   // reported, either way
    }
}

TEST_F(BuddySyncTest, AppendModeSendsTheChangedContactsOrNothingWhenTheRevisionIsAhead) {
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917011111"}}}});
    InitConst::ADDRESS_MODE = "append";
    WithStore([&](DbManager&) { Sync(); });
    EXPECT_EQ(Calls(), (Strings{"POST /address mode=append 1 Ann:+4917011111", "GET /v2/buddies mode=blocked timestamp=0"}));
    InitConst::CONTACT_LASTREVISION = "01/01/2999 12:00:00";
    InitConst::SYNC_LOADING_CHECK = 1;
    WithStore([&](DbManager&) { Sync(); });
    EXPECT_EQ(Calls(), Strings{});
    EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 0);   // reported as done
    EXPECT_FALSE(InitConst::SYNC_LASTTIME.IsEmpty());
}

TEST_F(BuddySyncTest, AnEmptyBookSendsNothingAndABookWithoutLongNumbersFetchesAtOnce) {
    WithStore([&](DbManager&) { Sync(); });
    EXPECT_EQ(Calls(), Strings{});
    AddPeople({{"Short", {{PHONENUMBER_TYPE_MOBILE, "1234"}}}});
    WithStore([&](DbManager&) { Sync(); });
    EXPECT_EQ(Calls(), Strings{"GET /v2/buddies mode=blocked timestamp=0"});
}

// The merge: status by the deleted and blocked flags, names by the uploaded
// name, the phone book or "No Name", pictures by image status.
TEST_F(BuddySyncTest, TheFetchedRecordsBecomeRowsWithStatusNameAndPicture) {
    AddPeople({{"", {{PHONENUMBER_TYPE_MOBILE, "+4917033333"}}}, {"Cleo", {{PHONENUMBER_TYPE_MOBILE, "+4917044444"}}}});
    std::string jpeg = std::string(PARLO_RES_DIR) + "/../../fuzz/corpus/fuzz_image_decode/two-blocks-16x8.jpg";
    emulator_->Behave("{\"path\": \"/buddy/b1/image\", \"content_type\": \"image/jpeg\", \"body_file\": \"" + jpeg + "\"}");
    emulator_->Behave("{\"path\": \"/buddy/b5/image\", \"status\": 404}");
    ReplyList("<buddies><timestamp>7</timestamp>"
              "<buddy name='Server' orgname='Uploaded' imgstatus='1'>b1</buddy>"
              "<buddy deleted='true' blocked='true' imgstatus='1'>b2</buddy>"
              "<buddy deleted='true' name='Gone'>b3</buddy>"
              "<buddy blocked='true' name='Kept'>b4</buddy>"
              "<buddy orgnum='+4917033333' imgstatus='1'>b5</buddy>"
              "<buddy orgnum='+4917044444' name='Srv'>b6</buddy>"
              "<buddy name='' imgstatus='2'>b7</buddy>"
              "<buddy name='Odd' imgstatus='1'>../x</buddy>"
              "<buddy name='Nine' imgstatus='9'>b9</buddy>"
              "</buddies>");
    WithStore([&](DbManager& db) {
        BuddyServerInfoBean seven;
        seven.SetBuddyID("b7");
        seven.SetName("Seven");
        seven.SetImagePath("b7");
        db.InsertBuddyInfo(&seven);
        Sync();
        EXPECT_EQ(Row(db, "b1"), "F|Uploaded|b1");
        // The picture reference never changes the friend status.
        EXPECT_EQ(Row(db, "b2"), "B|No Name|b2");
        EXPECT_EQ(Row(db, "b3"), "D|Gone|");
        EXPECT_EQ(Row(db, "b4"), "F|Kept|");
        EXPECT_EQ(Row(db, "b5"), "F|+4917033333|b5");   // a nameless contact: the number
        EXPECT_EQ(Row(db, "b6"), "F|Cleo|");             // the book's name, no blank for the missing middle name
        EXPECT_EQ(Row(db, "b7"), "F|No Name|");          // picture removed
        EXPECT_EQ(Row(db, "../x"), "F|Odd|");            // no file can be named after it
        EXPECT_EQ(Row(db, "b9"), "F|Nine|");
    });
    Strings calls = Calls();
    Strings images;
    for (const std::string& c : calls)
        if (c.find("/image") != std::string::npos) images.push_back(c);
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images, (Strings{"GET /buddy/b1/image size=160", "GET /buddy/b2/image size=160",
                               "GET /buddy/b5/image size=160"}));
    EXPECT_EQ(qeltest::RunShell("cmp '" + jpeg + "' '" + HostPath("Home/profileImage/b1.jpg") + "' && echo same"),
              "same");
    EXPECT_EQ(qeltest::RunShell("djpeg '" + HostPath("Home/profileImage/b1.jpg") + "' | head -c 2"), "P6");
    EXPECT_EQ(qeltest::RunShell("test -e '" + HostPath("Home/profileImage/b5.jpg") + "' || echo none"), "none");
    EXPECT_EQ(InitConst::BUDDY_TIMESTAMP.ToUtf8(), "7");
}

// Every picture of a first sync refused at the link or held by the server:
// the buddies tab shows the buddies as soon as they are stored (with the
// default picture), and the pictures are asked again in the same run once
// the server answers: at once when another call is answered, or after the
// back-off when none is; then nothing is missed any more.
TEST_F(BuddySyncTest, PicturesThatDoNotComeAreAskedAgainOnceTheServerAnswers) {
    const struct {
        const char* mode;   // the fault proxy's for every picture
        bool backOff;       // no other call: the back-off asks again
    } cases[] = {{"refuse", false}, {"hold", true}};
    std::string jpeg = std::string(PARLO_RES_DIR) + "/../../fuzz/corpus/fuzz_image_decode/two-blocks-16x8.jpg";
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    ASSERT_TRUE(proxy.Match("2f696d616765"));   // "/image"
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917055555"}}}, {"Bo", {{PHONENUMBER_TYPE_MOBILE, "+4917066666"}}}});
    for (const char* id : {"b1", "b2"})
        emulator_->Behave(std::string("{\"path\": \"/buddy/") + id +
                          "/image\", \"content_type\": \"image/jpeg\", \"body_file\": \"" + jpeg + "\"}");
    auto pictures = [&] {
        int stored = 0;
        for (const char* id : {"b1", "b2"})
            stored += qeltest::RunShell("cmp -s '" + jpeg + "' '" + HostPath(std::string("Home/profileImage/") + id +
                                        ".jpg") + "' && echo same") == "same";
        return stored;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        qeltest::RunShell("rm -rf '" + HostPath("Home/profileImage") + "'");
        InitConst::ADDRESS_MODE = "new";
        InitConst::BUDDY_TIMESTAMP = "0";
        ReplyList("<buddies><timestamp>3</timestamp><buddy name='Ann' imgstatus='1'>b1</buddy>"
                  "<buddy name='Bo' imgstatus='1'>b2</buddy></buddies>");
        ASSERT_TRUE(proxy.Mode(c.mode));
        WithStore([&](DbManager& db) {
            delete db.ExecuteSqlWithQuery(String("DELETE FROM BUDDY"));
            auto* tab = new BuddiesView();
            BaseForm::InitStartForm(tab);
            Qel::Ui::UiDriver driver;
            auto* manager = new ContactManager();
            ASSERT_TRUE(manager->SyncConstacts());
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return ContactManager::Running() == nullptr; }, std::chrono::seconds(60)));
            // Stored and shown while the pictures are still to come.
            EXPECT_EQ(Row(db, "b1"), "F|Ann|b1");
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return tab->GetItemCount() >= 2; }));
            EXPECT_EQ(driver.FindByName(String("IDC_NO_BUDDY_TEXT")), nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return MissedPictures::Missed().size() == 2; },
                                              std::chrono::seconds(90)));
            EXPECT_EQ(pictures(), 0);
            ASSERT_TRUE(proxy.Mode("pass"));
            if (c.backOff) {
                // Nothing else asks the server: the back-off does, one picture, then the other.
                qeltest::ManualClock clock;
                ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                    clock.Advance(std::chrono::milliseconds(MissedPictures::FIRST_WAIT_MS));
                    return MissedPictures::Missed().empty();
                }, std::chrono::seconds(30)));
            } else {
                parlotest::BeanCollector probe;
                ASSERT_EQ(SMSNetwork::GetAllBuddy(&probe, new GetAllBuddyBean(), 1, String("3"), String(), String(),
                                                  String("blocked")),
                          E_SUCCESS);
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return MissedPictures::Missed().empty(); },
                                                  std::chrono::seconds(30)));
            }
            EXPECT_EQ(pictures(), 2);
        });
        // Refused, the server had none of them before; held, it had each
        // (and the back-off may have asked again while it held them).
        const Strings calls = Calls();
        for (const char* id : {"b1", "b2"}) {
            const long asked = std::count(calls.begin(), calls.end(), std::string("GET /buddy/") + id + "/image size=160");
            if (c.backOff) EXPECT_GE(asked, 2) << id;
            else EXPECT_EQ(asked, 1) << id;
        }
    }
}

// A picture the server failed (a 5xx, through the fault proxy) is a failure
// of the moment: the buddy shows the default picture, and the back-off asks
// again in the same run, once; then it comes.
TEST_F(BuddySyncTest, APictureTheServerFailedIsAskedAgainOnTheBackOff) {
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    const std::string jpeg = std::string(PARLO_RES_DIR) + "/../../fuzz/corpus/fuzz_image_decode/two-blocks-16x8.jpg";
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917055555"}}}});
    for (int status : {503, 500}) {
        SCOPED_TRACE(status);
        qeltest::RunShell("rm -rf '" + HostPath("Home/profileImage") + "'");
        InitConst::ADDRESS_MODE = "new";
        InitConst::BUDDY_TIMESTAMP = "0";
        emulator_->Behave("{\"path\": \"/buddy/b1/image\", \"content_type\": \"image/jpeg\", \"body_file\": \"" + jpeg +
                          "\"}");
        emulator_->Behave("{\"path\": \"/buddy/b1/image\", \"status\": " + std::to_string(status) + ", \"times\": 1}");
        ReplyList("<buddies><timestamp>3</timestamp><buddy name='Ann' imgstatus='1'>b1</buddy></buddies>");
        WithStore([&](DbManager&) {
            EXPECT_TRUE(Sync());
            EXPECT_EQ(MissedPictures::Missed(), std::vector<String>{String("b1")});
            // Once, so that the call asked again keeps its own bound.
            qeltest::ManualClock clock;
            clock.Advance(std::chrono::milliseconds(MissedPictures::FIRST_WAIT_MS));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return MissedPictures::Missed().empty(); }, std::chrono::seconds(30)));
        });
        EXPECT_EQ(qeltest::RunShell("cmp -s '" + jpeg + "' '" + HostPath("Home/profileImage/b1.jpg") + "' && echo same"),
                  "same");
        const Strings calls = Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "GET /buddy/b1/image size=160"), 2);
    }
    EXPECT_GE(proxy.Stats().Requests("pass"), 8);
}

// A buddy's picture answered with a length no picture has (announced, a
// byte of it every 2 s), or without end (1 MB a second), through the fault
// proxy: the call ends at once, nothing of it stored, the buddy keeps the
// default picture and is not asked again (the server answered); the other
// buddy's picture comes.
TEST_F(BuddySyncTest, APictureAnsweredHugeOrWithoutEndEndsAndTheOthersCome) {
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    const std::string jpeg = std::string(PARLO_RES_DIR) + "/../../fuzz/corpus/fuzz_image_decode/two-blocks-16x8.jpg";
    emulator_->Behave("{\"path\": \"/buddy/b2/image\", \"content_type\": \"image/jpeg\", \"body_file\": \"" + jpeg +
                      "\"}");
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917055555"}}}, {"Bo", {{PHONENUMBER_TYPE_MOBILE, "+4917066666"}}}});
    for (const char* answer : {"\"announce\": 1000000000", "\"endless\": 1000000"}) {
        SCOPED_TRACE(answer);
        qeltest::RunShell("rm -rf '" + HostPath("Home/profileImage") + "'");
        InitConst::ADDRESS_MODE = "new";
        InitConst::BUDDY_TIMESTAMP = "0";
        emulator_->Behave(std::string("{\"path\": \"/buddy/b1/image\", \"content_type\": \"image/jpeg\", ") + answer + "}");
        ReplyList("<buddies><timestamp>3</timestamp><buddy name='Ann' imgstatus='1'>b1</buddy>"
                  "<buddy name='Bo' imgstatus='1'>b2</buddy></buddies>");
        WithStore([&](DbManager&) {
            EXPECT_TRUE(Sync());   // the manager goes once both pictures ended
            EXPECT_TRUE(MissedPictures::Missed().empty());
        });
        EXPECT_EQ(qeltest::RunShell("ls '" + HostPath("Home/profileImage") + "'"), "b2.jpg");
        const Strings calls = Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "GET /buddy/b1/image size=160"), 1);
    }
    EXPECT_GE(proxy.Stats().Requests("pass"), 8);
}

// Every picture of a first sync (six buddies) held by the server, and that
// of the buddy then added: an add from the add-buddy form and a change of
// who sees the number are each answered within their own bound, while the
// first picture is still out (had the calls waited behind the pictures, or
// the add's box for its picture, one would have ended first, at its
// 20 s).
TEST_F(BuddySyncTest, TheUsersCallsAreAnsweredWhileEveryPictureIsHeld) {
    for (const auto& [id, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"IDS_BUDDY_ADDED_TO_UNASSIGNED_GROUP", "%ls (%ls) added"}, {"IDS_COMMON_CONFIRM", "Confirm"},
             {"IDS_MYPAGE_UPDATE_SUCCESS", "IDS_MYPAGE_UPDATE_SUCCESS"}})
        StringTable::ms_this.SetString(id, String(text));
    constexpr int kBuddies = 6;
    qeltest::FaultProxy proxy(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    ASSERT_TRUE(proxy.Match("2f696d616765"));   // "/image"
    ASSERT_TRUE(proxy.Mode("hold"));
    AddPeople(Many(kBuddies));
    std::string list = "<buddies><timestamp>3</timestamp>";
    for (int i = 0; i < kBuddies; ++i)
        list += "<buddy name='P" + std::to_string(i) + "' imgstatus='1'>b" + std::to_string(i) + "</buddy>";
    ReplyList(list + "</buddies>");
    Reply("/v2/buddy", "<r><item buddy='n1' name='Di' orgnum='+491234' imgstatus='1'/></r>");
    InitConst::SHOW_PHONENUMBER = 0;
    WithStore([&](DbManager& db) {
        InitialApp::IdentifyTaskManager();
        BaseForm::InitStartForm(new BuddiesView());
        Qel::Ui::UiDriver driver;
        auto* manager = new ContactManager();
        ASSERT_TRUE(manager->SyncConstacts());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return ContactManager::Running() == nullptr; }, std::chrono::seconds(60)));
        ASSERT_EQ(Row(db, "b0"), "F|P0|b0");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return proxy.Stats().Requests("hold") >= 1; }));
        const auto pictureOut = [&] { return IHttpCallBack::IsAlive(manager) && MissedPictures::Missed().empty(); };

        auto* add = new BuddiesAddBuddy();
        BaseForm::PushForm(add);
        ASSERT_TRUE(parlotest::Reach("BuddiesAddBuddy"));
        {
            parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
            ASSERT_EQ(driver.Type(*add->GetNumberField(), String("0811223344")), E_SUCCESS);
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(150)));
            EXPECT_EQ(boxes.boxes[0], "Confirm|Di (+491234) added|0");
            EXPECT_TRUE(pictureOut()) << "the add waited for the pictures";
        }
        EXPECT_EQ(Row(db, "n1"), "F|Di|n1");   // its picture to come

        auto* privacy = new SettingSelectItemForm();
        privacy->SetTitleString(SettingSelectItemForm::MODE_PHONE_NUMBER);
        BaseForm::PushForm(privacy);
        ASSERT_TRUE(parlotest::Reach("SettingSelectItemForm"));
        ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SELECT_LIST")), 0, 1), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByText(String("IDS_MYPAGE_UPDATE_SUCCESS")) != nullptr; },
                                          std::chrono::seconds(150)));
        EXPECT_TRUE(pictureOut()) << "the privacy change waited for the pictures";
        EXPECT_EQ(InitConst::SHOW_PHONENUMBER, 1);
        if (IHttpCallBack::IsAlive(manager)) delete manager;   // its pictures would take two minutes more
    });
    const Strings calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "POST /v2/buddy mode=call"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "POST /privacy"), 1);
    InitConst::SHOW_PHONENUMBER = 1;
}

// The store refuses the fetched list (a file-size limit on the process, or
// a really full disk): nothing of it is stored and its time stamp stays, a
// box says so in the storage words, once; once there is room again the
// back-off finds it, and the list is fetched again and stored with its
// picture, the buddies shown.
class BuddySyncFullStoreTest : public BuddySyncTest,
                               public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(BuddySyncFullStoreTest, AListAFullDiskRefusedIsToldThenFetchedAndStoredOnceThereIsRoom) {
    StringTable::ms_this.SetString("IDS_BUDDY_LIST_NOT_STORED", "Not enough memory to store your buddies.");
    std::string jpeg = std::string(PARLO_RES_DIR) + "/../../fuzz/corpus/fuzz_image_decode/two-blocks-16x8.jpg";
    emulator_->Behave("{\"path\": \"/buddy/b1/image\", \"content_type\": \"image/jpeg\", \"body_file\": \"" + jpeg + "\"}");
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917055555"}}}, {"Bo", {{PHONENUMBER_TYPE_MOBILE, "+4917066666"}}}});
    ReplyList("<buddies><timestamp>9</timestamp><buddy name='Ann' imgstatus='1'>b1</buddy>"
              "<buddy name='Bo'>b2</buddy></buddies>");
    WithStore([&](DbManager& db) {
        auto* tab = new BuddiesView();
        BaseForm::InitStartForm(tab);
        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
        {
            parlotest::FullStore full(GetParam(), HostPath("Home"), 2048, 0);
            EXPECT_TRUE(Sync());
            EXPECT_EQ(Row(db, "b1"), "");
            EXPECT_TRUE(BuddyListRefetch::Waiting());
        }
        EXPECT_EQ(boxes.boxes, std::vector<std::string>{"|Not enough memory to store your buddies.|0"});
        EXPECT_EQ(InitConst::BUDDY_TIMESTAMP.ToUtf8(), "0");
        // With room again: the back-off's probe passes and the list comes again.
        qeltest::ManualClock clock;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            if (ContactManager::Running() == nullptr && BuddyListRefetch::Waiting())
                clock.Advance(std::chrono::milliseconds(BuddyListRefetch::FIRST_WAIT_MS));
            return !BuddyListRefetch::Waiting() && ContactManager::Running() == nullptr;
        }, std::chrono::seconds(60)));
        EXPECT_EQ(Row(db, "b1"), "F|Ann|b1");
        EXPECT_EQ(Row(db, "b2"), "F|Bo|");
        EXPECT_EQ(InitConst::BUDDY_TIMESTAMP.ToUtf8(), "9");
        EXPECT_TRUE(qeltest::RunLoopUntil([&] {
            return qeltest::RunShell("cmp -s '" + jpeg + "' '" + HostPath("Home/profileImage/b1.jpg") + "' && echo same") ==
                   "same";
        }, std::chrono::seconds(30)));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return tab->GetItemCount() >= 2; }));
        EXPECT_EQ(boxes.boxes.size(), 1u);   // told once
    });
    const Strings calls = Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("POST /address", 0) == 0; }),
              1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GET /v2/buddies mode=blocked timestamp=0"), 2);
}

// A buddy's picture that comes while the storage is full (a file-size
// limit, a really full disk) is not stored and nothing is left of it; the
// buddy keeps the default picture, and once there is room the back-off
// asks it again and it is stored whole.
TEST_P(BuddySyncFullStoreTest, APictureTheFullStorageRefusedIsAskedAgainOnceThereIsRoom) {
    const std::string jpeg = std::string(PARLO_RES_DIR) + "/../../fuzz/corpus/fuzz_image_decode/two-blocks-16x8.jpg";
    emulator_->Behave("{\"path\": \"/buddy/b1/image\", \"hold\": true, \"content_type\": \"image/jpeg\", "
                      "\"body_file\": \"" + jpeg + "\"}");
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917055555"}}}});
    ReplyList("<buddies><timestamp>3</timestamp><buddy name='Ann' imgstatus='1'>b1</buddy></buddies>");
    WithStore([&](DbManager& db) {
        ASSERT_TRUE((new ContactManager())->SyncConstacts());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return ContactManager::Running() == nullptr; }, std::chrono::seconds(60)));
        ASSERT_EQ(Row(db, "b1"), "F|Ann|b1");
        // The server has the picture's call; its answer comes on a full storage.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return emulator_->Count("GET /buddy/b1/image") == 1; }));
        parlotest::FullStore full(GetParam(), HostPath("Home"), 0, 0);
        emulator_->Release("/buddy/b1/image");
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return MissedPictures::Missed().size() == 1; }, std::chrono::seconds(30)));
        EXPECT_EQ(qeltest::RunShell("ls -A '" + HostPath("Home/profileImage") + "' 2>/dev/null"), "");
        full.Lift();
        qeltest::ManualClock clock;
        clock.Advance(std::chrono::milliseconds(MissedPictures::FIRST_WAIT_MS));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return MissedPictures::Missed().empty(); }, std::chrono::seconds(30)));
    });
    EXPECT_EQ(qeltest::RunShell("cmp -s '" + jpeg + "' '" + HostPath("Home/profileImage/b1.jpg") + "' && echo same"),
              "same");
    const Strings calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GET /buddy/b1/image size=160"), 2);
}

QELTEST_ON_EACH_FULL_STORAGE(BuddySyncFullStoreTest);

// A contact's name: display and middle name joined by one blank, none at
// either end, none for a missing part; a display name made of the name
// parts (none of its own) holds the middle name already.
TEST_F(BuddySyncTest, AContactsNamePartsJoinWithOneBlank) {
    const struct {
        const char *display, *middle, *name;
    } cases[] = {{"Ann", "", "Ann"},           {"Ann", "Marie", "Ann Marie"}, {"", "Marie", "Marie"},
                 {"Ann Marie Lee", "Marie", "Ann Marie Lee"}, {" Ann ", " ", "Ann"}, {"", "", ""}};
    for (const auto& c : cases) {
        Contact contact;
        contact.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, String(c.display));
        contact.SetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, String(c.middle));
        EXPECT_EQ("[" + ContactManager::FullName(contact).ToUtf8() + "]", "[" + std::string(c.name) + "]")
            << c.display << "|" << c.middle;
    }
}

TEST_F(BuddySyncTest, ARecordThatIsNotAllTextsWritesNothingOfTheReply) {
    ReplyList("<buddies><buddy name='A'>a1</buddy><buddy><name>x</name><name>y</name>a2</buddy></buddies>");
    AddPeople({{"Short", {{PHONENUMBER_TYPE_MOBILE, "1234"}}}});
    WithStore([&](DbManager& db) {
        Sync();
        EXPECT_EQ(db.ExecuteSqlCount(String("SELECT COUNT(*) FROM BUDDY WHERE friendStatus = 'F'")), 0);
    });
}

TEST_F(BuddySyncTest, BuddiesInThePhoneBookAreMarkedInTheOwnBookOnceAndRemovedWhenDeleted) {
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_WORK, "+4917011111"}, {PHONENUMBER_TYPE_HOME_FAX, "+4917099999"}}},
               {"Bea", {{PHONENUMBER_TYPE_MOBILE, "+4917022222"}}}});
    ReplyList("<buddies><timestamp>5</timestamp><buddy name='Ann S' orgnum='+4917011111'>b1</buddy>"
              "<buddy orgnum='+4917022222'>b2</buddy>"
              "<buddy name='Nobody' orgnum='+4917000000'>b3</buddy>"
              "<buddy name='Empty' orgnum=''>b4</buddy></buddies>");
    // Each run uploads the whole book again, so that each fetches.
    for (int run = 0; run < 2; ++run) {
        InitConst::ADDRESS_MODE = "new";
        WithStore([&](DbManager&) { Sync(); });
    }
    // b2 has no name in the reply: the name stored for it (its book name).
    EXPECT_EQ(OwnBook(), (Strings{"Ann S +4917011111/3 qel.appcontrol.PARLO://b1",
                                  "Bea +4917022222/2 qel.appcontrol.PARLO://b2"}));
    ReplyList("<buddies><timestamp>5</timestamp><buddy deleted='false' orgnum='+4917011111'>b1</buddy></buddies>");
    InitConst::ADDRESS_MODE = "new";
    WithStore([&](DbManager&) { Sync(); });
    EXPECT_EQ(OwnBook(), Strings{"Bea +4917022222/2 qel.appcontrol.PARLO://b2"});
}

TEST_F(BuddySyncTest, TheSwitchFileLeavesThePhonesBooksAlone) {
    AddPeople({{"Ann", {{PHONENUMBER_TYPE_MOBILE, "+4917011111"}}}});
    WriteFile("Home/NoContactIcon.ini", "");
    ReplyList("<buddies><timestamp>5</timestamp><buddy name='Ann' orgnum='+4917011111'>b1</buddy></buddies>");
    WithStore([&](DbManager& db) {
        Sync();
        EXPECT_EQ(Row(db, "b1"), "F|Ann|");   // the book's name, no blank after it
    });
    AddressbookManager books;
    books.Construct();
    EXPECT_LT(books.GetAddressbookId("Parlo", "user"), 1);
}

// Non-buddies met in chats: their names come from the chat server before
// the fetch; a silent server holds the fetch back for 30 s only.
TEST_F(BuddySyncTest, NicknamesOfNonBuddiesComeBeforeTheFetchOrAfterThirtySecondsWithout) {
    const char* key = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    for (const char* mode : {"normal", "silent"}) {
        auto peer = std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
            PARLO_CHAT_SERVER, "--session-key", key, "--records", Root() + "/chat.jsonl", "--mode", mode,
            "--nicknames", "{\"n1\": \"Nina\", \"n2\": \"Nils\"}"});
        SMSConst::VM_KEY = key;
        SMSConst::MU_URL = "127.0.0.1";
        SMSConst::MU_URL_PORT = String(std::to_string(peer->IntField("port")).c_str());
        AddPeople({{"Short", {{PHONENUMBER_TYPE_MOBILE, "1234"}}}});
        ReplyList("<buddies><timestamp>3</timestamp></buddies>");
        WithStore([&](DbManager& db) {
            const bool silent = std::string(mode) == "silent";
            const char* id = silent ? "n2" : "n1";
            db.InsertBuddyInfoForNonBuddy(String(id), String());
            qeltest::ManualClock clock;
            auto* manager = new ContactManager();
            manager->SyncConstacts();
            if (silent) {
                qeltest::RunLoopFor(std::chrono::milliseconds(500));
                EXPECT_TRUE(IHttpCallBack::IsAlive(manager));
                EXPECT_EQ(Calls(), Strings{});   // the fetch waits
                clock.Advance(std::chrono::milliseconds(ContactManager::NICKNAME_WAIT_MS));
            }
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(manager); }));
            EXPECT_EQ(Row(db, id), silent ? "N||" : "N|Nina|");
        });
        EXPECT_EQ(Calls(), Strings{"GET /v2/buddies mode=blocked timestamp=0"}) << mode;
        EXPECT_EQ(InitConst::BUDDY_TIMESTAMP.ToUtf8(), "3");
        InitConst::BUDDY_TIMESTAMP = "0";
    }
}

// The buddies tab waits in a popup while a sync runs. Back ends the wait
// (the sync goes on behind it, nothing is sent again); a sync that fails
// while the popup is up says so on the tab; either way the settings'
// sync entry is told that the last sync failed.
TEST_F(BuddySyncTest, TheTabsWaitEndsOnBackAndAFailedSyncSaysSo) {
    StringTable::ms_this.SetString("IDS_SETTINGS_SYNCFAIL", "IDS_SETTINGS_SYNCFAIL");
    AddPeople(Many(1));
    for (bool back : {true, false}) {
        SCOPED_TRACE(back ? "Back" : "waited");
        InitConst::ADDRESS_MODE = "new";
        ContactManager::LastSyncFailed = false;
        emulator_->Behave("{\"path\": \"/address\", \"hold\": true, \"status\": 200}");
        emulator_->Behave("{\"path\": \"/v2/buddies\", \"oversize\": 40000000}");
        WithStore([&](DbManager&) {
            auto* manager = new ContactManager();
            ASSERT_TRUE(manager->SyncConstacts());
            ASSERT_TRUE(ContactManager::CheckSyncStatus);
            BaseForm::InitStartForm(new BuddiesView());
            Qel::Ui::UiDriver driver;
            Qel::Ui::Control* popup = nullptr;
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                popup = driver.FindByName(String("IDC_WAITING"));
                return popup != nullptr && popup->GetShowState();
            }));
            if (back) {
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
                EXPECT_FALSE(popup->GetShowState());
                EXPECT_EQ(Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm()->GetName(),
                          String("BUDDY"));
            }
            emulator_->Release("/address");
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(manager); }, std::chrono::seconds(120)));
            EXPECT_FALSE(popup->GetShowState());
            EXPECT_EQ(driver.FindByText(String("IDS_SETTINGS_SYNCFAIL")) != nullptr, !back);
            qeltest::RunLoopFor(std::chrono::milliseconds(1800));   // the notice closes by itself
        });
        EXPECT_TRUE(ContactManager::LastSyncFailed);
        Strings calls = Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1], "GET /v2/buddies mode=blocked timestamp=0");
    }
    ContactManager::LastSyncFailed = false;
}

TEST_F(BuddySyncTest, OneChainRunsAtATimeAndASecondTriggerJoinsIt) {
    AddPeople(Many(1));
    emulator_->Behave("{\"path\": \"/address\", \"hold\": true}");
    WithStore([&](DbManager&) {
        auto* first = new ContactManager();
        EXPECT_TRUE(first->SyncConstacts());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return emulator_->Requests().find("/address") != std::string::npos; }));
        EXPECT_TRUE(ContactManager::CheckSyncStatus);
        auto* second = new ContactManager();
        EXPECT_FALSE(second->SyncConstacts());
        EXPECT_FALSE(IHttpCallBack::IsAlive(second));   // gone at once
        emulator_->Release("/address");
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(first); }));
    });
    EXPECT_EQ(Calls(), Strings{"GET /v2/buddies mode=blocked timestamp=0"});
}

// The automatic sync: on arms the held manager's timer with the interval,
// an expiry before the server addresses are known looks again in 30 s,
// off retires the manager.
TEST_F(BuddySyncTest, TheAutomaticSyncTimerFollowsTheSwitchAndTheAddressLookup) {
    AddPeople({{"Short", {{PHONENUMBER_TYPE_MOBILE, "1234"}}}});
    WithStore([&](DbManager&) {
        qeltest::ManualClock clock;
        InitConst::INTERVAL = 1;
        BuddiesSync::SetAutoSync(true);
        ContactManager* held = BuddiesSync::GetInstance()->__pContactManager;
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(BuddiesSync::GetInstance(), BuddiesSync::GetInstance());
        EXPECT_TRUE(held->IsTimerRunning());
        clock.Advance(std::chrono::hours(12));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(Calls(), Strings{});   // addresses unknown: no sync
        EXPECT_TRUE(held->IsTimerRunning());
        InitConst::GETADDRESSFLAG = true;
        clock.Advance(std::chrono::milliseconds(ContactManager::ADDRESS_WAIT_MS));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return ContactManager::Running() == nullptr; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(Calls(), Strings{"GET /v2/buddies mode=blocked timestamp=0"});
        EXPECT_TRUE(held->IsTimerRunning());   // armed again for the interval
        EXPECT_TRUE(IHttpCallBack::IsAlive(held));
        // An interval outside the choices makes no timer run.
        InitConst::INTERVAL = 5;
        held->OnTimerRestart(true);
        held->OnTimerCancel();
        held->OnTimerRestart(true);
        EXPECT_FALSE(held->IsTimerRunning());
        InitConst::INTERVAL = 1;
        BuddiesSync::SetAutoSync(false);
        EXPECT_EQ(BuddiesSync::GetInstance()->__pContactManager, nullptr);
        EXPECT_FALSE(IHttpCallBack::IsAlive(held));
    });
}

}  // namespace
