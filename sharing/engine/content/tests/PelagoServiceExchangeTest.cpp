// The exchanges with the content-service emulator: push-token registration
// and its reply variants, the header set and signature, HTTPS with a
// trusted and an untrusted certificate, downloads of announced contents,
// shares reaching a friend as push texts, and sync messages in order.

#include "content/tests/PelagoServiceTestSupport.h"

#include "QelPeer/HttpPeer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Messaging/PushManager.h"
#include "app/PelagoEvents.h"

using Qel::Base::String;

namespace {
// Runs the application against the service emulator and checks both ends: form events, tables and
// notifications here, the request log "r" there. Query evaluates a Python expression, so expected
// texts are written as Python prints them, with None for a request that was not refused. Fixtures
// and orders are set before the sign-in where the start's own traffic matters, because signing in
// already registers the push token and fetches recorded announcements. Replies arrive through the
// message loop, so the tests wait for an event or a condition before they look at the results.
constexpr int kSettingsForm = 4;
}

TEST_F(PelagoServiceTest, RegistrationRepliesThroughTheService)
{
    StartService();
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, 9965)) << service->Query("r") << app.GetPushToken().ToUtf8();   // the first registration after the sign-in
        // Looked at before any order is given, while the log holds only the registration; the
        // queries below rely on it being requests[0].
        EXPECT_EQ(service->Query("[q[\"refused\"] for q in r[\"requests\"] if q[\"kind\"]==\"registry\"]"), "[None]");
        // The emulator reads the document with xml.etree and checks its element order.
        std::string token = app.GetPushToken().ToUtf8();
        // Python's __import__ returns the top package "xml", which is why the path
        // etree.ElementTree follows once more. Parsing the body compares the token as a reader of
        // the document gets it.
        EXPECT_EQ(service->Query("__import__(\"xml.etree.ElementTree\").etree.ElementTree.fromstring("
                                 "r[\"requests\"][0][\"body\"]).findtext(\"pushToken\")"), token);
        EXPECT_EQ(service->Query("dict(r[\"requests\"][0][\"headers\"])[\"User-Agent\"].startswith(\"Ambrel/1.5.2.181 \")"),
                  "True");
        // order sets the emulator's next replies, outcome is the event that must follow (9965 for
        // a change that went through, 9964 for a failed one), and responded is how many 7511
        // events may come with it.
        struct Case { std::string order; long outcome; int responded; } cases[] = {
            {"{\"token\": \"child:duplicate\"}", 9965, 0},
            {"{\"token\": \"update\", \"misbehave\": [\"trailing\"]}", 9965, 0},
            {"{\"token\": \"other\"}", 9964, 0},
            {"{\"token\": \"empty\"}", 9964, 0},
            // A body cut short of its Content-Length ends the transfer as failed.
            {"{\"token\": \"new\", \"misbehave\": [\"short\", \"short\"]}", 9964, 0},
            {"{\"token\": \"new\", \"misbehave\": [\"500\", \"badxml\"]}", 9964, 0},
            {"{\"token\": \"new\", \"misbehave\": [\"nolength\", \"close\"]}", 9964, 0},
            {"{\"token\": \"wrongroot:new\"}", 9964, 0},
        };
        bool on = true;
        for (const Case& c : cases) {
            ASSERT_TRUE(service->Control(c.order));
            // Events of earlier cases stay counted, so the wait asks for one more than there were.
            int before = EventCount(form, c.outcome), responded = EventCount(form, 7511);
            // Asks for the opposite of the setting in force, so each round has a real change to
            // send.
            on = !on;
            app.ChangeNotification(on);   // the user turns the switch
            ASSERT_TRUE(WaitFor(form, c.outcome, before + 1)) << c.order;
            EXPECT_EQ(EventCount(form, 7511) - responded, c.responded) << c.order;
            EXPECT_FALSE(app.IsProgressingNotificationChange());
            // A change the service did not take is undone.
            int notification = -1;
            app.GetNotificationFromReg(notification);
            // Example: with the setting on, a switch to off that ends in 9964 must leave it on,
            // which is !on here.
            EXPECT_EQ(notification > 0, c.outcome == 9965 ? on : !on) << c.order;
            // Carries on from the setting really in force: after an undone change the next round
            // asks for the same switch again.
            on = notification > 0;
        }
        // Each failure of a change the user made was tried twice, then told.
        EXPECT_EQ(form.MsgBoxes().size(), 6u);
        // The failures came from the ordered replies; the emulator found no fault in the requests
        // themselves.
        EXPECT_EQ(service->Query("len([q for q in r[\"requests\"] if q[\"refused\"]])"), "0");
    });
}

