// The settings screen and the personal message through the UI driver with
// the scripted binding: the profile rows and their presence pictures, the
// switches, the sign-out button's place per build and orientation, and the
// personal message saved (also while invisible in the MSN build).

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/PersonalMessageScreen.h"
#include "screens/ProfileScreens.h"
#include "seam/PresenceStatus.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

// These are the MSN build's numbers: settings is 0x500C there, while in the Yahoo numbering that
// value is the blocked list and settings is 0x500D. Login and buddy list have the same state in
// all three builds, so a test running another build can use just those two.
constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kSettings = 0x500C, kStatus = 0x500E, kMessage = 0x5012;

template <typename T>
T* Current()
{
    // The cast gives null when the form showing is of another type, which serves both as a check
    // after a state change and as the condition of a wait.
    return dynamic_cast<T*>(IMManager::getFrame()->GetCurrentForm());
}

}  // namespace

TEST(SettingsRows, PresencePicturesAndSignOutPlaces)
{
    // (own presence) -> picture and text; 9 is away only where the build knows it.
    const struct {
        int presence;
        const char* msnImage;
        const char* msnText;
        // Just the picture is listed for the other build, so the Yahoo loop compares no text.
        const char* otherImage;
    } rows[] = {{0, "available.png", "IDS_AVAILABLE", "available.png"},
                {2, "busy.png", "IDS_BUSY", "busy.png"},
                {9, "away.png", "IDS_AWAY", "invisible.png"},
                {-1, "invisible.png", "IDS_INVISIBLE", "invisible.png"},
                {999, "invisible.png", "IDS_INVISIBLE", "invisible.png"}};
    // The static functions checked here take no build argument and answer for the build selected
    // last, so each group of checks must follow its own SelectImBuild. Presence 9 shows it:
    // away.png after this call, invisible.png after the Yahoo one.
    SelectImBuild(kMsnBuild, nullptr);
    for (const auto& r : rows) {
        EXPECT_STREQ(r.msnImage, MyProfileSettings::PresenceImage(r.presence)) << r.presence;
        EXPECT_STREQ(r.msnText, MyProfileSettings::PresenceTextId(r.presence)) << r.presence;
    }
    // The value for true is the one the running MSN client shows: the next test finds the button
    // at y 795.
    EXPECT_EQ(795, SettingsScreen::SignOutTop(true));
    EXPECT_EQ(731, SettingsScreen::SignOutTop(false));
    SelectImBuild(kYahooBuild, nullptr);
    for (const auto& r : rows) EXPECT_STREQ(r.otherImage, MyProfileSettings::PresenceImage(r.presence)) << r.presence;
    EXPECT_EQ(951, SettingsScreen::SignOutTop(true));
    EXPECT_EQ(873, SettingsScreen::SignOutTop(false));
}

