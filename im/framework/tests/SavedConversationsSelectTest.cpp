// Deleting and protecting several saved conversations with the scripted
// binding: protected rows carry no check mark and are never counted or
// deleted, the switches show the stored protection and are written on Done
// only; and deleting quick texts with the same selection rules.

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "ScreenProbe.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/QuickTextScreens.h"
#include "screens/RestoreConvSelectScreens.h"
#include "screens/RestoreScreen.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/QuickTextModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;
using Qel::Ui::Controls::ListView;
using namespace probe;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kSaved = 0x5010, kDeleteSaved = 0x5012, kProtect = 0x5014;
const char* const kKeys[] = {"ann_12/25/2026 09:00:00", "bob_12/25/2026 10:00:00", "cyd_12/25/2026 11:00:00"};

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

template <typename T> T* Current() { return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm()); }

void Save(const char* key, int hour)
{
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    std::unique_ptr<Message> m(saved->CreateMessage());
    m->SetOtherUserId(IMString(key));
    m->SetMessage(IMString("hi"));
    m->SetMessageType(0);
    IMDateTime at;
    at.SetValue(2026, 12, 25, hour, 0, 0);
    m->SetTimeStamp(at);
    m->SetMessageId(hour);
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(1);
    list->Add(m.release());
    saved->SaveAllMessagesWithUser(list, String(key));
}

bool Protected(const char* key) { return IMManager::GetSavedMessagesModel()->IsConversationProtectedWithUser(String(key)); }

bool Stored(const char* key)
{
    std::unique_ptr<Message> last(IMManager::GetSavedMessagesModel()->GetLastMessageWithUserTimestamp(String(key)));
    return last != nullptr;
}

void SignInAndOpen(EVENT_T event, STATE_T state)
{
    if (ManagerTest::State() == kLogin) {
        ManagerTest::binding->PlayFromWorker(
            [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(ManagerTest::WaitForState(kBuddies));
        IMManager::notifyEvent(ImEvent::ToSettings);
        ASSERT_TRUE(ManagerTest::WaitForState(0x500D));
        IMManager::notifyEvent(ImEvent::ToSavedConversations);
        ASSERT_TRUE(ManagerTest::WaitForState(kSaved));
    }
    IMManager::notifyEvent(event);
    ASSERT_TRUE(ManagerTest::WaitForState(state));
}

}  // namespace

TEST_F(ManagerTest, SavedConversationsDeletedAndProtectedSeveralAtOnce)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        for (int i = 0; i < 3; ++i) Save(kKeys[i], 9 + i);
        IMManager::GetSavedMessagesModel()->ProtectConversation(String(kKeys[1]));
        SignInAndOpen(ImEvent::ToDeleteSavedConversations, kDeleteSaved);
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        auto* remove = Current<DeleteRestoreConvScreen>();
        ASSERT_NE(nullptr, remove);
        ListView* list = remove->GetList();
        ASSERT_EQ(4, list->GetItemCount());
        // The protected row shows its lock and no check mark.
        for (int row = 1; row < 4; ++row) {
            auto* item = dynamic_cast<Qel::Ui::Controls::CustomItem*>(list->GetRowItem(row, true));
            ASSERT_NE(nullptr, item);
            bool locked = std::string(kKeys[row - 1]).rfind("bob", 0) == 0;
            EXPECT_EQ(locked ? Qel::Ui::Controls::LIST_ANNEX_STYLE_NORMAL : Qel::Ui::Controls::LIST_ANNEX_STYLE_MARK,
                      item->GetAnnexStyle())
                << row;
        }
        // Select all counts the two that can go.
        Walk(*remove, {{0, {true, true, true, true}, 2, true}, {0, {false, false, false, false}, 0, false},
                       {1, {false, true, false, false}, 1, true}, {1, {false, false, false, false}, 0, false}});
        // Cancel leaves every conversation.
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_TRUE(WaitForState(kSaved));
        for (const char* key : kKeys) EXPECT_TRUE(Stored(key)) << key;
        // Delete with all checked removes the unprotected two only.
        SignInAndOpen(ImEvent::ToDeleteSavedConversations, kDeleteSaved);
        Walk(*remove, {{0, {true, true, true, true}, 2, true}});
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(kSaved));
        EXPECT_FALSE(Stored(kKeys[0]));
        EXPECT_TRUE(Stored(kKeys[1]));
        EXPECT_FALSE(Stored(kKeys[2]));
        EXPECT_EQ(1, RestoreController::Get()->processGetItemCount(Current<RestoreScreen>()));

        // With only protected conversations the delete item stays disabled.
        SignInAndOpen(ImEvent::ToDeleteSavedConversations, kDeleteSaved);
        Walk(*remove, {{0, {true, true}, 0, false}});
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_TRUE(WaitForState(kSaved));

        // Protection: the switches show what is stored; Cancel writes nothing,
        // Done writes every switch.
        Save(kKeys[0], 9);
        SignInAndOpen(ImEvent::ToProtectSavedConversations, kProtect);
        auto* protect = Current<ProtectRestoreConvScreen>();
        ASSERT_NE(nullptr, protect);
        EXPECT_EQ(Text("IDS_PROTECTION"), protect->GetHeader()->GetTitleText());
        ListView* switches = protect->GetList();
        ASSERT_EQ(2, switches->GetItemCount());   // ann, bob
        const std::vector<String>* keys = ProtectRestoreConvController::Get()->GetKeys();
        ASSERT_TRUE(keys && keys->size() == 2u);
        const int ann = (*keys)[0] == String(kKeys[0]) ? 0 : 1, bob = 1 - ann;
        EXPECT_FALSE(switches->IsItemChecked(ann));
        EXPECT_TRUE(switches->IsItemChecked(bob));
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*switches, ann));
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*switches, bob));
        EXPECT_TRUE(switches->IsItemChecked(ann));
        EXPECT_FALSE(switches->IsItemChecked(bob));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_TRUE(WaitForState(kSaved));
        EXPECT_FALSE(Protected(kKeys[0]));
        EXPECT_TRUE(Protected(kKeys[1]));
        SignInAndOpen(ImEvent::ToProtectSavedConversations, kProtect);
        EXPECT_FALSE(switches->IsItemChecked(ann));
        EXPECT_TRUE(switches->IsItemChecked(bob));
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*switches, bob));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(kSaved));
        EXPECT_FALSE(Protected(kKeys[1]));
        // Unprotected now, it has a check mark and goes with the others.
        SignInAndOpen(ImEvent::ToDeleteSavedConversations, kDeleteSaved);
        Walk(*remove, {{0, {true, true, true}, 2, true}});
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(kSaved));
        EXPECT_FALSE(Stored(kKeys[1]));
        // No saved conversations: no rows, and Done returns without writing.
        SignInAndOpen(ImEvent::ToDeleteSavedConversations, kDeleteSaved);
        EXPECT_EQ(0, remove->GetList()->GetItemCount());
        EXPECT_EQ(0, BarCount(*remove));
        EXPECT_FALSE(ActionEnabled(*remove));
    });
}

