// The screens turn with the device: after a turn to landscape and back, the
// login form, the buddy list, a chat, the conversations, the saved copy and
// an open popup fill a frame of the orientation (the chat's entry row above
// the keypad while it is open), their rows laid out for its
// width (the buddy's name, the conversation's nickname, a long message's
// wrap), with nothing unreadable; in the Yahoo and MSN builds. (The
// nickname leaves room for the time in portrait: 190 wide.) The pictures
// go to <build>/test-artifacts/im (turn-*.png).

#include <filesystem>
#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screen/IMScreen.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsController.h"
#include "screens/ProfileScreens.h"
#include "screens/RestoreScreen.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

// The builds number their states apart: the screens are known by their forms' names.
bool WaitForForm(const char* name)
{
    return qeltest::RunLoopUntil([name] { return ManagerTest::CurrentForm() == name; });
}

const char kLong[] = "A long message that needs several lines in its bubble whatever the orientation of the screen";

void Seed()
{
    std::unique_ptr<Group> friends(IMManager::GetGroupModel()->CreateGroup());
    friends->SetGroupId(IMString("friends"));
    friends->SetGroupName(IMString("Friends"));
    friends->SetIsExpanded(true);
    IMManager::GetGroupModel()->SaveOrUpdate(friends.get());
    for (const char* id : {"ann", "bob"}) {
        std::unique_ptr<Contact> c(IMManager::GetContactModel()->CreateContact());
        c->SetContactId(IMString(id));
        c->SetUserName(IMString(id));
        c->SetNickName(IMString(id));
        c->SetGroupName(IMString("friends"));
        c->SetPresenceType(0);
        c->SetCustomMessage(IMString(id[0] == 'a' ? "At the beach" : ""));
        c->SetOnBuddyList(true);
        IMManager::GetContactModel()->SaveOrUpdate(c.get());
    }
    // ann's conversation: a long message each way and one unread (a badge
    // on her rows).
    for (int type : {1, 0, 0}) {
        std::unique_ptr<Message> m(IMManager::GetMessageModel()->CreateMessage());
        m->SetOtherUserId(IMString("ann"));
        m->SetMessage(IMString(kLong));
        m->SetMessageType(type);
        IMManager::GetMessageModel()->SaveOrUpdate(m.get());
    }
    // Folded, so that ann's row shows under the search bar in landscape too.
    IMManager::GetPropertiesModel()->SetMyProfileExpanded(false);
}

// The width of the text report's box of the first text whose path ends so.
int BoxWidth(Qel::Ui::UiDriver& ui, const std::string& pathEnd)
{
    for (const Qel::Ui::TextFinding& f : ui.TextReport()) {
        std::string path = f.path;
        if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
            return f.box.width;
    }
    return -1;
}

}  // namespace

TEST_F(ManagerTest, ScreensTurnWithTheDeviceAndBack)
{
    std::string folder = std::string(IM_ARTIFACTS);
    std::filesystem::create_directories(folder);
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild}) {
        SCOPED_TRACE(build->name);
        RunClient(
            [&] {
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                // Turns to landscape and back: each time the current form
                // fills the turned frame, shows the widths wanted (text
                // path end -> portrait, landscape) and is readable.
                auto turn = [&](const std::string& name,
                                std::initializer_list<std::tuple<const char*, int, int>> widths = {}) {
                    for (auto status : {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, Qel::Ui::ORIENTATION_STATUS_PORTRAIT}) {
                        bool landscape = status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE;
                        std::string shown = name + (landscape ? " landscape" : " portrait");
                        ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
                        Qel::Ui::Controls::Form* form = IMManager::getFrame()->GetCurrentForm();
                        ASSERT_NE(nullptr, form);
                        EXPECT_EQ(landscape ? 800 : 480, form->GetBounds().width) << shown;
                        EXPECT_EQ(landscape ? 480 : 800, form->GetBounds().height) << shown;
                        EXPECT_EQ(landscape ? 800 : 480, form->GetClientAreaBounds().width) << shown;
                        for (const auto& [path, portrait, wide] : widths)
                            EXPECT_EQ(landscape ? wide : portrait, BoxWidth(ui, path)) << shown << " " << path;
                        qeltest::ExpectScreenReadable(ui, shown);
                        ui.SavePng(folder + "/turn-" + build->name + "-" + name + (landscape ? "-landscape" : "-portrait") +
                                   ".png");
                    }
                };
                ASSERT_TRUE(WaitForForm(build == &kMsnBuild ? "MsnLoginScreen" : "LoginScreen"));
                turn("login");
                Seed();
                binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
                ASSERT_TRUE(WaitForForm("BuddyScreen"));
                ui.Settle();
                turn("buddy-list", {{"IDC_BUDDY_LIST/row:2/element:501", 250, 500}});
                // An open popup over the list.
                auto* buddies = dynamic_cast<IMScreen*>(IMManager::getFrame()->GetCurrentForm());
                ASSERT_NE(nullptr, buddies);
                buddies->InitializeAndShowPopup(0, String(kLong));
                turn("popup");
                buddies->RemovePopup(0);
                IMManager::notifyEvent(BuildEvent(ImEvent::ToChat),
                                       IMManager::GetContactModel()->GetContactById(IMString("ann")));
                ASSERT_TRUE(WaitForForm("ChatScreen"));
                ui.Settle();
                turn("chat");
                // With the keypad open the entry row stands above it, in
                // either orientation, and goes back down when it closes.
                auto* chat = dynamic_cast<ChatScreen*>(IMManager::getFrame()->GetCurrentForm());
                ASSERT_NE(nullptr, chat);
                Qel::Ui::Controls::ExpandableEditArea* entry = chat->GetChatEditField();
                entry->SetText(String("typing"));
                ASSERT_EQ(E_SUCCESS, entry->ShowKeypad());
                for (auto status : {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE,
                                    Qel::Ui::ORIENTATION_STATUS_PORTRAIT}) {
                    ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
                    ui.Settle();
                    std::string shown = status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE ? "landscape" : "portrait";
                    ASSERT_TRUE(entry->IsKeypadOpen()) << shown;
                    Qel::Graphics::Rectangle field = entry->GetAbsoluteBounds(), pad = entry->GetKeypadBounds();
                    EXPECT_LE(field.y + field.height, pad.y) << shown;
                    EXPECT_LE(chat->GetSendButton()->GetAbsoluteBounds().y + 72, pad.y) << shown;
                    qeltest::ExpectScreenReadable(ui, "chat with the keypad " + shown);
                    ui.SavePng(folder + "/turn-" + build->name + "-chat-keypad-" + shown + ".png");
                }
                entry->HideKeypad();
                ui.Settle();
                EXPECT_EQ(560, entry->GetBounds().y);
                entry->SetText(String());
                IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations));
                ASSERT_TRUE(WaitForForm("ConversationsScreen"));
                turn("conversations", {{"IDC_CONVERSATION_LIST/row:0/element:107", 190, 394}});
                ConversationsController::Get()->SaveConversation(0);
                SettingsController::isBuddyList = 1;
                IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
                ASSERT_TRUE(WaitForForm("SettingsScreen"));
                IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
                ASSERT_TRUE(WaitForForm("RestoreScreen"));
                RestoreController::SetSelectedConversation(
                    new String((*RestoreController::Get()->GetRestoreConversationsList())[0]));
                IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversation));
                ASSERT_TRUE(WaitForForm("RestoreChatScreen"));
                turn("saved-copy");
                SettingsController::isBuddyList = 0;
            },
            *build);
    }
}
