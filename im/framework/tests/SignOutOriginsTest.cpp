// A sign-out started from each place that offers one, in both builds with a
// binding: once the binding says it ended, the login form shows from its top
// (the keypad that took the password, or the user, had scrolled it) without
// the sign-out's wait over it, takes a typed password and signs in again.

#include <functional>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/TextFinding.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/ProfileScreens.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kConversations = 0x5006;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Taps the header's button at that position.
void TapHeaderButton(Qel::Ui::UiDriver& ui, Qel::Ui::Controls::ButtonPosition position)
{
    Qel::Graphics::Rectangle button =
        IMManager::getFrame()->GetCurrentForm()->GetHeader()->GetButtonScreenBounds(position);
    ASSERT_EQ(E_SUCCESS, ui.Tap(Qel::Graphics::Point(button.x + button.width / 2, button.y + button.height / 2)));
}

// The header's logout button, then Yes on its question.
void LogoutFromHeader(Qel::Ui::UiDriver& ui)
{
    TapHeaderButton(ui, Qel::Ui::Controls::BUTTON_POSITION_LEFT);
    ASSERT_NE(nullptr, ui.FindByText(Text("IDS_YES")));
    ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(Text("IDS_YES"))));
}

void ToConversations(Qel::Ui::UiDriver& ui)
{
    ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(1));
    ASSERT_TRUE(ManagerTest::WaitForState(kConversations));
}

void SettingsSignOut(Qel::Ui::UiDriver& ui)
{
    auto settings = [] { return dynamic_cast<SettingsScreen*>(IMManager::getFrame()->GetCurrentForm()); };
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return settings() != nullptr; }));
    ASSERT_EQ(E_SUCCESS, ui.Tap(*settings()->GetSignOutButton()));
}

// No keypad is open and the form's first row (the MSN account-type row,
// else the ID's label) is on the screen whole, inside the form's panel.
void ExpectFormFromItsTop(Qel::Ui::UiDriver& ui)
{
    String first = &ImBuild() == &kMsnBuild ? Text("IDS_SELECT_TYPE") : Text(ImBuild().accountIdLabelId);
    Qel::Ui::Control* panel = ui.FindByName(String("IDC_LOGIN_PANEL"));
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(std::string::npos, ui.DumpTree().find("keypad-open")) << ui.DumpTree();
    const Qel::Ui::TextFinding* row = nullptr;
    std::vector<Qel::Ui::TextFinding> report = ui.TextReport();
    for (const Qel::Ui::TextFinding& finding : report)
        if (finding.text == first) row = &finding;
    ASSERT_NE(nullptr, row) << ui.TextReportLines(false);
    EXPECT_FALSE(row->cut) << row->ToLine();
    EXPECT_GE(row->box.y, panel->GetAbsoluteBounds().y) << row->ToLine() << "\n" << ui.DumpTree();
}

struct Origin {
    const char* name;
    std::function<void(Qel::Ui::UiDriver&)> signOut;
};

const Origin kOrigins[] = {
    {"the buddy list", [](Qel::Ui::UiDriver& ui) { LogoutFromHeader(ui); }},
    {"the conversations tab",
     [](Qel::Ui::UiDriver& ui) {
         ToConversations(ui);
         LogoutFromHeader(ui);
     }},
    {"the settings from the buddy list",
     [](Qel::Ui::UiDriver& ui) {
         TapHeaderButton(ui, Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
         SettingsSignOut(ui);
     }},
    {"the settings from the conversations tab",
     [](Qel::Ui::UiDriver& ui) {
         ToConversations(ui);
         TapHeaderButton(ui, Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
         SettingsSignOut(ui);
     }},
};

void SignOutAndInAgainFromEachOrigin()
{
    Qel::Ui::UiDriver ui(IMManager::getFrame());
    ASSERT_TRUE(ManagerTest::WaitForState(kLogin));
    bool scrollByHand = false;
    for (const Origin& origin : kOrigins) {
        SCOPED_TRACE(origin.name);
        ManagerTest::binding->PlayFromWorker(
            [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(ManagerTest::WaitForState(kBuddies));
        ASSERT_NO_FATAL_FAILURE(origin.signOut(ui));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return ManagerTest::binding->Called("SignOut"); }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(Text("IDS_SIGNING_OUT")) != nullptr; }));
        ManagerTest::binding->PlayFromWorker(
            [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
        ASSERT_TRUE(ManagerTest::WaitForState(kLogin));
        // Nothing of the sign-out is left over the form.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ui.FindByText(Text("IDS_SIGNING_OUT")) == nullptr; }))
            << ui.DumpTree();
        qeltest::ExpectScreenReadable(ui, std::string("the login form after a sign-out from ") + origin.name);
        ASSERT_NO_FATAL_FAILURE(ExpectFormFromItsTop(ui));
        // The form takes the password and signs in.
        for (const char* name : {"IDC_LOGIN_ID", "IDC_LOGIN_PASSWORD"})
            if (auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(ui.FindByName(String(name))))
                field->SetText(String());
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat")));
        ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("pw")));
        auto* password = dynamic_cast<Qel::Ui::Controls::EditField*>(ui.FindByName(String("IDC_LOGIN_PASSWORD")));
        ASSERT_NE(nullptr, password);
        EXPECT_EQ("pw", password->GetText().ToUtf8());
        // Every other time the user scrolls down to the options before signing in.
        scrollByHand = !scrollByHand;
        if (scrollByHand) {
            auto* panel = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(ui.FindByName(String("IDC_LOGIN_PANEL")));
            ASSERT_NE(nullptr, panel);
            Qel::Graphics::Rectangle shown = panel->GetAbsoluteBounds();
            ASSERT_EQ(E_SUCCESS, ui.Drag(Qel::Graphics::Point(shown.x + 4, shown.y + 300),
                                         Qel::Graphics::Point(shown.x + 4, shown.y)));
            ASSERT_GT(panel->GetScrollPosition(), 0);
        }
        ASSERT_TRUE(IMManager::getFrame()->GetCurrentForm()->GetFooter()->IsItemEnabled(0));
        ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
        EXPECT_TRUE(ManagerTest::binding->Called("SignIn"));
        ManagerTest::binding->Clear();
    }
}

}  // namespace

TEST_F(ManagerTest, SignOutFromEachPlaceLeavesTheLoginFormUsable) { RunClient(&SignOutAndInAgainFromEachOrigin); }

TEST_F(ManagerTest, MsnSignOutFromEachPlaceLeavesTheLoginFormUsable)
{
    RunClient(&SignOutAndInAgainFromEachOrigin, kMsnBuild);
}
