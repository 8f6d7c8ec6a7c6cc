// The my-page tab, the privacy form, the ranking with its hiding form and
// the sync result popup through the UI driver on a real store and the REST
// emulator.
#include <memory>
#include <string>
#include <vector>

#include "HideRelationshipView.h"
#include "InfoPrivacySettings.h"
#include "InitConst.h"
#include "MypageView.h"
#include "OnCallBacks.h"
#include "ProfileFormFixture.h"
#include "ProfileItem.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ListView.h"
#include "RelationShipRankView.h"

using Qel::Base::String;
using namespace profiletest;

namespace {

class MypageFormsTest : public ProfileFormFixture {
protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        // Texts are fixed by id here, so the tests can compare what is on screen with known words
        // whatever the phone's language.
        Texts({{"IDS_COMMON_NOINTERACTION", "no interaction"},
               {"IDS_MYPAGE_INTERACTION_RANK", "ranking"},
               {"IDS_MYPAGE_ADD_BIRTHDAY", "add birthday"},
               {"IDS_MYPAGE_UPDATE_SUCCESS", "updated"},
               {"IDS_MYPAGE_UPDATE_FAIL", "update failed"},
               {"IDS_COMMON_NO_ITEM_SELECTED", "none ticked"},
               {"IDS_COMMON_BUDDY_SELECTED", "one ticked"},
               {"IDS_COMMON_NUMBER_ITEM_SELECTED", "%d ticked"},
               {"IDS_COMMON_SAVED", "saved"},
               {"IDS_PROFILE_POINT", "Points"},
               {"IDS_NO_INTERACTIONS", "no interactions"},
               {"IDS_SETTINGS_SYNCFAIL", "sync failed"},
               {"IDS_SETTINGS_SYNCFINISHED", "sync finished"},
               {"IDS_COMMON_ON", "on"},
               {"IDS_SETTINGS_BIRTHDAY_OPENALL", "open to all"}});
        InitConst::MYNAME = "Me";
        // This date stands for no birthday: the privacy form disables its birthday row for it, and
        // it is also what is sent when the birthday is not shared.
        InitConst::MYBIRTHDAY = "0000-12-31";
        InitConst::MYBIRTHDAY_TICK = "0";
        InitConst::MYIMAGE = "/setting/parlo_message_photo_id.png";
    }
    void TearDown() override {
        // The date format belongs to the simulated phone, not to a form, and the birthday test
        // changes it, so it is set back here.
        Qel::Host::DeviceProfile::Set("settings.DateFormat", "yyyy MMM. dd");
        InitConst::MYNAME = InitConst::MYBIRTHDAY = InitConst::MYBIRTHDAY_PROFILE = String();
        ProfileFormFixture::TearDown();
    }
    // Friends f0, f1, ... ranked in that order (more messages rank higher).
    static std::vector<int> Ranked(DbManager& db, int count) {
        // Friend i gets count - i messages, so four friends have 4, 3, 2 and 1 and no two tie.
        // Their rank order is thus fixed, and the returned numbers are in that same order:
        // numbers[0] belongs to Name0.
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i) {
            const std::string id = "f" + std::to_string(i);
            const int buddyNo = AddPerson(db, {id.c_str(), ("Name" + std::to_string(i)).c_str(), 'F', "+49", true});
            for (int n = 0; n < count - i; ++n) db.CountUpRelation(0, buddyNo, n % 2 == 0);
            numbers.push_back(buddyNo);
        }
        return numbers;
    }
    template <typename List>
    static List* Find(const char* name) {
        // The result is null both for an unknown name and for a control of another type, so the
        // caller has to check it before use.
        return dynamic_cast<List*>(Qel::Ui::UiDriver().FindByName(String(name)));
    }
    // A row that is not a ProfileItem gives an empty list. Callers read it with at(), which throws
    // in that case instead of reading past the end.
    static std::vector<std::string> RowTexts(Qel::Ui::Controls::ListViewBase& list, int row) {
        std::vector<std::string> out;
        if (auto* item = dynamic_cast<ProfileItem*>(list.GetRowItem(row, true)))
            for (const String& text : item->GetTexts()) out.push_back(text.ToUtf8());
        return out;
    }
};

