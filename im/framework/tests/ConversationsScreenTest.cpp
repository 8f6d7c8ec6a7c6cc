// The conversations tab with the scripted binding: order, rows and their
// menus, opening a chat, ending with and without saving, saving twice in a
// second, saves a full disk refuses, adding a stranger, unblocking, sign-out
// and the popup geometry.

#include <filesystem>
#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "qeltest/FullStorage.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsController.h"
#include "screens/ConversationsScreen.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kConversations = 0x5006, kChat = 0x5009;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

void Store(const char* user, int minute, int type = 0)
{
    MessageModel* messages = IMManager::GetMessageModel();
    std::unique_ptr<Message> m(messages->CreateMessage());
    m->SetOtherUserId(IMString(user));
    m->SetMessage(IMString("hello"));
    m->SetMessageType(type);
    IMDateTime at;
    at.SetValue(2026, 12, 28, 9, minute, 0);
    m->SetTimeStamp(at);
    m->SetMessageId(m->GetHashCode() + minute);
    messages->SaveOrUpdate(m.get());
}

void Buddy(const char* id, bool blocked)
{
    ContactModel* contacts = IMManager::GetContactModel();
    std::unique_ptr<Contact> c(contacts->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(id));
    c->SetGroupName(IMString("friends"));
    c->SetOnBuddyList(true);
    c->SetIsBlocked(blocked);
    contacts->SaveOrUpdate(c.get());
}

ConversationsScreen* Screen() { return dynamic_cast<ConversationsScreen*>(IMManager::getFrame()->GetCurrentForm()); }

std::vector<int> ContextIds(int row)
{
    ConversationsController* cc = ConversationsController::Get();
    std::unique_ptr<Qel::Ui::Controls::ListItemBase> item(cc->processCreateItem(row, 480, Screen()));
    std::vector<int> ids;
    if (!item || item->GetContextItem() == nullptr) return ids;
    for (const auto& e : item->GetContextItem()->GetElements()) ids.push_back(e.id);
    return ids;
}

void Context(int row, int element)
{
    Screen()->OnListViewContextItemStateChanged(*Screen()->GetList(), row, element,
                                                Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
}

void OpenConversations()
{
    ManagerTest::binding->PlayFromWorker(
        [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return ManagerTest::binding->Called("refreshLists 0"); }));
    IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations));
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return Screen() != nullptr; }));
}

}  // namespace

TEST_F(ManagerTest, ConversationsListNewestFirstWithTheirMenus)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Buddy("bob", false);
        Buddy("cyd", true);
        Store("ann@mail.example", 1);
        Store("bob", 5);
        Store("cyd", 3);
        Store("ann@mail.example", 2);
        OpenConversations();
        ConversationsController* cc = ConversationsController::Get();
        const auto* users = cc->GetConversationsList();
        ASSERT_NE(nullptr, users);
        ASSERT_EQ(3u, users->size());
        EXPECT_EQ("bob", (*users)[0].ToUtf8());
        EXPECT_EQ("cyd", (*users)[1].ToUtf8());
        EXPECT_EQ("ann@mail.example", (*users)[2].ToUtf8());
        using C = ConversationsController;
        EXPECT_EQ((std::vector<int>{C::kEnd, C::kSaveEntry}), ContextIds(0));                // buddy
        EXPECT_EQ((std::vector<int>{C::kEnd, C::kSaveEntry, C::kUnblock}), ContextIds(1));   // blocked buddy
        EXPECT_EQ((std::vector<int>{C::kEnd, C::kSaveEntry, C::kAddBuddy}), ContextIds(2));  // stranger
        // The stranger got a record of its own as soon as the row was built.
        std::unique_ptr<Contact> ann(IMManager::GetContactModel()->GetContactById(IMString("ann@mail.example")));
        ASSERT_TRUE(ann);
        EXPECT_FALSE(ann->GetOnBuddyList());
        EXPECT_TRUE(Screen()->GetFooter()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_RIGHT));

        // A tap opens the chat with that user.
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*Screen()->GetList(), 0));
        ASSERT_TRUE(WaitForState(kChat));
        EXPECT_EQ(1, ChatController::isBuddyList);
        IMManager::notifyEvent(ImEvent::ToConversations);
        ASSERT_TRUE(WaitForState(kConversations));
        ChatController::isBuddyList = 0;
    });
}