TEST_F(PelagoServiceTest, HttpsNeedsATrustedCertificate)
{
    // The certificate and key files must be in place before the service is started with their
    // paths.
    QelPeer::TestCa ca(Root());
    WriteFile("server.pem", ca.ServerCertPem());
    WriteFile("server.key", ca.ServerKeyPem());
    StartService(HostPath("server.pem"), HostPath("server.key"));
    // Both runs meet the same server and differ only in the CA file, so the outcome depends on
    // that alone. A certificate that is not trusted ends in the ordinary failure event.
    for (bool trusted : {false, true}) {
        Qel::Net::NetConnectionHost::SetCaFile(trusted ? ca.CaFile() : std::string());
        Signed([&](Pelago&, FormMain& form, PelagoContentManager&) {
            form.SwitchForm(kSettingsForm, nullptr, -1, -1);
            ASSERT_TRUE(WaitFor(form, trusted ? 9965 : 9964)) << trusted;
        });
    }
    // The setting is static and would outlive this test, so it is put back to none.
    Qel::Net::NetConnectionHost::SetCaFile(std::string());
    // Only the trusted run reached the service.
    EXPECT_EQ(service->Query("[q[\"kind\"] for q in r[\"requests\"]]"), "['registry']");
}

TEST_F(PelagoServiceTest, AnnouncedContentsAreDownloadedNewestFirst)
{
    StartService();
    WriteFile("Res/strings.ini", "IDS_AMBR_POP_CONTENT_RECEIVED=New content\n");
    // The announcements are planted before the first launch, so the folder and the table are made
    // by hand. The timestamps 200, 100, 50 and 40 decide the order of the fetches.
    qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
                      "' \"CREATE TABLE rawcontents ( cntid VARCHAR(32) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
                      "timestamp INTEGER NOT NULL ); INSERT INTO rawcontents VALUES ('c-new',1,200),('c-old',2,100),"
                      "('c-bad',3,50),('c-gone',1,40);\"");
    // Builds an answer of the service. c-gone gets none, so the emulator has nothing to return for
    // it.
    auto res = [](const std::string& id, const std::string& type, const std::string& murl) {
        return "<contentRes><contentID>" + id + "</contentID><userName>Ann</userName><type>" + type +
               "</type><title>Title " + id + "</title><mainURL>" + murl + "</mainURL><subURL>http://s/" + id +
               "</subURL><text>t</text></contentRes>";
    };
    Fixture("c-new", res("c-new", "U", "http://m/new"));
    Fixture("c-old", res("c-other", "I", "http://m/other"));   // answered with another id
    Fixture("c-bad", res("c-bad", "T", ""));                   // no main URL
    Signed([&](Pelago&, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        // Marks the end of the whole round; the counts below are read only after it.
        ASSERT_TRUE(WaitFor(form, 9968));
        EXPECT_FALSE(contents.IsProgressingRawContents());
        // c-bad without its main URL and c-gone make the two failures; c-new and the answer to
        // c-old make the two saves counted next.
        EXPECT_EQ(EventCount(form, 9969), 2);
        EXPECT_EQ(EventCount(form, 9982), 2);
        EXPECT_EQ(contents.numcontents[0], 2);
        EXPECT_EQ(contents.numcontents[2], 1);
    });
    // Each id is asked for once, and a failure does not stop those after it.
    EXPECT_EQ(service->Query("[q[\"path\"].rsplit(\"/\",1)[1] for q in r[\"requests\"] if q[\"kind\"]==\"retrieval\"]"),
              "['c-new', 'c-old', 'c-bad', 'c-gone']");
    EXPECT_EQ(Sql("SELECT cntid, typeid, hrefpage, sender, viewcnt FROM contents ORDER BY cntid"),
              "c-new|1|http://m/new|Ann|0\nc-other|2|http://m/other|Ann|0");
    // Only c-new leaves the list. The answer to c-old was saved as c-other, so the announcement of
    // c-old itself remains.
    EXPECT_EQ(Sql("SELECT cntid FROM rawcontents ORDER BY cntid"), "c-bad\nc-gone\nc-old");
    EXPECT_EQ(Sql("SELECT typeid, numcontents FROM categories WHERE numcontents>0 ORDER BY typeid"), "1|1\n2|1");
    std::string alarms = ReadFile("notifications.jsonl");
    EXPECT_NE(alarms.find("Title c-new"), std::string::npos) << alarms;
}