// With ranked buddies the group has two items, the photo row and the link to the full ranking.
// Without them a single item takes the place of both, and the link moves from index 1 to index 0.
TEST_F(MypageFormsTest, TheInteractionGroupShowsTheRankedBuddiesOrOneLinkToTheRanking) {
    for (int ranked : {0, 3}) {
        OnScreen([&](DbManager& db) {
            Ranked(db, ranked);
            auto* form = new MypageView();
            ASSERT_TRUE(Show(form, MypageView::FORM_NAME));
            auto* list = Find<Qel::Ui::Controls::GroupedListView>("IDC_MYPAGE_LIST");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(form->GetItemCount(1), ranked ? 2 : 1);
            list->UpdateList();
            auto* row = list->GetRowItem(list->RowOf(1, 0), true);
            ASSERT_NE(row, nullptr);
            // Five photo places are probed, and with three buddies only places 0 to 2 may be
            // filled. With none, the row must have no photo at all.
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(row->HasElement(MypageView::ELEMENT_RANK_PHOTO + i), i < ranked) << ranked << " " << i;
            SavePng("mypage-" + std::to_string(ranked));
            // The link row (or the only row) opens the full ranking.
            const int link = ranked ? 1 : 0;
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(
                          *list, 1, link, ranked ? MypageView::ELEMENT_RANK_LINK : MypageView::ELEMENT_NO_RANK),
                      E_SUCCESS);
            EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == RelationShipRankView::FORM_NAME; }));
        });
    }
}

// One picked date, 17 May 1990, ends up in two forms. MYBIRTHDAY follows the order of the phone's
// date format. MYBIRTHDAY_PROFILE follows the sharing choice: 0 gives the full date, 1 only
// "05-17", and 2 the no-birthday date. A refused update leaves both at their old value.
TEST_F(MypageFormsTest, TheChosenBirthdayIsShownInThePhonesFormatAndSentAsSharing) {
    struct Case {
        const char* dateFormat;
        int sharing;
        int status;
        const char* shown;      // MYBIRTHDAY afterwards
        const char* sent;       // MYBIRTHDAY_PROFILE afterwards
        const char* message;
    } cases[] = {
        {"dd MMM. yyyy", 0, 200, "17-05-1990", "1990-05-17", "updated"},
        {"MMM. dd yyyy", 1, 200, "05-17-1990", "05-17", "updated"},
        {"yyyy MMM. dd", 2, 200, "1990-05-17", "0000-12-31", "updated"},
        {"yyyy dd MMM.", 0, 200, "1990-17-05", "1990-05-17", "updated"},
        {"dd MMM. yyyy", 0, 500, "0000-12-31", "0000-12-31", "update failed"},
    };
    for (const Case& c : cases) {
        Qel::Host::DeviceProfile::Set("settings.DateFormat", c.dateFormat);
        // The previous round may have left a birthday behind, and the refused case can only show
        // that nothing changed if it starts from the no-birthday date.
        InitConst::MYBIRTHDAY = InitConst::MYBIRTHDAY_PROFILE = "0000-12-31";
        InitConst::MYBIRTHDAY_TICK = "0";
        InitConst::MYBIRTHDAY_SETTING = c.sharing;
        Reply("/profile", "", c.status);
        OnScreen([&](DbManager&) {
            auto* form = new MypageView();
            ASSERT_TRUE(Show(form, MypageView::FORM_NAME));
            auto* list = Find<Qel::Ui::Controls::GroupedListView>("IDC_MYPAGE_LIST");
            ASSERT_NE(list, nullptr);
            // Item 2 of the first group is the birthday row; choosing it opens the date picker
            // rather than another form.
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*list, 0, 2), E_SUCCESS);
            ASSERT_TRUE(form->GetDatePicker()->GetShowState());
            ASSERT_EQ(form->GetDatePicker()->ChooseDate(1990, 5, 17), E_SUCCESS);
            // The result message appears once the update has been answered, so the wait allows for
            // a full round trip to the emulator.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetMessagePopup() != nullptr; },
                                              std::chrono::seconds(30)));
            ASSERT_TRUE(WaitMessageGone(*form));
            auto* row = list->GetRowItem(list->RowOf(0, 2), true);
            ASSERT_NE(row, nullptr);
            const std::vector<String> texts = dynamic_cast<ProfileItem*>(row)->GetTexts();
            EXPECT_EQ(texts.back().ToUtf8().empty(), false);
        });
        EXPECT_EQ(InitConst::MYBIRTHDAY.ToUtf8(), c.shown) << c.dateFormat << c.sharing;
        EXPECT_EQ(InitConst::MYBIRTHDAY_PROFILE.ToUtf8(), c.sent) << c.dateFormat << c.sharing;
        // The tick leaves "0" only when the server has accepted the date.
        EXPECT_EQ(InitConst::MYBIRTHDAY_TICK != String("0"), c.status == 200);
        const std::string calls = emulator_->Requests();
        // In the refused case the sent column holds the value kept afterwards, not the one that
        // went out, so the call is checked against the picked date instead.
        EXPECT_NE(calls.find(std::string("<birthday>") + (c.status == 200 ? c.sent : "1990-05-17") + "</birthday>"),
                  std::string::npos)
            << calls;
    }
}

