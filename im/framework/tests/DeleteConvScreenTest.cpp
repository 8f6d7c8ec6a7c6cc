// The delete-conversations screen with the scripted binding: the select-all
// row kept in step with the entries, the count bar and the delete item,
// deleting two of three conversations, cancelling, a stranger's record,
// the row geometry per orientation and the model refresh.

#include <memory>

#include "ManagerFixture.h"
#include "ScreenProbe.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/DeleteConvController.h"
#include "screens/DeleteConvScreen.h"
#include "screens/DeleteItemSelected.h"
#include "screens/list/OwnedCustomItem.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr STATE_T kLogin = 0x5004, kConversations = 0x5006, kDeleteConversations = 0x5007;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

void Store(const char* user, int minute, int type = 3)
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

void Buddy(const char* id)
{
    ContactModel* contacts = IMManager::GetContactModel();
    std::unique_ptr<Contact> c(contacts->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(id));
    c->SetGroupName(IMString("friends"));
    c->SetOnBuddyList(true);
    contacts->SaveOrUpdate(c.get());
}

DeleteConvScreen* Screen() { return dynamic_cast<DeleteConvScreen*>(IMManager::getFrame()->GetCurrentForm()); }

void OpenDeleteScreen()
{
    ManagerTest::binding->PlayFromWorker(
        [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return ManagerTest::binding->Called("refreshLists 0"); }));
    IMManager::notifyEvent(ImEvent::ToConversations);
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return IMManager::getFrame()->GetCurrentForm() != nullptr; }));
    IMManager::notifyEvent(ImEvent::ToDeleteConversations);
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return Screen() != nullptr; }));
}

std::vector<bool> Marks() { return probe::Marks(*Screen()); }
int BarCount() { return probe::BarCount(*Screen()); }
bool DeleteEnabled() { return probe::ActionEnabled(*Screen()); }

}  // namespace

TEST_F(ManagerTest, DeleteConversationsSelectionRules)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Buddy("bob");
        Buddy("cyd");
        Store("ann@mail.example", 1);
        Store("bob", 5);
        Store("cyd", 3);
        OpenDeleteScreen();
        ASSERT_TRUE(WaitForState(kDeleteConversations));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ListView& list = *Screen()->GetList();
        ASSERT_EQ(4, list.GetItemCount());   // select all + bob, cyd, ann (newest first)
        EXPECT_FALSE(DeleteEnabled());
        EXPECT_EQ(0, BarCount());
        EXPECT_EQ(Text("IDS_DELETE"), Screen()->GetFooter()->GetItemText(0));
        EXPECT_EQ(Text("IDS_CANCEL"), Screen()->GetFooter()->GetItemText(1));

        // (tapped row) -> (marks, bar count, delete enabled)
        struct Step {
            int row;
            std::vector<bool> marks;
            int count;
            bool enabled;
        };
        const Step steps[] = {
            {0, {true, true, true, true}, 3, true},       // select all checks every entry
            {2, {false, true, false, true}, 2, true},     // one unchecked: the select-all mark goes
            {2, {true, true, true, true}, 3, true},       // the last unchecked checked by hand: all again
            {0, {false, false, false, false}, 0, false},  // clearing select all clears every entry
            {1, {false, true, false, false}, 1, true},    // one entry: the singular text
            {3, {false, true, false, true}, 2, true},
            {1, {false, false, false, true}, 1, true},
            {3, {false, false, false, false}, 0, false},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.row);
            ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(list, step.row));
            EXPECT_EQ(step.marks, Marks());
            EXPECT_EQ(step.count, BarCount());
            EXPECT_EQ(step.count, DeleteConvController::Get()->getitemSelectedCount());
            EXPECT_EQ(step.enabled, DeleteEnabled());
        }

        // Cancel clears every mark, deletes nothing and goes back.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(list, 0));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
        ASSERT_TRUE(WaitForState(kConversations));
        for (const char* user : {"ann@mail.example", "bob", "cyd"})
            EXPECT_TRUE(IMManager::GetMessageModel()->IsChatPresentWithUser(String(user))) << user;
        EXPECT_EQ(nullptr, DeleteConvController::Get()->GetUserIds());   // dropped on leaving

        // Delete with two of three checked removes those two partners' messages only.
        IMManager::notifyEvent(ImEvent::ToDeleteConversations);
        ASSERT_TRUE(WaitForState(kDeleteConversations));
        ListView& again = *Screen()->GetList();
        EXPECT_EQ((std::vector<bool>{false, false, false, false}), Marks());
        EXPECT_FALSE(DeleteEnabled());
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(again, 1));   // bob
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(again, 3));   // ann
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        ASSERT_TRUE(WaitForState(kConversations));
        MessageModel* messages = IMManager::GetMessageModel();
        EXPECT_FALSE(messages->IsChatPresentWithUser(String("bob")));
        EXPECT_FALSE(messages->IsChatPresentWithUser(String("ann@mail.example")));
        EXPECT_TRUE(messages->IsChatPresentWithUser(String("cyd")));
        std::unique_ptr<Contact> bob(IMManager::GetContactModel()->GetContactById(IMString("bob")));
        EXPECT_TRUE(bob);   // contact records stay
    });
}

