// What the user did with a content outlives the service telling of it
// again: a content announced (or pushed with its data) a second time keeps
// its row as it stood (time, views, files), is not fetched again and
// raises no second alarm; one opening of the viewer counts one view.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Messaging/PushManager.h"
#include "Qel/Net/NetConnectionHost.h"
#include "app/tests/ContentServiceEmulator.h"
#include "common/ScreenEvents.h"

using Qel::Base::String;

namespace {

const char* const kNote =
    "<contentRes><contentID>c-1</contentID><userName>Ann</userName><type>T</type><title>A note from Ann</title>"
    "<mainURL>http://example.com/note</mainURL><subURL></subURL><text>Hello there</text></contentRes>";

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

class ContentAnnouncedAgainTest : public PelagoUiTest {
protected:
    void SetUp() override
    {
        PelagoUiTest::SetUp();
        Qel::Net::NetConnectionHost::SetServerAuthSecret(ContentServiceEmulator::kSecret);
        WriteFile("fixtures/c-1.xml", kNote);
        service = std::make_unique<ContentServiceEmulator>(Root(), HostPath("fixtures"));
        ASSERT_GT(service->Port(), 0);
    }
    void TearDown() override
    {
        Qel::Net::NetConnectionHost::SetServerAuthSecret("");
        PelagoUiTest::TearDown();
    }
    std::string Sql(const std::string& query)
    {
        return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_cnts.db3") + "' \"" + query + "\"");
    }
    std::string Row() { return Sql("SELECT cntid, timestamp, viewcnt, filepath FROM contents"); }
    int Retrievals() { return std::stoi(service->Query("len([q for q in r[\"requests\"] if q[\"kind\"]==\"retrieval\"])")); }
    static void Push(const char* text)
    {
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(text)), E_SUCCESS);
    }
    // Signed in against the emulator, boxes answered, the content box shown.
    void Run(const std::function<void(Pelago&, FormMain&, PelagoContentManager&)>& body)
    {
        ServiceScreens(service->RegistryLines(), [&](Pelago& app, FormMain& main) {
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
            body(app, main, *PelagoContentManager::GetInstance());
        });
    }
    std::unique_ptr<ContentServiceEmulator> service;
};

TEST_F(ContentAnnouncedAgainTest, KeepsTheRowAsTheUserLeftIt)
{
    Run([&](Pelago&, FormMain& main, PelagoContentManager& contents) {
        Push("action=n;cid=c-1;type=T");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return contents.IsContentExistInContentDB(String(L"c-1")) && !contents.IsProgressingRawContents();
        }, std::chrono::milliseconds(15000)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Count(ReadFile("notifications.jsonl"), "A note from Ann") == 1; }));
        EXPECT_EQ(contents.GetUnreadCounts(), 1);

        // Opened from the content box, as a user does, and left again.
        Qel::Ui::UiDriver driver;
        auto* list = driver.FindByName(String(L"IDC_LISTCONTENS"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(driver.ChooseListItem(*list, 0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewText; }));
        // The viewer has read the row twice: at opening and when it drew the page.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !ReadFile("Home/C/c-1.html").empty(); }));
        ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
        EXPECT_EQ(Sql("SELECT viewcnt FROM contents"), "1");
        EXPECT_EQ(contents.GetUnreadCounts(), 0);
        const std::string row = Row(), alarms = ReadFile("notifications.jsonl");
        const int stored = std::stoi(Sql("SELECT timestamp FROM contents"));
        // A row stored again now would get another time.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return contents.GetNow() > stored; }, std::chrono::milliseconds(15000)));

        // Announced again, then pushed again with its data.
        for (const char* text : {"action=n;cid=c-1;type=T",
                                 "action=e;cid=c-1;type=T;murl=http://example.com/other;surl=;title=Changed;"
                                 "senderID=u2;senderName=Ann;text=Other words"}) {
            const int updates = EventCount(main, ScreenEvent::ContentsUpdated);
            Push(text);
            ASSERT_TRUE(AwaitEvent(main, ScreenEvent::ContentsUpdated, updates + 1)) << text;
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
            EXPECT_FALSE(contents.IsProgressingRawContents()) << text;
            EXPECT_EQ(Row(), row) << text;
            EXPECT_EQ(Sql("SELECT count(*) FROM rawcontents"), "0") << text;
            EXPECT_EQ(ReadFile("notifications.jsonl"), alarms) << text;
            EXPECT_EQ(contents.GetUnreadCounts(), 0) << text;
        }
        EXPECT_EQ(Retrievals(), 1);
        EXPECT_EQ(Sql("SELECT title, itemdesc FROM contents"), "A note from Ann|Hello there");
    });
}

TEST_F(ContentAnnouncedAgainTest, ADownloadOfAStoredContentLeavesItsRow)
{
    // The announcement was recorded before the content came another way
    // (pushed with its data while the first run was closing): the download
    // that follows finds it stored.
    qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
                      "' \"CREATE TABLE contents ( cntid VARCHAR(40) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
                      "timestamp INTEGER NOT NULL, hrefpage TEXT, hrefcontent TEXT, title TEXT, itemdesc TEXT, "
                      "listheight INTEGER, filepath TEXT, viewcnt INTEGER NOT NULL, sender VARCHAR(256) NOT NULL, "
                      "exinfo TEXT ); INSERT INTO contents VALUES ('c-1',3,77,'http://example.com/note','',"
                      "'Kept title','Kept words',179,'/Home/C/000003',2,'Ann',NULL); CREATE TABLE rawcontents ( "
                      "cntid VARCHAR(32) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, timestamp INTEGER NOT NULL ); "
                      "INSERT INTO rawcontents VALUES ('c-1',3,90);\"");
    Run([&](Pelago&, FormMain& main, PelagoContentManager& contents) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Sql("SELECT count(*) FROM rawcontents") == "0"; },
                                          std::chrono::milliseconds(15000)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !contents.IsProgressingRawContents(); }));
        EXPECT_GE(EventCount(main, ScreenEvent::ContentsUpdated), 1);
    });
    EXPECT_EQ(Retrievals(), 1);
    EXPECT_EQ(Sql("SELECT cntid, timestamp, title, itemdesc, filepath, viewcnt FROM contents"),
              "c-1|77|Kept title|Kept words|/Home/C/000003|2");
    EXPECT_EQ(ReadFile("notifications.jsonl").find("A note from Ann"), std::string::npos);
}
