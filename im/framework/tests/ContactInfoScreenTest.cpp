// The contact information screen through the scripted binding: the row's
// texts and geometry, the status texts, updates of the shown contact,
// rotation and the way back.

#include <memory>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/ContactInfoView.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/ContactModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kContactInfo = 0x500A;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Only builds the object, with the id doubling as the user name; nothing reaches the database.
// Store saves the result, while the update notices below pass it to the delegate unsaved.
Contact* MakeContact(const char* id, const char* nick, int presence, const char* status)
{
    Contact* c = IMManager::GetContactModel()->CreateContact();
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(nick));
    c->SetGroupName(IMString("friends"));
    c->SetPresenceType(presence);
    c->SetCustomMessage(IMString(status));
    c->SetOnBuddyList(true);
    return c;
}

// Writes the contact's row and frees the object. An id already stored has its row updated, which
// is how the test changes ann and bob later on.
void Store(const char* id, const char* nick, int presence, const char* status)
{
    std::unique_ptr<Contact> c(MakeContact(id, nick, presence, status));
    IMManager::GetContactModel()->SaveOrUpdate(c.get());
}

// Null while any other kind of form is current, so callers wait for kContactInfo first.
ContactInfoView* Info() { return dynamic_cast<ContactInfoView*>(IMManager::getFrame()->GetCurrentForm()); }

// Asks the controller for a new row instead of reading the one the list has drawn, so the result
// shows what the controller gives at this moment. The caller owns the row, and it is null when the
// contact is gone from the database.
std::unique_ptr<Qel::Ui::Controls::ListItemBase> Row(int width = 480)
{
    return std::unique_ptr<Qel::Ui::Controls::ListItemBase>(
        ContactInfoController::Get()->processCreateItem(0, width, Info()));
}

// The contact is read from the database, so it must have been stored before. The call only
// requests the screen; the caller waits for kContactInfo before touching it.
void Open(const char* id)
{
    std::unique_ptr<Contact> c(IMManager::GetContactModel()->GetContactById(IMString(id)));
    ASSERT_TRUE(c);
    IMManager::notifyEvent(BuildEvent(ImEvent::ToContactInfo), c.release());   // the screen takes it
}

}  // namespace

TEST(ContactInfoStatus, PresenceTypesGiveTheirTexts)
{
    // 0 and 99 count as available, 9 and 999 as away. The values 1 and 12 have no text of their
    // own and come out offline, just as -1 does.
    const std::pair<int, const char*> cases[] = {{0, "IDS_AVAILABLE"}, {99, "IDS_AVAILABLE"}, {2, "IDS_BUSY"},
                                                 {9, "IDS_AWAY"},      {999, "IDS_AWAY"},     {-1, "IDS_OFFLINE"},
                                                 {1, "IDS_OFFLINE"},   {12, "IDS_OFFLINE"}};
    for (auto [presence, id] : cases) EXPECT_STREQ(id, ContactInfoController::StatusTextId(presence)) << presence;
}

