// Adding a buddy with the scripted binding: the id rule, the refusals with
// their popups, the mail domains that keep the whole address, the id sent
// as typed, the default group; and choosing the group on the group list
// and the new group screen, with the keypad's footer on both screens.

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "ScreenProbe.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/AddContactView.h"
#include "screens/GroupScreens.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using probe::FooterItems;
using probe::RowTexts;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kAddContact = 0x5008, kNewGroup = 0x500E, kGroupList = 0x5018;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Null when the current form is of another type, so a caller that has just changed screens checks
// the result before using it.
template <typename T> T* Current() { return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm()); }

// Puts a contact straight into the model, with one text as id, user name and nickname. The two
// flags pick its case: buddy, blocked, or neither. The unique_ptr keeps ownership of the object
// made here; SaveOrUpdate gets a plain pointer.
void StoreContact(const char* id, bool buddy, bool blocked)
{
    std::unique_ptr<Contact> c(IMManager::GetContactModel()->CreateContact());
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(id));
    c->SetOnBuddyList(buddy);
    c->SetIsBlocked(blocked);
    IMManager::GetContactModel()->SaveOrUpdate(c.get());
}

// The id is the name in lower case: "Work" is stored under "work". The later checks lean on this,
// both for the order of the rows and for refusing "WORK" as already taken.
void StoreGroup(const char* name)
{
    std::unique_ptr<Group> g(IMManager::GetGroupModel()->CreateGroup());
    IMString id(name);
    id.ToLowerCase();
    g->SetGroupName(IMString(name));
    g->SetGroupId(id);
    IMManager::GetGroupModel()->SaveOrUpdate(g.get());
}


// Expects the login screen to be up already. An ASSERT that fails in here ends this helper only,
// and the calling test goes on to its next line.
void SignInAndOpenAddContact()
{
    // The answer is played from a worker, so the screen changes some time later; the state is
    // waited for, not read at once.
    ManagerTest::binding->PlayFromWorker(
        [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
    ASSERT_TRUE(ManagerTest::WaitForState(kBuddies));
    IMManager::notifyEvent(ImEvent::ToAddContact);
    ASSERT_TRUE(ManagerTest::WaitForState(kAddContact));
    ASSERT_NE(nullptr, Current<AddContactView>());
}

}  // namespace

// Checks the id rule alone, without a running client. The rows pin its edges: one letter is
// enough, a digit may not come first, a single dot inside is fine while "a.b.c" is refused, and an
// address needs a dot in its domain unless the domain is in brackets.
TEST(AddContactRules, IdsAndAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"ann", true},          {"a", true},           {"ann.lee", true},      {"ann_lee", true},
        {"ann9", true},         {"9ann", false},       {"ann..lee", false},    {"a.b.c", false},
        {"ann.", false},        {"ann_", false},       {"", false},            {"ann-lee", false},
        {"_ann", false},        {"ann@mail.example", true}, {"ann@mail", false}, {"ann@mail.example.", false},
        {"ann@.mail.example", false}, {"ann@mail..example", false}, {"ann@[10.0.0.1]", true}, {"ann@a@b.example", false},
        {"@mail.example", false},
    };
    for (const auto& [id, valid] : cases) EXPECT_EQ(valid, AddContactController::IsValidContactName(String(id))) << id;
}

