// The self-update screen through the check-up's offer, the settings form
// against the platform's update-notification setting across restarts, and
// the updates-list placeholder.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "forms/MirelSettingsForm.h"
#include "forms/MirelUpgradeForm.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"
#include "widget/MirelItemPicker.h"

#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Progress.h"

using Qel::Base::String;

namespace {

// Drives the running store through its view manager and simulated taps, then checks what the
// screens show and what is left in the notification setting. Each test hands its steps to RunStore
// as a lambda; checks placed after the call see the state once the store has stopped. Forms and
// popups arrive through the event loop, so the steps wait for an id before touching its widgets.
// Manager needs an existing view manager and is therefore called only from within those lambdas.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Builds the server's answer that makes the start-up check offer a new store version. Both package
// addresses point to the local machine, so the test needs no outside server.
std::string UpgradeOffer()
{
    return MirelShellTest::Reply("checkAppUpgrade", {{"upgrade", "1"},
                                                     {"freeStoreClsf", "Y"},
                                                     {"clientType", "uxb"},
                                                     {"uxbUrl", "http://127.0.0.1:9/m.oap"},
                                                     {"uxbSize", "1.5"},
                                                     {"bdUrl", "http://127.0.0.1:9/d.oap"},
                                                     {"bdSize", "2"},
                                                     {"disclaimerVer", "1.0"}});
}

// Stacks form 1033 and runs the event loop until it is the upper form. The result is null when
// stacking fails, the wait runs out or the form has another class, so callers assert on it first.
// After the form has been left, the pointer has to be fetched again.
MirelSettingsForm* OpenSettings()
{
    if (IsFailed(Manager().StackForm(1033)) ||
        !qeltest::RunLoopUntil([] { return Manager().GetUpperFormId() == 1033; }))
        return nullptr;
    return dynamic_cast<MirelSettingsForm*>(Manager().CurrentForm());
}

}  // namespace

TEST_F(MirelShellTest, AnAcceptedSelfUpdateShowsItsPhasesAndAFailureEndsTheStore)
{
    // The agent and the prepared answer have to be in place before RunStore, because the offer's
    // popup is the first thing the steps wait for.
    InstallAgent("1.0.0");
    SetReplyText("checkAppUpgrade", UpgradeOffer());
    // A failed ASSERT only returns from the lambda. Starting from false means that a run cut short
    // also fails the check after RunStore.
    bool ended = false;
    RunStore([&] {
        ASSERT_TRUE(WaitForPopup(2003));
        // OK yields 7013. The upgrade form then stands alone: a count of 1 means there is no form
        // below it to go back to.
        ASSERT_EQ(PressPopupButton(2003, "OK"), 7013);
        ASSERT_TRUE(WaitForTopForm(1001));
        EXPECT_EQ(Manager().FormCount(), 1);
        auto* form = dynamic_cast<MirelUpgradeForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->ProgressBar(), nullptr);
        EXPECT_EQ(form->StatusLabel()->GetText(), MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WAITING_ING"));
        // Both kinds of report below carry an empty product id, so the form can tell them apart
        // only by the progress type.
        String none;
        // App downloads change nothing.
        Manager().ReportAppDownloadProgress(EMirelProgress_Downloading, none, 80);
        EXPECT_EQ(form->Phase(), 1);
        EXPECT_EQ(form->StatusLabel()->GetText(), MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WAITING_ING"));
        // Pairs of reported percentage and expected phase. Phase 2 starts at 34 and phase 3 at 67,
        // so 33 is still phase 1 and 66 still phase 2. The last step drops to 20: the bar follows
        // it down while the phase stays 3. Entering phases 2 and 3 makes the two picture changes
        // counted below.
        const std::vector<std::pair<int, int>> steps = {{33, 1}, {34, 2}, {50, 2}, {66, 2}, {67, 3}, {20, 3}};
        for (const auto& step : steps) {
            Manager().ReportAppDownloadProgress(EMirelProgress_AgentNotice, none, step.first);
            EXPECT_EQ(form->Phase(), step.second) << step.first;
            EXPECT_EQ(form->ProgressBar()->GetValue(), step.first);
        }
        // One picture change per band.
        EXPECT_EQ(form->PictureChanges(), 2);
        EXPECT_EQ(form->StatusLabel()->GetText(), MirelViewUtil::LocalizedString("IDS_DELMA_BODY_DOWNLOADING_ING"));
        MirelProductDetailFixtures::SaveScreen("self-update.png");
        // An aborted download: its error box's OK ends the application.
        Manager().ReportAppDownloadProgress(EMirelProgress_AgentNotice, none, 256);
        ASSERT_EQ(CurrentPopupId(), 2003);
        ASSERT_EQ(PressPopupButton(2003, "OK"), 7000);
        ended = WaitForTheEnd();
    });
    EXPECT_TRUE(ended);
}

TEST_F(MirelShellTest, SettingsShowSaveAndCancelTheUpdateNotificationAcrossRestarts)
{
    // The picker's index and the file's text belong together as 0 off, 1 wifi and 2 packet, so
    // this file has to open the picker at 1.
    WriteFile("packages-update-notify.txt", "wifi\n");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSettingsForm* form = OpenSettings();
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->Picker(), nullptr);
        EXPECT_EQ(form->Picker()->SelectedItemIndex(), 1);
        MirelProductDetailFixtures::SaveScreen("settings.png");
        // Cancel writes nothing.
        form->Picker()->SetSelectedItemIndex(2);
        // Footer item 1 is Cancel and item 0 is Save; both lead back to form 1003.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(ReadFile("packages-update-notify.txt"), "wifi\n");
        // Opening the form again must show 1, read from the setting, and not the cancelled choice
        // of 2.
        form = OpenSettings();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Picker()->SelectedItemIndex(), 1);
        form->Picker()->SetSelectedItemIndex(2);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    EXPECT_EQ(ReadFile("packages-update-notify.txt"), "packet\n");
    // A second run on the same file shows that the saved choice survives the end of the store.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSettingsForm* form = OpenSettings();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Picker()->SelectedItemIndex(), 2);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, AnUnknownUpdateNotificationValueNeedsAChoiceBeforeSaving)
{
    // A text that is none of the three known values leaves the picker with nothing selected, index
    // -1.
    WriteFile("packages-update-notify.txt", "sometimes\n");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSettingsForm* form = OpenSettings();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Picker()->SelectedItemIndex(), -1);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // A refused save gives no event to wait for, so the loop runs for a fixed time in which a
        // wrongly closing form would show.
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(TopFormId(), 1033);
        form->Picker()->SetSelectedItemIndex(0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    EXPECT_EQ(ReadFile("packages-update-notify.txt"), "off\n");
}

TEST_F(MirelShellTest, TheUpdatesListOnlySaysItIsComing)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Manager().StackForm(1045), E_SUCCESS);
        // The message lies over the form, so 1045 stays the top form while popup 2003 is open.
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(Shows("Comming Soon~~!!!"));
        ASSERT_EQ(TopFormId(), 1045);
        // The form itself asks the server nothing.
        EXPECT_EQ(Manager().CurrentForm()->ExpectedTransactionCount(), 0);
    }), E_SUCCESS);
}
