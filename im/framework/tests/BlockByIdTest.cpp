// Blocking by a typed id: the id and address rules, and the screen through
// the UI driver with the scripted binding (refusals with their popups, the
// id sent as typed, the keypad's footer).

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/BlockedListAddScreen.h"
#include "screens/ContactIdRules.h"
#include "screens/ProfileScreens.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kBlockedList = 0x500C, kSettings = 0x500D,
                  kBlockById = 0x501C;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Id, user name and nickname are the same text, so a contact is found whichever of them a check
// compares. The two flags decide which refusal the id meets, if any.
void Store(const char* id, bool buddy, bool blocked)
{
    std::unique_ptr<Contact> c(IMManager::GetContactModel()->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(id));
    c->SetGroupName(IMString("friends"));
    c->SetOnBuddyList(buddy);
    c->SetIsBlocked(blocked);
    IMManager::GetContactModel()->SaveOrUpdate(c.get());
}

// Null while another form is current, which is why it is checked after a change of screen.
BlockedListAddScreen* Screen() { return dynamic_cast<BlockedListAddScreen*>(IMManager::getFrame()->GetCurrentForm()); }

// Joins the footer's action ids, not its captions: items 120 and 121 give "120,121", and a footer
// without items gives an empty string.
std::string FooterTexts(BlockedListAddScreen* screen)
{
    std::string out;
    Qel::Ui::Controls::Footer* footer = screen->GetFooter();
    for (int i = 0; i < footer->GetItemCount(); ++i)
        out += (i ? "," : "") + std::to_string(footer->GetItemActionId(i));
    return out;
}

}  // namespace

// Checks the static rules without a running client: the block rule with its length limits, the
// shared id walk, the separate address rule, and the character search.
TEST(BlockIdRules, LocalPartLengthCharactersAndAddress)
{
    // The upper limit exactly: 32 characters pass and 33 fail. With "@mail.example" behind it the
    // text is 45 long and still passes, since the limit covers just the part before the @. The
    // lower limit is 4, so "abc" fails with or without a domain.
    const std::string longest(32, 'a');
    const std::pair<std::string, bool> ids[] = {
        {"abc", false}, {"abcd", true}, {longest, true}, {longest + "a", false}, {"", false},
        {"a1b2", true}, {"1abc", false}, {"ab.c", true}, {"ab_cd", true}, {"ab..cd", false},
        {"ab.c.d", false}, {"abc.", false}, {"abc_", false}, {".abc", false}, {"ab-c", false},
        {"abcd@mail.example", true}, {"abc@mail.example", false}, {"abcd@mail", false},
        {"abcd@mail.", false}, {"abcd@.mail.example", false}, {"abcd@mail..example", false},
        {"abcd@[10.1.2.3]", true}, {"abcd@a@b.example", false}, {"abcd@ma_il.example", false},
        {"abcd@", false}, {longest + "@mail.example", true},
    };
    for (const auto& [id, valid] : ids)
        EXPECT_EQ(valid, BlockedListAddController::IsValidContactName(String(id.c_str()))) << id;
    // The add rule is the same walk without the length limits.
    EXPECT_TRUE(ContactIdRules::IsValidContactName(String("a"), 1, -1));
    // A maximum of -1 means no upper limit: these 64 characters pass where the block rule stops at
    // 32.
    EXPECT_TRUE(ContactIdRules::IsValidContactName(String((longest + longest).c_str()), 1, -1));

    // This rule is wider in the local part, where signs such as ! and # are allowed, but it
    // insists on an @ and on a dot in the domain, so "ab" and "ab@xexample" fail.
    const std::pair<const char*, bool> addresses[] = {
        {"a!b@x.example", true}, {"a#$%*/?|^{}`~&'+-=_b@x.example", true}, {".ab@x.example", false},
        {"a..b@x.example", false}, {"@x.example", false}, {"a.@x.example", false}, {"a(b@x.example", false},
        {"ab@x-y.example", true}, {"ab@xexample", false}, {"ab@x.example.", false}, {"ab", false},
    };
    for (auto [address, valid] : addresses) {
        String text(address);
        EXPECT_EQ(valid, BlockedListAddController::IsValidEmailAddress(text, 0, text.GetLength())) << address;
    }
    String padded("  ab@x.example  ");
    EXPECT_TRUE(ContactIdRules::IsValidEmailAddress(padded, 2, 12));   // a range inside the text

    // The @ signs stand at 2 and 4. The result is an index into the whole text, not counted from
    // the start position, and the end is exclusive: from 3 up to 5 finds the one at 4, while from
    // 3 up to 4 looks only at "c" and gives -1.
    EXPECT_EQ(2, BlockedListAddController::FindChar('@', String("ab@c@"), 0, 5));
    EXPECT_EQ(4, BlockedListAddController::FindChar('@', String("ab@c@"), 3, 5));
    EXPECT_EQ(-1, BlockedListAddController::FindChar('@', String("ab@c@"), 3, 4));
    // A looser check with no minimum length: exactly one @ and a dot after it are enough for these
    // cases.
    EXPECT_TRUE(BlockedListAddController::isValidEmailID(String("a@b.c")));
    EXPECT_FALSE(BlockedListAddController::isValidEmailID(String("a@bc")));
    EXPECT_FALSE(BlockedListAddController::isValidEmailID(String("a@b@c.d")));
}

