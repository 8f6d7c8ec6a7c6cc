// The push handler with the host's push service, the REST emulator and a
// form on screen: payloads with and without braces, pushes stored and
// announced in the foreground and the background, kept pushes in time
// order, registration from every state with success, failure and no answer
// (the guard counting foreground time only), the inbox check on return to
// the foreground, nickname replies.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChatManager.h"
#include "DbManager.h"
#include "IPushHandlerListener.h"
#include "ParloTaskManager.h"
#include "PushHandler.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Integer.h"
#include "Qel/Messaging/PushManager.h"
#include "ServerCallFixture.h"

using Qel::Base::String;

namespace {

constexpr long long kDay1 = 1772359200000LL;

// The current form: user events as "id a,b".
class Screen : public Qel::Ui::Controls::Form {
public:
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        std::string line = std::to_string(id);
        for (int i = 0; args && i < args->GetCount(); ++i)
            line += (i ? "," : " ") + std::to_string(static_cast<Qel::Base::Integer*>(args->GetAt(i))->ToInt());
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
        events.push_back(line);
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> events;
};

// The notifications raised (badge-only records left out).
std::vector<Qel::App::NotificationRecord> Notes() {
    std::vector<Qel::App::NotificationRecord> out;
    for (const auto& record : Qel::App::NotificationManager::GetRecords())
        if (record.kind == "notify") out.push_back(record);
    return out;
}

class Settings : public IPushHandlerListener {
public:
    void OnPushRegisterCompleted(long state, unsigned long r, bool timedOut) override {
        reports.push_back(std::to_string(state) + "/" + std::to_string(r != 0) + "/" + std::to_string(timedOut));
    }
    std::vector<std::string> reports;
};

std::string Push(const std::string& id, const std::string& text, const std::string& time = std::to_string(kDay1),
                 const std::string& name = "Ann") {
    return "\"message\": \"" + text + "\", " + (name.empty() ? "" : "\"senderName\": \"" + name + "\", ") +
           "\"msgID\": \"" + id + "\", \"senderID\": \"b1\", \"msgType\": \"0\", \"chatType\": \"0\", "
           "\"sentTime\": \"" + time + "\", \"receiverCount\": \"1\", \"sessionID\": \"P1\", \"IP\": \"10.0.0.2\", "
           "\"PORT\": \"5100\", \"truncated\": \"0\"";
}

class PushHandlerTest : public chattest::ServerCallTest {
protected:
    void SetUp() override {
        ServerCallTest::SetUp();
        InitConst::INBOX_TIME = 0;
        InitConst::PUSH_REQUEST_ID = 0;
        Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
        Qel::Messaging::PushManager::SetUnregistrationOutcome("ok");
    }
    void TearDown() override {
        InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
        ChatManager::ChatRoomNumber = 0;
        ServerCallTest::TearDown();
    }
    // Runs the body with the store, the task notifier, the handler and a
    // screen as the current form.
    void WithHandler(const std::function<void(PushHandler&, Screen&, DbManager&)>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                      auto* manager = new FormMgr();
                      manager->Initialize();
                      frame->AddControl(*manager);
                      auto* screen = new Screen();
                      screen->Construct(0);
                      frame->AddControl(*screen);
                      frame->SetCurrentForm(*screen);
                      SingleTone* app = SingleTone::GetInstance();
                      app->StartQueue();
                      app->__pDbManager = new DbManager();
                      ASSERT_EQ(app->__pDbManager->Construct(), E_SUCCESS);
                      if (app->__pTaskManager == nullptr) {
                          app->__pTaskManager = new ParloTaskManager();
                          app->__pTaskManager->Construct();
                      }
                      app->__pPushHandler = new PushHandler();
                      ASSERT_EQ(app->__pPushHandler->Construct(), E_SUCCESS);
                      body(*app->__pPushHandler, *screen, *app->__pDbManager);
                      WaitForServerCalls();
                      SingleTone::DeleteSelf();
                  }),
                  E_SUCCESS);
    }
    // A push through the platform, waited for until its text is stored.
    static void Deliver(DbManager& db, const std::string& payload, const std::string& text) {
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(payload.c_str())), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Stored(db).find(text + ";") != std::string::npos; }));
    }
    static std::string Stored(DbManager& db) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(
            db.ExecuteSqlWithQuery(String("SELECT message FROM CHAT_MESSAGE WHERE msgType = 'T' ORDER BY chatMsgNO")));
        std::string out;
        while (rows && rows->MoveNext() == E_SUCCESS) {
            String text;
            rows->GetStringAt(0, text);
            out += text.ToUtf8() + ";";
        }
        return out;
    }
};

