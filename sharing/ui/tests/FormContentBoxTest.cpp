// The switchboard and the home screen through the toolkit: form ids and
// back targets, the refresh of the form shown, the empty category's
// message, rows of stored contents, the category popup and its choice,
// the footer's badges and tabs; message boxes in a row and nested.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "contentbox/FormContentBox.h"
#include "contentbox/PopupContentCategory.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

String LabelText(Form& form, const wchar_t* name)
{
    auto* label = dynamic_cast<Label*>(form.GetControl(String(name), true));
    return label ? label->GetText() : String(L"<none>");
}

Qel::Graphics::Point Centre(const Qel::Graphics::Rectangle& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

TEST_F(PelagoUiTest, SwitchingByIdRefreshesTheShownFormAndKeepsBackTargets)
{
    Screens([&](Pelago&, FormMain& main) {
        auto* box = Shown<FormContentBox>(main);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Qel::Ui::Controls::Frame::GetActiveFrame()->GetCurrentForm(), box);
        // The same id again refreshes the form shown instead of building one.
        EXPECT_EQ(main.SwitchForm(2, nullptr, -1, -1), E_SUCCESS);
        EXPECT_EQ(Shown<FormContentBox>(main), box);
        // Ids without a form change nothing.
        int previous = main.GetPreviousFormId();
        for (int id : {3, 6, 13, 14, 17, 26, 0, 29, 40}) {
            main.SwitchForm(id, nullptr, -1, -1);
            EXPECT_EQ(main.GetCurrentFormId(), 2) << id;
            EXPECT_EQ(main.GetPreviousFormId(), previous) << id;
            EXPECT_EQ(Shown<FormContentBox>(main), box) << id;
        }
        // An unknown type letter opens nothing.
        main.ShowContentDetailView(String(L"c1"), String(L"X"));
        EXPECT_EQ(Shown<FormContentBox>(main), box);
    });
}

TEST_F(PelagoUiTest, EmptyCategoryShowsTheTwoPartMessage)
{
    Screens([&](Pelago&, FormMain& main) {
        auto* box = Shown<FormContentBox>(main);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetHeader()->GetTitleText(), String(L"All (0)"));
        // The edit button is disabled: a tap switches nowhere.
        size_t switches = main.Switches().size();
        Qel::Ui::UiDriver().Tap(Centre(box->GetHeader()->GetButtonScreenBounds(BUTTON_POSITION_RIGHT)));
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(main.Switches().size(), switches);
        EXPECT_EQ(LabelText(*box, L"IDC_LBNOCTNT"), String(L"No content."));
        EXPECT_TRUE(LabelText(*box, L"IDC_LBNOCTNTDESC").StartsWith(String(L"Collect")));   // no blank first
        EXPECT_FALSE(box->GetControl(String(L"IDC_LISTCONTENS"), true)->GetShowState());
        SaveScreen("content_box_empty");
    });
}

