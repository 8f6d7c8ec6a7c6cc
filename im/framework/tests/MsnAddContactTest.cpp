// The MSN build's add-contact screen through the UI driver with the
// scripted binding: the address rule, the refusals (own address, a buddy
// already, letter case ignored), the default group made once, keypad done
// and cancel.

#include <memory>

#include "ManagerFixture.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/AddContactView.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

// The tests wait for these states and compare them with State(), so they have to match the values
// the navigation uses.
constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kAddContact = 0x5008;

// Gives null when another screen is current. Navigation changes the current form, so call this
// anew after each move instead of keeping the pointer.
AddContactView* View() { return dynamic_cast<AddContactView*>(IMManager::getFrame()->GetCurrentForm()); }

// Writes a contact whose id and user name are the same; onList decides whether it counts as a
// buddy or is merely known to the store.
void Store(const char* id, bool onList)
{
    std::unique_ptr<Contact> c(IMManager::GetContactModel()->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetOnBuddyList(onList);
    IMManager::GetContactModel()->SaveOrUpdate(c.get());
}

// ASSERT macros need a function returning void, and a failure leaves only this helper, not the
// test that called it.
void Open()
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToAddContact));
    // The event only asks for the screen, so the form is looked up after the state has been
    // reached.
    ASSERT_TRUE(ManagerTest::WaitForState(kAddContact));
    ASSERT_NE(nullptr, View());
}

}  // namespace

TEST(MsnAddContact, NamesMustBeWholeAddresses)
{
    // A valid name has exactly one "@" with text on both sides; the cases leave out each part in
    // turn and then add a second "@".
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"pat@msn.example", true}, {"", false}, {"pat", false}, {"pat@", false}, {"@msn.example", false},
                 {"a@b@c.example", false}};
    SelectImBuild(kMsnBuild, nullptr);   // the rule is the build's
    // EXPECT lets the loop run through after a failure, so the build is always switched back below
    // for the tests that follow.
    for (const auto& c : cases) EXPECT_EQ(c.valid, AddContactController::IsValidContactName(String(c.name))) << c.name;
    SelectImBuild(kYahooBuild, nullptr);
}

TEST_F(ManagerTest, MsnAddContactRefusesAndRequests)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            IMManager::GetPropertiesModel()->SetUserName(String("me@msn.example"));
            // The user name is set first, then the holder is reset, and only then are contacts
            // stored, so that they land in the stores of the user who signs in.
            IMManager::GetPropertiesModel()->ResetDBHolder();   // the stores are hers
            // One contact is on the buddy list and one is stored but off it: adding the first is
            // refused, adding the second is still requested.
            Store("ann@msn.example", true);
            Store("old@msn.example", false);
            binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
            ASSERT_TRUE(WaitForState(kBuddies));
            Open();
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            std::string tree = ui.DumpTree();
            // This build's screen shows the address label and must not show a group label, as the
            // group is chosen for the user.
            EXPECT_NE(std::string::npos, tree.find(IMManager::GetStringFromResource(String("IDS_EMAIL_ID")).ToUtf8()));
            EXPECT_EQ(std::string::npos, tree.find(IMManager::GetStringFromResource(String("IDS_GROUP")).ToUtf8()));

            // (typed) -> the popup text shown, or the request made and the buddy list.
            const struct {
                const char* typed;
                const char* refusal;   // null: requested
                // Traced through the cases: two blanks are refused as an invalid address, while
                // the name typed with a blank at each end is requested without them, its capital N
                // kept. Case is ignored only when comparing with the user's own address and the
                // buddies.
                const char* request;
            } cases[] = {
                {"not an address", "IDS_INVALID_EMAIL_ID", nullptr},
                {"  ", "IDS_INVALID_EMAIL_ID", nullptr},
                {"Me@MSN.example", "IDS_ADD_SELF_CONTACT_ERROR", nullptr},
                {"ANN@msn.example", "IDS_CONTACT_EXISTS_ERROR", nullptr},
                {" New@msn.example ", nullptr, "CreateContactInExistingGroup other contacts New@msn.example"},
                {"old@msn.example", nullptr, "CreateContactInExistingGroup other contacts old@msn.example"},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.typed);
                View()->GetEmailField()->SetText(String(c.typed));
                View()->OnActionPerformed(*View()->GetEmailField(), AddContactController::kAdd);
                if (c.refusal != nullptr) {
                    EXPECT_TRUE(View()->HasPopup(0));
                    EXPECT_NE(std::string::npos,
                              ui.DumpTree().find(IMManager::GetStringFromResource(String(c.refusal)).ToUtf8()));
                    // The popup has to go before the next case, or a leftover one would satisfy
                    // its HasPopup check.
                    View()->RemovePopup(0);
                    EXPECT_EQ(kAddContact, State());
                    continue;
                }
                // A request needs both the call on the binding, with the default group and the
                // trimmed address, and the return to the buddy list.
                EXPECT_TRUE(binding->Called(c.request));
                ASSERT_TRUE(WaitForState(kBuddies));
                // The default group is made once and then reused.
                std::unique_ptr<Group> group(IMManager::GetGroupModel()->FindByGroupId(IMString("other contacts")));
                ASSERT_TRUE(group);
                EXPECT_EQ("other contacts", group->GetGroupName().ToUtf8());
                // An accepted request leaves the screen, so it is reopened for the next case and
                // for the keypad steps after the loop.
                Open();
                EXPECT_TRUE(View()->GetEmailField()->GetText().IsEmpty());   // the kept text was reset
            }
            std::unique_ptr<Qel::Base::Collection::ArrayList> groups(IMManager::GetGroupModel()->GetAllSortedGroups());
            ASSERT_TRUE(groups);
            // Two requests were accepted, yet there is one group: the second found the group made
            // by the first.
            EXPECT_EQ(1, groups->GetCount());
            groups->RemoveAll(true);

            // Keypad done remembers the typed text, also when it is refused.
            View()->GetEmailField()->SetText(String("bad"));
            View()->OnKeypadActionPerformed(*View()->GetEmailField(), Qel::Ui::KEYPAD_ACTION_DONE);
            // The text is remembered although the popup shows that it was refused.
            EXPECT_EQ("bad", View()->GetRememberedAddress().ToUtf8());
            EXPECT_TRUE(View()->HasPopup(0));
            View()->RemovePopup(0);
            // Cancel empties the field and goes back.
            View()->OnActionPerformed(*View()->GetEmailField(), AddContactController::kCancel);
            ASSERT_TRUE(WaitForState(kBuddies));
        },
        kMsnBuild);
}