TEST_F(PelagoServiceTest, AFetchWithoutAnAnswerGoesAgainAtTheNextAnnouncement)
{
    // No push registration, so no answer of the service to it brings the
    // fetches back before the announcement does.
    Qel::Host::DeviceProfile::Set("push.register", "silent");
    StartService();
    // Each content's first fetch ends so; only the service saying it has
    // none such (404, or an answer that is no content) keeps it out.
    struct Case { const char* id; const char* how; bool again; } cases[] = {
        {"c-close", "close", true}, {"c-500", "500", true}, {"c-404", "404", false}, {"c-bad", "wrongroot", false}};
    std::string rows, orders;
    // Falls by one per case, 100 for c-close down to 97 for c-bad, so newest first is the order of
    // the table above.
    int stamp = 100;
    for (const Case& c : cases) {
        // The fixtures are sound for all four contents; only the ordered misbehaviour spoils an
        // answer.
        Fixture(c.id, std::string("<contentRes><contentID>") + c.id + "</contentID><userName>Ann</userName><type>T"
                      "</type><title>Title " + c.id + "</title><mainURL>http://m/" + c.id + "</mainURL><subURL>"
                      "</subURL><text>t</text></contentRes>");
        rows += std::string(rows.empty() ? "" : ",") + "('" + c.id + "',3," + std::to_string(stamp--) + ")";
        // One entry per path spoils just the first request for that content, so a second one would
        // succeed.
        orders += std::string(orders.empty() ? "" : ", ") + "\"/" + c.id + "\": [\"" + c.how + "\"]";
    }
    Fixture("c-next", "<contentRes><contentID>c-next</contentID><userName>Bob</userName><type>T</type><title>Title "
                      "c-next</title><mainURL>http://m/n</mainURL><subURL></subURL><text>t</text></contentRes>");
    ASSERT_TRUE(service->Control("{\"misbehave_on\": {" + orders + "}}"));
    qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
                      "' \"CREATE TABLE rawcontents ( cntid VARCHAR(32) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
                      "timestamp INTEGER NOT NULL ); INSERT INTO rawcontents VALUES " + rows + ";\"");
    auto asked = [&] {
        return service->Query("[q[\"path\"].rsplit(\"/\",1)[1] for q in r[\"requests\"] if q[\"kind\"]==\"retrieval\"]");
    };
    Signed([&](Pelago&, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, 9968));
        // No content is asked for twice within the round, not even the two that may go again.
        EXPECT_EQ(asked(), "['c-close', 'c-500', 'c-404', 'c-bad']");
        EXPECT_EQ(contents.numcontents[0], 0);
        // The next announcement fetches its content, then those that got no answer.
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(L"action=n;cid=c-next;type=T")), E_SUCCESS);
        // The first 9968 is already counted, so the end of the new round is the second.
        ASSERT_TRUE(WaitFor(form, 9968, 2));
        EXPECT_FALSE(contents.IsProgressingRawContents());
    });
    // The new content goes first, then the two without an answer in their old order. c-404 and
    // c-bad are not asked for again.
    EXPECT_EQ(asked(), "['c-close', 'c-500', 'c-404', 'c-bad', 'c-next', 'c-close', 'c-500']");
    EXPECT_EQ(Sql("SELECT cntid FROM contents ORDER BY cntid"), "c-500\nc-close\nc-next");
    // Kept out does not mean forgotten: both announcements keep their rows.
    EXPECT_EQ(Sql("SELECT cntid FROM rawcontents ORDER BY cntid"), "c-404\nc-bad");
    std::string alarms = ReadFile("notifications.jsonl");
    for (const char* id : {"c-close", "c-500", "c-next"}) {
        // The closing quote belongs to the search, so the title must end right after the id.
        const std::string title = std::string("Title ") + id + "\"";
        EXPECT_NE(alarms.find(title), std::string::npos) << alarms;
        // The first and the last match are at the same place only when the title occurs once.
        EXPECT_EQ(alarms.find(title), alarms.rfind(title)) << alarms;   // once
    }
}