// Without a birthday the second row still shows its stored choice but can't be chosen; with one it
// is enabled.
TEST_F(MypageFormsTest, PrivacyShowsTheStoredChoicesAndNeedsABirthdayForItsSecondRow) {
    // These settings hold text ids, not the words themselves. The form looks them up, so
    // "IDS_COMMON_ON" is expected on screen as "on".
    InitConst::SHOW_PHONENUMBER_TEXT = "IDS_COMMON_ON";
    InitConst::MYBIRTHDAY_SETTING_TEXT = "IDS_SETTINGS_BIRTHDAY_OPENALL";
    for (const char* birthday : {"0000-12-31", "1990-05-17"}) {
        InitConst::MYBIRTHDAY = birthday;
        OnScreen([&](DbManager&) {
            auto* form = new InfoPrivacySettings();
            ASSERT_TRUE(Show(form, "PRIVACY"));
            auto* list = form->GetList();
            list->UpdateList();
            EXPECT_NE(list->GetRowText(list->RowOf(0, 0)).ToUtf8().find("on"), std::string::npos);
            EXPECT_NE(list->GetRowText(list->RowOf(0, 1)).ToUtf8().find("open to all"), std::string::npos);
            EXPECT_EQ(list->IsItemEnabled(0, 1), std::string(birthday) != "0000-12-31") << birthday;
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*list, 0, 0), E_SUCCESS);
            EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() != "PRIVACY"; }));
            // The choice changed in the selection form shows when it is back.
            InitConst::SHOW_PHONENUMBER_TEXT = "IDS_SETTINGS_BIRTHDAY_OPENALL";
            // Popping the selection form returns to the same privacy form, so the list pointer
            // taken earlier is still good and must now show the changed choice.
            BaseForm::Pop();
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "PRIVACY"; }));
            EXPECT_NE(list->GetRowText(list->RowOf(0, 0)).ToUtf8().find("open to all"), std::string::npos);
            // The next round expects "on" in the first row again, so the changed choice is undone
            // here.
            InitConst::SHOW_PHONENUMBER_TEXT = "IDS_COMMON_ON";
        });
    }
}

// 31 ranked friends are one more than the list takes, so the last row is "30.Name29" and Name30 is
// left out. With no friends the form shows its empty state, and the footer has no item for hiding.
TEST_F(MypageFormsTest, TheRankingListsThirtyRowsWithRankPrefixesAndAnEmptyState) {
    for (int ranked : {0, 31}) {
        OnScreen([&](DbManager& db) {
            Ranked(db, ranked);
            auto* form = new RelationShipRankView();
            // Despite its name, this call hands the orientation to the form, and it comes before
            // the form is shown.
            form->GetPreFormOrientationStatus(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
            ASSERT_TRUE(Show(form, RelationShipRankView::FORM_NAME));
            auto* list = Find<Qel::Ui::Controls::ListView>("IDC_RANKING_LIST");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetItemCount(), ranked ? 30 : 0);
            EXPECT_EQ(form->IsEmptyStateShown(), ranked == 0);
            EXPECT_EQ(form->GetFooter()->GetItemCount(), ranked ? 1 : 0);
            SavePng("ranking-" + std::to_string(ranked));
            // This leaves only the lambda, so the loop goes on with the 31 friends.
            if (!ranked) return;
            // The first three rows carry a medal instead of a number, so the prefix starts at row
            // 3 with "4.Name3".
            EXPECT_EQ(RowTexts(*list, 0).at(0), "Name0");
            EXPECT_EQ(RowTexts(*list, 3).at(0), "4.Name3");
            EXPECT_EQ(RowTexts(*list, 29).at(0), "30.Name29");
            EXPECT_TRUE(list->GetRowItem(2, true)->HasElement(RelationShipRankView::ELEMENT_MEDAL));
            EXPECT_FALSE(list->GetRowItem(3, true)->HasElement(RelationShipRankView::ELEMENT_MEDAL));
            // Only the photo opens the profile.
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 1, RelationShipRankView::ELEMENT_NAME), E_SUCCESS);
            EXPECT_EQ(CurrentName(), RelationShipRankView::FORM_NAME);
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 1, RelationShipRankView::ELEMENT_PHOTO), E_SUCCESS);
            EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "PROFILE"; }));
        });
    }
}

