/*
 * Runs the client's screens inside a test and gives the tests their common steps. RunClient has
 * the client make its request controller through a factory function, runs the test's body while
 * the client is up and drops the controller afterwards. The steps used in a body run the event
 * loop until the navigation reaches a state, then act through the UI driver or the models. Their
 * ASSERT checks leave just the step itself, so a caller that must not go on after a failure wraps
 * the step in ASSERT_NO_FATAL_FAILURE.
 */
#include "YahooAppFixture.h"

#include <cstdlib>

#include "ImClientRun.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "YahooRequestController.h"
#include "build/BuildProfile.h"
#include "navigation/ImEvents.h"
#include "qeltest/QelTest.h"
#include "store/Contact.h"
#include "store/ContactModel.h"

using Qel::Base::String;

namespace yahootest {

const char* const kPat = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"],"presenceState":0}],
  "ignored":["mallory","trudy"],"invisible":[]})";

namespace {
// The framework leaves the controller it was given to its maker.
std::unique_ptr<YahooRequestController> made;
RequestController* NewController()
{
    made = std::make_unique<YahooRequestController>();
    return made.get();
}
}  // namespace

STATE_T State()
{
    ScreenStates* states = IMManager::GetScreenStatesObj();
    return states ? states->getState() : 0;
}

bool WaitForState(STATE_T state) { return qeltest::RunLoopUntil([state] { return State() == state; }); }

bool Blocked(const char* id)
{
    // The contact returned is the caller's to delete. One that isn't stored counts as not blocked,
    // so waiting for !Blocked also ends when the contact is gone.
    std::unique_ptr<Contact> c(IMManager::GetContactModel()->GetContactById(IMString(id)));
    return c && c->GetIsBlocked();
}

void YahooAppTest::SetUp()
{
    YahooServiceTest::SetUp();
    imtest::CopyResources([this](const std::string& path) { return HostPath(path); });
}

void YahooAppTest::TearDown()
{
    // Clients end first, while the service fixture they talk to still stands.
    imtest::EndClients();
    YahooServiceTest::TearDown();
}

void YahooAppTest::RunClient(const std::function<void()>& body)
{
    imtest::RunClient(kYahooBuild, &NewController, body);
    // Dropped after the run, since the client works with the raw pointer until then. A second run
    // in the same test gets a new controller.
    made.reset();
}

void YahooAppTest::Dump(Qel::Ui::UiDriver& ui, const std::string& name)
{
    ui.SavePng(Root() + "/" + name);
    if (const char* keep = std::getenv("QEL_TEST_ARTIFACTS")) ui.SavePng(std::string(keep) + "/" + name);
}

void YahooAppTest::SignInAsPat(Qel::Ui::UiDriver& ui)
{
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return State() == kLogin && ui.FindByName(String("IDC_LOGIN_ID")); }));
    // The form may show the account of the last run: typed anew.
    for (const char* name : {"IDC_LOGIN_ID", "IDC_LOGIN_PASSWORD"})
        if (auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(ui.FindByName(String(name))))
            field->SetText(String());
    ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat")));
    ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("secret")));
    ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return State() == kBuddies; }, std::chrono::seconds(30)));
    // The buddy list can show before the blocked users are stored, hence the second wait. It needs
    // a user with mallory and trudy ignored, as in kPat; with another user it times out.
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return Blocked("mallory") && Blocked("trudy"); },
                                      std::chrono::seconds(30)));
}

// Leaves the sign-in button to the caller, who can fill the disk or hold the service between
// typing and signing in.
void YahooAppTest::TypeLogin(Qel::Ui::UiDriver& ui, const char* password)
{
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return State() == kLogin && ui.FindByName(String("IDC_LOGIN_ID")); }));
    ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat")));
    ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String(password)));
}

result YahooAppTest::TapFooterAction(Qel::Ui::UiDriver& ui, int action)
{
    // The footer's items change with the screen's state, so the position is looked up by action at
    // the time of the tap.
    Qel::Ui::Controls::Footer* footer = IMManager::getFrame()->GetCurrentForm()->GetFooter();
    for (int i = 0; footer != nullptr && i < footer->GetItemCount(); ++i)
        if (footer->GetItemActionId(i) == action) return ui.TapFooterItem(i);
    return E_OBJ_NOT_FOUND;
}

// The first row that contains the text wins, so "bob" would also find a row showing "bobby" above
// it.
int YahooAppTest::RowShowing(Qel::Ui::Controls::ListView& list, const char* text)
{
    list.EnsureLayout();
    for (int i = 0; i < list.GetRowCount(); ++i) {
        Qel::Ui::Controls::ListItemBase* item = list.GetRowItem(i, true);
        if (item != nullptr && item->GetText().Contains(String(text))) return i;
    }
    return -1;
}

void YahooAppTest::OpenChat(const char* id)
{
    Contact* contact = IMManager::GetContactModel()->GetContactById(IMString(id));
    ASSERT_NE(nullptr, contact);
    IMManager::notifyEvent(ImEvent::ToChat, contact);   // the chat takes it
    ASSERT_TRUE(WaitForState(0x5009));
}

}  // namespace yahootest