TEST_F(PushHandlerTest, PayloadsWithOrWithoutBracesGiveOneMap) {
    for (const std::string& text : {"{\"a\": \"1\", \"b\": \"x\ny\"}", "\"a\": \"1\", \"b\": \"x\ny\"",
                                    "{{\"a\": \"1\", \"b\": \"x\ny\"}}"}) {
        std::unique_ptr<Qel::Base::Collection::HashMap> map(PushHandler::ParsePushMessage(String(text.c_str())));
        ASSERT_EQ(map->GetCount(), 2) << text;
        EXPECT_EQ(static_cast<String*>(map->GetValue(String("b")))->ToUtf8(), "x|y") << text;
        map->RemoveAll(true);
    }
    std::unique_ptr<Qel::Base::Collection::HashMap> none(PushHandler::ParsePushMessage(String("no json")));
    EXPECT_EQ(none->GetCount(), 0);
}

TEST_F(PushHandlerTest, PushesAreStoredAnnouncedAndNotified) {
    Qel::App::NotificationManager::Reset();
    WithHandler([&](PushHandler& handler, Screen& screen, DbManager& db) {
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(String(Push("1", "Hi|there").c_str())), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen.Count("4352 ") == 1; }));
        int room = db.GetChatNO(db.GetBuddyNO("b1"));
        ASSERT_GT(room, 0);
        EXPECT_EQ(screen.Count("4352 " + std::to_string(room)), 1);
        EXPECT_EQ(Stored(db), "Hi\nthere;");
        auto notes = Notes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].text.ToUtf8(), "Ann : Hi\nthere");
        // The room open in the foreground: stored and announced, not notified.
        ChatManager::ChatRoomNumber = room;
        handler.ProcessPushMessage(String(Push("2", "Hi", std::to_string(kDay1 + 1), "").c_str()));
        Deliver(db, Push("3", "again", std::to_string(kDay1 + 2), ""), "again");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen.Count("4352 ") == 3; }));
        EXPECT_EQ(Notes().size(), 1u);
        // In the background: notified (no sender name: the text alone), no event.
        InitConst::IS_BACKGROUND = true;
        Deliver(db, Push("4", "late", std::to_string(kDay1 + 3), ""), "late");
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        EXPECT_EQ(screen.Count("4352 "), 3);
        notes = Notes();
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[1].text.ToUtf8(), "late");
        EXPECT_EQ(notes[1].launchArguments.ToUtf8(), "Parlo:PUSH");
        // Too few members: nothing stored, nothing notified.
        EXPECT_EQ(handler.ProcessPushMessage(String("\"message\": \"x\", \"senderID\": \"b1\", \"msgID\": \"9\"")), 0);
        EXPECT_EQ(Stored(db), "Hi\nthere;Hi;again;late;");
    });
}

TEST_F(PushHandlerTest, KeptPushesAreStoredInTimeOrder) {
    // No manager exists yet: the pushes are kept by the platform.
    Qel::Messaging::PushManager::InjectPushMessage(String(Push("10", "ten", std::to_string(kDay1 + 10)).c_str()));
    Qel::Messaging::PushManager::InjectPushMessage(String(Push("9", "nine", std::to_string(kDay1 + 9)).c_str()));
    WithHandler([&](PushHandler& handler, Screen&, DbManager& db) {
        handler.GetUnreadPushMessage();
        EXPECT_EQ(Stored(db), "nine;ten;");
        EXPECT_GT(handler.ProcessStartPushMessage(String(Push("11", "start").c_str())), 0);
        EXPECT_GT(InitConst::LastPushChatNO, 0);
    });
}

TEST_F(PushHandlerTest, RegistrationFromEveryState) {
    struct Case {
        const char* outcome;
        bool unregister;
        bool registeredBefore;
        int stateAfter;
        const char* report;   // state/failed/timedOut
    };
    const Case cases[] = {
        {"ok", false, false, 1, "1/0/0"},        // after the version call
        {"fail 2684354561", false, false, 2, "2/1/0"},
        {"silent", false, false, 2, "2/0/1"},    // the guard ends it
        {"ok", false, true, 1, "1/0/0"},         // already registered: at once
        {"ok", true, true, 2, "2/0/0"},
        {"fail 2684354561", true, true, 1, "1/1/0"},
        {"silent", true, true, 1, "1/0/1"},
        {"ok", true, false, 2, "2/0/0"},         // not registered: at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + (c.unregister ? " unregister" : " register"));
        InitConst::PUSH_TOKEN = c.registeredBefore ? String("token") : InitConst::NOTFOUND;
        if (c.unregister)
            Qel::Messaging::PushManager::SetUnregistrationOutcome(c.outcome);
        else
            Qel::Messaging::PushManager::SetRegistrationOutcome(c.outcome);
        // The platform answers on the host clock: only the silent cases stop it.
        bool silent = std::string(c.outcome) == "silent";
        std::optional<qeltest::ManualClock> clock;
        if (silent) clock.emplace();
        WithHandler([&](PushHandler& handler, Screen&, DbManager&) {
            Settings settings;
            if (c.unregister)
                handler.PushServiceUnregister(&settings);
            else
                handler.PushServiceRegister(&settings, false);
            if (silent) {
                // The guard counts foreground time only.
                clock->Advance(std::chrono::seconds(30));
                handler.OnBackgroundTask();
                clock->Advance(std::chrono::seconds(120));
                EXPECT_TRUE(settings.reports.empty());
                handler.OnForegroundTask(0, nullptr);
                clock->Advance(std::chrono::seconds(59));
                qeltest::RunLoopFor(std::chrono::milliseconds(20));
                EXPECT_TRUE(settings.reports.empty());
                clock->Advance(std::chrono::seconds(1));
            }
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !settings.reports.empty(); }));
            EXPECT_EQ(settings.reports.front(), c.report);
            EXPECT_EQ(handler.GetRegisterState(), c.stateAfter);
            EXPECT_EQ(InitConst::PUSH_TOKEN == InitConst::NOTFOUND, c.stateAfter == 2);
        });
    }
}