// Walks one add screen through every row of a table, then through a failed add and Back. The view
// is fetched once and used after leaving and returning, so the test relies on the form object
// living on between visits.
TEST_F(ManagerTest, AddContactRefusesRewritesAndRequests)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        // The user name is set before the reset, and the contacts are stored after it, so that
        // they land in the stores that belong to this user.
        IMManager::GetPropertiesModel()->SetUserName(String("me"));
        IMManager::GetPropertiesModel()->ResetDBHolder();   // the stores are hers
        StoreContact("bob", true, false);
        StoreContact("spam", false, true);
        StoreContact("sam", false, false);   // known from a conversation only
        SignInAndOpenAddContact();
        AddContactView* view = Current<AddContactView>();
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        EXPECT_TRUE(view->GetHeader()->HasTitleIcon());
        EXPECT_EQ(Text("IDS_YAHOO_TITLE"), view->GetHeader()->GetTitleText());
        std::string tree = ui.DumpTree();
        for (const char* id : {"IDS_EMAIL_ID", "IDS_GROUP", "IDS_ADD_TO_GROUP"})
            EXPECT_NE(std::string::npos, tree.find(Text(id).ToUtf8())) << id;
        // The keypad is open on entry: Save and Cancel; once saved, Add and Back.
        EXPECT_EQ("500,501", FooterItems(*view));
        // The action is handed to the view's listener directly, with no tap on the keypad; the
        // footer is then read again to see its second set of items.
        view->OnActionPerformed(*view->GetEmailField(), AddContactController::kKeypadDone);
        EXPECT_EQ("408,b", FooterItems(*view));

        // (typed) -> the refusal shown, or the request made and the buddy list.
        const struct {
            const char* typed;
            const char* refusal;   // null: requested
            // The call as the binding records it: the method, the group id and the contact id,
            // parted by blanks. It is read only where refusal is null.
            const char* request;
        } cases[] = {
            {"", "IDS_INVALID_EMAIL_ID", nullptr},
            {"9lives", "IDS_INVALID_EMAIL_ID", nullptr},
            {"ann..lee", "IDS_INVALID_EMAIL_ID", nullptr},
            {"ME", "IDS_ADD_SELF_CONTACT_ERROR", nullptr},
            {"Bob", "IDS_CONTACT_EXISTS_ERROR", nullptr},
            {"spam", "IDS_CONTACT_EXISTS_IN_BLOCK_LIST_ERROR", nullptr},
            {" Sam ", nullptr, "CreateContactInExistingGroup friends Sam"},
            {"Zed@rmail.example", nullptr, "CreateContactInExistingGroup friends Zed@rmail.example"},
            {"Zed@ymail.example", nullptr, "CreateContactInExistingGroup friends Zed@ymail.example"},
            {"Zoe@other.example", nullptr, "CreateContactInExistingGroup friends Zoe"},
            {"Zia@RMAIL.example", nullptr, "CreateContactInExistingGroup friends Zia"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            view->GetEmailField()->SetText(String(c.typed));
            view->OnActionPerformed(*view->GetEmailField(), AddContactController::kAdd);
            if (c.refusal != nullptr) {
                EXPECT_TRUE(view->HasPopup(0));
                EXPECT_NE(std::string::npos, ui.DumpTree().find(Text(c.refusal).ToUtf8()));
                // The popup has to go before the next row, or HasPopup(0) would hold there even if
                // that row raised none.
                view->RemovePopup(0);
                EXPECT_EQ(kAddContact, State());
                EXPECT_EQ(String(c.typed), view->GetEmailField()->GetText());   // the field keeps the text
                continue;
            }
            // On failure the whole list of recorded calls is printed, which shows what was sent
            // instead.
            EXPECT_TRUE(binding->Called(c.request)) << ::testing::PrintToString(binding->Calls());
            ASSERT_TRUE(WaitForState(kBuddies));
            // An accepted add leaves the screen, so it is opened again for the next row.
            IMManager::notifyEvent(ImEvent::ToAddContact);
            ASSERT_TRUE(WaitForState(kAddContact));
            EXPECT_TRUE(view->GetEmailField()->GetText().IsEmpty());
        }
        // Without groups the resource's "Friends" was made locally, once.
        std::unique_ptr<Qel::Base::Collection::ArrayList> groups(IMManager::GetGroupModel()->GetAllSortedGroups());
        ASSERT_TRUE(groups);
        // Five rows of the table were accepted, yet there is one group: the first add made it and
        // the four after it used it again.
        ASSERT_EQ(1, groups->GetCount());
        EXPECT_EQ(Text("IDS_IM_BODY_FRIENDS"), String(static_cast<Group*>(groups->GetAt(0))->GetGroupName()));
        groups->RemoveAll(true);

        // A failed add shows its popup here.
        view->handleViewEvent(ImEvent::AddToGroupFailed, -1, nullptr);
        EXPECT_NE(std::string::npos, ui.DumpTree().find(Text("IDS_ADD_FAILED").ToUtf8()));
        view->RemovePopup(0);
        // Back empties the field and returns to the buddy list.
        view->GetEmailField()->SetText(String("left"));
        view->OnFormBackRequested(*view);
        ASSERT_TRUE(WaitForState(kBuddies));
        IMManager::notifyEvent(ImEvent::ToAddContact);
        ASSERT_TRUE(WaitForState(kAddContact));
        EXPECT_TRUE(view->GetEmailField()->GetText().IsEmpty());
    });
}

