// The chat's bubbles through the UI driver with the scripted binding: the
// stored messages load once a visit, the went-offline notice follows the
// build's rule, sent and received messages join the list, and the list
// follows a new message only while the last one is on screen; each message
// is a bubble wrapped whole with its time, the partner's name is the title
// and the MSN build draws its emoticons.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "runtime/IMSystemTime.h"
#include "screens/BuddyController.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsController.h"
#include "screens/RestoreChatScreen.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kChat = 0x5009;

Contact* NewContact(const char* id, int presence, bool onList)
{
    Contact* c = IMManager::GetContactModel()->CreateContact();
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetPresenceType(presence);
    c->SetOnBuddyList(onList);
    return c;
}

void StoreMessage(const char* with, const std::string& text, int type, int id)
{
    std::unique_ptr<Message> m(IMManager::GetMessageModel()->CreateMessage());
    m->SetOtherUserId(IMString(with));
    m->SetMessage(IMString(String(text.c_str())));
    m->SetMessageType(type);
    m->SetMessageId(id);
    IMDateTime now;
    IMSystemTime::GetCurrentTime(now);
    m->SetTimeStamp(now);
    IMManager::GetMessageModel()->SaveOrUpdate(m.get());
}

// The scripted binding reports a sign-in: the buddy list.
void SignedIn()
{
    ASSERT_TRUE(ManagerTest::WaitForState(kLogin));
    ManagerTest::binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
    ASSERT_TRUE(ManagerTest::WaitForState(kBuddies));
}

ChatScreen* Chat() { return dynamic_cast<ChatScreen*>(IMManager::getFrame()->GetCurrentForm()); }

void Open(Contact* contact)
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToChat), contact);
    ASSERT_TRUE(ManagerTest::WaitForState(kChat));
    ASSERT_NE(nullptr, Chat());
    Chat()->GetBubbleList()->UpdateList();
}

void Leave()
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
    ASSERT_TRUE(ManagerTest::WaitForState(kBuddies));
}

std::string Last() { return ChatController::Get()->GetMessageAt(ChatController::Get()->GetMessageCount() - 1)->GetMessage().ToUtf8(); }

}  // namespace

TEST_F(ManagerTest, MsnChatNoticeAndScrollRules)
{
    RunClient(
        [&] {
            ASSERT_NO_FATAL_FAILURE(SignedIn());
            ChatController* cc = ChatController::Get();
            String notice = IMManager::GetFormatString(IMManager::GetStringFromResource(String("IDS_BUDDY_WENT_OFFLINE")),
                                                       String("pal"));
            // The notice says whom it is about.
            EXPECT_NE(std::string::npos, notice.ToUtf8().find("pal")) << notice.ToUtf8();
            // (presence, on the buddy list) -> whether the notice is added.
            const struct {
                int presence;
                bool onList, notice;
            } cases[] = {{-2, true, true}, {-1, true, true}, {0, true, false}, {-1, false, false}, {-2, false, false}};
            for (const auto& c : cases) {
                Open(NewContact("pal", c.presence, c.onList));
                bool has = cc->GetMessageCount() > 0 && Last() == notice.ToUtf8();
                EXPECT_EQ(c.notice, has) << c.presence << " " << c.onList;
                Leave();
            }

            // Twenty stored messages; a sent one joins at once.
            for (int i = 0; i < 20; ++i) StoreMessage("pal", "line " + std::to_string(i), i % 2, 1000 + i);
            Open(NewContact("pal", 0, true));
            EXPECT_EQ(20, cc->GetMessageCount());
            Chat()->GetChatEditField()->SetText(String("mine"));
            Chat()->OnActionPerformed(*Chat()->GetSendButton(), ChatController::kSendAction);
            EXPECT_EQ(21, cc->GetMessageCount());
            EXPECT_EQ("mine", Last());
            Qel::Ui::Controls::ListView* list = Chat()->GetBubbleList();
            EXPECT_EQ(20, list->GetBottomDrawnItemIndex());   // the list follows while at the end

            // Scrolled back ten messages: a received message does not move the list.
            list->ScrollToItem(5);
            int bottom = list->GetBottomDrawnItemIndex();
            ASSERT_LT(bottom, 18);
            auto receive = [&](const char* text) {
                binding->PlayFromWorker([text](NonModelResponseDelegate&, ModelResponseDelegate& m) {
                    Message* in = IMManager::GetMessageModel()->CreateMessage();
                    in->SetOtherUserId(IMString("pal"));
                    in->SetMessage(IMString(text));
                    in->SetMessageType(0);
                    in->SetMessageId(static_cast<int>(std::hash<std::string>()(text) & 0x7fffffff));
                    IMManager::GetMessageModel()->SaveOrUpdate(in);
                    m.OnMessageReceivedToChat(in, nullptr);
                });
            };
            receive("while reading");
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return cc->GetMessageCount() == 22; }));
            EXPECT_EQ(bottom, list->GetBottomDrawnItemIndex());
            // With the last message on screen, the list follows the new one.
            list->ScrollToItem(21);
            receive("at the end");
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return cc->GetMessageCount() == 23; }));
            EXPECT_EQ(22, list->GetBottomDrawnItemIndex());
            EXPECT_EQ("at the end", Last());
        },
        kMsnBuild);
}