// A single hidden buddy is named in the notice together with its number, as in "Name1(+49)", while
// several give the general "saved". The selection line likewise has its own text for none, for one
// and for more.
TEST_F(MypageFormsTest, HidingTicksBuddiesTakesThemOutOfTheRankingAndReturns) {
    struct Case {
        std::vector<int> ticks;
        const char* selection;
        const char* notice;
    } cases[] = {{{1}, "one ticked", "Name1(+49)"}, {{0, 2}, "2 ticked", "saved"}};
    for (const Case& c : cases) {
        OnScreen([&](DbManager& db) {
            std::vector<int> numbers = Ranked(db, 4);
            auto* ranking = new RelationShipRankView();
            ASSERT_TRUE(Show(ranking, RelationShipRankView::FORM_NAME));
            Qel::Ui::UiDriver driver;
            // The same footer position means different things on the two forms: here it opens the
            // hiding form, and further down, with that form on screen, it confirms the ticks.
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == HideRelationshipView::FORM_NAME; }));
            auto* hide = dynamic_cast<HideRelationshipView*>(TheFrame()->GetCurrentForm());
            auto* list = Find<Qel::Ui::Controls::ListView>("IDC_HIDE_LIST");
            ASSERT_NE(list, nullptr);
            // The confirming item stays disabled until something is ticked, so an empty selection
            // can't be saved.
            EXPECT_FALSE(hide->GetFooter()->IsItemEnabled(0));
            EXPECT_EQ(hide->GetSelectionText().ToUtf8(), "none ticked");
            for (int tick : c.ticks) ASSERT_EQ(driver.ChooseListItem(*list, tick), E_SUCCESS);
            EXPECT_EQ(hide->GetSelectionText().ToUtf8(), c.selection);
            EXPECT_TRUE(hide->GetFooter()->IsItemEnabled(0));
            SavePng("hide-ranking");
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            EXPECT_EQ(hide->GetMessageText().ToUtf8(), c.notice);
            // Nothing is tapped after the notice: the hiding form closes by itself, and the wait
            // leaves time for that.
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == RelationShipRankView::FORM_NAME; },
                                              std::chrono::seconds(10)));
            // The ranking form stayed underneath, so the old pointer is still valid. It must have
            // loaded its rows anew: 3 are left after one tick, 2 after two.
            EXPECT_EQ(ranking->GetRowCount(), 4 - static_cast<int>(c.ticks.size()));
            // The tick is a row position, and numbers has the same order, so this also proves that
            // the hidden buddies are the ones ticked and not just as many others.
            for (int tick : c.ticks)
                EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE relationHideFlag = 'Y' AND buddyNO = " +
                                        std::to_string(numbers[tick])),
                          1);
        });
    }
}

// Choosing the same row twice ticks and unticks it. Footer item 1 is the way out without saving,
// and no buddy may have its hide flag set afterwards.
TEST_F(MypageFormsTest, CancelLeavesTheRankingAsItWas) {
    OnScreen([&](DbManager& db) {
        Ranked(db, 2);
        ASSERT_TRUE(Show(new HideRelationshipView(), HideRelationshipView::FORM_NAME));
        auto* list = Find<Qel::Ui::Controls::ListView>("IDC_HIDE_LIST");
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 0), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 0), E_SUCCESS);   // unticked again
        EXPECT_EQ(dynamic_cast<HideRelationshipView*>(TheFrame()->GetCurrentForm())->GetSelectionText().ToUtf8(),
                  "none ticked");
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "Below"; }));
        EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE relationHideFlag = 'Y'"), 0);
    });
}

