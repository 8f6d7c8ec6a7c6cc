#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/Common/CatalogueToBasketForm.h"
#include "Form/Common/CatalogueToMyAlbumForm.h"
#include "Form/MyMusic/SelectMyAlbumForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "catalogue/CatalogueRecords.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

const char kAdd[] = "/1.2/basket/additem";

CatalogueToBasketForm* Shown() {
    return dynamic_cast<CatalogueToBasketForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm());
}

// The list's flat row of a group's item: every group has its header row first.
int RowOf(CatalogueToBasketForm& form, int group, int item) {
    int row = 0;
    for (int g = 0; g < group; ++g) row += 1 + form.GetItemCount(g);
    return row + 1 + item;
}

bool AddEnabled() { return Shown() && Shown()->GetFooter()->IsItemEnabled(0); }

void FillBasket(int items) {
    for (int i = 0; i < items; ++i) {
        auto* item = new BasketItem();
        item->m_strID = String(("held-" + std::to_string(i)).c_str());
        DataManager::ms_this->AddBasketItem(item);
    }
}

// The catalogue's own answers may already hold a record of that id (the data
// manager then keeps it and leaves the new one to its caller): the held record
// is the stored one, with the test's texts.
Album* HeldAlbum(const char* id, const char* title) {
    auto* a = new Album();
    a->m_strID = String(id);
    if (!DataManager::ms_this->AddAlbum(a)) delete a;
    Album* held = DataManager::ms_this->GetAlbum(String(id));
    held->m_strTitle = String(title);
    held->m_strArtistName = String("Band");
    return held;
}

Track* HeldTrack(const char* id, const char* album, const char* title) {
    auto* t = new Track();
    t->m_strID = String(id);
    if (!DataManager::ms_this->AddTrack(t)) delete t;
    Track* held = DataManager::ms_this->GetTrack(String(id));
    held->m_strReleaseID = String(album);
    held->m_strTitle = String(title);
    held->m_strArtistName = String("Band");
    return held;
}

// The selections opened over a list the featured tab's panels filled.
class CatalogueToBasketFormsTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    void Featured() {
        ASSERT_TRUE(WaitFeatured());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().GetTopAlbumCount() > 0 && Data().GetTopTrackCount() > 0; },
                                          std::chrono::milliseconds(20000)));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }));
    }
    // Opens the list screen, then its selection through the form manager.
    CatalogueToBasketForm& Open(FormManager& forms, FormType list, FormType pick) {
        forms.SetCurrentForm(list, true, false);
        EXPECT_TRUE(WaitForm(list));
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; },
                                          std::chrono::milliseconds(20000)));
        forms.SetCurrentForm(pick, true, false);
        EXPECT_TRUE(WaitForm(pick));
        Qel::Ui::UiDriver().Settle();
        return *Shown();
    }
    // The query strings of the add requests, in order.
    std::vector<std::string> AddQueries() {
        std::vector<std::string> out;
        std::string all = Emulator().Requests();
        for (size_t at = all.find(kAdd); at != std::string::npos; at = all.find(kAdd, at + 1)) {
            size_t q = all.find("\"query\": \"", at);
            size_t end = all.find('"', q + 10);
            out.push_back(all.substr(q + 10, end - q - 10));
        }
        return out;
    }
    static bool Has(const std::string& query, const std::string& part) { return query.find(part) != std::string::npos; }
    // Whether one of the requests (they go out together, so in any order) carries both parts.
    static bool AnyHas(const std::vector<std::string>& queries, const std::string& part,
                       const std::string& other = std::string()) {
        for (const std::string& q : queries)
            if (Has(q, part) && Has(q, other)) return true;
        return false;
    }
};

}  // namespace

