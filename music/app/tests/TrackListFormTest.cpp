/*
 * Opens the play list and recently played screens in the launched application and checks how the
 * list, footer, total line and menu depend on the tracks present. Tracks() writes the files and
 * keeps their paths, and ShowPlayList() later turns these into play list 0 and opens it, so
 * Tracks() has to come first. The tests accept the disclaimer before they launch.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/MyMusic/MyAlbumForm.h"
#include "Form/MyMusic/RecentlyPlayedTracksForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class TrackListFormTest : public AppTest {
protected:
    // Without this call m_paths stays empty and ShowPlayList makes an empty play list.
    void Tracks(const std::vector<std::string>& titles) { m_paths = WriteTracks(titles); }
    template <class F>
    static F* Shown() {
        // Null when the current form is of another type, so callers check the result before they
        // use it.
        return dynamic_cast<F*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
    }
    // The play list "Mine" of the tracks written (none: empty), shown.
    void ShowPlayList(FormManager& forms, MyAlbumForm*& form) {
        // ASSERT needs a function returning void, so the form is handed back through the
        // parameter. A failure leaves only this function, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE; the form then stays null.
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("Mine")));
        for (const std::string& path : m_paths) ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(path.c_str()), -1), 0);
        // Index 0 is the play list just created, the same one the tracks were added to. It is
        // selected before the form opens.
        p.m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        form = Shown<MyAlbumForm>();
    }
    std::vector<std::string> m_paths;
};

}  // namespace

TEST_F(TrackListFormTest, AnEmptyPlayListOffersAddAndEditOnly) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        MyAlbumForm* form = nullptr;
        ASSERT_NO_FATAL_FAILURE(ShowPlayList(forms, form));
        ASSERT_TRUE(form);
        // An empty play list has no list control at all, not one with zero rows.
        EXPECT_EQ(form->GetListView(), nullptr);
        EXPECT_EQ(form->GetMoreMenu(), nullptr);
        EXPECT_EQ(form->GetHeader()->GetTitleText(), String("Mine"));
        // With tracks there are three items; the third, index 2, opens the more menu and is absent
        // here.
        EXPECT_EQ(form->GetFooter()->GetItemCount(), 2);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);   // edit the play list
        EXPECT_TRUE(WaitForm(43));
    });
}

TEST_F(TrackListFormTest, PlayListRowsPlayAndTheMoreMenuLeadsToRemoval) {
    AcceptDisclaimer();
    Tracks({"One", "Two"});
    Launch({}, [&](Sonara&, FormManager& forms) {
        MyAlbumForm* form = nullptr;
        ASSERT_NO_FATAL_FAILURE(ShowPlayList(forms, form));
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(form && form->GetListView());
        EXPECT_EQ(form->GetItemCount(), 2);
        EXPECT_EQ(form->GetFooter()->GetItemCount(), 3);
        EXPECT_FALSE(form->TotalLine().IsEmpty());
        Qel::Ui::UiDriver driver;
        driver.Settle();
        driver.SavePng(Root() + "/play-list.png");
        ASSERT_EQ(driver.TapFooterItem(2), E_SUCCESS);   // more
        ASSERT_TRUE(form->GetMoreMenu());
        EXPECT_TRUE(form->GetMoreMenu()->GetShowState());
        // The action goes straight to the form instead of through a tap on the menu, so the test
        // does not depend on where the item is drawn.
        form->OnActionPerformed(*form->GetMoreMenu(), MyAlbumForm::kMenuRemoveAction);
        ASSERT_TRUE(WaitForm(49));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        // Going back may have built a new form, so the pointer from before the removal screen is
        // not used again.
        form = Shown<MyAlbumForm>();
        // Rows count from 0, so this is the second track, "Two", and not the first one, which
        // would also play if the index were ignored.
        ASSERT_EQ(driver.ChooseListItem(*form->GetListView(), 1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(p.GetNowMP3Info()->m_strTitle, String("Two"));

        // the recently played list now starts with the file; its row plays and has no basket button
        forms.SetCurrentForm(FORM_RECENTLY_PLAYED, true, false);
        ASSERT_TRUE(WaitForm(FORM_RECENTLY_PLAYED));
        driver.Settle();
        auto* recent = Shown<RecentlyPlayedTracksForm>();
        ASSERT_TRUE(recent && recent->GetListView());
        ASSERT_GE(recent->GetItemCount(), 1);
        TrackRenderer* row = recent->GetTrackRenderer(0);
        ASSERT_TRUE(row);
        // The player is still playing "Two", and the first row of the recent list marks itself as
        // the one playing.
        EXPECT_TRUE(row->GetPlay());
        EXPECT_TRUE(recent->TotalLine().IsEmpty());
        driver.SavePng(Root() + "/recently-played.png");
        p.Stop();
        // The renderer is asked for again after the stop, and its progress must be back at 0.
        EXPECT_EQ(recent->GetTrackRenderer(0)->GetPosition(), 0);
        EXPECT_FALSE(recent->GetHeader()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_LEFT));
    });
}

TEST_F(TrackListFormTest, AnEmptyRecentListShowsNoList) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        forms.SetCurrentForm(FORM_RECENTLY_PLAYED, true, false);
        ASSERT_TRUE(WaitForm(FORM_RECENTLY_PLAYED));
        auto* recent = Shown<RecentlyPlayedTracksForm>();
        ASSERT_TRUE(recent);
        // As with an empty play list there is no list control, but here the footer is left without
        // items as well.
        EXPECT_EQ(recent->GetListView(), nullptr);
        EXPECT_EQ(recent->GetFooter()->GetItemCount(), 0);
    });
}

// A play list longer than the screen ends above its total line: scrolled to
// its end, its last row reads whole.
TEST_F(TrackListFormTest, APlayListsLastRowEndsAboveItsTotal) {
    AcceptDisclaimer();
    Tracks({"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"});
    Launch({}, [&](Sonara&, FormManager& forms) {
        MyAlbumForm* form = nullptr;
        ASSERT_NO_FATAL_FAILURE(ShowPlayList(forms, form));
        ASSERT_TRUE(form && form->GetListView());
        // Without a total line there would be nothing for the last row to be hidden behind, and
        // the test would prove nothing.
        ASSERT_FALSE(form->TotalLine().IsEmpty());
        // Rows count from 0, so 7 is the last of the eight.
        form->GetListView()->ScrollToItem(7);
        Qel::Ui::UiDriver driver;
        driver.Settle();
        const std::string texts = driver.TextReportLines();
        // The quotes are part of the search, so a title that was cut short does not match.
        EXPECT_NE(texts.find("\"Eight\""), std::string::npos) << texts;
        qeltest::ExpectScreenReadable(driver, "a play list scrolled to its end");
    });
}