TEST_F(ManagerTest, MsnSettingsOpenStatusAndPersonalMessage)
{
    RunClient(
        [&] {
            // A failed ASSERT_ returns from this lambda alone, skipping the steps below, each of
            // which builds on the screen reached before it.
            ASSERT_TRUE(WaitForState(kLogin));
            binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
            ASSERT_TRUE(WaitForState(kBuddies));
            IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
            ASSERT_TRUE(WaitForState(kSettings));
            // Fetched once and used to the end of the test, across the visits to the status and
            // message screens, so the form has to live on while others show.
            auto* settings = Current<SettingsScreen>();
            ASSERT_NE(nullptr, settings);
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            // Five controls, no block section; sign-out where this build puts it.
            Qel::Ui::Controls::ScrollPanel* panel = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(
                settings->GetSignOutButton()->GetParent());
            ASSERT_NE(nullptr, panel);
            // The count covers the panel's direct children; the panel itself is reached through
            // the sign-out button's parent.
            EXPECT_EQ(5, panel->GetControlCount());
            EXPECT_EQ(795, settings->GetSignOutButton()->GetBounds().y);
            // The quotes around the text make the search match a whole label, so a longer one that
            // merely contains the word does not count.
            EXPECT_EQ(std::string::npos, ui.DumpTree().find("\"" + IMManager::GetStringFromResource(String("IDS_BLOCK")).ToUtf8() + "\""));
            // The switches write the properties.
            ASSERT_EQ(E_SUCCESS, ui.Tap(*settings->GetShowOfflineCheck()));
            // Box and model are compared with each other, not with a fixed value, so the switch's
            // state before the tap does not matter.
            EXPECT_EQ(settings->GetShowOfflineCheck()->IsSelected(),
                      IMManager::GetPropertiesModel()->GetShowOfflineContactsOrPics());
            // The presence row opens the status screen.
            ASSERT_EQ(E_SUCCESS, ui.ChooseGroupedListItem(*settings->GetProfileList(), 0, 0));
            ASSERT_TRUE(WaitForState(kStatus));
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            ASSERT_TRUE(WaitForState(kSettings));

            // The personal message row; saving while invisible still sends it.
            IMManager::GetSelfStatus()->SetPresenceStatus(-1);
            // This flag is separate from the presence value and appears as inv1 in the expected
            // call below. The Yahoo-numbered test at the end leaves it alone and names inv0.
            IMManager::GetSelfStatus()->SetInvisible(true);
            ASSERT_EQ(E_SUCCESS, ui.ChooseGroupedListItem(*settings->GetProfileList(), 0, 1));
            ASSERT_TRUE(WaitForState(kMessage));
            auto* message = Current<PersonalMessageScreen>();
            ASSERT_NE(nullptr, message);
            message->GetMessageField()->SetText(String("gone fishing"));
            ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_PERSONAL_MESSAGE_SAVE")));
            ASSERT_TRUE(WaitForState(kSettings));
            // The recorded call reads presence, do-not-disturb flag, invisible flag, message. A
            // save has two results, this call to the service and the stored property checked next.
            EXPECT_TRUE(binding->Called("SetClientPresence -1 dnd0 inv1 gone fishing"));
            EXPECT_EQ("gone fishing", IMManager::GetPropertiesModel()->GetCustomMessage().ToUtf8());

            // Done on the keypad keeps the presence's message for a reported presence of 3.
            IMManager::GetSelfStatus()->SetPresenceStatus(3);
            IMManager::GetSelfStatus()->SetInvisible(false);
            // A text unlike the one typed below, so that the call shows which of the two was sent:
            // "old" goes to the service and "new words" to the properties.
            IMManager::GetSelfStatus()->SetCustomStatusMessage(String("old"));
            ASSERT_EQ(E_SUCCESS, ui.ChooseGroupedListItem(*settings->GetProfileList(), 0, 1));
            ASSERT_TRUE(WaitForState(kMessage));
            message->GetMessageField()->SetText(String("new words"));
            // The handler is called directly, in place of a key press through the driver.
            message->OnKeypadActionPerformed(*message->GetMessageField(), Qel::Ui::KEYPAD_ACTION_DONE);
            ASSERT_TRUE(WaitForState(kSettings));
            EXPECT_TRUE(binding->Called("SetClientPresence 3 dnd0 inv0 old"));
            EXPECT_EQ("new words", IMManager::GetPropertiesModel()->GetCustomMessage().ToUtf8());

            // Sign-out from the settings goes back to the login screen.
            ASSERT_EQ(E_SUCCESS, ui.Tap(*settings->GetSignOutButton()));
            // The tap itself makes the request, but the login screen comes after the service's
            // answer, which the next step plays.
            EXPECT_TRUE(binding->Called("SignOut"));
            binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignOutSuccess(); });
            ASSERT_TRUE(WaitForState(kLogin));
        },
        kMsnBuild);
}

TEST_F(ManagerTest, PersonalMessageWhileInvisibleIsOnlyKeptElsewhere)
{
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
        ASSERT_TRUE(WaitForState(kBuddies));
        IMManager::GetSelfStatus()->SetPresenceStatus(-1);
        IMManager::notifyEvent(ImEvent::ToSettings);
        // Posted without waiting for the settings screen: the personal message is reached from
        // settings, so the two events must stay in this order.
        IMManager::notifyEvent(ImEvent::ToPersonalMessage);
        // Waits for the form's type, since kMessage is the MSN number and means another screen in
        // the Yahoo numbering.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current<PersonalMessageScreen>() != nullptr; }));
        auto* message = Current<PersonalMessageScreen>();
        message->GetMessageField()->SetText(String("quiet"));
        message->OnActionPerformed(*message->GetMessageField(), PersonalMessageController::kSave);
        // A call that must not come cannot be waited for, so the loop runs a short while to give a
        // late one the chance to show.
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
        EXPECT_FALSE(binding->Called("SetClientPresence -1 dnd0 inv0 quiet"));
        // The text is still stored, which tells a save that skips the service from a save that did
        // nothing.
        EXPECT_EQ("quiet", IMManager::GetPropertiesModel()->GetCustomMessage().ToUtf8());
    });
}
