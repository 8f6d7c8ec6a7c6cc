// The buddies tab's list-by chooser: the stored order checked on opening,
// a row chosen stores it and redraws the buddies tab, Cancel keeps it, and
// a choice while another form is current is only stored.

#include "BuddiesView.h"
#include "InitConst.h"
#include "InitialApp.h"
#include "ListByPopup.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;

namespace {

std::string Current() {
    auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
    return frame->GetCurrentForm() ? frame->GetCurrentForm()->GetName().ToUtf8() : "";
}

}  // namespace

class ListByPopupTest : public parlotest::VerifyTestFixture {};

TEST_F(ListByPopupTest, ChooseCancelAndElsewhere) {
    struct Case { bool onBuddies; int stored; int tap; int expected; };   // tap -1: Cancel
    const Case cases[] = {{true, 0, 2, 2}, {true, 1, -1, 1}, {false, 2, 0, 0}};
    for (const Case& c : cases) {
        InitConst::LIST_BY = c.stored;
        OnMainLoop(!c.onBuddies, [&] {
            InitialApp::IdentifyTaskManager();
            InitialApp::IdentifyDB();
            if (c.onBuddies) {
                BaseForm::AppStartForm(0);
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return Current() == "BUDDY"; }));
            }
            auto* chooser = new ListByPopup();
            chooser->SetListByPopup();
            ASSERT_EQ(ListByPopup::GetShown(), chooser);
            ASSERT_TRUE(chooser->GetPopup()->GetShowState());
            EXPECT_EQ(chooser->GetList()->GetItemCount(), 3);
            EXPECT_TRUE(chooser->GetList()->IsItemChecked(c.stored));
            Qel::Ui::UiDriver driver;
            if (c.onBuddies && c.tap == 2)
                EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-list-by.png"), E_SUCCESS);   // an artifact
            if (c.tap >= 0) ASSERT_EQ(driver.ChooseListItem(*chooser->GetList(), c.tap), E_SUCCESS);
            else ASSERT_EQ(driver.Tap(String("IDC_LISTBY_CANCEL")), E_SUCCESS);
            EXPECT_FALSE(chooser->GetPopup()->GetShowState());
            EXPECT_EQ(InitConst::LIST_BY, c.expected);
            EXPECT_EQ(Current(), c.onBuddies ? "BUDDY" : "Screen");
            // The next chooser releases this one.
            auto* next = new ListByPopup();
            next->SetListByPopup();
            EXPECT_EQ(ListByPopup::GetShown(), next);
            ListByPopup::ReleaseShown();
        });
    }
    InitConst::LIST_BY = 0;
}