// Every member opens with its title, its groups, nothing checked and Add off.
TEST_F(CatalogueToBasketFormsTest, EveryMemberOpensEmptyHanded) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        struct Member { FormType id; int groups; const char* none; } members[] = {
            {7, 2, "No albums selected"}, {10, 2, "No tracks selected"}, {13, 2, "No albums selected"},
            {16, 2, "No albums selected"}, {24, 3, "No albums selected"}, {27, 3, "No items selected"},
            {30, 2, "No albums selected"}, {33, 2, "No tracks selected"}};
        for (const Member& m : members) {
            forms.SetCurrentForm(m.id, true, false);
            ASSERT_TRUE(WaitForm(m.id)) << m.id;
            CatalogueToBasketForm& form = *Shown();
            EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Add to basket") << m.id;
            EXPECT_EQ(form.GetGroupCount(), m.groups) << m.id;
            EXPECT_EQ(form.GetItemCount(0), 1) << m.id;
            EXPECT_EQ(form.GetCountText().ToUtf8(), m.none) << m.id;
            EXPECT_FALSE(AddEnabled()) << m.id;
            EXPECT_EQ(form.GetFooter()->GetItemCount(), 2) << m.id;
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_FEATURED)) << m.id;
        }
        EXPECT_EQ(Hits(kAdd), 0);
    });
}

// The album chart's selection: the select-all rules, then whole albums go
// into the basket and the list screen says so.
TEST_F(CatalogueToBasketFormsTest, CheckedAlbumsGoIntoTheBasketAndTheListSaysSo) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        CatalogueToBasketForm& form = Open(forms, 5, 7);
        Qel::Ui::Controls::GroupedListView& list = *form.GetList();
        int rows = Data().GetTopAlbumCount();
        ASSERT_GE(rows, 2);
        EXPECT_EQ(form.GetItemCount(1), rows);
        EXPECT_NE(list.GetRowText(RowOf(form, 1, 0)).ToUtf8().find("Chart One"), std::string::npos);
        Qel::Ui::UiDriver driver;
        auto count = [](int n) {
            return n == 0 ? std::string("No albums selected")
                          : n == 1 ? std::string("1 album selected") : std::to_string(n) + " albums selected";
        };
        struct Step { int group, item; std::string count; bool selectAll; } steps[] = {
            {1, 0, count(1), rows == 1},
            {0, 0, count(rows), true},   // select-all checks every row
            {1, 0, count(rows - 1), false},   // unchecking one unchecks it
            {1, 0, count(rows), true},   // the last row checks select-all
            {0, 0, count(0), false},
            {1, 1, count(1), false}, {1, 0, count(2), rows == 2},
        };
        for (const Step& s : steps) {
            ASSERT_EQ(driver.ChooseGroupedListItem(list, s.group, s.item), E_SUCCESS);
            EXPECT_EQ(form.GetCountText().ToUtf8(), s.count) << s.group << "," << s.item;
            EXPECT_EQ(list.IsItemChecked(0, 0), s.selectAll) << s.count;
            EXPECT_EQ(AddEnabled(), s.count != "No albums selected") << s.count;
        }
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-top-albums-to-basket.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(form.IsAdding());
        EXPECT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);   // busy until every answer is in
        ASSERT_TRUE(WaitForm(5));
        std::vector<std::string> adds = AddQueries();
        ASSERT_EQ(adds.size(), 2u);
        EXPECT_TRUE(AnyHas(adds, "releaseid=" + Data().GetTopAlbumID(0).ToUtf8() + "&")) << adds[0];
        EXPECT_TRUE(AnyHas(adds, "releaseid=" + Data().GetTopAlbumID(1).ToUtf8() + "&")) << adds[1];
        for (const std::string& q : adds) EXPECT_FALSE(Has(q, "trackid=") && !Has(q, "trackid=&")) << q;
        // Each answer carries the basket as the service held it then, and the
        // answers may come in either order: the last one read decides.
        EXPECT_TRUE(Data().IsAlbumInBasket(Data().GetTopAlbumID(0)) || Data().IsAlbumInBasket(Data().GetTopAlbumID(1)));
        auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        EXPECT_EQ(back->GetNotifyPanel()->GetText().ToUtf8(), "Added to basket");
    });
}