TEST_F(ManagerTest, EndingSavingAddingAndUnblockingConversations)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Buddy("cyd", true);
        Store("ann@mail.example", 1);
        Store("cyd", 3);
        OpenConversations();
        using C = ConversationsController;
        C* cc = C::Get();
        Qel::Ui::UiDriver ui(IMManager::getFrame());

        // Save twice in one second: the second key gets " (2)"; both copies exist.
        qeltest::ManualClock clock;
        String first = cc->SaveConversation(1);
        String second = cc->SaveConversation(1);
        EXPECT_TRUE(first.StartsWith(String("ann_")));
        EXPECT_EQ(first + String(" (2)"), second);
        std::unique_ptr<Qel::Base::Collection::ArrayList> copy(
            IMManager::GetSavedMessagesModel()->GetAllMessagesWithUser(second));
        ASSERT_TRUE(copy);
        EXPECT_EQ(1, copy->GetCount());
        copy->RemoveAll(true);

        // The save entry shows the saved notice for a second.
        Context(1, C::kSaveEntry);
        ASSERT_NE(nullptr, cc->GetSavedNotice());
        clock.Advance(std::chrono::milliseconds(C::kSavedNoticeMs));
        EXPECT_EQ(nullptr, cc->GetSavedNotice());

        // Unblocking a blocked buddy asks first, then sends the request.
        Context(0, C::kUnblock);
        ASSERT_NE(nullptr, cc->GetConfirmationPopup());
        EXPECT_EQ(IMManager::GetFormatString(Text("IDS_UNBLOCK_CONTACT_CONFIRMATION_POPUP"), String("cyd")),
                  cc->GetConfirmationLabel()->GetText());
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
        EXPECT_TRUE(binding->Called("RemoveFromIgnoreList cyd"));
        EXPECT_EQ(nullptr, cc->GetConfirmationPopup());

        // Adding the stranger as a buddy files it under Friends.
        Context(1, C::kAddBuddy);
        ASSERT_NE(nullptr, cc->GetConfirmationPanel());   // the question scrolls
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
        EXPECT_TRUE(binding->Called("CreateContactInExistingGroup friends ann@mail.example"));

        // End, then exit without saving: the row and the messages go, the contact stays.
        Context(1, C::kEnd);
        ASSERT_NE(nullptr, cc->GetSavePopup());
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_EXIT_WITHOUT_SAVING"))));
        EXPECT_EQ(nullptr, cc->GetSavePopup());
        EXPECT_EQ(1u, cc->GetConversationsList()->size());
        EXPECT_FALSE(IMManager::GetMessageModel()->IsChatPresentWithUser(String("ann@mail.example")));
        std::unique_ptr<Contact> ann(IMManager::GetContactModel()->GetContactById(IMString("ann@mail.example")));
        EXPECT_TRUE(ann);

        // End and save the last one: a saved copy, no row, no delete button.
        Context(0, C::kEnd);
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_SAVE"))));
        EXPECT_EQ(0u, cc->GetConversationsList()->size());
        EXPECT_FALSE(Screen()->GetFooter()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_RIGHT));
        std::unique_ptr<Qel::Base::Collection::ArrayList> keys(IMManager::GetSavedMessagesModel()->GetAllUserIds());
        ASSERT_TRUE(keys);
        EXPECT_EQ(4, keys->GetCount());   // two saves, the save entry and the end with saving
        keys->RemoveAll(true);

        // Logout asks first; the framework's sign-out leads to the login screen.
        Qel::Graphics::Rectangle logout =
            Screen()->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_LEFT);
        ASSERT_EQ(E_SUCCESS, ui.Tap(Qel::Graphics::Point(logout.x + logout.width / 2, logout.y + logout.height / 2)));
        ASSERT_NE(nullptr, cc->GetConfirmationPopup());
        EXPECT_EQ(nullptr, cc->GetConfirmationPanel());   // never in a scroll panel
        ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
        EXPECT_TRUE(binding->Called("SignOut"));
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
        ASSERT_TRUE(WaitForState(kLogin));
    });
}