TEST_F(PelagoUiTest, StoredContentsAreListedAndTheCategoryPopupFilters)
{
    Screens([&](Pelago&, FormMain& main) {
        Save(L"U", L"A page");
        Save(L"T", L"A note");
        Save(L"P", L"0123 456");
        // ContentsUpdated reloads the box.
        pApp->SendUserEventToActiveForm(9982, nullptr);
        auto* box = Shown<FormContentBox>(main);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return box->GetHeader()->GetTitleText() == String(L"All (3)"); }));
        auto* list = dynamic_cast<SlidableList*>(box->GetControl(String(L"IDC_LISTCONTENS"), true));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->GetShowState());

        EXPECT_EQ(LabelText(*box, L"IDC_LBNOCTNT"), String(L""));
        Qel::Ui::UiDriver driver;
        driver.SavePng("/dev/null");
        EXPECT_EQ(list->GetLoadedItemCount(), 3);
        SaveScreen("content_box_rows");

        // The category button opens one popup, twice shown.
        Qel::Graphics::Point left = Centre(box->GetHeader()->GetButtonScreenBounds(BUTTON_POSITION_LEFT));
        ASSERT_EQ(driver.Tap(left), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return box->GetCategoryPopup() && box->GetCategoryPopup()->GetShowState(); }));
        PopupContentCategory* popup = box->GetCategoryPopup();
        EXPECT_EQ(popup->GetItemCount(), 7);
        SaveScreen("content_box_categories");
        // Cancel hides it; the next tap shows the same one again.
        ASSERT_EQ(driver.Tap(String(L"IDC_BTNCANCEL")), E_SUCCESS);
        EXPECT_FALSE(popup->GetShowState());
        ASSERT_EQ(driver.Tap(left), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return popup->GetShowState(); }));
        EXPECT_EQ(box->GetCategoryPopup(), popup);
        // Text (category 3) holds one row.
        ASSERT_EQ(driver.ChooseListItem(*popup->GetControl(String(L"IDC_LISTITEMS"), true), 3), E_SUCCESS);
        EXPECT_FALSE(popup->GetShowState());
        EXPECT_EQ(PelagoContentManager::GetInstance()->currentCategory, 3);
        EXPECT_EQ(box->GetShownCategory(), 3);
        EXPECT_EQ(box->GetHeader()->GetTitleText(), String(L"Text (1)"));
        PelagoContentManager::GetInstance()->currentCategory = 0;

        // Now enabled, the edit button asks for the selection screen (id 5, a3 1).
        ASSERT_EQ(driver.Tap(Centre(box->GetHeader()->GetButtonScreenBounds(BUTTON_POSITION_RIGHT))), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.Switches().back().formId == 5; }));
        EXPECT_EQ(main.Switches().back().a3, 1);
    });
}

TEST_F(PelagoUiTest, SignInStateEnablesTheFriendsAndSettingsTabs)
{
    Screens([&](Pelago&, FormMain& main) {
        auto* box = Shown<FormContentBox>(main);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return box->GetFooter()->IsItemEnabled(1); }));
        EXPECT_TRUE(box->GetFooter()->IsItemEnabled(2));
        EXPECT_EQ(box->GetFooter()->GetSelectedItemIndex(), 0);
        box->SendUserEvent(9702, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !box->GetFooter()->IsItemEnabled(1); }));
        EXPECT_FALSE(box->GetFooter()->IsItemEnabled(2));
    });
}

TEST_F(PelagoUiTest, AMessageBoxClosesTheOneBeforeIt)
{
    Screens([&](Pelago& app, FormMain& main) {
        // The engine's own boxes first (its push registration fails here).
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return !app.IsProgressingPushRegistering() && !app.IsProgressingNotificationChange() &&
                   main.MsgBoxes().size() >= 1;
        }));
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        StopAnsweringBoxes();
        // In a row: each box answered, the earlier one deleted by the next.
        Qel::Ui::UiDriver::ScriptMessageBoxAnswer(MSGBOX_RESULT_OK);
        EXPECT_EQ(main.MsgBoxDirectStr(String(L"T"), String(L"one"), MSGBOX_STYLE_OK), MSGBOX_RESULT_OK);
        Qel::Ui::UiDriver::ScriptMessageBoxAnswer(MSGBOX_RESULT_CANCEL);
        EXPECT_EQ(main.MsgBoxDirectStr(String(L"T"), String(L"two"), MSGBOX_STYLE_OKCANCEL), MSGBOX_RESULT_CANCEL);
        // Nested: a box opened while one waits closes it; the outer wait
        // returns after the inner one with Close.
        int inner = -1;
        auto& loop = *Qel::Host::EventLoop::Current();
        loop.Post([&] {
            Qel::Ui::UiDriver::ScriptMessageBoxAnswer(MSGBOX_RESULT_YES);
            inner = main.MsgBoxDirectStr(String(L"T"), String(L"inner"), MSGBOX_STYLE_YESNO);
        });
        int outer = main.MsgBoxDirectStr(String(L"T"), String(L"outer"), MSGBOX_STYLE_OK);
        EXPECT_EQ(inner, MSGBOX_RESULT_YES);
        EXPECT_EQ(outer, MSGBOX_RESULT_CLOSE & 0xFF);
    });
}
