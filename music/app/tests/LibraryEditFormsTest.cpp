/*
 * Drives the screens that edit play lists and put tracks in the basket, and checks what each step
 * leaves on the screen, in MusicPlayer or DataManager, and in playlist.xml or at the emulated
 * store. The chosen play list is a field of MusicPlayer, so the tests set it before they open a
 * screen that works on it. Message boxes are answered by a BoxAnswerer, which has to exist before
 * the tap that brings the box up and keeps the texts for comparison. Where saving matters, the
 * file is read back or the app launched a second time.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Form/MyMusic/DeleteMyAlbumForms.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/TracksToBasketForms.h"
#include "Form/MyMusic/TrackListForm.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "data/CommerceRecords.h"
#include "qeltest/FullStorage.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

// Null while another kind of screen is shown, which lets the tests wait for a screen by its class.
// A base class works too: with MyAlbumNameForm it finds both the create and the rename screen.
template <class F> F* Shown() {
    return dynamic_cast<F*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm());
}

// Item 0 of the footer is the confirm button on these edit screens, and item 1 is Cancel. A
// missing form or footer counts as not enabled, so this may be called during a change of screen.
bool ConfirmEnabled() {
    auto* form = Qel::Ui::UiDriver().GetFrame()->GetCurrentForm();
    return form && form->GetFooter() && form->GetFooter()->IsItemEnabled(0);
}

// Catalogue tracks "Alpha", "Bravo", ... (track ids T1, T2, ...) in a new play list.
void AddCatalogueTracks(MusicPlayer& p, const char* list, const std::vector<std::string>& titles) {
    ASSERT_TRUE(p.CreateMyAlbum(String(list)));
    // A new play list is added at the end, so its index is the count less one.
    int album = p.GetMyAlbumCount() - 1;
    for (size_t i = 0; i < titles.size(); ++i) {
        StreamingMp3AddInfo t;
        t.m_strTitle = String(titles[i].c_str());
        t.m_strArtist = String(u"The Harbour Band");
        // The id follows the number of tracks already held plus one: the first track put into an
        // empty library is T1, the next T2.
        t.m_strTrackId = String(("T" + std::to_string(p.GetMyAlbumMp3Count() + 1)).c_str());
        t.m_strAlbumId = String(u"R7");
        ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(album, t, -1), 0);
    }
}

// Puts the items straight into DataManager without asking the store, so a test can bring the held
// count close to the limit at once. The emulator knows nothing of them.
void FillBasket(int items) {
    for (int i = 0; i < items; ++i) {
        auto* item = new BasketItem();
        item->m_strID = String(("held-" + std::to_string(i)).c_str());
        DataManager::ms_this->AddBasketItem(item);
    }
}

// The basket tests need the emulated catalogue to answer them. The play list tests use the plain
// app fixture and call AcceptDisclaimer themselves before they launch.
class PickToBasketTest : public sonaratest::CatalogueAppTest {};
class PlaylistEditTest : public sonaratest::AppTest {
protected:
    // One play list, "Road", selected and shown.
    static void ShowRoad(FormManager& forms) {
        ASSERT_TRUE(MusicPlayer::ms_this->CreateMyAlbum(String(u"Road")));
        // Index 0 is right only because the tests call this while there are no other play lists. A
        // failed ASSERT returns from this helper alone, so the callers test HasFatalFailure()
        // before they go on.
        MusicPlayer::ms_this->m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
    }
};

}  // namespace

TEST_F(PickToBasketTest, AllTracksChecksCountAndAddAfterCreatingABasket) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        AddCatalogueTracks(p, "L", {"Alpha", "Bravo", "Charlie"});
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        forms.SetCurrentForm(FORM_ALL_TRACKS_TO_BASKET, true, false);
        // The screen is waited for by its class, since the next line dereferences the result.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<AllTracksToBasketForm>() != nullptr; }));
        AllTracksToBasketForm& form = *Shown<AllTracksToBasketForm>();
        Qel::Ui::Controls::GroupedListView& list = *form.GetList();
        Qel::Ui::UiDriver driver;
        struct Step {
            int group, item;
            const char* count;
            bool selectAll;
        };
        // Group 0 holds the select-all row, and the three tracks, with different first letters,
        // sit in groups 1 to 3, so 2, 0 is Bravo. The first step, with -1, taps nothing and reads
        // the opening state. The steps build on each other: the count runs none, 1, 2, 3, 2, 3,
        // none, 3, and the test ends with all the tracks checked for the adds below.
        const Step steps[] = {
            {-1, -1, "No tracks selected", false}, {1, 0, "1 track selected", false},
            {2, 0, "2 tracks selected", false},    {3, 0, "3 tracks selected", true},   // every row checks select-all
            {2, 0, "2 tracks selected", false},    // unchecking one unchecks it
            {0, 0, "3 tracks selected", true},     // select-all checks every row
            {0, 0, "No tracks selected", false},   {0, 0, "3 tracks selected", true},
        };
        for (const Step& s : steps) {
            if (s.group >= 0) ASSERT_EQ(driver.ChooseGroupedListItem(list, s.group, s.item), E_SUCCESS);
            EXPECT_EQ(form.GetCountText().ToUtf8(), s.count) << s.group << "," << s.item;
            // The select-all box must follow the tracks in both directions: it's checked exactly
            // in the steps where all three are.
            EXPECT_EQ(list.IsItemChecked(0, 0), s.selectAll) << s.count;
            EXPECT_EQ(ConfirmEnabled(), std::string(s.count) != "No tracks selected");
        }
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-pick-to-basket.png"), E_SUCCESS);   // an artifact
        int created = Hits("/1.2/basket/create");   // the store tab's own basket, if it asked already
        // With the held id emptied, the form has to create a basket before it can add anything,
        // which the count of create requests then shows.
        DataManager::ms_this->SetBasketID(String());
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);   // busy until every answer is in
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        EXPECT_GT(Hits("/1.2/basket/create"), created);   // no basket was held
        EXPECT_FALSE(DataManager::ms_this->GetBasketID().IsEmpty());
        // One request for each of the three checked tracks; the select-all row sends none of its
        // own.
        EXPECT_EQ(Hits("/1.2/basket/additem"), 3);
        // The notice appears on the screen the user returns to, not on the one that sent the adds.
        auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        EXPECT_EQ(back->GetNotifyPanel()->GetText().ToUtf8(), "Added to basket");
    });
}

// A row's basket add answered 500, on a play list and on all tracks: it
// says nothing of what was done, so the screen says the basket may have
// changed (never a failure) and the basket is read again.
TEST_F(PickToBasketTest, ARowsAddAnswered500SaysTheBasketMayHaveChanged) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        AddCatalogueTracks(p, "L", {"Alpha", "Bravo"});
        p.m_nSelectedMyAlbumIndex = 0;
        // A basket is created and waited for first, so the id is held when a row is tapped and the
        // add is the request that fails.
        ASSERT_TRUE(RequestManager::ms_this->RequestCreateBasket());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !DataManager::ms_this->GetBasketID().IsEmpty(); }));
        // Set once and in force for both screens of the loop.
        Emulator().Behave(R"({"path": "/1.2/basket/additem", "mode": "status", "code": 500})");
        int sent = 0;
        for (FormType shown : {FORM_MY_ALBUM, FORM_ALL_TRACKS}) {
            SCOPED_TRACE(shown);
            forms.SetCurrentForm(shown, true, false);
            ASSERT_TRUE(WaitForm(shown));
            Qel::Ui::UiDriver driver;
            driver.Settle();
            // Read after the screen has settled, so requests made while it opened aren't taken for
            // the reading that follows the lost answer.
            const int reads = Hits("/1.2/basket");
            BoxAnswerer boxes;
            // The play list is a plain list and all tracks a grouped one, so the driver needs a
            // different call for each. Both tap the basket element of the first track's row, not
            // the row itself.
            if (shown == FORM_MY_ALBUM)
                ASSERT_EQ(driver.ChooseListItem(*Shown<TrackListForm>()->GetListView(), 0, TrackRow::kBasketElement),
                          E_SUCCESS);
            else
                ASSERT_EQ(driver.ChooseGroupedListItem(*Shown<AllTracksForm>()->GetListView(), 0, 0,
                                                       TrackRow::kBasketElement),
                          E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"The answer was lost: your basket may have changed. It is "
                                                            "shown as the store holds it."});
            // The doubt ends when the basket has been read again, so the number of reads is
            // compared only after this wait.
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return !DataManager::ms_this->GetBasketInDoubt(); }));
            EXPECT_EQ(Hits("/1.2/basket"), reads + 1) << "read again";
            // The total grows by one for each screen, to 1 and then 2: an add whose answer was
            // lost isn't sent a second time.
            EXPECT_EQ(Hits("/1.2/basket/additem"), ++sent);
            EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        }
    });
}

TEST_F(PickToBasketTest, TheBasketLimitSendsNothing) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        AddCatalogueTracks(p, "L", {"Alpha", "Bravo"});
        p.m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        // With a basket id held, the lack of a basket can't be the reason why nothing is sent.
        DataManager::ms_this->SetBasketID(String(u"b-held"));
        FillBasket(399);   // 399 + 2 passes 400
        forms.SetCurrentForm(FORM_MY_ALBUM_TRACKS_TO_BASKET, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<MyAlbumTracksToBasketForm>() != nullptr; }));
        Qel::Ui::UiDriver driver;
        // Row 0 is the select-all row, so one tap checks both tracks.
        ASSERT_EQ(driver.ChooseListItem(*Shown<MyAlbumTracksToBasketForm>()->GetList(), 0), E_SUCCESS);
        EXPECT_EQ(Shown<MyAlbumTracksToBasketForm>()->GetCountText().ToUtf8(), "2 tracks selected");
        BoxAnswerer boxes;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "You can add at most 400 tracks.");
        // One place was still free, yet neither track is sent: the limit is checked for the whole
        // pick before the first request.
        EXPECT_EQ(Hits("/1.2/basket/additem"), 0);
    });
}

TEST_F(PickToBasketTest, FailedAddsShowTheErrorAndNoNotice) {
    // Refused (the catalogue knows no such basket: error 7001): one network
    // error for the batch; answered 500, which says nothing of what was
    // done: that the basket may have changed (it is read again), never a
    // failure.
    struct Case { const char* basket; int held; int status; const char* says; } cases[] = {
        {"b-unknown", 398, 0, "The network connection failed. Try again later."},   // 398 + 2 is allowed
        {"", 0, 500, "The answer was lost: your basket may have changed. It is shown as the store holds it."}};
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        AddCatalogueTracks(p, "L", {"Alpha", "Bravo"});
        p.m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.says);
            DataManager::ms_this->SetBasketID(String(c.basket));   // the emulator answers error 7001 to an unknown one
            if (c.held) FillBasket(c.held);
            // A status of 0 leaves the emulator to its own answer, which is the refusal of the
            // unknown basket.
            if (c.status)
                Emulator().Behave(R"({"path": "/1.2/basket/additem", "mode": "status", "code": )" +
                                  std::to_string(c.status) + "}");
            // The requests of the earlier case stay counted, so each case compares with its own
            // starting number.
            const int before = Hits("/1.2/basket/additem");
            forms.SetCurrentForm(FORM_MY_ALBUM_TRACKS_TO_BASKET, true, false);
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<MyAlbumTracksToBasketForm>() != nullptr; }));
            Qel::Ui::UiDriver driver;
            auto& list = *Shown<MyAlbumTracksToBasketForm>()->GetList();
            // Tracks begin at row 1. Checking both of them by hand must check the select-all row 0
            // as well.
            ASSERT_EQ(driver.ChooseListItem(list, 1), E_SUCCESS);
            ASSERT_EQ(driver.ChooseListItem(list, 2), E_SUCCESS);
            EXPECT_TRUE(list.IsItemChecked(0));
            BoxAnswerer boxes;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
            // Both adds are sent although they fail: the first failure doesn't stop the batch, and
            // the user still sees one box.
            EXPECT_EQ(Hits("/1.2/basket/additem"), before + 2);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{c.says});   // one for the batch
            auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
            EXPECT_EQ(back->GetNotifyPanel()->GetText().ToUtf8(), "");
            // The refused adds leave no doubt about the basket, so only the case with a status
            // waits for it to be read again.
            if (c.status) ASSERT_TRUE(qeltest::RunLoopUntil([] { return !DataManager::ms_this->GetBasketInDoubt(); }));
            // Takes the held items out again, so that the 398 of the first case don't count in the
            // second.
            DataManager::ms_this->RemoveAllBasketItem();
        }
    });
}

TEST_F(PlaylistEditTest, CreateProposesAFreeNameAndChecksIt) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        // The two lists take the names with 1 and 2, so the screen must propose the first free
        // one, Playlist 3.
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Playlist 1")));
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Playlist 2")));
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);   // a screen that waits for a new play list
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        forms.SetCurrentForm(FORM_CREATE_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<CreateMyAlbumForm>() != nullptr; }));
        auto& field = *Shown<CreateMyAlbumForm>()->GetNameField();
        EXPECT_EQ(field.GetText().ToUtf8(), "Playlist 3");
        Qel::Ui::UiDriver driver;
        struct Case {
            const char* typed;
            bool enabled;
            const char* message;   // null: accepted
        };
        // The accepted name comes last, because accepting it closes the screen the other cases
        // need. A name of blanks alone keeps the confirm button off. ALL TRACKS is refused
        // although no play list bears it, so that name is reserved.
        const Case cases[] = {
            {"   ", false, nullptr},
            {"Playlist 2", true, "Playlist 2 already exists."},
            {"ALL TRACKS", true, "ALL TRACKS already exists."},
            {" Mix ", true, nullptr},
        };
        BoxAnswerer boxes;
        for (const Case& c : cases) {
            field.SetText(String(c.typed));
            // The field is filled by the test and not by typing, so the handler is called by hand
            // to bring the confirm button up to date.
            Shown<CreateMyAlbumForm>()->OnTextValueChanged(field);
            EXPECT_EQ(ConfirmEnabled(), c.enabled) << c.typed;
            // With the button off there is nothing to tap, and the case ends here.
            if (!c.enabled) continue;
            // Emptied before each tap, so that texts[0] belongs to this case.
            boxes.texts.clear();
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS) << c.typed;
            if (c.message) {
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); })) << c.typed;
                EXPECT_EQ(boxes.texts[0], c.message);
                // A refused name leaves the screen open for another try.
                EXPECT_NE(Shown<CreateMyAlbumForm>(), nullptr);
            }
        }
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        ASSERT_EQ(p.GetMyAlbumCount(), 3);
        EXPECT_EQ(p.GetMyAlbum(2)->m_strName.ToUtf8(), " Mix ");   // kept with its blanks
        // The index of the new list is handed to the waiting screen through FormManager: two lists
        // existed, so the third is at 2.
        EXPECT_EQ(forms.m_nSelectedMyAlbumIndex, 2);
        EXPECT_NE(ReadFile("Home/playlist.xml").find(" Mix "), std::string::npos);   // saved at once
    });
}

// Play lists that would make a file larger than the loader reads back are
// not saved (the file stays as it was) and the user is told why.
TEST_F(PlaylistEditTest, PlayListsTooLargeToReadBackAreNotSavedAndSaySo) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        MusicPlayer& p = *MusicPlayer::ms_this;
        // Taken before anything is changed; the refused save must leave exactly this content
        // behind.
        const std::string before = ReadFile("Home/playlist.xml");
        // 1000 tracks (the most the play lists take) whose long picture addresses make 35 MB together
        // (each "&" written as "&amp;").
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Long")));
        // Escaping turns one byte into five, so the 7,000 signs take 35,000 bytes in each track's
        // entry, and 1,000 tracks come to 35 million.
        const String address(("http://img.example/?" + std::string(7000, '&')).c_str());
        for (int i = 0; i < TracksToPlaylist::kTrackLimit; ++i) {
            StreamingMp3AddInfo t;
            t.m_strTitle = String(("Track " + std::to_string(i)).c_str());
            t.m_strTrackId = String(("T" + std::to_string(i)).c_str());
            t.m_strLargeImageUrl = address;
            ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, t, -1), 0);
        }
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_CREATE_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<CreateMyAlbumForm>() != nullptr; }));
        Qel::Ui::UiDriver driver;
        BoxAnswerer boxes;
        // Runs while the box is open, which is when its text can be checked on the screen and the
        // picture taken.
        boxes.onOpen = [&] {
            qeltest::ExpectScreenReadable(driver, "the play lists too large to save");
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-playlists-too-large.png"), E_SUCCESS);
        };
        // The proposed name is confirmed as it stands. Creating the list is what sets off the save
        // that gets refused.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(30000)));
        EXPECT_EQ(boxes.texts[0], "The play lists are too large to be saved. Remove some tracks and try again.");
        EXPECT_TRUE(p.IsPlaylistTooLarge());
        EXPECT_EQ(ReadFile("Home/playlist.xml"), before);
        // Fewer tracks fit again, and the save says nothing.
        ASSERT_TRUE(p.DeleteMyAlbum(0));
        // The flag tells about the latest save, so one that fits clears it. Deleting list 0 took
        // the thousand long entries away and left the list created above.
        EXPECT_TRUE(p.SavePlaylist());
        EXPECT_FALSE(p.IsPlaylistTooLarge());
    });
}

// A library of 40,000 entries (40 play lists of 1,000, written as the player
// writes them: about 460 bytes an entry, 18 MB in all) keeps what the
// screens change across a restart: a play list renamed, two tracks of
// another removed, a new play list and one deleted, each saved without a
// word; the file then reads as its 38,998 entries from outside as well.
TEST_F(PlaylistEditTest, ChangesToALibraryOf40000EntriesAreKeptAcrossARestart) {
    AcceptDisclaimer();
    // The file is written before the launch, so the player finds it when it starts.
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 40000 40");
    // The play lists may still be loading when the launched app is ready, so both launches wait
    // for this before they read or change anything. The limit of 60 seconds allows for the size of
    // the file.
    auto loaded = [] {
        return qeltest::RunLoopUntil([] { return MusicPlayer::ms_this->IsPlaylistLoaded(); },
                                     std::chrono::milliseconds(60000));
    };
    std::string kept;   // the second list's entries after the removal, by title
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(loaded());
        ASSERT_EQ(p.GetMyAlbumCount(), 40);
        Qel::Ui::UiDriver driver;
        BoxAnswerer boxes;
        // The first list renamed.
        p.m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        forms.SetCurrentForm(FORM_EDIT_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<EditMyAlbumForm>() != nullptr; }));
        Shown<EditMyAlbumForm>()->GetNameField()->SetText(String(u"Kept"));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        // Two tracks of the second removed.
        p.m_nSelectedMyAlbumIndex = 1;
        // The play list screen is opened again so that it takes up the newly selected second list;
        // the removal screen then works on that one.
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        forms.SetCurrentForm(FORM_DELETE_MY_ALBUM_TRACKS, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<DeleteMyAlbumTracksForm>() != nullptr; }));
        // Row 0 is select-all, so row n stands for the track at n - 1: rows 1 and 3 are the tracks
        // at 0 and 2. Of the 1,000 entries 998 are left.
        auto& tracks = *Shown<DeleteMyAlbumTracksForm>()->GetList();
        ASSERT_EQ(driver.ChooseListItem(tracks, 1), E_SUCCESS);   // its first track
        ASSERT_EQ(driver.ChooseListItem(tracks, 3), E_SUCCESS);   // its third
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        ASSERT_EQ(p.GetMyAlbum(1)->GetCount(), 998);
        // The titles in their order are kept outside the launch, so the second start can be
        // compared entry by entry and not just by number.
        for (int i = 0; i < p.GetMyAlbum(1)->GetCount(); ++i) kept += p.GetMyAlbum(1)->GetAt(i)->m_strTitle.ToUtf8() + "|";
        // A new list, and the last one deleted.
        forms.SetCurrentForm(FORM_CREATE_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<CreateMyAlbumForm>() != nullptr; }));
        Shown<CreateMyAlbumForm>()->GetNameField()->SetText(String(u"New"));
        Shown<CreateMyAlbumForm>()->OnTextValueChanged(*Shown<CreateMyAlbumForm>()->GetNameField());
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // Waits for the count, 40 + 1, instead of for a screen.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetMyAlbumCount() == 41; }));
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_DELETE_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<DeleteMyAlbumForm>() != nullptr; }));
        // Chosen by its text, as the new list has changed the rows. Large 40 stood at index 39;
        // once it's gone, New moves down from 40 to 39, where the second launch looks for it.
        ASSERT_EQ(driver.ChooseListItemByText(*Shown<DeleteMyAlbumForm>()->GetList(), String(u"Large 40")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        // The streamed text is read only if the check fails, so the empty vector isn't indexed
        // when all is well.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];   // every change saved, none refused
        EXPECT_FALSE(p.IsPlaylistTooLarge());
    });
    // Read from outside: a whole document of the entries left.
    const std::string file = HostPath("Home/playlist.xml");
    // A well-formed file makes xmllint print nothing, which leaves the echoed word as the whole
    // output. An error message or a missing word fails the comparison.
    EXPECT_EQ(qeltest::RunShell("xmllint --noout '" + file + "' 2>&1 && echo valid"), "valid");
    // 40,000 entries less the 2 removed and the 1,000 of the deleted list make 38,998; the new
    // list is empty and adds none.
    EXPECT_EQ(qeltest::RunShell("xmllint --xpath 'count(//Playlist/Mp3Info)' '" + file + "'"), "38998");
    // 16LL << 20 is 16,777,216 bytes. The file must be larger than that for the second launch to
    // prove that a file of this size is read.
    EXPECT_GT(std::stoll(qeltest::RunShell("stat -c %s '" + file + "'")), 16LL << 20);   // past the reader's old bound
    Launch({}, [&](Sonara&, FormManager&) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(loaded());
        ASSERT_EQ(p.GetMyAlbumCount(), 40);
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName.ToUtf8(), "Kept");
        EXPECT_EQ(p.GetMyAlbum(38)->m_strName.ToUtf8(), "Large 39");
        EXPECT_EQ(p.GetMyAlbum(39)->m_strName.ToUtf8(), "New");
        EXPECT_EQ(p.GetMyAlbum(39)->GetCount(), 0);
        std::string again;
        for (int i = 0; i < p.GetMyAlbum(1)->GetCount(); ++i) again += p.GetMyAlbum(1)->GetAt(i)->m_strTitle.ToUtf8() + "|";
        EXPECT_EQ(again, kept);
        AllTracksMap& map = *p.GetAllTrackMap();
        // Entries for a track already in the map are counted apart, so it takes both numbers
        // together to account for all the entries of the file.
        EXPECT_EQ(map.GetCount() + map.GetSameCount(), 38998);
    });
}

TEST_F(PlaylistEditTest, RenameRefusesTheSameNameAndAFullDisk) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ShowRoad(forms);
        if (HasFatalFailure()) return;
        forms.SetCurrentForm(FORM_EDIT_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<EditMyAlbumForm>() != nullptr; }));
        auto& field = *Shown<EditMyAlbumForm>()->GetNameField();
        EXPECT_EQ(field.GetText().ToUtf8(), "Road");
        Qel::Ui::UiDriver driver;
        BoxAnswerer boxes;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // unchanged: its own name counts as taken
        // The texts aren't cleared in this test, so the number of boxes seen so far tells which
        // tap has been answered: 1 here, 2 after the next.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes.texts.size() == 1; }));
        EXPECT_EQ(boxes.texts[0], "A play list of that name already exists.");
        field.SetText(String(u"Trip"));
        // Makes the device report little free room, so the rename is refused and the list keeps
        // the name Road.
        Qel::Host::DeviceProfile::Set("storage.internal_free", "1000");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes.texts.size() == 2; }));
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName.ToUtf8(), "Road");
        Qel::Host::DeviceProfile::Set("storage.internal_free", "");
        // The same tap on the same screen now goes through: the refusal kept both the screen and
        // the typed name.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName.ToUtf8(), "Trip");
        // Cancel changes nothing.
        forms.SetCurrentForm(FORM_EDIT_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<EditMyAlbumForm>() != nullptr; }));
        Shown<EditMyAlbumForm>()->GetNameField()->SetText(String(u"Other"));
        // Item 1 is Cancel, so the name typed just before is dropped.
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName.ToUtf8(), "Trip");
    });
}

namespace {

// Runs the same test for different ways in which storage can be full, with ShowRoad and the app
// fixture taken over from the base class.
class PlaylistFullStorageEditTest : public PlaylistEditTest,
                                    public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

}  // namespace

// A rename while the storage is full says so ("There is not enough
// storage."): on a really full disk (no free space) before anything
// changes, under a file-size limit once the save is refused, the new name
// kept in memory. With room again the next save writes what the screen
// shows, and the next start reads it.
TEST_P(PlaylistFullStorageEditTest, ARenameOnAFullStorageSaysSoAndTheNextSaveKeepsWhatIsShown) {
    AcceptDisclaimer();
    // Declared outside the launches, because the name found in the first one is what the file and
    // the second start are held to.
    std::string shown;
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ShowRoad(forms);
        if (HasFatalFailure()) return;
        // Writes Road into the file while there is still room, so the check after the failed
        // rename has a known older state to find.
        ASSERT_TRUE(p.SavePlaylist());
        forms.SetCurrentForm(FORM_EDIT_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<EditMyAlbumForm>() != nullptr; }));
        Shown<EditMyAlbumForm>()->GetNameField()->SetText(String(u"Trip"));
        Qel::Ui::UiDriver driver;
        {
            // Lives in a block of its own: the storage is full only inside it, and the save
            // further down needs room again.
            qeltest::FullStorage storage(GetParam(), HostPath("Home"));
            storage.Fill();
            BoxAnswerer boxes;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"There is not enough storage."});
        }
        EXPECT_NE(ReadFile("Home/playlist.xml").find("<![CDATA[Road]]>"), std::string::npos) << "the file as it was";
        shown = p.GetMyAlbum(0)->m_strName.ToUtf8();
        // Which name is right depends on the kind of full storage, so either is taken here. From
        // now on the test insists on that one, in the file and after the restart.
        EXPECT_TRUE(shown == "Road" || shown == "Trip") << shown;
        // Adds a second list before the save, so the next start must find two: the rename and this
        // later change go out in one save.
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Later")));
        EXPECT_TRUE(TracksToPlaylist::SaveOrSay()) << "room again";
    });
    EXPECT_NE(ReadFile("Home/playlist.xml").find("<![CDATA[" + shown + "]]>"), std::string::npos);
    Launch({}, [&](Sonara&, FormManager&) {
        ASSERT_EQ(MusicPlayer::ms_this->GetMyAlbumCount(), 2);
        EXPECT_EQ(MusicPlayer::ms_this->GetMyAlbum(0)->m_strName.ToUtf8(), shown);
    });
}

// Creates the tests for each kind of full storage; a TEST_P without such an instantiation doesn't
// run.
QELTEST_ON_EACH_FULL_STORAGE(PlaylistFullStorageEditTest);

// The back key on the play-list name screens: a box over the screen (a
// name already taken) is closed first, the screen kept with what was typed;
// then the keypad, if open; then the screen is left as Cancel leaves it,
// nothing created or renamed.
TEST_F(PlaylistEditTest, TheBackKeyLeavesTheNameScreensAsCancelDoes) {
    AcceptDisclaimer();
    // Presses the back key on each message box that opens.
    struct BackOnBoxes : Qel::Base::Runtime::ITimerEventListener {
        BackOnBoxes() {
            timer.Construct(*this);
            timer.Start(5);
        }
        // Stops the timer before the listener goes, so no expiry reaches an object that is already
        // destroyed.
        ~BackOnBoxes() override { timer.Cancel(); }
        void OnTimerExpired(Qel::Base::Runtime::Timer&) override {
            if (Qel::Ui::Controls::MessageBox* box = Qel::Ui::Controls::MessageBox::GetOpenBox()) {
                // The text is taken before the key is pressed, since the press closes the box.
                texts.push_back(box->GetText().ToUtf8());
                EXPECT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            }
            // Starts the timer again at each expiry, which keeps the watch going for as long as
            // the object lives.
            timer.Start(5);
        }
        Qel::Base::Runtime::Timer timer;
        std::vector<std::string> texts;
    };
    // Looks for the common base class, so the same steps serve the create and the rename screen.
    auto shownNameForm = [] { return Shown<MyAlbumNameForm>(); };
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ShowRoad(forms);
        if (HasFatalFailure()) return;
        struct Case {
            FormType form;
            const char* box;
        } cases[] = {
            {FORM_CREATE_MY_ALBUM, "Road already exists."},
            {FORM_EDIT_MY_ALBUM, "A play list of that name already exists."},
        };
        Qel::Ui::UiDriver driver;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box);
            forms.SetCurrentForm(c.form, true, false);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shownNameForm() != nullptr; }));
            MyAlbumNameForm& form = *shownNameForm();
            EXPECT_TRUE(form.GetNameField()->IsKeypadOpen());
            // Road is refused on both screens: for a new list because it's taken, and for the
            // rename because the list's own name counts as taken too.
            form.GetNameField()->SetText(String(u"Road"));
            {
                // The watcher is gone at the end of this block, so the back presses after it come
                // from the test alone and can be counted one by one.
                BackOnBoxes boxes;
                ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes.texts.size() == 1; }));
                EXPECT_EQ(boxes.texts[0], c.box);
            }
            // Compares the address, so that the screen opened at the start must still be the one
            // shown; a null, after leaving it, fails as well.
            ASSERT_EQ(shownNameForm(), &form) << "the box's back key left the screen";
            EXPECT_EQ(form.GetNameField()->GetText().ToUtf8(), "Road");
            // The tap on the footer may have closed the keypad already. A back press without an
            // open keypad would leave the screen too early, so it's made only when the keypad is
            // open.
            if (form.GetNameField()->IsKeypadOpen()) {
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
                EXPECT_FALSE(form.GetNameField()->IsKeypadOpen());
                ASSERT_EQ(shownNameForm(), &form) << "the keypad's back key left the screen";
            }
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
            // Still one list, still called Road: leaving by the back key neither created nor
            // renamed anything.
            ASSERT_EQ(p.GetMyAlbumCount(), 1);
            EXPECT_EQ(p.GetMyAlbum(0)->m_strName.ToUtf8(), "Road");
        }
    });
}

TEST_F(PlaylistEditTest, DeletePlaylistsNewestFirst) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_TRUE(p.CreateMyAlbum(String(name)));
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_DELETE_MY_ALBUM, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<DeleteMyAlbumForm>() != nullptr; }));
        auto& list = *Shown<DeleteMyAlbumForm>()->GetList();
        Qel::Ui::UiDriver driver;
        EXPECT_FALSE(ConfirmEnabled());
        EXPECT_EQ(Shown<DeleteMyAlbumForm>()->GetCountText().ToUtf8(), "No play lists selected");
        // The rows run from the newest list to the oldest below the select-all row: C is 1, B is 2
        // and A is 3, while the player holds A at 0 and C at 2.
        ASSERT_EQ(driver.ChooseListItemByText(list, String(u"C")), E_SUCCESS);   // row 1
        EXPECT_EQ(Shown<DeleteMyAlbumForm>()->GetCountText().ToUtf8(), "1 play list selected");
        ASSERT_EQ(driver.ChooseListItem(list, 3), E_SUCCESS);   // A
        EXPECT_EQ(Shown<DeleteMyAlbumForm>()->GetCountText().ToUtf8(), "2 play lists selected");
        // Choosing a second row adds to the selection: C stays checked while A is chosen.
        EXPECT_TRUE(list.IsItemChecked(1));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        ASSERT_EQ(p.GetMyAlbumCount(), 1);
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName.ToUtf8(), "B");
        std::string saved = ReadFile("Home/playlist.xml");
        EXPECT_EQ(saved.find("\"A\""), std::string::npos);
        auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        EXPECT_EQ(back->GetNotifyPanel()->GetText().ToUtf8(), "");   // no notice after deleting play lists
    });
}

TEST_F(PlaylistEditTest, RemoveTracksFromTheHighestIndexDown) {
    AcceptDisclaimer();
    // The files are written before the launch, and the six tracks go into the list in this order,
    // so tN sits at index N.
    std::vector<std::string> paths = WriteTracks({"t0", "t1", "t2", "t3", "t4", "t5"});
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Mix")));
        for (const std::string& path : paths) ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(path.c_str()), -1), 0);
        p.m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(FORM_MY_ALBUM, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        forms.SetCurrentForm(FORM_DELETE_MY_ALBUM_TRACKS, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown<DeleteMyAlbumTracksForm>() != nullptr; }));
        auto& list = *Shown<DeleteMyAlbumTracksForm>()->GetList();
        Qel::Ui::UiDriver driver;
        // Below the select-all row, track index 2 is row 3 and index 5 is row 6.
        ASSERT_EQ(driver.ChooseListItem(list, 3), E_SUCCESS);   // t2
        ASSERT_EQ(driver.ChooseListItem(list, 6), E_SUCCESS);   // t5
        // The chosen rows stand for the indexes 2 and 5. Removing 2 first would move t5 down to 4,
        // and 5 would no longer name it; going from 5 to 2 keeps the lower index valid.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        Playlist& mix = *p.GetMyAlbum(0);
        ASSERT_EQ(mix.GetCount(), 4);
        std::string left;
        for (int i = 0; i < mix.GetCount(); ++i) left += mix.GetAt(i)->m_strTitle.ToUtf8() + " ";
        EXPECT_EQ(left, "t0 t1 t3 t4 ");
        // Both tracks were in no other list, so the map of all tracks shrinks with the play list,
        // from 6 to 4.
        EXPECT_EQ(p.GetAllTrackMap()->GetCount(), 4);
        auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        // Removing tracks leaves a notice on the play list screen, while deleting whole play lists
        // shows none.
        EXPECT_EQ(back->GetNotifyPanel()->GetText().ToUtf8(), "Removed");
    });
}