TEST_F(ManagerTest, ConversationPopupsFollowTheirText)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Store("bob", 1);
        OpenConversations();
        using C = ConversationsController;
        C* cc = C::Get();
        // A question of a few lines shows whole; one longer than the screen
        // grows the popup to the screen and scrolls in it.
        String fewLines, longText;
        for (int i = 0; i < 6; ++i) fewLines.Append("a longer question ");
        for (int i = 0; i < 60; ++i) longText.Append("a long question ");
        cc->CreateEndConversationsConfirmationPopUp(C::kAddBuddyYes, C::kAddBuddyNo, fewLines, Screen(),
                                                    C::kAddBuddyPopup);
        ASSERT_NE(nullptr, cc->GetConfirmationPanel());
        Qel::Ui::Controls::Label* label = cc->GetConfirmationLabel();
        ASSERT_NE(nullptr, label);
        EXPECT_GE(cc->GetConfirmationPanel()->GetBounds().height, label->GetBounds().height);
        EXPECT_GT(label->GetBounds().height, 80);
        cc->CleanPopUps();
        cc->CreateEndConversationsConfirmationPopUp(C::kAddBuddyYes, C::kAddBuddyNo, longText, Screen(),
                                                    C::kAddBuddyPopup);
        ASSERT_NE(nullptr, cc->GetConfirmationPanel());
        EXPECT_LT(cc->GetConfirmationPanel()->GetBounds().height, cc->GetConfirmationLabel()->GetBounds().height);
        EXPECT_LE(cc->GetConfirmationPanel()->GetBounds().height + 326, 800);
        cc->CleanPopUps();
        // The save popup takes the orientation's size.
        cc->CreateSaveConversationsPopUp(C::kSave, C::kExitWithoutSaving, C::kCancel, Screen());
        EXPECT_EQ(450, cc->GetSavePopup()->GetBounds().height);
        cc->LayoutControls(Screen(), Qel::Ui::ORIENTATION_STATUS_LANDSCAPE);
        EXPECT_EQ(350, cc->GetSavePopup()->GetBounds().height);
        cc->CleanPopUps();
        EXPECT_EQ(nullptr, cc->GetSavePopup());
    });
}

TEST_F(ManagerTest, ConversationRowsShowTheirWholeTime)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        // The widest times of the twelve-hour clock.
        for (auto [user, hour] : {std::pair{"early", 5}, std::pair{"noon", 12}, std::pair{"late", 23}}) {
            std::unique_ptr<Message> m(IMManager::GetMessageModel()->CreateMessage());
            m->SetOtherUserId(IMString(user));
            m->SetMessage(IMString("hello"));
            IMDateTime at;
            at.SetValue(2026, 12, 28, hour, 59, 0);
            m->SetTimeStamp(at);
            m->SetMessageId(hour);
            IMManager::GetMessageModel()->SaveOrUpdate(m.get());
        }
        OpenConversations();
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        for (auto status : {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE}) {
            ASSERT_EQ(E_SUCCESS, ui.Rotate(status));
            qeltest::ExpectScreenReadable(ui, "conversations");
            std::string shown;
            for (const Qel::Ui::TextFinding& text : ui.TextReport()) shown += text.text.ToUtf8() + "\n";
            for (const char* time : {"05:59AM", "12:59PM", "11:59PM"}) EXPECT_NE(std::string::npos, shown.find(time)) << shown;
        }
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));
    });
}

TEST_F(ManagerTest, TheFooterMarksTheTabOfItsScreen)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Store("bob", 1);
        OpenConversations();
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        // The colour of the footer at a point of each tab, from the screen's picture.
        auto tabColours = [&](const char* name) {
            std::string path = HostPath(std::string("Home/") + name);
            EXPECT_EQ(E_SUCCESS, ui.SavePng(path));
            Qel::Media::Image decoder;
            decoder.Construct();
            std::unique_ptr<Qel::Graphics::Bitmap> shot(decoder.DecodeN(
                String((std::string("/Home/") + name).c_str()), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
            std::pair<std::uint32_t, std::uint32_t> out{0, 0};
            if (!shot) return out;
            Qel::Graphics::Color buddies, conversations;
            shot->GetPixel(110, 790, buddies);
            shot->GetPixel(300, 790, conversations);
            return std::pair{buddies.GetRGB32(), conversations.GetRGB32()};
        };
        // (buddies tab, conversations tab) on each screen: the screen's own
        // tab has the highlight, the other the bar's colour.
        auto onConversations = tabColours("conversations.png");
        EXPECT_NE(onConversations.first, onConversations.second);
        IMManager::notifyEvent(ImEvent::ToBuddyList);
        ASSERT_TRUE(WaitForState(kBuddies));
        auto onBuddies = tabColours("buddies.png");
        EXPECT_EQ(onBuddies.first, onConversations.second);
        EXPECT_EQ(onBuddies.second, onConversations.first);
    });
}