// The first row leads to different forms depending on the element touched: the photo opens the
// preview, while name and status text share one editor. The privacy form has a row of its own at
// index 3.
TEST_F(MypageFormsTest, TheOwnProfileRowsOpenTheirEditors) {
    struct Case {
        int index, element;
        const char* opens;
    } cases[] = {
        {0, MypageView::ELEMENT_PHOTO, "PREVIEW"},
        {0, MypageView::ELEMENT_NAME, "SettingInputEditForm"},
        {0, MypageView::ELEMENT_STATUS_BG, "SettingInputEditForm"},
        {3, MypageView::ELEMENT_TITLE, "PRIVACY"},
    };
    for (const Case& c : cases) {
        OnScreen([&](DbManager&) {
            ASSERT_TRUE(Show(new MypageView(), MypageView::FORM_NAME));
            auto* list = Find<Qel::Ui::Controls::GroupedListView>("IDC_MYPAGE_LIST");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*list, 0, c.index, c.element), E_SUCCESS);
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return CurrentName() == c.opens; })) << c.opens;
        });
    }
}

// In portrait the top row has 252 to divide by message counts: 10 and 30 give 63 and 189. A share
// under 60 is raised to 60 at the other's cost, so 1 and 99 give 60 and 192. With no messages both
// get half, 126. At index 29 just 61 is left, so the received bar gets 60 and the sent bar 1.
TEST(RankingBarsTest, BarsShrinkDownTheListAndKeepTheirMinimum) {
    struct Case {
        Qel::Ui::OrientationStatus orientation;
        int index, sent, received, sentBar, receivedBar;
    } cases[] = {
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 0, 10, 30, 63, 189},
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 0, 1, 99, 60, 192},
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 0, 0, 0, 126, 126},
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 0, 0, 5, 60, 192},
        {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, 2, 9, 0, 306, 60},
        {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 29, 5, 5, 1, 60},
    };
    for (const Case& c : cases) {
        RelationShipRankView form;
        // The orientation has to be set first, because the width to divide depends on it. The next
        // call only stores the two widths; the getters then read them.
        form.GetPreFormOrientationStatus(c.orientation);
        form.GetMessagesStickWidth(c.index, c.sent, c.received);
        EXPECT_EQ(form.GetSentBarWidth(), c.sentBar) << c.index << " " << c.sent << "/" << c.received;
        EXPECT_EQ(form.GetReceivedBarWidth(), c.receivedBar) << c.index << " " << c.sent << "/" << c.received;
    }
}

// A failed sync is treated like a finished one apart from its message: the loading mark goes back
// to 0 and a last sync time is stored in both cases.
TEST_F(MypageFormsTest, TheSyncResultUpdatesTheSettingsShowsItsMessageAndGoes) {
    for (bool failed : {true, false}) {
        // Starting from 1 and from an empty time makes sure that the values checked at the end
        // were written by OnSyncEnd.
        InitConst::SYNC_LOADING_CHECK = 1;
        InitConst::SYNC_LASTTIME = "";
        OnScreen([&](DbManager&) {
            auto* popup = new OnCallBacks();
            popup->OnSyncEnd(failed);
            ASSERT_NE(popup->GetMessagePopup(), nullptr);
            EXPECT_NE(Qel::Ui::UiDriver().FindByText(String(failed ? "sync failed" : "sync finished")), nullptr);
            // It deletes itself when its message closes (a leak would fail the run).
            Qel::Ui::UiDriver driver;
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByText(String("sync")) == nullptr &&
                                                           driver.FindByText(String(failed ? "sync failed"
                                                                                           : "sync finished")) ==
                                                               nullptr; },
                                              std::chrono::seconds(10)));
            // The condition is never true, so this just runs the loop for 100 milliseconds, giving
            // a deletion that is still queued time to happen. The result is ignored because it is
            // bound to be a timeout.
            qeltest::RunLoopUntil([] { return false; }, std::chrono::milliseconds(100));
        });
        EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 0);
        EXPECT_FALSE(InitConst::SYNC_LASTTIME.IsEmpty());
    }
}

}  // namespace