TEST_F(ManagerTest, DeleteConversationsRowsAndEmptyList)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        OpenDeleteScreen();
        ASSERT_TRUE(WaitForState(kDeleteConversations));
        // No conversations: no rows at all, the bar says 0, delete stays off.
        EXPECT_EQ(0, Screen()->GetList()->GetItemCount());
        EXPECT_EQ(0, BarCount());
        EXPECT_FALSE(DeleteEnabled());
        Rectangle client = Screen()->GetClientAreaBounds();
        EXPECT_EQ(Rectangle(0, 0, client.width, client.height - 38), Screen()->GetList()->GetBounds());

        // A message arriving meanwhile shows after the screen is entered again;
        // a stranger gets a record of their own, not on the buddy list.
        Store("zed@mail.example", 7, 0);
        Store("zed@mail.example", 8, 0);
        IMManager::notifyEvent(ImEvent::ToConversations);
        ASSERT_TRUE(WaitForState(kConversations));
        IMManager::notifyEvent(ImEvent::ToDeleteConversations);
        ASSERT_TRUE(WaitForState(kDeleteConversations));
        ASSERT_EQ(2, Screen()->GetList()->GetItemCount());
        DeleteConvController* dcc = DeleteConvController::Get();
        using C = DeleteConvController;
        // This build's presence icon follows the device, never the block.
        std::unique_ptr<Contact> shy(IMManager::GetContactModel()->CreateContact());
        shy->SetPresenceType(2);
        shy->SetDeviceType(1);
        shy->SetIsBlocked(true);
        EXPECT_EQ(IMManager::GetPresenceIconByType(2, false, 1), C::PresenceIcon(*shy));
        // (width) -> rectangles of the nick, time, badge and select-all text
        struct Geometry {
            int width;
            Rectangle nick, time, badge, selectAll;
        };
        const Geometry table[] = {
            {480, {150, 10, 140, 44}, {296, 13, 122, 36}, {354, 49, 44, 44}, {12, 28, 394, 44}},
            {800, {154, 10, 344, 44}, {616, 9, 122, 30}, {674, 45, 44, 44}, {12, 28, 714, 44}},
        };
        for (const Geometry& g : table) {
            SCOPED_TRACE(g.width);
            std::unique_ptr<CustomItem> row(dcc->CreateItemFormat(String("zed@mail.example"), 1, g.width, g.width == 480));
            ASSERT_TRUE(row);
            EXPECT_EQ(LIST_ANNEX_STYLE_MARK, row->GetAnnexStyle());
            EXPECT_EQ(g.nick, row->GetElementBounds(C::kNick));
            EXPECT_EQ(g.time, row->GetElementBounds(C::kTime));
            EXPECT_EQ(g.badge, row->GetElementBounds(C::kBadge));
            std::unique_ptr<CustomItem> all(dcc->CreateItemFormat(String(), 0, g.width, g.width == 480));
            EXPECT_EQ(g.selectAll, all->GetElementBounds(C::kSelectAll));
        }
        std::unique_ptr<Contact> zed(IMManager::GetContactModel()->GetContactById(IMString("zed@mail.example")));
        ASSERT_TRUE(zed);
        EXPECT_FALSE(zed->GetOnBuddyList());

        // Rotation keeps the list over the bar.
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE));
        client = Screen()->GetClientAreaBounds();
        EXPECT_EQ(Rectangle(0, 0, client.width, client.height - 38), Screen()->GetList()->GetBounds());
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));

        // A form whose controller counts nothing gets no bar row.
        IMManager::notifyEvent(ImEvent::ToConversations);
        ASSERT_TRUE(WaitForState(kConversations));
        DeleteItemSelectedListener listener;
        EXPECT_EQ(nullptr, listener.CreateItem(0, 480));
    });
}
