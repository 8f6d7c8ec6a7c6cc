/*
 * Drives sign-ins through the login form and checks what each leaves in the contact, message and
 * saved message stores. The first client run signs the holder in and writes a history; each later
 * row runs the client again over the same files, so the rows depend on their order. The stores are
 * read with sqlite3 after each run. A refused sign-in must leave them as they were, and the
 * sign-in of another account, in the last row, must replace the contacts and empty the rest.
 */
#include "AccountStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "build/BuildProfile.h"
#include "navigation/ScreenStates.h"
#include "qeltest/QelTest.h"
#include "screens/LoginScreen.h"
#include "store/ContactModel.h"
#include "store/MessageModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace imtest {
namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005;

// Gives 0, which is neither awaited state, while the screen states do not exist yet, so it can be
// polled from the start of a run.
STATE_T State()
{
    ScreenStates* states = IMManager::GetScreenStatesObj();
    return states ? states->getState() : 0;
}

// Null when another form is current. The form can change between steps, so it is asked for again
// after a wait.
LoginScreen* Login() { return dynamic_cast<LoginScreen*>(IMManager::getFrame()->GetCurrentForm()); }

std::string Sql(const AccountStoresSetup& setup, const char* store, const std::string& sql)
{
    std::string out =
        qeltest::RunShell("sqlite3 '" + setup.hostPath(std::string("Home") + (store + 5)) + "' \"" + sql + "\"");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// What the stores hold, read from outside: "contacts | messages | saved
// rows, protected ones".
std::string Stores(const AccountStoresSetup& setup)
{
    const StoreFiles& f = ImBuild().stores;
    // The inner query sorts the names because group_concat promises no order. SUM over no rows is
    // NULL, and COALESCE turns it into 0, so emptied stores end in "0 | 0,0".
    return Sql(setup, f.contacts, "SELECT group_concat(username, ',') FROM (SELECT username FROM ContactTable1 ORDER BY username)") +
           " | " + Sql(setup, f.messages, "SELECT COUNT(*) FROM messagetable") + " | " +
           Sql(setup, f.savedMessages, "SELECT COUNT(*) || ',' || COALESCE(SUM(isprotected), 0) FROM savedmessagetable");
}

// The list must be sorted and joined by bare commas, since it is compared as text with both
// StoredContacts and Stores.
std::string Listed(const Account& account) { return account.contacts; }

// The account's contacts in the contact store, sorted.
std::string StoredContacts()
{
    std::unique_ptr<Qel::Base::Collection::ArrayList> all(IMManager::GetContactModel()->GetAllContacts());
    std::vector<std::string> ids;
    for (int i = 0; all && i < all->GetCount(); ++i)
        ids.push_back(static_cast<Contact*>(all->GetAt(i))->GetUserName().ToUtf8());
    // The unique_ptr frees only the list itself; the contacts in it are released here, after their
    // names have been copied.
    if (all) all->RemoveAll(true);
    std::sort(ids.begin(), ids.end());
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

// A conversation of three messages and two saved copies, one protected.
void StoreHistory(const char* partner)
{
    MessageModel* messages = IMManager::GetMessageModel();
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    // The first copy goes to the message store and the saved store, the second only to the saved
    // store. That makes 3 messages and 2 * 3 = 6 saved rows, 3 of them protected.
    for (int copy = 0; copy < 2; ++copy) {
        auto* list = new Qel::Base::Collection::ArrayList();
        list->Construct(3);
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<Message> m(messages->CreateMessage());
            m->SetOtherUserId(IMString(partner));
            m->SetMessage(IMString(("message " + std::to_string(i)).c_str()));
            m->SetMessageType(i % 2);
            IMDateTime at;
            at.SetValue(2026, 3, 1 + copy, 10, i, 0);
            m->SetTimeStamp(at);
            m->SetMessageId(100 * copy + i);
            // Has to come before the release below, after which the pointer is empty.
            if (copy == 0) messages->SaveOrUpdate(m.get());
            list->Add(m.release());
        }
        // The key carries the time of the copy's first message, so the two copies count as
        // separate conversations and only the second is protected.
        String key = String(partner) + String(copy == 0 ? "_03/01/2026 10:00:00" : "_03/02/2026 10:00:00");
        saved->SaveAllMessagesWithUser(list, key);
        if (copy == 1) saved->ProtectConversation(key);
    }
}

// Signs in on the login form (password null: the saved one as the form
// shows it); true once the buddy list shows the account's contacts, false
// when the sign-in was refused.
bool SignInOnForm(const Account& account, const char* password, bool savePassword)
{
    Qel::Ui::UiDriver ui(IMManager::getFrame());
    bool ready = qeltest::RunLoopUntil([&] { return State() == kLogin && ui.FindByName(String("IDC_LOGIN_ID")); });
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the function leaves by hand.
    EXPECT_TRUE(ready);
    if (!ready) return false;
    LoginScreen* login = Login();
    if (password != nullptr) {
        // The form may open with a remembered id or password, and typing must start from empty
        // fields.
        login->IdField()->SetText(String());
        login->PasswordField()->SetText(String());
        EXPECT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String(account.id)));
        EXPECT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String(password)));
    } else {
        EXPECT_EQ(account.id, login->IdField()->GetText().ToUtf8());
        EXPECT_GT(login->PasswordField()->GetTextLength(), 0);
    }
    // A tap toggles the box, so it is tapped only when it differs from what the case wants.
    if (login->SavePasswordCheck()->IsSelected() != savePassword)
        EXPECT_EQ(E_SUCCESS, ui.Tap(*login->SavePasswordCheck()));
    EXPECT_EQ(savePassword, login->SavePasswordCheck()->IsSelected());
    EXPECT_EQ(E_SUCCESS, ui.TapFooterItem(0));
    // Two endings count: the buddy list, or popup 0 on the login form for a refusal. Waiting for
    // the list alone would make each refused case run into the time limit.
    bool ended = qeltest::RunLoopUntil([&] { return State() == kBuddies || (State() == kLogin && Login()->HasPopup(0)); },
                                       std::chrono::seconds(40));
    EXPECT_TRUE(ended) << ui.DumpTree();
    if (State() != kBuddies) return false;
    // The lists have arrived before the run ends.
    EXPECT_TRUE(qeltest::RunLoopUntil([&] { return StoredContacts() == Listed(account); }, std::chrono::seconds(30)))
        << StoredContacts();
    return true;
}

}  // namespace

