/*
 * Checks the genre albums screen against the emulated catalogue: its strip of popular albums, its
 * list of new ones, the paging, the screens it leads to and what it does when the requests fail.
 * Open brings the screen up over the featured tab, and Loaded runs the event loop until both
 * sections are filled. The number of requests the emulator has seen for a path, given by Hits,
 * then shows whether albums were fetched or taken from what DataManager holds.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/Genres/GenreAlbumsForm.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "util/StringTable.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using sonaratest::BoxAnswerer;

namespace {

// Gives null while another kind of screen is shown, because the cast fails then. The form is
// looked up anew at each call, so ask again after a change of screen.
GenreAlbumsForm* Shown() { return dynamic_cast<GenreAlbumsForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

// The strip is filled from the first path and the list from the second. The same constants count
// the requests, so they must match the paths given to the emulator in the failing test.
const char kTop[] = "/1.2/release/bytag/top";
const char kNew[] = "/1.2/release/bytag/new";

// The genre albums of rock opened over the featured tab.
class GenreAlbumsFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // The genre is chosen before the change of screen, as the form shows the albums and the title
    // of the genre selected in DataManager. The change is pushed, so going back from here leads to
    // the featured tab.
    void Open(FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        Data().SetSelectedGenre(GENRE_ROCK);
        forms.SetCurrentForm(FORM_GENRE_ALBUMS, true, false);
        ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS));
    }
    // Shown() is tested first so that the later call on the form can't meet a null. Filled lists
    // alone aren't enough: the busy popup must be gone and the loading state over as well. A
    // section that stays empty makes this return false after 30 seconds.
    static bool Loaded() {
        return qeltest::RunLoopUntil([] {
            return Shown() && Data().GetGenreTopAlbumCount() > 0 && Data().GetGenreNewAlbumCount() > 0 &&
                   !SimplePopup::ms_pGlobalSimplePopup && !Shown()->IsLoading();
        }, std::chrono::milliseconds(30000));
    }
};

}  // namespace

TEST_F(GenreAlbumsFormTest, BothSectionsShowTheGenresAlbumsAndOpenTheirPages) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        // Used only up to the first change of screen; after each return the test asks Shown()
        // again.
        GenreAlbumsForm& form = *Shown();
        EXPECT_EQ(form.GetHeader()->GetTitleText(), StringTable::ms_this->GetGenreString(GENRE_ROCK));
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(Hits(kTop), 1);
        EXPECT_EQ(Hits(kNew), 1);
        EXPECT_EQ(form.GetStrip()->GetItemCount(), 2);
        EXPECT_EQ(form.GetStrip()->GetItemText(1), String("Artist 7402"));
        EXPECT_EQ(form.GetList()->GetItemCount(), 1);
        EXPECT_NE(form.GetList()->GetRowText(0).ToUtf8().find("New G1"), std::string::npos);
        // These two footer items need albums: the failing test finds both disabled while nothing
        // is loaded.
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(1) && form.GetFooter()->IsItemEnabled(2));
        Qel::Ui::UiDriver driver;
        driver.Settle();
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-genre-albums-form.png"), E_SUCCESS);   // an artifact

        ASSERT_TRUE(form.GetStrip()->TapItem(1));   // a most popular album
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(Data().GetCurrentAlbumID(), String("7402"));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS));
        EXPECT_EQ(Shown()->GetList()->GetItemCount(), 1);   // held: shown at once, nothing asked again
        // Still one request for each path, 1 + 1 = 2, after leaving the screen and coming back.
        EXPECT_EQ(Hits(kTop) + Hits(kNew), 2);
        ASSERT_EQ(driver.ChooseListItem(*Shown()->GetList(), 0), E_SUCCESS);   // a new album
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(Data().GetCurrentAlbumID(), String("7501"));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS));

        struct Step { int action; FormType to; } steps[] = {
            {GenreAlbumsForm::kSearchAction, FORM_SEARCH}, {GenreAlbumsForm::kPlaylistAction, 23},
            {GenreAlbumsForm::kToBasketAction, 24}, {GenreAlbumsForm::kBasketAction, FORM_BASKET}};
        for (const Step& s : steps) {
            // Hands the action straight to the handler, so the step doesn't depend on where the
            // action sits in the footer.
            Shown()->OnActionPerformed(*Shown()->GetFooter(), s.action);
            EXPECT_TRUE(WaitForm(s.to)) << s.action;
            forms.HistoryBack();
            // A wrong target is only noted above and the loop goes on, but a failed return ends
            // the test, because the next step starts from this screen.
            ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS)) << s.action;
        }
    });
}

// Reaching the list's end asks for the next page once, behind a loading row;
// once the reported total is held, nothing more is asked for.
TEST_F(GenreAlbumsFormTest, NewAlbumsPageAtTheListsEnd) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_TRUE(Loaded());
        GenreAlbumsForm& form = *Shown();
        // Neither the right end of the strip nor the top end of the list may start a load; only
        // the bottom of the list does.
        form.OnScrollEndReached(*form.GetStrip(), SCROLL_END_EVENT_END_RIGHT);   // the strip is one page
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_TOP);
        EXPECT_FALSE(form.IsLoading());
        // The two calls follow each other without running the loop, so the first request is still
        // open when the second arrives. The second must be ignored: the page stands at 2, not 3,
        // and the requests for new albums end at 2.
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);
        EXPECT_TRUE(form.IsLoading());
        EXPECT_EQ(form.GetNewPage(), 2);
        // The count can't tell a loading row from a second album, so the text of row 1 is read as
        // well, here and again after the answer.
        EXPECT_EQ(form.GetList()->GetItemCount(), 2);   // the album and the loading row
        EXPECT_NE(form.GetList()->GetRowText(1).ToUtf8().find("Loading"), std::string::npos);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form.IsLoading(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(Hits(kNew), 2);
        EXPECT_EQ(Hits(kTop), 1);
        EXPECT_EQ(Data().GetGenreNewAlbumCount(), 2);
        Qel::Ui::UiDriver().Settle();   // the new row is made when drawn
        EXPECT_NE(form.GetList()->GetRowText(1).ToUtf8().find("New G2"), std::string::npos);
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);   // all 2 held
        EXPECT_FALSE(form.IsLoading());
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        // A row that came with the second page opens its own album, so the rows and the held
        // albums still match after paging.
        EXPECT_EQ(Data().GetCurrentAlbumID(), String("7502"));
    });
}

TEST_F(GenreAlbumsFormTest, BothListsFailingShowOneBoxAndGoBackOnce) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        // Both failures are arranged before the screen opens, because opening it is what sends the
        // requests.
        Emulator().Behave(R"({"path": "/1.2/release/bytag/top", "mode": "status", "code": 500})");
        Emulator().Behave(R"({"path": "/1.2/release/bytag/new", "mode": "status", "code": 500})");
        // Created before the failures can arrive, so that it is there to answer the box and note
        // its text.
        BoxAnswerer answerer;
        Open(forms);
        EXPECT_FALSE(Shown()->GetFooter()->IsItemEnabled(1) || Shown()->GetFooter()->IsItemEnabled(2));
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        // The first failure may already have closed the screen, so both requests are waited for.
        // The 300 ms after that give a second box or a second step back the time to appear.
        ASSERT_TRUE(WaitHits(kTop, 1) && WaitHits(kNew, 1));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(ShownForm(), FORM_FEATURED);   // one step back only
        EXPECT_EQ(answerer.texts.size(), 1u);
        EXPECT_EQ(forms.GetHistoryCount(), 0);
    });
}
