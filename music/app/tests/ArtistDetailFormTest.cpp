/*
 * Runs the artist page inside a launched app with an emulated store behind it, and checks where
 * its rows and footer lead, how albums page in, and what a failing album request does. Test bodies
 * run inside Launch, open the page through Open, then alternate between acting on the form and
 * pumping the run loop until a condition holds. DataManager carries the artist, the held albums
 * and their total between test and screens. Request counts per path tell a list that was kept from
 * one that was fetched again.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/Common/ArtistDetailForm.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using Qel::Ui::Controls::SCROLL_END_EVENT_END_BOTTOM;
using sonaratest::BoxAnswerer;

namespace {

ArtistDetailForm* Shown() { return dynamic_cast<ArtistDetailForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

const char kAlbums[] = "/1.2/artist/releases";

// Artist 501's page opened over the featured tab.
class ArtistDetailFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // The artist's ID and name must be in DataManager before the form switch, as the page takes
    // its title and its requests from the current artist. The ASSERT macros return without a
    // value, so this method has to stay void.
    void Open(FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        Data().SetCurrentArtistID(String("501"));
        Data().SetCurrentArtistName(String("Harbour Band"));
        forms.SetCurrentForm(FORM_ARTIST_DETAIL, true, false);
        ASSERT_TRUE(WaitForm(FORM_ARTIST_DETAIL));
    }
    // Waits until albums are held, no popup is up and no further page is pending, then lets the
    // screen settle. An artist without albums would run into the 20-second limit and give false.
    static bool Loaded() {
        bool done = qeltest::RunLoopUntil([] {
            return Shown() && Data().GetArtistAlbumCount() > 0 && !SimplePopup::ms_pGlobalSimplePopup &&
                   !Shown()->IsLoadingMore();
        }, std::chrono::milliseconds(20000));
        Qel::Ui::UiDriver().Settle();
        return done;
    }
};

}  // namespace

TEST_F(ArtistDetailFormTest, TheTopTracksRowAndTheAlbumsLeadToTheirScreens) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ArtistDetailForm& form = *Shown();
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Harbour Band");
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(Hits(kAlbums), 1);
        EXPECT_EQ(Hits("/1.2/artist/toptracks"), 1);   // for the top-tracks screen
        EXPECT_EQ(form.GetList()->GetItemCountAt(0), 1);
        EXPECT_EQ(form.GetList()->GetItemCountAt(1), 1);
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(1) && form.GetFooter()->IsItemEnabled(2));
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-artist.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 0, 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(31));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_ARTIST_DETAIL));
        EXPECT_EQ(Shown()->GetList()->GetItemCountAt(1), 1);   // held: shown at once, nothing asked again
        EXPECT_EQ(Hits(kAlbums), 1);
        ASSERT_EQ(driver.ChooseGroupedListItem(*Shown()->GetList(), 1, 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(Data().GetCurrentAlbumID(), String("7601"));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_ARTIST_DETAIL));
        struct Step { int action; FormType to; } steps[] = {
            {ArtistDetailForm::kSearchAction, FORM_SEARCH}, {ArtistDetailForm::kPlaylistAction, 29},
            {ArtistDetailForm::kToBasketAction, 30}, {ArtistDetailForm::kBasketAction, FORM_BASKET}};
        for (const Step& s : steps) {
            // The action is raised on the form directly, so this checks which screen each action
            // leads to and not the footer's tap handling.
            Shown()->OnActionPerformed(*Shown()->GetFooter(), s.action);
            // A wrong target is reported and the loop goes on; failing to get back to the artist
            // page ends it, since the next step starts from there.
            EXPECT_TRUE(WaitForm(s.to)) << s.action;
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_ARTIST_DETAIL)) << s.action;
        }
    });
}

// The bottom asks for the next page once, behind a loading row; with the
// reported total held nothing more is asked for.
TEST_F(ArtistDetailFormTest, AlbumsPageAtTheListsEnd) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_TRUE(Loaded());
        ArtistDetailForm& form = *Shown();
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);
        // No run loop turns between the two calls, so the first page request is still pending
        // here. Page 2 instead of 3, and two hits in all, show that the second call was ignored.
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);
        EXPECT_TRUE(form.IsLoadingMore());
        EXPECT_EQ(form.GetPage(), 2);
        EXPECT_EQ(form.GetList()->GetItemCountAt(1), 2);   // the album and the loading row
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, 1), E_SUCCESS);   // the loading row: nothing
        EXPECT_EQ(ShownForm(), FORM_ARTIST_DETAIL);
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(Hits(kAlbums), 2);
        EXPECT_EQ(form.GetList()->GetItemCountAt(1), Data().GetArtistAlbumCount());
        Data().SetArtistAlbumTotal(Data().GetArtistAlbumCount());
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);
        EXPECT_FALSE(form.IsLoadingMore());
        EXPECT_EQ(Hits(kAlbums), 2);
    });
}

TEST_F(ArtistDetailFormTest, AnAlbumPageThatCannotComeGoesBackWithTheBox) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Emulator().Behave(R"({"path": "/1.2/artist/releases", "mode": "status", "code": 500})");
        BoxAnswerer boxes;
        Open(forms);
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        // A second step back would come a little later, so the loop runs on for a moment before
        // the form is checked again.
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(ShownForm(), FORM_FEATURED);   // one step back only
        EXPECT_EQ(Hits(kAlbums), 1);
    });
}