TEST_F(PushHandlerTest, ReturningToTheForegroundPullsTheInboxOncePerPeriod) {
    qeltest::ManualClock clock;
    clock.SetTicks(10 * 60 * 1000);
    WithHandler([&](PushHandler& handler, Screen&, DbManager&) {
        handler.OnForegroundTask(0, nullptr);
        clock.Advance(std::chrono::seconds(1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Seen().find("/inboxes") != std::string::npos; }));
        handler.OnBackgroundTask();
        handler.OnForegroundTask(0, nullptr);
        clock.Advance(std::chrono::seconds(1));
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(Seen().find("/inboxes", Seen().find("/inboxes") + 1), std::string::npos);
        // Before registration the check only re-arms itself.
        InitConst::UID = InitConst::NOTFOUND;
        clock.Advance(std::chrono::seconds(120));
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(Seen().find("/inboxes", Seen().find("/inboxes") + 1), std::string::npos);
    });
}

TEST_F(PushHandlerTest, NicknameRepliesStoreCompletePairs) {
    WithHandler([&](PushHandler& handler, Screen& screen, DbManager& db) {
        db.InsertBuddyInfoForNonBuddy("u1", "");
        db.InsertBuddyInfoForNonBuddy("u2", "");
        auto* list = new Qel::Base::Collection::ArrayList();
        list->Construct(3);
        list->Add(new String("u1"));
        list->Add(new String("Ulla"));
        list->Add(new String("u2"));
        handler.OnNicknameReply(list);
        EXPECT_EQ(db.GetBuddyNameList(String(std::to_string(db.GetBuddyNO("u1")).c_str())).ToUtf8(), "Ulla");
        EXPECT_EQ(db.GetBuddyNameList(String(std::to_string(db.GetBuddyNO("u2")).c_str())).ToUtf8(), "");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !screen.events.empty(); }));
        EXPECT_EQ(screen.events.back(), "104");
        handler.OnNicknameReply(nullptr);
    });
}

}  // namespace

TEST_F(PushHandlerTest, NamelessUsersAreAskedOneAfterTheOther) {
    Reply("/buddy/u1", "<r><b buddy='u1' name='Ulla'/></r>");
    Reply("/buddy/U1", "<r/>", 500);
    Reply("/buddy/u3", "<r><b buddy='u3' name='Uwe'/></r>");
    WithHandler([&](PushHandler& handler, Screen&, DbManager& db) {
        for (const char* id : {"u1", "u2", "U1", "u3"}) db.InsertBuddyInfoForNonBuddy(String(id), String());
        for (const char* id : {"u1", "u2", "u1", "U1", "u3"}) handler.AddListNoNameBuddy(String(id));
        handler.RemoveListNoNameBuddy(String("u2"));
        handler.RemoveListNoNameBuddy(String("U3"));   // compared exactly: nothing removed
        handler.RequestNoNameBuddy();
        // u1 is named, U1 fails and is not asked again, u3 is named.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return db.GetBuddyNameList(String(std::to_string(db.GetBuddyNO("u3")).c_str())) == String("Uwe");
        }));
        WaitForServerCalls();
        EXPECT_EQ(db.GetBuddyNameList(String(std::to_string(db.GetBuddyNO("u1")).c_str())).ToUtf8(), "Ulla");
        handler.RequestNoNameBuddy();   // the list is empty now
    });
    std::string calls = Seen();
    std::vector<std::string> asked;
    for (size_t at = calls.find("\"/buddy/"); at != std::string::npos; at = calls.find("\"/buddy/", at + 1))
        asked.push_back(calls.substr(at + 8, 2));
    EXPECT_EQ(asked, (std::vector<std::string>{"u1", "U1", "u3"})) << calls;
}
