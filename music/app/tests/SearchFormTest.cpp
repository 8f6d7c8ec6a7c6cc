/*
 * Drives the search screen of a launched app by typing, taps and footer presses, then checks what
 * the form shows against the requests the emulator counted. A test usually goes through Open,
 * Search and Settled in that order, and reads results once the global popup is gone. Hit counts
 * add up within a test, so a count that stays the same after a step shows that stored results were
 * used. Forms are looked up again after a change of screen, and picked rows are followed into the
 * basket or a play list.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyMusic/SelectMyAlbumForm.h"
#include "Form/Search/SearchForm.h"
#include "Form/Search/SearchPickForms.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "ScreenPixels.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

// Null while a form of another type is current, so the tests wait for FORM_SEARCH before they use
// the result.
SearchForm* Shown() { return dynamic_cast<SearchForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class SearchFormTest : public sonaratest::CatalogueAppTest {
protected:
    // Opens the search screen from my music (so that it has a screen to go back to).
    SearchForm& Open(FormManager& forms) {
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        EXPECT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_SEARCH, true, false);
        EXPECT_TRUE(WaitForm(FORM_SEARCH));
        return *Shown();
    }
    void Search(SearchForm& form, const char* keyword) {
        // Typing adds to what the bar already holds: "again" after "nothing here" searches for
        // "nothing hereagain". A test that wants a fresh keyword clears the bar first. A failed
        // ASSERT here leaves this helper, while the calling test goes on.
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form.GetSearchBar(), String(keyword)), E_SUCCESS);
        ASSERT_EQ(driver.PressKeypadAction(*form.GetSearchBar()), E_SUCCESS);
    }
    static bool Settled() {
        // A popup that has not gone up yet looks the same as one already gone, so call this after
        // the step that raises it. After 20 seconds the wait gives up and the result is false.
        return qeltest::RunLoopUntil([] { return SimplePopup::ms_pGlobalSimplePopup == nullptr; },
                                     std::chrono::milliseconds(20000));
    }
    static bool FooterEnabled(int index) {
        Qel::Ui::Controls::Footer* f = Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()->GetFooter();
        // A missing footer or an index past its last item reads as disabled, so a false result
        // does not prove that the item exists.
        return f && index < f->GetItemCount() && f->IsItemEnabled(index);
    }
};

}  // namespace

// Follows one keyword through albums, tracks, artists, an album page and back. The release and
// track searches must each stay at one hit, however often their category is shown again.
TEST_F(SearchFormTest, ResultsAreSplitIntoTopAndSimilarAndCachedPerKeyword) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SearchForm& form = Open(forms);
        EXPECT_EQ(form.GetSearchBar()->GetMode(), Qel::Ui::Controls::SEARCH_BAR_MODE_INPUT);   // ready to type
        EXPECT_FALSE(FooterEnabled(0));
        Search(form, "found ONE");
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits("/1.2/release/search"), 1);
        // The two lists share one numbering: result 0 goes to the top list and 1 to the similar
        // one, so a result appears in one section.
        EXPECT_EQ(form.GetTopResults(), std::vector<int>({0}));   // "Found One", in any letter case
        EXPECT_EQ(form.GetSimilarResults(), std::vector<int>({1}));
        EXPECT_EQ(form.GetResultList()->GetGroupCount(), 2);
        EXPECT_TRUE(FooterEnabled(0));
        EXPECT_TRUE(FooterEnabled(1));
        EXPECT_NE(Emulator().Requests().find("found"), std::string::npos);
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-search.png"), E_SUCCESS);   // an artifact

        // Tracks: a search of their own; back to albums: the stored results, no request.
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_TRACKS")), E_SUCCESS);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits("/1.2/track/search"), 1);
        EXPECT_EQ(form.GetCategory(), SearchForm::TRACKS);
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_ALBUMS")), E_SUCCESS);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits("/1.2/release/search"), 1);
        EXPECT_EQ(form.GetTopResults().size() + form.GetSimilarResults().size(), 2u);

        // Artists offer no footer items.
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_ARTISTS")), E_SUCCESS);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(forms.m_pFrame->GetCurrentForm()->GetFooter()->GetItemCount(), 0);

        // A track opens its album's page with the track as the current one.
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_TRACKS")), E_SUCCESS);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits("/1.2/track/search"), 1);
        // With both sections this is group 1, with the similar one alone group 0; counting from
        // the end works for either.
        const int similar = form.GetResultList()->GetGroupCount() - 1;   // the last section
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetResultList(), similar, 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(DataManager::ms_this->GetCurrentAlbumID().ToUtf8(), "7001");
        EXPECT_FALSE(DataManager::ms_this->GetCurrentTrackID().IsEmpty());
        // Back: the stored results again, without a request.
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits("/1.2/track/search"), 1);
        // From here the form is fetched through Shown() instead of the reference from Open, so the
        // checks apply to whichever form object is current after going back.
        EXPECT_EQ(Shown()->GetCategory(), SearchForm::TRACKS);
        EXPECT_EQ(Shown()->GetSearchBar()->GetText().ToUtf8(), "found ONE");
        EXPECT_FALSE(Shown()->GetTopResults().empty() && Shown()->GetSimilarResults().empty());
    });
}

// Three searches that give no rows: no keyword, which sends nothing; an empty reply, which shows
// the panel; and a bad reply, which shows the panel and a message box.
TEST_F(SearchFormTest, NoKeywordNoMatchAndFailure) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SearchForm& form = Open(forms);
        BoxAnswerer boxes;
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.PressKeypadAction(*form.GetSearchBar()), E_SUCCESS);   // nothing typed
        // Waiting for the size first also makes the index 0 below valid.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes.texts.size() == 1; }));
        EXPECT_EQ(boxes.texts[0], "Enter a keyword.");
        EXPECT_EQ(Hits("/1.2/release/search"), 0);

        // The behaviour must be set before the search, since it shapes the reply to the coming
        // request.
        Emulator().Behave(R"({"path": "/1.2/release/search", "mode": "fixture", "name": "status_ok_empty.xml"})");
        Search(form, "nothing here");
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(form.GetNoMatchPanel()->GetShowState());
        EXPECT_FALSE(form.GetResultList()->GetShowState());
        EXPECT_EQ(form.GetNoMatchPanel()->GetSearchText().ToUtf8(), "nothing here");
        EXPECT_GT(form.GetNoMatchPanel()->GetBounds().height, 52 + 40 * 5);
        EXPECT_FALSE(FooterEnabled(0));

        // A redirect without a location: a bad reply, told as the network error.
        Emulator().Behave(R"({"path": "/1.2/release/search", "mode": "redirect", "no_location": true})");
        Search(form, "again");
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(form.GetNoMatchPanel()->GetShowState());
        // The bar was not cleared, so the panel names the joined text that was really searched
        // for.
        EXPECT_EQ(form.GetNoMatchPanel()->GetSearchText().ToUtf8(), "nothing hereagain");
        // The box for the empty keyword was the first, so the count reaches 2 with the one for
        // this reply.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return boxes.texts.size() == 2; }));   // the network error
    });
}

// The start arguments replace Open and typing: "search" leads to the form, "once" becomes the
// keyword, and the tracks category is chosen.
TEST_F(SearchFormTest, LaunchedToSearchCreatesTheBasketFirst) {
    Launch({"search", "once"}, [&](Sonara&, FormManager&) {
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
        // The request is waited for before Settled, because without a popup yet Settled would be
        // true before the search had begun.
        ASSERT_TRUE(WaitHits("/1.2/track/search", 1));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits("/1.2/basket/create"), 1);
        EXPECT_FALSE(DataManager::ms_this->GetBasketID().IsEmpty());
        EXPECT_EQ(Shown()->GetCategory(), SearchForm::TRACKS);
        EXPECT_EQ(Shown()->GetSearchBar()->GetText().ToUtf8(), "once");
        EXPECT_FALSE(Shown()->GetTopResults().empty() && Shown()->GetSimilarResults().empty());
    });
}

// Picked tracks go to the basket; adds answered 500 (nothing known of what
// was done) first say the basket may have changed, never a failure, and
// it is read again.
TEST_F(SearchFormTest, PickedTracksGoToTheBasket) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SearchForm& form = Open(forms);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_TRACKS")), E_SUCCESS);
        Search(form, "twice");
        ASSERT_TRUE(Settled());
        // Hits counts on across both rounds, so the expected total does too: with 2 rows picked, 2
        // after the first round and 4 after the second.
        int sent = 0;
        // The failing round has to come first: it expects track 9202 to be absent, and the round
        // answered 200 puts it into the basket.
        for (int status : {500, 200}) {
            SCOPED_TRACE(status);
            if (status == 500) Emulator().Behave(R"({"path": "/1.2/basket/additem", "mode": "status", "code": 500})");
            else Emulator().Behave(R"({"path": "/1.2/basket/additem"})");
            ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);   // to the basket
            ASSERT_TRUE(WaitForm(FORM_SEARCH_TRACK_TO_BASKET));
            auto* pick = dynamic_cast<SearchTrackToBasketForm*>(forms.m_pFrame->GetCurrentForm());
            ASSERT_NE(pick, nullptr);
            EXPECT_EQ(pick->GetList()->GetItemCountAt(1), 1);   // "Twice" is a top result
            // Group 0 holds the select-all row; the tracks start at group 1.
            ASSERT_EQ(driver.ChooseGroupedListItem(*pick->GetList(), 0, 0), E_SUCCESS);   // select all
            // Counted before the footer tap, because the tap leaves this form.
            int rows = pick->CountChecked();
            EXPECT_GE(rows, 2);
            // Set up before the tap so that a box raised by the adds is caught, and new in each
            // round so that the second starts with no texts.
            BoxAnswerer boxes;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForm(FORM_SEARCH));
            EXPECT_EQ(Hits("/1.2/basket/additem"), sent += rows);
            if (status == 500) {
                EXPECT_EQ(boxes.texts, std::vector<std::string>{"The answer was lost: your basket may have changed. It "
                                                                "is shown as the store holds it."});
                // The basket stays in doubt until it has been read again; before that, the check
                // for track 9202 would say nothing about what the store holds.
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return !DataManager::ms_this->GetBasketInDoubt(); }));
                EXPECT_FALSE(DataManager::ms_this->IsTrackInBasket(String(u"9202")));
            } else {
                EXPECT_TRUE(boxes.texts.empty());
                EXPECT_TRUE(DataManager::ms_this->IsTrackInBasket(String(u"9202")));
            }
        }
    });
}

// Picks two albums, cancels the choice of play list once, then goes through with it. The track
// requests show when the work starts: none after the cancel, one per album after the choice.
TEST_F(SearchFormTest, PickedAlbumsFillTheChosenPlayList) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Mix")));
        SearchForm& form = Open(forms);
        Search(form, "found");
        ASSERT_TRUE(Settled());
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // to a play list
        ASSERT_TRUE(WaitForm(FORM_SEARCH_ALBUM_TO_MY_ALBUM));
        auto* pick = dynamic_cast<SearchAlbumToMyAlbumForm*>(forms.m_pFrame->GetCurrentForm());
        // Group 1 is the top section, empty here, so both albums are rows of group 2.
        ASSERT_EQ(pick->GetList()->GetItemCountAt(1), 0);   // no album is called "found"
        ASSERT_EQ(driver.ChooseGroupedListItem(*pick->GetList(), 2, 0), E_SUCCESS);
        ASSERT_EQ(driver.ChooseGroupedListItem(*pick->GetList(), 2, 1), E_SUCCESS);
        EXPECT_EQ(pick->GetCountText().ToUtf8(), "2 albums selected");
        // Select all was not tapped: its mark follows from both rows being checked one by one.
        EXPECT_TRUE(pick->GetList()->IsItemChecked(0, 0));
        // Cancel on the choice: the marks come back, nothing is added.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SELECT_MY_ALBUM));
        // On the play list choice footer item 0 is Cancel, while on the picking form the same
        // index goes forward.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SEARCH_ALBUM_TO_MY_ALBUM));
        // Fetched again, since the form shown after the cancel need not be the object picked from
        // before.
        pick = dynamic_cast<SearchAlbumToMyAlbumForm*>(forms.m_pFrame->GetCurrentForm());
        EXPECT_EQ(pick->CountChecked(), 2);
        EXPECT_TRUE(pick->GetList()->IsItemChecked(0, 0));
        EXPECT_EQ(Hits("/1.2/release/tracks"), 0);
        // Now the play list: the albums' tracks are fetched one after the other.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SELECT_MY_ALBUM));
        // Row 1 is Mix although it is play list 0 in the player: rows here are one higher than the
        // player's index.
        ASSERT_EQ(driver.ChooseListItem(*dynamic_cast<SelectMyAlbumForm*>(forms.m_pFrame->GetCurrentForm())->GetList(), 1),
                  E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
        EXPECT_EQ(Hits("/1.2/release/tracks"), 2);
        ASSERT_EQ(p.GetMyAlbum(0)->GetCount(), 4);   // both tracks of both albums
        // The track id is looked for in the file as well, so the added tracks are known to be
        // saved and not merely held in memory.
        EXPECT_NE(ReadFile("Home/playlist.xml").find("73022"), std::string::npos);
        auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        EXPECT_EQ(back->GetNotifyPanel()->GetText().ToUtf8(), "Added to Mix");
    });
}

// Only similar results: no "Top results" header over nothing; the rows'
// kind icons stand out from the white rows (read from the PNG, which the
// text report does not cover).
TEST_F(SearchFormTest, AnEmptySectionHasNoHeaderAndTheRowsIconsShow) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        SearchForm& form = Open(forms);
        Search(form, "found");   // no title is "found" itself
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(form.GetTopResults().empty());
        // Must stop the test on failure, since the loop over rows 0 and 1 below relies on two
        // results.
        ASSERT_EQ(form.GetSimilarResults().size(), 2u);
        ASSERT_EQ(form.GetResultList()->GetGroupCount(), 1);
        EXPECT_EQ(form.GetResultList()->GetItemCountAt(0), 2);
        Qel::Ui::UiDriver driver;
        driver.Settle();
        bool top = false, similar = false;
        for (const Qel::Ui::TextFinding& f : driver.TextReport()) {
            top = top || f.text == String(u"Top results");
            similar = similar || f.text == String(u"Similar results");
        }
        EXPECT_FALSE(top) << driver.TextReportLines();
        EXPECT_TRUE(similar) << driver.TextReportLines();
        qeltest::ExpectScreenReadable(driver, "the search with similar results only");
        // The picture is taken here and the row bounds come from the live list afterwards, so
        // nothing may scroll the list in between.
        sonaratest::ScreenPixels screen(HostPath("Home/search.png"), u"/Home/search.png");
        ASSERT_TRUE(screen.IsRead());
        for (int row = 0; row < 2; ++row) {
            Qel::Graphics::Rectangle r = sonaratest::ScreenPixels::RowBounds(*form.GetResultList(), 0, row);
            // A row that does not show gives an empty rectangle at 0,0, and the offsets below
            // would then measure some other part of the screen.
            ASSERT_GT(r.height, 0) << row;
            // The square has 52 * 52 = 2704 pixels; more than 100 must reach a contrast of 3.0
            // against its commonest colour. A blank square gives 0.
            EXPECT_GT(screen.StandingOut(Qel::Graphics::Rectangle(r.x + 416, r.y + 24, 52, 52), 3.0), 100) << row;
        }
        // Back to both sections: the top one first again.
        form.GetSearchBar()->SetText(String());
        Search(form, "found one");
        ASSERT_TRUE(Settled());
        EXPECT_EQ(form.GetResultList()->GetGroupCount(), 2);
    });
}