TEST_F(ManagerTest, LiveChatWrapsEachMessageWithItsTimeTheNameAndTheEmoticons)
{
    const std::string longText =
        "A message long enough to need several lines in its bubble, which the chat shows whole, word by word";
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild}) {
        SCOPED_TRACE(build->name);
        RunClient(
            [&] {
                ASSERT_NO_FATAL_FAILURE(SignedIn());
                StoreMessage("pal", longText, 0, 2001);
                StoreMessage("pal", "smile :) and love (L)", 2, 2002);   // sent
                StoreMessage("pal", "see http://a.example", 0, 2003);
                Contact* pal = NewContact("pal", 0, true);
                pal->SetNickName(IMString("Pal Smith"));
                Open(pal);
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                // The partner's name is the title.
                ASSERT_NE(nullptr, ui.FindByName(String("IDC_SCREEN_TITLE")));
                EXPECT_EQ("Pal Smith", ui.FindByName(String("IDC_SCREEN_TITLE"))->GetDisplayText().ToUtf8());
                ChatController* cc = ChatController::Get();
                ASSERT_EQ(3, cc->GetMessageCount());
                std::string time = IMManager::GetTimeAsString(&cc->GetMessageAt(0)->GetTimeStamp()).ToUtf8();
                for (int i = 0; i < 3; ++i) {
                    std::unique_ptr<Qel::Ui::Controls::ListItemBase> row(cc->processCreateItem(i, 480, Chat()));
                    ASSERT_TRUE(row);
                    EXPECT_EQ(time, row->GetElementText(RestoreChatController::kTime).ToUtf8()) << i;
                    if (i == 0) EXPECT_GT(row->GetHeight(), 100);   // three lines and more
                }
                for (auto status : {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE}) {
                    ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
                    Chat()->GetBubbleList()->ScrollToItem(0);
                    qeltest::ExpectScreenReadable(ui, "chat");
                }
                ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));
                std::filesystem::create_directories(IM_ARTIFACTS);
                ui.SavePng(std::string(IM_ARTIFACTS) + "/chat-" + build->name + ".png");
                // The MSN build draws its emoticons; the Yahoo build has none.
                std::string shown;
                for (const Qel::Ui::TextFinding& text : ui.TextReport()) shown += text.text.ToUtf8() + "\n";
                EXPECT_NE(std::string::npos, shown.find(longText)) << shown;
                EXPECT_EQ(build == &kYahooBuild, shown.find(":)") != std::string::npos) << shown;
                EXPECT_EQ(build == &kYahooBuild, shown.find("(L)") != std::string::npos) << shown;
            },
            *build);
    }
}