// A track row sends its album and its own id; Cancel sends nothing.
TEST_F(CatalogueToBasketFormsTest, ATrackRowSendsItsAlbumAndItselfAndCancelSendsNothing) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        CatalogueToBasketForm& form = Open(forms, 8, 10);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, 0), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);   // Cancel
        ASSERT_TRUE(WaitForm(8));
        EXPECT_EQ(Hits(kAdd), 0);
        forms.SetCurrentForm(10, true, false);
        ASSERT_TRUE(WaitForm(10));
        ASSERT_EQ(Shown()->CountChecked(), 0);   // a selection is never restored
        Track* first = Data().GetTrack(Data().GetTopTrackID(0));
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(driver.ChooseGroupedListItem(*Shown()->GetList(), 1, 0), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(8));
        std::vector<std::string> adds = AddQueries();
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_TRUE(Has(adds[0], "releaseid=" + first->m_strReleaseID.ToUtf8())) << adds[0];
        EXPECT_TRUE(Has(adds[0], "trackid=" + first->m_strID.ToUtf8())) << adds[0];
        EXPECT_TRUE(Data().IsTrackInBasket(first->m_strID));
    });
}

// The limit counts the basket's items and the checked rows: 399 + 1 is
// sent, 399 + 2 and 400 + 1 show the message and go back with nothing sent.
TEST_F(CatalogueToBasketFormsTest, TheBasketLimitCountsHeldItemsAndCheckedRows) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        forms.SetCurrentForm(5, true, false);
        ASSERT_TRUE(WaitForm(5));
        struct Case { int held; int checked; bool sent; } cases[] = {{400, 1, false}, {399, 2, false}, {399, 1, true}};
        for (const Case& c : cases) {
            Data().RemoveAllBasketItem();
            FillBasket(c.held);
            forms.SetCurrentForm(7, true, false);
            ASSERT_TRUE(WaitForm(7));
            Qel::Ui::UiDriver().Settle();
            Qel::Ui::UiDriver driver;
            for (int i = 0; i < c.checked; ++i)
                ASSERT_EQ(driver.ChooseGroupedListItem(*Shown()->GetList(), 1, i), E_SUCCESS);
            int before = Hits(kAdd);
            BoxAnswerer boxes;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForm(5)) << c.held;
            if (c.sent) ASSERT_TRUE(WaitHits(kAdd, before + 1));
            EXPECT_EQ(Hits(kAdd), before + (c.sent ? 1 : 0)) << c.held << "+" << c.checked;
            ASSERT_EQ(boxes.texts.size(), c.sent ? 0u : 1u) << c.held << "+" << c.checked;
            if (!c.sent) EXPECT_EQ(boxes.texts[0], "You can add at most 400 tracks.");
        }
    });
}

// Every addition failing: no "added", one box, back. Refused (403): the
// network-error box; a 500 says nothing of what was done: that the basket
// may have changed (it is read again), never a failure.
TEST_F(CatalogueToBasketFormsTest, FailedAdditionsShowOneBoxAndNoNotice) {
    struct Case { int status; const char* says; } cases[] = {
        {403, "The network connection failed. Try again later."},
        {500, "The answer was lost: your basket may have changed. It is shown as the store holds it."}};
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.status);
            CatalogueToBasketForm& form = Open(forms, 5, 7);
            Emulator().Behave(R"({"path": "/1.2/basket/additem", "mode": "status", "code": )" +
                              std::to_string(c.status) + "}");
            const int before = Hits(kAdd);
            Qel::Ui::UiDriver driver;
            ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 0, 0), E_SUCCESS);
            BoxAnswerer boxes;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForm(5));
            EXPECT_EQ(Hits(kAdd), before + Data().GetTopAlbumCount());
            auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
            EXPECT_NE(back->GetNotifyPanel()->GetText().ToUtf8(), "Added to basket");
            int said = 0;
            for (const std::string& t : boxes.texts) said += t == c.says;
            // (pictures of the list that cannot come may add network errors)
            if (c.status < 500) EXPECT_GE(said, 1);
            else EXPECT_EQ(said, 1);
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
            EXPECT_EQ(forms.m_pFrame->GetCurrentForm(), back);   // one step back only
            Emulator().Behave(R"({"path": "/1.2/basket/additem"})");
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketInDoubt(); }));
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_FEATURED));
        }
    });
}

