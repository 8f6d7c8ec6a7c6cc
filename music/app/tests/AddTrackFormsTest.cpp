/*
 * Walks the screens that put catalogue tracks into a play list, and the one that chooses a play
 * list for another screen. The fixture opens an album's tracks from play list 0, so a test must
 * create that list first. After the footer tap the tests look at the player's list in memory, the
 * saved playlist.xml, the notice on the screen and the form that is current. The chosen play list
 * travels back as an index kept in the FormManager.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Form/MyMusic/AddTrackForms.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/SelectMyAlbumForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

// Null when the current form is not an F; callers use the result directly, so they wait for the
// matching form first.
template <class F> F* Shown() {
    return dynamic_cast<F*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm());
}

// Gives an empty text both for a form without a notice panel and for a current form that is not a
// BaseForm.
std::string Notice() {
    auto* form = dynamic_cast<BaseForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm());
    return form && form->GetNotifyPanel() ? form->GetNotifyPanel()->GetText().ToUtf8() : "";
}

// Only the id varies. Title and album stay the same, and the album is not the 7501 that the
// fixture opens, so a track found to be held already is recognised without its album matching.
StreamingMp3AddInfo CatalogueTrack(const std::string& id) {
    StreamingMp3AddInfo t;
    t.m_strTitle = String(u"Held");
    t.m_strTrackId = String(id.c_str());
    t.m_strAlbumId = String(u"7001");
    return t;
}

// The album-tracks screen of the genre's first new release, 7501 (tracks
// 75011 and 75012), opened
// from the play-list screen of play list 0, through genres and genre albums.
class AddTracksTest : public sonaratest::CatalogueAppTest {
protected:
    void OpenAlbumTracks(FormManager& forms) {
        // This index is the player's and names the play list that the tracks will join. The
        // FormManager has a field of the same name for handing back a choice.
        MusicPlayer::ms_this->m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        forms.SetCurrentForm(FORM_ADD_TRACK_GENRES, true, false);
        ASSERT_TRUE(WaitForm(FORM_ADD_TRACK_GENRES));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*Shown<AddTrackGenresForm>()->GetList(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ADD_TRACK_GENRE_ALBUMS));
        // The new and the top albums are counted separately, so both are awaited before a row is
        // tapped and the picture is taken.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetGenreNewAlbumCount() > 0 &&
                                                      DataManager::ms_this->GetGenreTopAlbumCount() > 0; },
                                          std::chrono::milliseconds(20000)));
        driver.Settle();
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-genre-albums.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.ChooseListItem(*Shown<AddTrackGenreAlbumsForm>()->GetList(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ADD_TRACK_TO_MY_ALBUM));
        // The form can be current before its tracks have come; until then it has no list to tap.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<AddTrackToMyAlbum>()->GetList() != nullptr; },
                                          std::chrono::milliseconds(20000)));
        driver.Settle();
    }
};

}  // namespace

TEST_F(AddTracksTest, CheckedAlbumTracksJoinTheShownPlayList) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Mix")));
        OpenAlbumTracks(forms);
        AddTrackToMyAlbum& form = *Shown<AddTrackToMyAlbum>();
        EXPECT_EQ(form.GetCountText().ToUtf8(), "No tracks selected (GBP 0.00)");
        Qel::Ui::UiDriver driver;
        // Row 0 selects all and the tracks begin at row 1. Two tracks at 0.79 make the 1.58 below.
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0), E_SUCCESS);   // select all
        EXPECT_EQ(form.GetCountText().ToUtf8(), "2 tracks selected (GBP 1.58)");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        Playlist& mix = *p.GetMyAlbum(0);
        ASSERT_EQ(mix.GetCount(), 2);
        EXPECT_EQ(mix.GetAt(0)->m_strTrackId.ToUtf8(), "75011");
        EXPECT_EQ(mix.GetAt(1)->m_strAlbum.ToUtf8(), "Rel 7501");
        EXPECT_EQ(mix.GetAt(1)->m_strFormattedPrice.ToUtf8(), "£0.79");
        EXPECT_NE(ReadFile("Home/playlist.xml").find("75012"), std::string::npos);   // saved at once
        EXPECT_EQ(Notice(), "Added to Mix");
        // The genre screens were dropped: back leaves the play-list screen.
        forms.HistoryBack();
        // Waits for the play-list screen to go, whichever screen follows; the next check rules out
        // the genre albums.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return ShownForm() != FORM_MY_ALBUM; }));
        EXPECT_NE(ShownForm(), FORM_ADD_TRACK_GENRE_ALBUMS);
    });
}

TEST_F(AddTracksTest, AnAlreadyHeldTrackAloneSavesNothing) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Mix")));
        // Puts the track into the list in memory without writing playlist.xml, which the check of
        // the file further down depends on.
        ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, CatalogueTrack("75011"), -1), 0);
        OpenAlbumTracks(forms);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*Shown<AddTrackToMyAlbum>()->GetList(), 1), E_SUCCESS);   // 75011
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        EXPECT_EQ(p.GetMyAlbum(0)->GetCount(), 1);
        // The list in memory does hold 75011, so any save by the form would have written it to the
        // file.
        EXPECT_EQ(ReadFile("Home/playlist.xml").find("75011"), std::string::npos);   // not saved
        EXPECT_EQ(Notice(), "This track is already in the play list.");
    });
}

TEST_F(AddTracksTest, TheTrackLimitAddsNothing) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Mix")));
        // The ids h0 to h998 all differ, so none is turned away as already held and the list
        // really reaches 999.
        for (int i = 0; i < 999; ++i)
            ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, CatalogueTrack("h" + std::to_string(i)), -1), 0);
        OpenAlbumTracks(forms);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*Shown<AddTrackToMyAlbum>()->GetList(), 0), E_SUCCESS);   // 999 + 2
        BoxAnswerer boxes;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ADD_TRACK_GENRE_ALBUMS));   // one step back
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "You can add at most 1000 tracks.");
        // One of the two tracks would still have fitted, as 999 + 1 is 1000, but the selection is
        // refused as a whole.
        EXPECT_EQ(p.GetMyAlbumMp3Count(), 999);
    });
}

TEST_F(AddTracksTest, ChoosingAPlayListHandsItsIndexBack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_TRUE(p.CreateMyAlbum(String(name)));
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);   // a screen that waits for a choice
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        Qel::Ui::UiDriver driver;
        forms.SetCurrentForm(FORM_SELECT_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_SELECT_MY_ALBUM));
        // Row 0 is the create row, so the play lists start at row 1 and row 3 is C, with index 2.
        ASSERT_EQ(driver.ChooseListItem(*Shown<SelectMyAlbumForm>()->GetList(), 3), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        EXPECT_EQ(forms.m_nSelectedMyAlbumIndex, 2);
        // Cancel leaves the index as it is.
        forms.m_nSelectedMyAlbumIndex = -1;
        forms.SetCurrentForm(FORM_SELECT_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_SELECT_MY_ALBUM));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        // The -1 set before the screen opened is still there, so the waiting screen can tell a
        // cancel from a choice.
        EXPECT_EQ(forms.m_nSelectedMyAlbumIndex, -1);
        // The create row puts the create screen in the choice's place.
        forms.SetCurrentForm(FORM_SELECT_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_SELECT_MY_ALBUM));
        ASSERT_EQ(driver.ChooseListItem(*Shown<SelectMyAlbumForm>()->GetList(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_CREATE_MY_ALBUM));
        // Confirming leads straight to the waiting screen, without passing the choice again.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // the proposed name
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        // A, B and C have the indexes 0 to 2; the new play list comes after them and is handed
        // back as if it had been chosen.
        EXPECT_EQ(forms.m_nSelectedMyAlbumIndex, 3);
        EXPECT_EQ(p.GetMyAlbumCount(), 4);
    });
}