// One session takes the group list's exits in turn: leaving without a choice, picking a stored
// group, and making a new one. The id "zed" is typed once at the start and has to survive every
// trip until the add at the end sends it.
TEST_F(ManagerTest, GroupListAndNewGroupChooseTheGroup)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        // Stored in the opposite order to the one expected. The ids "family" and "work" sort
        // family first, whereas the names as written would put the capital W first, so the row
        // check tells the two orders apart.
        StoreGroup("Work");
        StoreGroup("family");
        SignInAndOpenAddContact();
        Qel::Ui::UiDriver ui(IMManager::getFrame());
        AddContactView* add = Current<AddContactView>();
        // The group list on the add screen has a single row, either the prompt or the chosen
        // group; tapping it opens the list of groups.
        auto openGroupList = [&] {
            ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*add->GetGroupList(), 0));
            ASSERT_TRUE(WaitForState(kGroupList));
        };
        add->GetEmailField()->SetText(String("zed"));
        openGroupList();
        auto* groups = Current<GroupListScreen>();
        ASSERT_NE(nullptr, groups);
        EXPECT_EQ("891,890", FooterItems(*groups));
        // The create-group row, then the groups in id order.
        EXPECT_EQ((std::vector<std::string>{Text("IDS_CREATE_GROUP").ToUtf8(), "family", "Work"}),
                  RowTexts(*groups->GetList()));

        // Done and Cancel keep the id typed and choose nothing.
        for (int footerItem : {0, 1}) {
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(footerItem));
            ASSERT_TRUE(WaitForState(kAddContact));
            EXPECT_EQ("zed", add->GetEmailIdTextFieldText().ToUtf8());
            // Null stands for no choice made, and the row below still shows the prompt.
            EXPECT_EQ(nullptr, add->GetNewGroupEntered());
            EXPECT_EQ((std::vector<std::string>{Text("IDS_ADD_TO_GROUP").ToUtf8()}), RowTexts(*add->GetGroupList()));
            // Opens the list for the second footer item, and after the last pass leaves it open
            // for the tap that follows the loop.
            openGroupList();
        }
        // A group tapped is the choice.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*groups->GetList(), 2));
        ASSERT_TRUE(WaitForState(kAddContact));
        EXPECT_EQ((std::vector<std::string>{"Work"}), RowTexts(*add->GetGroupList()));
        EXPECT_EQ("zed", add->GetEmailIdTextFieldText().ToUtf8());

        // The new group screen: the first item needs a name; empty and taken
        // names are refused; Back empties the field.
        openGroupList();
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*groups->GetList(), 0));
        ASSERT_TRUE(WaitForState(kNewGroup));
        auto* create = Current<GroupScreen>();
        ASSERT_NE(nullptr, create);
        EXPECT_EQ("103,104", FooterItems(*create));
        EXPECT_FALSE(create->GetFooter()->IsItemEnabled(0));
        create->OnActionPerformed(*create->GetEditField(), GroupController::kHide);
        EXPECT_EQ("101,b", FooterItems(*create));
        // The blanks are refused because nothing is left of them once trimmed, and "WORK" because
        // the comparison with the stored "Work" ignores case.
        const std::pair<const char*, const char*> refusals[] = {{"   ", "IDS_GROUP_NAME_EMPTY"},
                                                                {"WORK", "IDS_GROUP_ALREADY_EXISTS"}};
        for (const auto& [name, refusal] : refusals) {
            SCOPED_TRACE(name);
            create->GetEditField()->SetText(String(name));
            // The test delivers the change notice itself after setting the text, as the footer's
            // first item is enabled in answer to it.
            create->OnTextValueChanged(*create->GetEditField());
            EXPECT_TRUE(create->GetFooter()->IsItemEnabled(0));   // blanks count as text here
            create->OnActionPerformed(*create->GetEditField(), GroupController::kNext);
            EXPECT_TRUE(create->HasPopup(0));
            EXPECT_NE(std::string::npos, ui.DumpTree().find(Text(refusal).ToUtf8()));
            // Closed so that the next name has to raise a popup of its own.
            create->RemovePopup(0);
            EXPECT_EQ(kNewGroup, State());
            EXPECT_EQ(String(name), create->GetEditField()->GetText());
        }
        create->OnFormBackRequested(*create);
        ASSERT_TRUE(WaitForState(kGroupList));
        // The same screen object is entered a second time, which shows that Back emptied the field
        // and not merely hid it.
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*groups->GetList(), 0));
        ASSERT_TRUE(WaitForState(kNewGroup));
        EXPECT_TRUE(create->GetEditField()->GetText().IsEmpty());

        // A new name is stored trimmed, chosen, and the add goes into it.
        create->GetEditField()->SetText(String("  Gym  "));
        create->OnActionPerformed(*create->GetEditField(), GroupController::kNext);
        ASSERT_TRUE(WaitForState(kAddContact));
        // Found under the trimmed, lower-cased id: "  Gym  " gives the name "Gym" and the id
        // "gym". The unique_ptr takes over the group that the model returns.
        std::unique_ptr<Group> gym(IMManager::GetGroupModel()->FindByGroupId(IMString("gym")));
        ASSERT_TRUE(gym);
        EXPECT_EQ("Gym", gym->GetGroupName().ToUtf8());
        // The new group replaces "Work", which was chosen earlier.
        EXPECT_EQ((std::vector<std::string>{"Gym"}), RowTexts(*add->GetGroupList()));
        add->OnActionPerformed(*add->GetEmailField(), AddContactController::kAdd);
        // The request carries the group's id, not its name, together with the id typed at the
        // start.
        EXPECT_TRUE(binding->Called("CreateContactInExistingGroup gym zed"));
        ASSERT_TRUE(WaitForState(kBuddies));
        // The group list shows the new group next time.
        IMManager::notifyEvent(ImEvent::ToAddContact);
        ASSERT_TRUE(WaitForState(kAddContact));
        // The choice lasts for one add; the row is back to the prompt when the screen is entered
        // again.
        EXPECT_EQ((std::vector<std::string>{Text("IDS_ADD_TO_GROUP").ToUtf8()}), RowTexts(*add->GetGroupList()));
        openGroupList();
        // "Gym" comes in the middle because the ids sort as family, gym, work.
        EXPECT_EQ((std::vector<std::string>{Text("IDS_CREATE_GROUP").ToUtf8(), "family", "Gym", "Work"}),
                  RowTexts(*groups->GetList()));
    });
}