// The album page's selection: its tracks under the album's title and the
// similar albums; both groups count together and both kinds are sent.
TEST_F(CatalogueToBasketFormsTest, TheAlbumPagesTracksAndSimilarAlbumsCountTogether) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        HeldAlbum("7001", "The Album");
        HeldTrack("9001", "7001", "Opening");
        HeldTrack("9002", "7001", "Closing");
        HeldAlbum("7301", "Alike");
        Data().SetCurrentAlbumID(String("7001"));
        Data().RemoveAllTrackUnderAlbum();
        Data().RemoveAllSimilarAlbum();
        Data().AddTrackUnderAlbum(String("9001"));
        Data().AddTrackUnderAlbum(String("9002"));
        Data().AddTrackUnderAlbum(String("9999"));   // a track no longer held
        forms.SetCurrentForm(27, true, false);
        ASSERT_TRUE(WaitForm(27));
        Qel::Ui::UiDriver().Settle();
        CatalogueToBasketForm& form = *Shown();
        auto* header = form.CreateGroupItem(2, 480);   // no similar album: no header
        EXPECT_EQ(header->GetSize().height, 0);
        delete header;
        Data().AddSimilarAlbum(String("7301"));
        form.GetList()->UpdateList();
        Qel::Ui::UiDriver().Settle();
        header = form.CreateGroupItem(1, 480);
        EXPECT_EQ(header->GetSize().height, 32);
        EXPECT_EQ(header->GetText().ToUtf8(), "The Album");
        delete header;
        header = form.CreateGroupItem(2, 480);
        EXPECT_EQ(header->GetText().ToUtf8(), "Similar albums");
        delete header;
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, 1), E_SUCCESS);
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 2, 0), E_SUCCESS);
        EXPECT_EQ(form.GetCountText().ToUtf8(), "2 items selected");
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, 2), E_SUCCESS);   // the gone track
        EXPECT_EQ(form.GetCountText().ToUtf8(), "3 items selected");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-album-to-basket.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        std::vector<std::string> adds = AddQueries();
        ASSERT_EQ(adds.size(), 2u);   // the gone track sends nothing
        EXPECT_TRUE(AnyHas(adds, "releaseid=7001", "trackid=9002")) << adds[0] << " " << adds[1];
        EXPECT_TRUE(AnyHas(adds, "releaseid=7301")) << adds[0] << " " << adds[1];
    });
}

// Picture answers name their rows by tag: the genre albums' groups by 2000
// and 3000; a smaller tag or one past the group's rows refreshes nothing.
TEST_F(CatalogueToBasketFormsTest, PictureTagsNameTheirRows) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        Album* top = HeldAlbum("7401", "Popular");
        Album* fresh = HeldAlbum("7501", "Fresh");
        Data().RemoveAllGenreTopAlbum();
        Data().RemoveAllGenreNewAlbum();
        Data().AddGenreTopAlbum(String("7401"));
        Data().AddGenreNewAlbum(String("7501"));
        forms.SetCurrentForm(24, true, false);
        ASSERT_TRUE(WaitForm(24));
        Qel::Ui::UiDriver().Settle();
        CatalogueToBasketForm& form = *Shown();
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 2, 0), E_SUCCESS);
        // A refreshed row is made again from the record: its new title shows.
        struct Case { int tag; Album* album; int group; bool refreshes; } cases[] = {
            {1999, top, 1, false}, {3001, fresh, 2, false}, {2000, top, 1, true}, {3000, fresh, 2, true}};
        for (const Case& c : cases) {
            std::string title = "Renamed " + std::to_string(c.tag);
            c.album->m_strTitle = String(title.c_str());
            RequestData data;
            data.index = c.tag;
            form.OnRequestCompleted(REQUEST_TYPE_IMAGE, &data);
            bool shown = form.GetList()->GetRowText(RowOf(form, c.group, 0)).ToUtf8().find(title) != std::string::npos;
            EXPECT_EQ(shown, c.refreshes) << c.tag;
        }
        EXPECT_TRUE(form.GetList()->IsItemChecked(2, 0));   // the mark stays
        EXPECT_EQ(form.GetCountText().ToUtf8(), "1 album selected");
    });
}

