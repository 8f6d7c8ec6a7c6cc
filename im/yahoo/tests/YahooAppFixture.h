#pragma once
// LumoraIM-Yahoo run whole through the UI driver against the service
// emulator: the client's resources in the host root, the Yahoo binding made
// by the build's factory, and the steps the screen tests share (signing pat
// in on the login form, the footer's actions, the rows a list shows, the
// service's state of pat, a chat opened).

#include <functional>
#include <memory>
#include <string>

#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "YahooServiceFixture.h"
#include "app/IMManager.h"
#include "navigation/ScreenStates.h"

namespace yahootest {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kAddContact = 0x5008, kNewGroup = 0x500E, kGroupList = 0x5018,
                  kSettings = 0x500D, kBlocked = 0x500C, kUnblock = 0x501A, kBlockById = 0x501C;

// pat with bob as a buddy and two blocked users.
extern const char* const kPat;

// The state of the screen navigation (0 before it exists).
STATE_T State();
bool WaitForState(STATE_T state);
template <typename T> T* Current() { return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm()); }
// Whether the stored contact is marked blocked.
bool Blocked(const char* id);

class YahooAppTest : public YahooServiceTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void RunClient(const std::function<void()>& body);
    void Dump(Qel::Ui::UiDriver& ui, const std::string& name);
    // Signs pat in on the login form and waits for the lists (the blocked users).
    static void SignInAsPat(Qel::Ui::UiDriver& ui);
    // Types pat's name and the password on the login form the start shows.
    static void TypeLogin(Qel::Ui::UiDriver& ui, const char* password);
    // Taps the footer item of that action; E_OBJ_NOT_FOUND without one.
    static result TapFooterAction(Qel::Ui::UiDriver& ui, int action);
    // The list's row whose texts hold the text, or -1.
    static int RowShowing(Qel::Ui::Controls::ListView& list, const char* text);
    // The service's state of pat.
    std::string PatState() { return Control(R"({"op":"state","user":"pat"})"); }
    // Opens the chat with the stored contact.
    static void OpenChat(const char* id);
};

}  // namespace yahootest