TEST_F(PelagoServiceTest, AFetchWithoutAnAnswerGoesAgainAfterAWhile)
{
    StartService();
    Fixture("c-1", "<contentRes><contentID>c-1</contentID><userName>Ann</userName><type>T</type><title>Title c-1"
                   "</title><mainURL>http://m/1</mainURL><subURL></subURL><text>t</text></contentRes>");
    // Only the first request is cut off; the retry gets the fixture.
    ASSERT_TRUE(service->Control("{\"misbehave_on\": {\"/c-1\": [\"close\"]}}"));
    Signed([&](Pelago&, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(L"action=n;cid=c-1;type=T")), E_SUCCESS);
        ASSERT_TRUE(WaitFor(form, 9969));   // the first fetch failed
        // Checked right after the failure, so the content can only come from the retry. Its first
        // back-off of 20 seconds fits well into the minute allowed below.
        EXPECT_FALSE(contents.IsContentExistInContentDB(String(L"c-1")));
        // Nothing else announced: the retry delay brings it.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return contents.IsContentExistInContentDB(String(L"c-1")); },
                                          std::chrono::milliseconds(60000)));
    });
    // The dropped request and one retry; after the success nothing more is asked.
    EXPECT_EQ(service->Query("len([q for q in r[\"requests\"] if q[\"kind\"]==\"retrieval\"])"), "2");
}

TEST_F(PelagoServiceTest, DownloadedLocationsGetTheirMapPicture)
{
    StartService();
    qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
                      "' \"CREATE TABLE rawcontents ( cntid VARCHAR(32) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
                      "timestamp INTEGER NOT NULL ); INSERT INTO rawcontents VALUES ('m-1',5,2),('m-2',5,1);\"");
    // These answers carry no userName, and both are still saved.
    auto res = [](const std::string& id, const std::string& sub, const std::string& text) {
        return "<contentRes><contentID>" + id + "</contentID><type>M</type><title>Here</title><mainURL>http://m/" +
               id + "</mainURL><subURL>" + sub + "</subURL><text>" + text + "</text></contentRes>";
    };
    Fixture("m-1", res("m-1", "", "{51.5072,-0.1276}Trafalgar Square, London"));   // no map link sent
    Fixture("m-2", res("m-2", "http://s/m-2", "somewhere without coordinates"));
    Signed([&](Pelago&, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, 9968));
        EXPECT_EQ(EventCount(form, 9982), 2);
    });
    std::string map = Sql("SELECT hrefcontent FROM contents WHERE cntid='m-1'");
    // Position 0 means that the link begins with https.
    EXPECT_EQ(map.find("https://"), 0u) << map;
    // The pair in braces at the start of the text becomes the centre of the map; the place name
    // after it is not part of the centre.
    EXPECT_NE(map.find("/maps/api/staticmap?center=51.5072,-0.1276&zoom=17"), std::string::npos) << map;
    // Without coordinates there is nothing to build a map link from, so the subURL that was sent
    // is kept.
    EXPECT_EQ(Sql("SELECT hrefcontent FROM contents WHERE cntid='m-2'"), "http://s/m-2");
}