namespace {

const char kAlbumTracks[] = "/1.2/release/tracks";

// The pick-to-play-list members: the same lists, the play-list picker
// between Add and the adding.
class CatalogueToMyAlbumFormsTest : public CatalogueToBasketFormsTest {
protected:
    // A genre's albums (top 7401, 7402; new 7501) and their selection, with a play list "Mix".
    CatalogueToBasketForm& OpenGenre(FormManager& forms) {
        EXPECT_TRUE(MusicPlayer::ms_this->CreateMyAlbum(String(u"Mix")));
        Data().SetSelectedGenre(GENRE_ROCK);
        forms.SetCurrentForm(FORM_GENRE_ALBUMS, true, false);
        EXPECT_TRUE(WaitForm(FORM_GENRE_ALBUMS));
        EXPECT_TRUE(qeltest::RunLoopUntil([] {
            return Data().GetGenreTopAlbumCount() > 0 && Data().GetGenreNewAlbumCount() > 0 &&
                   !SimplePopup::ms_pGlobalSimplePopup;
        }, std::chrono::milliseconds(20000)));
        forms.SetCurrentForm(23, true, false);
        EXPECT_TRUE(WaitForm(23));
        Qel::Ui::UiDriver().Settle();
        return *Shown();
    }
    // Add, then the picker's row (0: a new play list; -1: its Cancel).
    static void Pick(FormManager& forms, int row) {
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SELECT_MY_ALBUM));
        auto* picker = dynamic_cast<SelectMyAlbumForm*>(forms.m_pFrame->GetCurrentForm());
        ASSERT_NE(picker, nullptr);
        if (row < 0) ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        else ASSERT_EQ(driver.ChooseListItem(*picker->GetList(), row), E_SUCCESS);
    }
    static Playlist& Mix() { return *MusicPlayer::ms_this->GetMyAlbum(0); }
    static std::string Notice(FormManager& forms) {
        auto* back = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        return back ? back->GetNotifyPanel()->GetText().ToUtf8() : std::string();
    }
};

}  // namespace

TEST_F(CatalogueToMyAlbumFormsTest, EveryMemberOpensEmptyHanded) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        struct Member { FormType id; int groups; const char* none; } members[] = {
            {6, 2, "No albums selected"}, {9, 2, "No tracks selected"}, {12, 2, "No albums selected"},
            {15, 2, "No albums selected"}, {23, 3, "No albums selected"}, {26, 3, "No items selected"},
            {29, 2, "No albums selected"}, {32, 2, "No tracks selected"}};
        for (const Member& m : members) {
            forms.SetCurrentForm(m.id, true, false);
            ASSERT_TRUE(WaitForm(m.id)) << m.id;
            CatalogueToBasketForm& form = *Shown();
            EXPECT_NE(dynamic_cast<CatalogueToMyAlbumForm*>(&form), nullptr) << m.id;
            EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Add to play list") << m.id;
            EXPECT_EQ(form.GetGroupCount(), m.groups) << m.id;
            EXPECT_EQ(form.GetCountText().ToUtf8(), m.none) << m.id;
            EXPECT_FALSE(AddEnabled()) << m.id;
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_FEATURED)) << m.id;
        }
    });
}

