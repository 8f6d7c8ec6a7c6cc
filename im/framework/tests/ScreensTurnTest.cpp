// The screens turn with the device: after a turn to landscape and back, the
// login form, the buddy list, a chat, the conversations, the saved copy and
// an open popup fill a frame of the orientation (the chat's entry row above
// the keypad while it is open), their rows laid out for its
// width (the buddy's name and unread badge, the conversation's nickname,
// the end-and-save question's size, the saved copy's wrap widths), with
// nothing unreadable; in the Yahoo and MSN builds. (The
// nickname leaves room for the time in portrait: 190 wide.) The pictures
// go to <build>/test-artifacts/im (turn-*.png).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screen/IMScreen.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsController.h"
#include "screens/ProfileScreens.h"
#include "screens/RestoreChatScreen.h"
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
    ManagerTest::StoreFriendsGroup();
    ManagerTest::StoreFriend("ann", 0, "At the beach");
    ManagerTest::StoreFriend("bob", 0, "");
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

// A place wanted of the text report's box of the first text whose path ends
// so: its left edge (x) or its width, in portrait and in landscape.
struct Place {
    const char* pathEnd;
    bool left;
    int portrait, landscape;
};

int BoxValue(Qel::Ui::UiDriver& ui, const Place& place)
{
    std::string end = place.pathEnd;
    for (const Qel::Ui::TextFinding& f : ui.TextReport()) {
        const std::string& path = f.path;
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
            return place.left ? f.box.x : f.box.width;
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
                auto turn = [&](const std::string& name, std::initializer_list<Place> places = {},
                                const std::function<void(bool)>& check = nullptr) {
                    for (auto status : {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, Qel::Ui::ORIENTATION_STATUS_PORTRAIT}) {
                        bool landscape = status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE;
                        std::string shown = name + (landscape ? " landscape" : " portrait");
                        ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
                        Qel::Ui::Controls::Form* form = IMManager::getFrame()->GetCurrentForm();
                        ASSERT_NE(nullptr, form);
                        EXPECT_EQ(landscape ? 800 : 480, form->GetBounds().width) << shown;
                        EXPECT_EQ(landscape ? 480 : 800, form->GetBounds().height) << shown;
                        EXPECT_EQ(landscape ? 800 : 480, form->GetClientAreaBounds().width) << shown;
                        for (const Place& place : places)
                            EXPECT_EQ(landscape ? place.landscape : place.portrait, BoxValue(ui, place))
                                << shown << " " << place.pathEnd;
                        if (check) check(landscape);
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
                // The lists the sign-in asked for arrive: the list's wait ends.
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return binding->Called("refreshLists 0"); }));
                binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
                    m.OnListsRefreshed();
                    m.OnAllPresenceReceived();
                });
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByName(String("IDC_BUDDY_LIST_WAIT")) == nullptr; }));
                ui.Settle();
                // The name's width and the unread badge's place, at the
                // row's right end in landscape (its count is drawn 2 pixels
                // left of the badge's edge).
                turn("buddy-list", {{"IDC_BUDDY_LIST/row:2/element:501", false, 250, 500},
                                    {"IDC_BUDDY_LIST/row:2/element:604", true, 420 - 2, 800 - 56 - 2}});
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
                turn("conversations", {{"IDC_CONVERSATION_LIST/row:0/element:107", false, 190, 394}});
                // The end-and-save question takes the orientation's size.
                ConversationsController* cc = ConversationsController::Get();
                cc->CreateSaveConversationsPopUp(ConversationsController::kSave, ConversationsController::kExitWithoutSaving,
                                                 ConversationsController::kCancel,
                                                 dynamic_cast<IMScreen*>(IMManager::getFrame()->GetCurrentForm()));
                cc->GetSavePopup()->SetShowState(true);
                cc->GetSavePopup()->Show();
                turn("save-question", {}, [&](bool landscape) {
                    ASSERT_NE(nullptr, cc->GetSavePopup());
                    EXPECT_EQ(landscape ? 350 : 450, cc->GetSavePopup()->GetBounds().height);
                });
                cc->CleanPopUps();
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
                // The long messages wrap at the orientation's widths: the
                // sent one (the first) and, scrolled to, a received one.
                auto* saved = dynamic_cast<RestoreChatScreen*>(IMManager::getFrame()->GetCurrentForm());
                ASSERT_NE(nullptr, saved);
                turn("saved-copy", {{"IDC_SAVED_MESSAGES/row:0/element:706", false, 285, 440}}, [&](bool landscape) {
                    saved->GetList()->ScrollToItem(1);
                    ui.Settle();
                    EXPECT_EQ(landscape ? 470 : 270, BoxValue(ui, {"IDC_SAVED_MESSAGES/row:1/element:706", false, 0, 0}))
                        << (landscape ? "landscape" : "portrait");
                    qeltest::ExpectScreenReadable(ui, landscape ? "saved copy scrolled, landscape" : "saved copy scrolled");
                    saved->GetList()->ScrollToItem(0);
                    ui.Settle();
                });
                SettingsController::isBuddyList = 0;
            },
            *build);
    }
}