TEST_F(ManagerTest, MessagesOfOneSecondKeepTheirOrderInTheChatTheConversationsAndTheSavedCopy)
{
    // Three messages stamped with one second, received (r) and sent (s) in
    // this order: the live chat, the chat opened again, the conversations
    // (the newest first, its last message) and the saved copy keep it.
    const char* cases[] = {"rrr", "sss", "rsr", "srs", "ssr"};
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild}) {
        SCOPED_TRACE(build->name);
        RunClient(
            [&] {
                ASSERT_NO_FATAL_FAILURE(SignedIn());
                ChatController* cc = ChatController::Get();
                auto order = [](Qel::Base::Collection::ArrayList* list) {
                    std::string all;
                    for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
                        all += static_cast<Message*>(list->GetAt(i))->GetMessage().ToUtf8();
                    if (list != nullptr) list->RemoveAll(true);
                    delete list;
                    return all;
                };
                for (const char* directions : cases) {
                    SCOPED_TRACE(directions);
                    IMManager::GetMessageModel()->DeleteChatsWithUser(String("pal"));
                    IMManager::GetMessageModel()->DeleteChatsWithUser(String("zed"));
                    IMDateTime second;
                    second.SetValue(2026, 3, 1, 10, 0, 0);
                    // zed's message of that second came first: pal's
                    // conversation is the newest.
                    std::unique_ptr<Message> early(IMManager::GetMessageModel()->CreateMessage());
                    early->SetOtherUserId(IMString("zed"));
                    early->SetMessage(IMString("early"));
                    early->SetTimeStamp(second);
                    IMManager::GetMessageModel()->SaveOrUpdate(early.get());
                    Open(NewContact("pal", 0, true));
                    std::string expected;
                    for (int i = 0; i < 3; ++i) {
                        std::string text = std::string(1, directions[i]) + std::to_string(i);
                        expected += text;
                        if (directions[i] == 's') {
                            Chat()->GetChatEditField()->SetText(String(text.c_str()));
                            Chat()->OnActionPerformed(*Chat()->GetSendButton(), ChatController::kSendAction);
                            continue;
                        }
                        binding->PlayFromWorker([text, second](NonModelResponseDelegate&, ModelResponseDelegate& m) {
                            Message* in = IMManager::GetMessageModel()->CreateMessage();
                            in->SetOtherUserId(IMString("pal"));
                            in->SetMessage(IMString(text.c_str()));
                            in->SetMessageType(0);
                            IMDateTime at(second);
                            in->SetTimeStamp(at);
                            IMManager::GetMessageModel()->SaveOrUpdate(in);
                            m.OnMessageReceivedToChat(in, nullptr);
                        });
                        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return cc->GetMessageCount() == i + 1; }));
                    }
                    auto live = [&] {
                        std::string all;
                        for (int i = 0; i < cc->GetMessageCount(); ++i) all += cc->GetMessageAt(i)->GetMessage().ToUtf8();
                        return all;
                    };
                    EXPECT_EQ(expected, live());
                    // The sent ones take the same second.
                    qeltest::RunShell("sqlite3 '" + HostPath(std::string("Home") + (ImBuild().stores.messages + 5)) +
                                      "' \"UPDATE messagetable SET timestamp='2026-03-01 10:00:00.000'\"");
                    Leave();
                    Open(NewContact("pal", 0, true));
                    EXPECT_EQ(expected, live());
                    Leave();
                    std::unique_ptr<Message> last(IMManager::GetMessageModel()->GetLastMessageWithUser(String("pal")));
                    ASSERT_TRUE(last);
                    EXPECT_EQ(expected.substr(4), last->GetMessage().ToUtf8());
                    IMManager::notifyEvent(ImEvent::ToConversations);
                    ASSERT_TRUE(WaitForState(0x5006));
                    Qel::Ui::UiDriver ui(IMManager::getFrame());
                    EXPECT_NE(std::string::npos, ui.TextReportLines().find("IDC_CONVERSATION_LIST/row:0/element:107 \"pal\""))
                        << ui.TextReportLines();
                    String key = ConversationsController::Get()->SaveConversation(0);
                    EXPECT_EQ(expected, order(IMManager::GetSavedMessagesModel()->GetAllMessagesWithUser(key)));
                    std::unique_ptr<Message> saved(IMManager::GetSavedMessagesModel()->GetLastMessageWithUserTimestamp(key));
                    ASSERT_TRUE(saved);
                    EXPECT_EQ(expected.substr(4), saved->GetMessage().ToUtf8());
                    IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
                    ASSERT_TRUE(WaitForState(kBuddies));
                }
            },
            *build);
    }
}