TEST_F(ManagerTest, QuickTextsDeletedWithTheSelectionRules)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        for (const char* text : {"On my way", "Call me", "Later"}) {
            String t(text);
            QuickTextModel::GetInstance()->AddNewText(t);
        }
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        Contact* pal = IMManager::GetContactModel()->CreateContact();   // the chat screen takes it
        pal->SetContactId(IMString("pal"));
        pal->SetUserName(IMString("pal"));
        pal->SetOnBuddyList(true);
        IMManager::notifyEvent(ImEvent::ToChat, pal);
        ASSERT_TRUE(WaitForState(0x5009));
        IMManager::notifyEvent(ImEvent::ToQuickTexts);
        ASSERT_TRUE(WaitForState(0x5015));
        IMManager::notifyEvent(ImEvent::ToDeleteQuickTexts);
        ASSERT_TRUE(WaitForState(0x5017));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        auto* remove = Current<QuickTextListDeleteScreen>();
        ASSERT_NE(nullptr, remove);
        ASSERT_EQ(4, remove->GetList()->GetItemCount());
        Walk(*remove, {
                          {0, {true, true, true, true}, 3, true},
                          {1, {false, false, true, true}, 2, true},
                          {1, {true, true, true, true}, 3, true},
                          {0, {false, false, false, false}, 0, false},
                          {2, {false, false, true, false}, 1, true},
                          {3, {false, false, true, true}, 2, true},
                      });
        std::unique_ptr<Qel::Base::Collection::ArrayList> before(QuickTextModel::GetInstance()->GetAllTexts());
        ASSERT_TRUE(before);
        std::string kept = static_cast<String*>(before->GetAt(0))->ToUtf8();
        before->RemoveAll(true);
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(0x5015));
        std::unique_ptr<Qel::Base::Collection::ArrayList> after(QuickTextModel::GetInstance()->GetAllTexts());
        ASSERT_TRUE(after);
        ASSERT_EQ(1, after->GetCount());
        EXPECT_EQ(kept, static_cast<String*>(after->GetAt(0))->ToUtf8());
        after->RemoveAll(true);
        // Cancel deletes nothing.
        IMManager::notifyEvent(ImEvent::ToDeleteQuickTexts);
        ASSERT_TRUE(WaitForState(0x5017));
        Walk(*remove, {{0, {true, true}, 1, true}});
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_TRUE(WaitForState(0x5015));
        std::unique_ptr<Qel::Base::Collection::ArrayList> left(QuickTextModel::GetInstance()->GetAllTexts());
        ASSERT_TRUE(left);
        EXPECT_EQ(1, left->GetCount());
        left->RemoveAll(true);
    });
}
