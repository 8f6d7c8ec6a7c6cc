#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Control/SimplePopup.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class AllTracksFormTest : public AppTest {
protected:
    void Tracks(const std::vector<std::string>& titles) { m_paths = WriteTracks(titles); }
    void FillPlaylist() {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        for (const std::string& path : m_paths) ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(path.c_str()), -1), 0);
    }
    static AllTracksForm* Shown() {
        return dynamic_cast<AllTracksForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
    }
    std::vector<std::string> m_paths;
};

}  // namespace

TEST_F(AllTracksFormTest, WithoutTracksOnlyTheEmptyPictureAndBack) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        AllTracksForm* form = Shown();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->GetListView(), nullptr);
        EXPECT_EQ(form->GetFooter()->GetItemCount(), 0);
        EXPECT_TRUE(form->TotalLine().IsEmpty());
        Qel::Ui::UiDriver().SavePng(Root() + "/all-tracks-empty.png");
    });
}

TEST_F(AllTracksFormTest, GroupsIndexTotalAndATapPlays) {
    AcceptDisclaimer();
    Tracks({"beta", "Alpha", "apple", "7 Seas", "Zulu"});
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillPlaylist();
        MusicPlayer& p = *MusicPlayer::ms_this;
        // two catalogue-like prices: the total follows the last currency given
        MP3Info* a = p.GetMyAlbumMP3Info(0, 0);
        MP3Info* b = p.GetMyAlbumMP3Info(0, 1);
        a->m_fPrice = 0.79f;
        a->m_strPriceUnit = String(u"\u20ac");
        a->m_strFormattedPrice = String(u"0.79\u20ac");
        b->m_fPrice = 0.99f;
        b->m_strFormattedPrice = String(u"0.99\u20ac");
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        AllTracksForm* form = Shown();
        ASSERT_TRUE(form && form->GetListView());
        // digits before letters, "Alpha" and "apple" in one group A
        ASSERT_EQ(form->GetGroupCount(), 4);
        EXPECT_EQ(p.GetAllTrackMap()->GetGroupName(0), String("7"));
        EXPECT_EQ(p.GetAllTrackMap()->GetGroupName(1), String("A"));
        EXPECT_EQ(form->GetItemCount(1), 2);
        EXPECT_EQ(form->GetFooter()->GetItemCount(), 1);
        String total = form->TotalLine();
        EXPECT_TRUE(total.EndsWith(String(u"1.78\u20ac"))) << total.ToUtf8();
        a->m_strPriceUnit = String(u"$");   // beta comes after Alpha: its currency wins
        EXPECT_TRUE(form->TotalLine().EndsWith(String(u": $1.78"))) << form->TotalLine().ToUtf8();
        Qel::Ui::UiDriver driver;
        driver.Settle();
        driver.SavePng(Root() + "/all-tracks.png");
        // the fast-scroll index: one letter per group
        String index(u"Z");
        form->OnFastScrollIndexSelected(*form->GetListView(), index);
        // a full basket only shows the maximum message
        for (int i = 0; i < 400; ++i) {
            auto* item = new BasketItem();
            item->m_strID = String(std::to_string(i).c_str());
            DataManager::ms_this->AddBasketItem(item);
        }
        Qel::Ui::UiDriver::ScriptMessageBoxAnswer(1);
        ASSERT_EQ(driver.ChooseGroupedListItem(*form->GetListView(), 1, 0, TrackRow::kBasketElement), E_SUCCESS);
        EXPECT_EQ(ShownForm(), FORM_ALL_TRACKS);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        // a tap on the row plays the whole list from there and opens the player
        ASSERT_EQ(driver.ChooseGroupedListItem(*form->GetListView(), 1, 1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(p.m_ePlaylistType, E_PLAYLIST_ALL_TRACKS);
        // back: the row of the playing track shows its bar
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        driver.Settle();
        form = Shown();
        ASSERT_TRUE(form);
        MP3Info* now = p.GetNowMP3Info();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->m_strTitle, p.GetMyAlbumMP3Info(p.GetAllTrackMap()->GetAt(1, 1)->m_nMyAlbumIndex,
                                                       p.GetAllTrackMap()->GetAt(1, 1)->m_nTrackIndex)->m_strTitle);
        AllTracksRenderer* row = form->FindRenderer(1, 1);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->GetPlay());
        EXPECT_TRUE(form->IsPlayTimerRunning());
        // the play timer moves the row's bar; the end of the clip fills it
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return row->GetDuration() > 0; }));
        form->OnPlayerEndOfClip(E_PLAYER_TYPE_BASIC, now);
        EXPECT_EQ(row->GetPosition(), row->GetDuration());
        p.Stop();
        EXPECT_EQ(row->GetPosition(), 0);
        EXPECT_FALSE(form->GetHeader()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_LEFT));
    });
}