TEST_F(ManagerTest, AMessageShownInTheOpenChatIsRead)
{
    RunClient([&] {
        ASSERT_NO_FATAL_FAILURE(SignedIn());
        Open(NewContact("pal", 0, true));
        ChatController* cc = ChatController::Get();
        auto receive = [&](const char* text) {
            int before = cc->GetMessageCount();
            binding->PlayFromWorker([text](NonModelResponseDelegate&, ModelResponseDelegate& m) {
                Message* in = IMManager::GetMessageModel()->CreateMessage();
                in->SetOtherUserId(IMString("pal"));
                in->SetMessage(IMString(text));
                in->SetMessageType(0);
                IMManager::GetMessageModel()->SaveOrUpdate(in);
                m.OnMessageReceivedToChat(in, nullptr);
            });
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return cc->GetMessageCount() == before + 1; }));
        };
        auto unread = [] { return IMManager::GetMessageModel()->GetNumUnreadMessagesWithUser(String("pal")); };
        // In front: read as it shows.
        receive("seen");
        EXPECT_EQ(0, unread());
        // Behind another application: unread until the chat is in front again.
        IMManager::OnBackground();
        receive("while away");
        EXPECT_EQ(1, unread());
        IMManager::OnForeground();
        EXPECT_EQ(0, unread());
    });
}

// A received message is read when the chat on screen shows it and unread
// otherwise, in the store and in the buddy list's badge, wherever its
// storing and its notification fall among the chat's comings and goings.
TEST_F(ManagerTest, AReceivedMessageIsReadOnlyWhereTheChatShowsItWhateverTheTiming)
{
    RunClient([&] {
        ASSERT_NO_FATAL_FAILURE(SignedIn());
        // The binding stores a received message on its thread, then hands it on.
        auto store = [](const char* from, const char* text, int serviceId) {
            Message* in = IMManager::GetMessageModel()->CreateMessage();
            in->SetOtherUserId(IMString(from));
            in->SetMessage(IMString(text));
            in->SetMessageId(serviceId);
            IMManager::GetMessageModel()->SaveOrUpdate(in);
            return in;
        };
        auto handOn = [](Message* in) {
            binding->PlayFromWorker(
                [in](NonModelResponseDelegate&, ModelResponseDelegate& m) { m.OnMessageReceivedToChat(in, nullptr); });
        };
        auto settle = [] { Qel::Ui::UiDriver(IMManager::getFrame()).Settle(); };
        auto bubbles = [](const char* text) {
            ChatController* cc = ChatController::Get();
            int n = 0;
            for (int i = 0; i < cc->GetMessageCount(); ++i) n += cc->GetMessageAt(i)->GetMessage().ToUtf8() == text;
            return n;
        };
        const struct {
            const char* partner;
            // Runs from the buddy list and ends on it; the bubbles counted
            // are those of the chat's last visit.
            std::function<void(const char*)> steps;
            int unread, bubbles;
        } cases[] = {
            // Stored before the list's reading of the store, handed on after it.
            {"p1", [&](const char* partner) {
                 ASSERT_NO_FATAL_FAILURE(Open(NewContact("other", 0, true)));
                 Message* in = store(partner, "hi", 1);
                 ASSERT_NO_FATAL_FAILURE(Leave());
                 handOn(in);
             }, 1, 0},
            // Handed to the open chat as it is left: never on screen.
            {"p2", [&](const char* partner) {
                 ASSERT_NO_FATAL_FAILURE(Open(NewContact(partner, 0, true)));
                 IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
                 handOn(store(partner, "hi", 1));
                 ASSERT_TRUE(WaitForState(kBuddies));
             }, 1, 0},
            // Stored before the chat loads its bubbles, handed on after: one bubble.
            {"p3", [&](const char* partner) {
                 Message* in = store(partner, "hi", 1);
                 ASSERT_NO_FATAL_FAILURE(Open(NewContact(partner, 0, true)));
                 handOn(in);
                 settle();
                 ASSERT_NO_FATAL_FAILURE(Leave());
             }, 0, 1},
            // Two answers the service gave one id: both shown, both read.
            {"p4", [&](const char* partner) {
                 ASSERT_NO_FATAL_FAILURE(Open(NewContact(partner, 0, true)));
                 handOn(store(partner, "hi", 7));
                 handOn(store(partner, "hi", 7));
                 settle();
                 ASSERT_NO_FATAL_FAILURE(Leave());
             }, 0, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.partner);
            ASSERT_NO_FATAL_FAILURE(c.steps(c.partner));
            settle();
            EXPECT_EQ(c.unread, IMManager::GetMessageModel()->GetNumUnreadMessagesWithUser(String(c.partner)));
            EXPECT_EQ(c.unread, BuddyController::Get()->UnreadCount(String(c.partner)));
            EXPECT_EQ(c.bubbles, bubbles("hi"));
        }
    });
}