// Goes through refused ids first, then accepted ones, then the closed keypad and Cancel. The
// refusals come first so that the recorded calls can be searched for any block request at all
// before the first legitimate one is made.
TEST_F(ManagerTest, BlockByIdRefusesBuddiesSelfAndBlockedAndSendsTheTypedId)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        Store("annie", true, false);
        Store("spammer", false, true);
        Store("talker", false, false);   // known from a conversation only
        IMManager::GetPropertiesModel()->SetUserName(String("Myself"));
        IMManager::GetPropertiesModel()->ResetDBHolder();   // the stores are hers
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        SettingsController::isBuddyList = 1;
        // The screen is reached step by step through settings and the blocked list, waiting for
        // each state before the next event is raised.
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
        ASSERT_TRUE(WaitForState(kSettings));
        IMManager::notifyEvent(BuildEvent(ImEvent::ToBlockedList));
        ASSERT_TRUE(WaitForState(kBlockedList));
        IMManager::notifyEvent(BuildEvent(ImEvent::ToAddBlocked));
        ASSERT_TRUE(WaitForState(kBlockById));
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        ui.Settle();
        BlockedListAddScreen* screen = Screen();
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(Text("IDS_ADD_BLOCK_BUDDY"), screen->GetHeader()->GetTitleText());
        EXPECT_TRUE(screen->GetHeader()->HasTitleIcon());
        Qel::Ui::Controls::EditField* field = screen->GetEditField();
        ASSERT_TRUE(field->IsKeypadOpen());   // the keypad opens on entry
        EXPECT_EQ("120,121", FooterTexts(screen));

        // Each refusal: its popup, the text kept, nothing sent, the screen stays.
        const std::pair<const char*, const char*> refused[] = {
            {"abc", "IDS_INVALID_EMAIL_ID"},
            {"   ", "IDS_INVALID_EMAIL_ID"},
            {"annie", "IDS_CONTACT_EXISTS_IN_BUDDY_LIST_ERROR"},
            {"ANNIE", "IDS_CONTACT_EXISTS_IN_BUDDY_LIST_ERROR"},
            {"annie@other.example", "IDS_CONTACT_EXISTS_IN_BUDDY_LIST_ERROR"},
            {"mySelf", "IDS_ADD_SELF_CONTACT_ERROR"},
            {"myself@other.example", "IDS_ADD_SELF_CONTACT_ERROR"},
            {"spammer", "IDS_CONTACT_EXISTS_IN_BLOCK_LIST_ERROR"},
            {"Spammer@ymail.example", "IDS_CONTACT_EXISTS_IN_BLOCK_LIST_ERROR"},
        };
        for (auto [typed, popupId] : refused) {
            SCOPED_TRACE(typed);
            ASSERT_EQ(E_SUCCESS, field->SetText(String(typed)));
            // Sent as an action because the open keypad covers the footer's items.
            screen->OnActionPerformed(*screen->GetFooter(), BlockedListAddController::kSave);
            ui.Settle();
            ASSERT_TRUE(screen->HasPopup(0));
            EXPECT_NE(nullptr, ui.FindByText(Text(popupId)));
            // Tapping OK closes the popup as a user would, and leaves the next row to raise its
            // own.
            ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_OK"))));
            EXPECT_FALSE(screen->HasPopup(0));
            EXPECT_EQ(String(typed), field->GetText());
            EXPECT_EQ(kBlockById, State());
        }
        // rfind with position 0 matches at the start only, so a result of 0 would mean a call that
        // begins with this name.
        for (const std::string& call : binding->Calls()) EXPECT_NE(0u, call.rfind("AddToIgnoreList", 0)) << call;

        // Accepted ids: trimmed, the two own domains whole, others by their local part.
        const std::pair<const char*, const char*> sent[] = {
            {"  Stranger@other.example ", "AddToIgnoreList Stranger"},
            {"Stranger@ymail.example", "AddToIgnoreList Stranger@ymail.example"},
            {"Stranger@rmail.example", "AddToIgnoreList Stranger@rmail.example"},
            {"Stranger@YMAIL.example", "AddToIgnoreList Stranger"},
            {"talker", "AddToIgnoreList talker"},
        };
        // The last refused id is still in the field, as refusals keep the text; typing has to
        // start from an empty one.
        ASSERT_EQ(E_SUCCESS, field->Clear());
        for (auto [typed, request] : sent) {
            SCOPED_TRACE(typed);
            // Fetched again on each pass, because the screen was left and entered since the last
            // one.
            screen = Screen();
            ASSERT_NE(nullptr, screen);
            ASSERT_EQ(E_SUCCESS, ui.Type(*screen->GetEditField(), String(typed)));
            screen->OnActionPerformed(*screen->GetFooter(), BlockedListAddController::kSave);
            ASSERT_TRUE(WaitForState(kBlockedList));
            EXPECT_TRUE(binding->Called(request));
            // Saving returned to the blocked list, so the screen is opened again, both for the
            // next row and for the checks after the loop.
            IMManager::notifyEvent(BuildEvent(ImEvent::ToAddBlocked));
            ASSERT_TRUE(WaitForState(kBlockById));
            ui.Settle();
            EXPECT_TRUE(Screen()->GetEditField()->GetText().IsEmpty());   // emptied on every entry
            EXPECT_TRUE(Screen()->GetEditField()->IsKeypadOpen());
        }

        // Hide closes the keypad and keeps the text; the footer then offers
        // Block and Cancel, and Block runs the same flow.
        screen = Screen();
        field = screen->GetEditField();
        ASSERT_EQ(E_SUCCESS, field->SetText(String("quiet1")));
        // (The open keypad covers the footer: its Save and Hide come as actions.)
        screen->OnActionPerformed(*screen->GetFooter(), BlockedListAddController::kHide);
        ui.Settle();
        EXPECT_FALSE(field->IsKeypadOpen());
        // The controller keeps its own flag for the keypad, and it has to follow the field's
        // state.
        EXPECT_FALSE(BlockedListAddController::Get()->GetOverLayStatus());
        EXPECT_EQ("101,102", FooterTexts(screen));
        EXPECT_EQ(String("quiet1"), field->GetText());
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));   // Block
        ASSERT_TRUE(WaitForState(kBlockedList));
        EXPECT_TRUE(binding->Called("AddToIgnoreList quiet1"));

        // Cancel returns without sending.
        IMManager::notifyEvent(BuildEvent(ImEvent::ToAddBlocked));
        ASSERT_TRUE(WaitForState(kBlockById));
        ui.Settle();
        screen = Screen();
        // A valid id that would be sent if saved, so the absence of a request below is due to
        // Cancel and not to a refusal.
        ASSERT_EQ(E_SUCCESS, screen->GetEditField()->SetText(String("never1")));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));   // closes the keypad, then Cancel
        ASSERT_TRUE(WaitForState(kBlockedList));
        EXPECT_FALSE(binding->Called("AddToIgnoreList never1"));
    });
}