TEST_F(ManagerTest, ContactInfoShowsTheFreshContactAndFollowsItsChanges)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Store("ann", "Ann", 99, "at the beach");
        Store("bob", "Bob", 9, "");
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        Open("ann");
        ASSERT_TRUE(WaitForState(kContactInfo));
        ContactInfoView* screen = Info();
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(Text("IDS_BUDDY_DETAIL"), screen->GetHeader()->GetTitleText());
        EXPECT_TRUE(screen->GetHeader()->HasTitleIcon());
        // The whole contact is one list item; its captions and values are elements inside that
        // row.
        EXPECT_EQ(1, ContactInfoController::Get()->processGetItemCount(screen));

        // Captions and values, each spanning the row less 12 on each side.
        std::unique_ptr<Qel::Ui::Controls::ListItemBase> row = Row();
        ASSERT_TRUE(row);
        EXPECT_EQ(ContactInfoController::kItemHeight, row->GetHeight());
        const std::pair<int, String> texts[] = {
            {ContactInfoController::kNameCaption, Text("IDS_DISPLAY_NAME")},
            {ContactInfoController::kName, String("Ann")},
            {ContactInfoController::kIdCaption, Text("IDS_EMAIL_ADD")},
            {ContactInfoController::kId, String("ann")},
            {ContactInfoController::kStatusCaption, Text("IDS_STATUS_COLON")},
            {ContactInfoController::kStatus, Text("IDS_AVAILABLE")},
            {ContactInfoController::kMessageCaption, Text("IDS_STATUS_TEXT")},
            {ContactInfoController::kMessage, String("at the beach")},
        };
        // Each caption and value pair takes 100: a caption at 13 is 30 high, its value at 57 is 44
        // high and ends at 101, and the next caption starts at 113. Even indexes are captions. The
        // width 456 is the row's 480 less 24.
        const int tops[] = {13, 57, 113, 157, 213, 257, 313, 357};
        for (int i = 0; i < 8; ++i) {
            int id = texts[i].first;
            EXPECT_EQ(texts[i].second, row->GetElementText(id)) << id;
            EXPECT_EQ(Qel::Graphics::Rectangle(12, tops[i], 456, i % 2 == 0 ? 30 : 44), row->GetElementBounds(id))
                << id;
        }

        // A change of another contact leaves the row as drawn; one of the
        // shown contact rebuilds it from the database at once.
        Qel::Ui::Controls::ListView* list = screen->GetList();
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        // Reads the row the list itself holds, unlike Row(), so it can tell whether the screen was
        // rebuilt. The layout is brought up to date first, and a missing row gives an empty text
        // instead of a null access.
        auto shownStatus = [&] {
            list->EnsureLayout();
            Qel::Ui::Controls::ListItemBase* shown = list->GetRowItem(0, false);
            return shown ? shown->GetElementText(ContactInfoController::kStatus) : String();
        };
        ASSERT_EQ(Text("IDS_AVAILABLE"), shownStatus());
        // Both rows change in the database before any notice is sent. Ann is already busy there
        // when bob's notice arrives, so a rebuild caused by bob would show IDS_BUSY and fail the
        // check below.
        Store("ann", "Ann", 2, "");
        Store("bob", "Bob", 0, "busy day");
        binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
            m.OnAllPresenceReceived();   // single updates pass from here on
            m.OnContactUpdated(MakeContact("bob", "Bob", 0, "busy day"));
        });
        // No visible change is expected from bob's notice, so there is no condition to poll for;
        // the pending work has to run out before the unchanged text proves anything.
        ui.Settle();
        EXPECT_EQ(Text("IDS_AVAILABLE"), shownStatus());
        binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) {
            m.OnContactUpdated(MakeContact("ann", "Ann", 2, ""));
        });
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shownStatus() == Text("IDS_BUSY"); }));
        // The earlier row was built before the update and keeps its old texts, so a new one is
        // needed.
        row = Row();
        EXPECT_TRUE(row->GetElementText(ContactInfoController::kMessage).IsEmpty());   // caption stays
        EXPECT_EQ(Text("IDS_STATUS_TEXT"), row->GetElementText(ContactInfoController::kMessageCaption));

        // Rotating keeps the single row and fits the list to the client area.
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE));
        // Taken after the rotation, because the client area's size depends on the orientation.
        Qel::Graphics::Rectangle client = screen->GetClientAreaBounds();
        EXPECT_EQ(client.width, list->GetBounds().width);
        EXPECT_EQ(client.height, list->GetBounds().height);
        EXPECT_EQ(1, list->GetItemCount());
        ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));

        // A later visit shows the newly passed contact; back leads to the buddy list.
        IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
        ASSERT_TRUE(WaitForState(kBuddies));
        Open("bob");
        ASSERT_TRUE(WaitForState(kContactInfo));
        row = Row();
        EXPECT_EQ(String("bob"), row->GetElementText(ContactInfoController::kId));
        EXPECT_EQ(String("busy day"), row->GetElementText(ContactInfoController::kMessage));

        // A contact gone from the database gives no row and no message.
        std::unique_ptr<Contact> bob(IMManager::GetContactModel()->GetContactById(IMString("bob")));
        // The screen stays open on bob while his record goes. Row() then finds no contact and
        // returns null, and the back key must still lead out of the empty screen.
        ASSERT_TRUE(IMManager::GetContactModel()->DeleteContactCascading(bob.get()));
        EXPECT_FALSE(Row());
        ASSERT_EQ(E_SUCCESS, ui.PressBack());
        ASSERT_TRUE(WaitForState(kBuddies));
    });
}