TEST_F(PelagoServiceTest, DownloadsRespectTheNotificationSetting)
{
    // The setting is off in the registry before the launch, so it already holds for the fetch at
    // the start.
    StartService("", "", "[Integer]\nNOTIFICATION=0\n");
    qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
                      "' \"CREATE TABLE rawcontents ( cntid VARCHAR(32) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
                      "timestamp INTEGER NOT NULL ); INSERT INTO rawcontents VALUES ('c-1',1,1);\"");
    Fixture("c-1", "<contentRes><contentID>c-1</contentID><type>U</type><mainURL>http://m</mainURL>"
                   "<title>Quiet</title></contentRes>");
    Signed([&](Pelago&, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, 9968));
        // The content is saved and the form is told as usual; only the notification is left out,
        // as the last check shows.
        EXPECT_EQ(EventCount(form, 9982), 1);
    });
    EXPECT_EQ(ReadFile("notifications.jsonl").find("Quiet"), std::string::npos);
}

TEST_F(PelagoServiceTest, ShareReachesTheFriendAsAPush)
{
    StartService();
    // Makes delivery to friend-2 fail at the service, while friend-1 stays reachable.
    ASSERT_TRUE(service->Control("{\"failing\": [\"friend-2\"]}"));
    Signed([&](Pelago&, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        String id(L"c-share");
        ASSERT_EQ(contents.SaveContent(id, String(L"T"), String(L"http://p"), String(L"http://c"),
                                       String(L"Cut ]]> here"), String(L"Me"), String(L"some & text")), E_SUCCESS);
        // Nothing to share, or no recipient: success at once, nothing sent.
        EXPECT_TRUE(contents.RequestShare({}, {String(L"friend-1")}));
        EXPECT_TRUE(contents.RequestShare({id}, {}));
        EXPECT_EQ(EventCount(form, 9953), 2);
        // An unknown content fails.
        EXPECT_FALSE(contents.RequestShare({String(L"missing")}, {String(L"friend-1")}));
        EXPECT_EQ(EventCount(form, 9952), 1);
        // Only the first content goes; a second share meanwhile only repeats "progressing".
        EXPECT_TRUE(contents.RequestShare({id, String(L"other")}, {String(L"friend-1"), String(L"friend-2")}));
        // Returns true although it starts nothing: the share under way continues, and the request
        // log below shows no entry for this call.
        EXPECT_TRUE(contents.RequestShare({id}, {String(L"friend-1")}));
        EXPECT_EQ(EventCount(form, 9951), 2);
        // One recipient reached is enough: friend-2 fails, and the share still ends in the success
        // event.
        ASSERT_TRUE(WaitFor(form, 9953, 3));
        // Every recipient failing is a failed share.
        EXPECT_TRUE(contents.RequestShare({id}, {String(L"friend-2")}));
        ASSERT_TRUE(WaitFor(form, 9952, 2));
        EXPECT_EQ(EventCount(form, 9953), 3);
    });
    // Two requests only: the calls that ended at once sent nothing. A recipient that fails does
    // not make the request a refused one.
    EXPECT_EQ(service->Query("[(q[\"kind\"], q[\"refused\"]) for q in r[\"requests\"] if q[\"kind\"]!=\"registry\"]"),
              "[('share', None), ('share', None)]");
    // "]]>" would end a CDATA section, so the title travels with a space in it, as "]] >", and
    // keeps it on the friend's side.
    EXPECT_EQ(service->Query("[(p[\"recipient\"], p[\"title\"], p[\"text\"]) for p in r[\"pushes\"]]"),
              "[('friend-1', 'Cut ]] > here', 'some & text')]");
    // The friend's handset: the push text announces the content, which is then downloaded.
    std::string push = service->Query("r[\"pushes\"][0][\"push\"]");
    // The next launch runs under the friend's account and so plays the receiving handset.
    SetAccount("friend-1", "friend@example.com");
    Signed([&](Pelago&, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        // The round of the start has to end first, so that the second 9968 belongs to the injected
        // push.
        ASSERT_TRUE(WaitFor(form, 9968));
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String::FromUtf8(push)), E_SUCCESS);
        ASSERT_TRUE(WaitFor(form, 9968, 2));
        // The service gives a shared content an id of its own; c-share is not the id the friend
        // stores.
        EXPECT_TRUE(contents.IsContentExistInContentDB(String(L"srv000001")));
    });
    EXPECT_EQ(Sql("SELECT title, itemdesc FROM contents WHERE cntid='srv000001'"), "Cut ]] > here|some & text");
}