// The picker's Cancel brings the marks back and adds nothing; a play list
// chosen takes the album's tracks, saved, and the genre screen says so.
TEST_F(CatalogueToMyAlbumFormsTest, ThePickerRoundTripFillsThePlayList) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        CatalogueToBasketForm& form = OpenGenre(forms);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 2, 0), E_SUCCESS);   // 7501, a new release
        EXPECT_EQ(form.GetCountText().ToUtf8(), "1 album selected");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-genre-to-play-list.png"), E_SUCCESS);   // an artifact
        Pick(forms, -1);
        ASSERT_TRUE(WaitForm(23));
        driver.Settle();
        EXPECT_EQ(Shown()->CountChecked(), 1);
        EXPECT_TRUE(Shown()->GetList()->IsItemChecked(2, 0));
        EXPECT_EQ(Hits(kAlbumTracks), 0);
        Pick(forms, 1);
        ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS));
        EXPECT_EQ(Hits(kAlbumTracks), 1);
        ASSERT_GT(Mix().GetCount(), 0);
        EXPECT_EQ(Notice(forms), "Added to Mix");
        EXPECT_NE(ReadFile("Home/playlist.xml").find("Mix"), std::string::npos);
        EXPECT_EQ(forms.m_nSelectedMyAlbumIndex, -1);
    });
}

// Select-all covers both groups; a failing album's track list cancels the
// whole add: the message, nothing added, back to the genre.
TEST_F(CatalogueToMyAlbumFormsTest, AFailingAlbumAddsNothing) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        CatalogueToBasketForm& form = OpenGenre(forms);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*form.GetList(), 0, 0), E_SUCCESS);
        EXPECT_EQ(form.CountChecked(), 3);
        BoxAnswerer boxes;
        Pick(forms, 1);
        ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Network error");
        EXPECT_EQ(Mix().GetCount(), 0);
        EXPECT_LE(Hits(kAlbumTracks), 2);   // one at a time: the first failure stops the rest
    });
}

// The album page's ticked tracks go in at once without a request; the one
// track again says it is there already; too little storage stays put.
TEST_F(CatalogueToMyAlbumFormsTest, AlbumPageTracksGoInAtOnce) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        ASSERT_TRUE(MusicPlayer::ms_this->CreateMyAlbum(String(u"Mix")));
        Data().SetCurrentAlbumID(String("7001"));
        CatalogueToBasketForm& form = Open(forms, FORM_ALBUM_DETAIL, 26);
        ASSERT_GE(form.GetItemCount(1), 2);
        int before = Hits(kAlbumTracks);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, 0), E_SUCCESS);
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, 1), E_SUCCESS);
        EXPECT_EQ(form.GetCountText().ToUtf8(), "2 items selected");
        Pick(forms, 1);
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(Hits(kAlbumTracks), before);
        EXPECT_EQ(Mix().GetCount(), 2);
        EXPECT_EQ(Notice(forms), "Added to Mix");
        forms.SetCurrentForm(26, true, false);
        ASSERT_TRUE(WaitForm(26));
        driver.Settle();
        ASSERT_EQ(driver.ChooseGroupedListItem(*Shown()->GetList(), 1, 0), E_SUCCESS);
        Pick(forms, 1);
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(Mix().GetCount(), 2);
        EXPECT_EQ(Notice(forms), "This track is already in the play list.");
        forms.SetCurrentForm(26, true, false);
        ASSERT_TRUE(WaitForm(26));
        driver.Settle();
        ASSERT_EQ(driver.ChooseGroupedListItem(*Shown()->GetList(), 1, 0), E_SUCCESS);
        Qel::Host::DeviceProfile::Set("storage.internal_free", "1000");
        BoxAnswerer boxes;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        driver.Settle();
        EXPECT_EQ(ShownForm(), 26);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "There is not enough storage.");
        EXPECT_EQ(Shown()->CountChecked(), 1);
        Qel::Host::DeviceProfile::Set("storage.internal_free", "");
    });
}