// A save the storage refuses (a file-size limit, a really full disk) is
// told in the storage words and keeps the conversation, from the row's Save
// and from ending with saving; with room again the same saves are stored,
// and the next start finds them. Both builds; the saved store read from
// outside.
class FullStorageSaveTest : public ManagerTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(FullStorageSaveTest, ASaveTheStorageRefusesIsToldKeepsTheConversationAndIsStoredOnceThereIsRoom)
{
    using C = ConversationsController;
    qeltest::FullStorage storage(GetParam(), Root());
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild}) {
        SCOPED_TRACE(build->name);
        const std::string file = HostPath(std::string("Home") + (build->stores.savedMessages + 5));
        // The rows saved under the partner's keys; a store not made (the
        // file absent, or left empty by a refused first write) has none.
        auto saved = [&](const char* key) {
            if (!std::filesystem::exists(file) ||
                qeltest::RunShell("sqlite3 '" + file + "' \"SELECT count(*) FROM sqlite_master WHERE "
                                  "name='savedmessagetable'\"") != "1")
                return std::string("0");
            return qeltest::RunShell("sqlite3 '" + file + "' \"SELECT count(*) FROM savedmessagetable WHERE "
                                     "useridtimestamp LIKE '" + key + "_%'\"");
        };
        RunClient(
            [&] {
                ASSERT_TRUE(WaitForState(kLogin));
                Store("ann@mail.example", 1);
                Store("bob", 2);
                OpenConversations();
                C* cc = C::Get();
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                const String refused = Text("IDS_CONVERSATION_NOT_SAVED");
                auto answerRefused = [&] {
                    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(refused) != nullptr; }))
                        << ui.TextReportLines();
                    EXPECT_EQ(nullptr, ui.FindByText(Text("IDS_IM_POP_EDIT_SAVED")));
                    qeltest::ExpectScreenReadable(ui, "the conversation not saved");
                    ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
                };
                // Both saves under a full disk: told, nothing stored, both conversations kept.
                auto bothRefused = [&](const char* bobBefore) {
                    storage.Fill();
                    Context(0, C::kSaveEntry);   // bob's, the newest
                    ASSERT_NO_FATAL_FAILURE(answerRefused());
                    Context(1, C::kEnd);
                    ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_SAVE"))));
                    ASSERT_NO_FATAL_FAILURE(answerRefused());
                    storage.Empty();
                    ASSERT_EQ(2u, cc->GetConversationsList()->size()) << "a conversation went";
                    EXPECT_TRUE(IMManager::GetMessageModel()->IsChatPresentWithUser(String("ann@mail.example")));
                    EXPECT_EQ(bobBefore, saved("bob"));
                    EXPECT_EQ("0", saved("ann"));
                };
                {
                    SCOPED_TRACE("the saved store not made yet");
                    ASSERT_NO_FATAL_FAILURE(bothRefused("0"));
                }
                // Room again: the row's save is stored, the store made.
                Context(0, C::kSaveEntry);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(Text("IDS_IM_POP_EDIT_SAVED")) != nullptr; }));
                EXPECT_EQ(nullptr, ui.FindByText(refused));
                EXPECT_EQ("1", saved("bob"));
                qeltest::ManualClock clock;
                clock.Advance(std::chrono::milliseconds(C::kSavedNoticeMs));
                ASSERT_EQ(nullptr, cc->GetSavedNotice());
                {
                    SCOPED_TRACE("the saved store made");
                    ASSERT_NO_FATAL_FAILURE(bothRefused("1"));
                }
                // Room again: ending with saving stores the copy and ends the conversation.
                Context(1, C::kEnd);
                ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_SAVE"))));
                EXPECT_EQ(nullptr, ui.FindByText(refused));
                EXPECT_EQ(1u, cc->GetConversationsList()->size());
                EXPECT_EQ("1", saved("ann"));
            },
            *build);
        RunClient(
            [&] {
                ASSERT_TRUE(WaitForState(kLogin));
                std::unique_ptr<Qel::Base::Collection::ArrayList> keys(IMManager::GetSavedMessagesModel()->GetAllUserIds());
                ASSERT_TRUE(keys);
                EXPECT_EQ(2, keys->GetCount());
                keys->RemoveAll(true);
            },
            *build);
        binding->Clear();
    }
}

QELTEST_ON_EACH_FULL_STORAGE(FullStorageSaveTest);