TEST_F(PelagoServiceTest, SyncMessagesGoOutInOrder)
{
    StartService();
    // Orders are used up one per request: "none" leaves the registration alone and "500" meets the
    // first sync message.
    ASSERT_TRUE(service->Control("{\"misbehave\": [\"none\", \"500\"]}"));   // after the registration
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        // The registration must be through before anything is buffered, or a sync message could
        // take its order.
        ASSERT_TRUE(WaitFor(form, 9965));
        Qel::Base::Collection::ArrayList users;
        users.Construct(2);
        users.Add(new String(L"user-1"));
        users.Add(new String(L"friend-9"));
        EXPECT_EQ(app.AddProfileSyncPushMsgToBuffer(), E_SUCCESS);
        EXPECT_EQ(app.AddFriendsListSyncPushMsgToBuffer(users, true), E_SUCCESS);
        EXPECT_EQ(app.AddInboxSyncPushMsgToBuffer(users), E_SUCCESS);
        // Deletes the ids before anything is sent, so the buffered messages may not refer to these
        // strings.
        users.RemoveAll(true);
        // Adding alone sends nothing; the three messages wait for the event below.
        EXPECT_EQ(contents.GetSyncBufferCount(), 3);
        app.SendUserEvent(PelagoEvent::RequestSendSyncMsg, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return contents.GetSyncBufferCount() == 0; }));
        // An empty buffer does not show that the last request has arrived, so the log is awaited
        // too: one registration and three sync messages make four.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return service->Query("len(r[\"requests\"])") == "4"; }))
            << service->Query("[(q[\"kind\"], q[\"refused\"]) for q in r[\"requests\"]]");
        // Once the last reply is in, an empty buffer is nothing to send.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return contents.SendNextSyncRequest(); }));
    });
    // The first one failed on the service side; the others still went.
    EXPECT_EQ(service->Query("[(__import__(\"xml.etree.ElementTree\").etree.ElementTree.fromstring(q[\"body\"]).findtext(n)) "
                             "for q in r[\"requests\"] if q[\"kind\"]==\"sync\" for n in (\"type\",\"mainURL\")]"),
              "['E', 'user-1', 'F', 'user-1', 'X', 'user-1']");
    // E goes to user-1 alone, F and X to both users, five pushes in all. The ordered 500 spoils
    // only the reply to E, whose push is still listed.
    EXPECT_EQ(service->Query("[p[\"recipient\"] for p in r[\"pushes\"]]"), "['user-1', 'user-1', 'friend-9', 'user-1', 'friend-9']");
}