void RunAccountStoresTable(const AccountStoresSetup& setup)
{
    // The holder's first sign-in; then its history.
    setup.runClient([&] {
        ASSERT_TRUE(SignInOnForm(setup.holder, setup.holder.password, false));
        std::string first(setup.holder.contacts);
        // Takes the name before the first comma; with a single contact no comma is found and the
        // whole text is used.
        StoreHistory(first.substr(0, first.find(',')).c_str());   // a conversation with a first buddy
    });
    // For contacts "ann,bob" this reads "ann,bob | 3 | 6,3": the contacts, the 3 messages, then 6
    // saved rows with 3 protected.
    const std::string kept = Listed(setup.holder) + " | 3 | 6,3";
    ASSERT_EQ(kept, Stores(setup));

    struct Case {
        const char* name;
        const Account* account;
        const char* password;   // null: the saved one
        bool savePassword;
        bool signsIn;
        std::string after;
    };
    const Account& holder = setup.holder;
    const Account& other = setup.other;
    // The holder's id with two letters swapped, as typed by mistake.
    std::string typo(holder.id);
    // The id needs at least three characters, and its second and third must differ, or the name
    // would not be mistyped at all.
    std::swap(typo[1], typo[2]);
    // Holds a pointer into typo, so that string must stay unchanged from here on. The contacts are
    // empty because this sign-in is refused before they are compared.
    const Account mistyped{typo.c_str(), holder.password, ""};
    // The order matters: the row with the null password relies on the one before it having saved
    // the password, and the last row wipes the history that the others expect to find.
    const Case cases[] = {
        {"same account again", &holder, holder.password, false, true, kept},
        {"same account, wrong password", &holder, "wrong-password", false, false, kept},
        {"same account, password saved", &holder, holder.password, true, true, kept},
        {"same account, saved password after a restart", &holder, nullptr, true, true, kept},
        {"same account, save password switched off", &holder, holder.password, false, true, kept},
        {"another account, wrong password", &other, "wrong-password", false, false, kept},
        {"same account after another name was refused", &holder, holder.password, false, true, kept},
        {"a mistyped name", &mistyped, holder.password, true, false, kept},
        {"same account after a mistyped name", &holder, holder.password, false, true, kept},
        {"another account", &other, other.password, false, true, Listed(other) + " | 0 | 0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a client run of its own, so whatever it finds from earlier rows has come
        // through the files.
        setup.runClient([&] { EXPECT_EQ(c.signsIn, SignInOnForm(*c.account, c.password, c.savePassword)); });
        EXPECT_EQ(c.after, Stores(setup));
    }
}

}  // namespace imtest
