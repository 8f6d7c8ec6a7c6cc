/*
 * Drives the purchased-album list and an album's track page in the running app, against an
 * emulated account host and, for the track page, a local download server. A test first sets what
 * the locker will answer, then signs in and opens the list, and waits for loading to end before it
 * reads rows. What the user would do goes in through the UI driver or straight into a form's
 * handlers. Results are read from several sides: the rows and footer, the albums and tracks held
 * by DataManager, the downloader's progress, and the request logs of the hosts. The track page's
 * fixture builds on the list's, adding real files to download.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/PurchasedListForm.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"
#include "DownloadServer.h"
#include "Form/MyPage/PurchasedAlbumDetails.h"
#include "Qel/Host/DeviceProfile.h"
#include "download/FileDownloader.h"
#include "request/BaseRequest.h"

using Qel::Base::String;
using Qel::Ui::Controls::LIST_ITEM_STATUS_CHECKED;
using Qel::Ui::Controls::SCROLL_END_EVENT_END_BOTTOM;
using sonaratest::BoxAnswerer;

namespace {

// Null when another form is in front, which Loaded() relies on while forms change. Tests ask again
// after moving between forms, because an earlier reference may no longer be the form shown.
PurchasedListForm* Shown() {
    return dynamic_cast<PurchasedListForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm());
}

const char kLocker[] = "/1.2/user/locker";

class PurchasedListFormTest : public sonaratest::CatalogueAppTest {
protected:
    // Dereferences ms_this without a check, so it is called from inside Launch, while the app
    // exists.
    static DataManager& Data() { return *DataManager::ms_this; }
    // The purchased list over my music: nobody is signed in, so the sign-in
    // comes first and goes back to the list.
    void Open(FormManager& forms) {
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_PURCHASED_LIST, true, false);
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        // The locker must not be asked before the sign-in is done.
        EXPECT_EQ(Hits(kLocker), 0);
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        ASSERT_TRUE(Loaded());
    }
    // Pumps the event loop for up to 20 seconds until the list is in front, no global popup is
    // open and no further page is loading. The first load shows as the popup and later pages as
    // IsLoadingMore(), so both have to be checked. A popup left open makes this time out and
    // return false.
    static bool Loaded() {
        bool done = qeltest::RunLoopUntil([] {
            return Shown() && !SimplePopup::ms_pGlobalSimplePopup && !Shown()->IsLoadingMore();
        }, std::chrono::milliseconds(20000));
        Qel::Ui::UiDriver().Settle();
        return done;
    }
    // A made-up locker of that many albums (two tracks each) behind the account host.
    void Locker(int albums, const std::string& downloads = "http://dl.sonara.test/", int tracks = 2) {
        // The albums get ids from 8100 upwards in the default date order, and a track's id is the
        // album's id plus a two-digit number: the first track of 8100 is 810001. A later call
        // replaces the answer, which the tests use to change the locker while the list is open.
        Emulator().Behave(R"({"path": "/1.2/user/locker", "mode": "locker", "albums": )" + std::to_string(albums) +
                          R"(, "tracks": )" + std::to_string(tracks) + R"(, "downloads": ")" + downloads + R"("})");
    }
    // An index with no album gives an empty text, so a wrong count fails as a comparison instead
    // of a null access.
    static std::string AlbumAt(int index) {
        PurchasedAlbumInfo* a = Data().GetPurchasedAlbum(index);
        return a ? a->m_strAlbumID.ToUtf8() : std::string();
    }
    // The query of the last locker request.
    std::string LastLockerQuery() {
        // Searches the log backwards for the locker path, then forwards for the query that follows
        // it, so each log entry must have its path before its query. The 10 is the length of the
        // text from the quote before query to the one that opens the value; the value ends at the
        // next quote.
        std::string all = Emulator().Requests();
        size_t at = all.rfind(std::string("\"path\": \"") + kLocker + "\"");
        if (at == std::string::npos) return "";
        size_t q = all.find("\"query\": \"", at);
        return all.substr(q + 10, all.find('"', q + 10) - q - 10);
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static std::string SecondLine(int row) {
        Qel::Ui::Controls::ListItemBase* item = Shown()->GetList()->GetRowItem(row, true);
        return item ? item->GetElementText(PurchasedListForm::kSecondElement).ToUtf8() : std::string();
    }
    // Calls the form's scroll handler directly, so no real scrolling is needed and it can be
    // repeated while a page loads.
    static void Bottom() { Shown()->OnScrollEndReached(*Shown()->GetList(), SCROLL_END_EVENT_END_BOTTOM); }
};

}  // namespace

// The fixture's locker: two albums, by date; an album opens its tracks and
// comes back to the same list without asking again; the player's way back
// reloads from page 1.
TEST_F(PurchasedListFormTest, SignInFirstThenTheAlbumsAndTheirWays) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        PurchasedListForm& form = *Shown();
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Purchased music");
        EXPECT_EQ(Hits(kLocker), 1);
        EXPECT_TRUE(Has(LastLockerQuery(), "sort=purchaseDate%20desc"));   // percent-encoded, signed
        EXPECT_TRUE(Has(LastLockerQuery(), "pagesize=10"));
        EXPECT_TRUE(Has(LastLockerQuery(), "page=1"));
        ASSERT_EQ(form.GetList()->GetItemCount(), 2);
        EXPECT_EQ(form.GetElementCount(), 2);
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(0));
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-purchased.png"), E_SUCCESS);   // an artifact
        // Row 1 is the second album, whose id the track page finds through DataManager's selected
        // album.
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 1, PurchasedListForm::kTitleElement), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_ALBUM));
        EXPECT_EQ(Data().GetSelectedPurchasedAlbumID(), String("7002"));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(Shown()->GetList()->GetItemCount(), 2);
        EXPECT_EQ(Hits(kLocker), 1);   // held: nothing asked again
        // Unlike the return from the album, the return from the player costs a second request.
        // Shown() is used from here on because the forms have changed since form was taken.
        Shown()->OnActionPerformed(*Shown()->GetHeader(), PurchasedListForm::kPlayerAction);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(Hits(kLocker), 2);
        EXPECT_EQ(Shown()->GetList()->GetItemCount(), 2);
    });
}

// Pages of ten at the bottom, one at a time; the window keeps the last 50
// albums received; a short page is the last.
TEST_F(PurchasedListFormTest, PagesKeepTheLastFiftyAndStopAfterAShortOne) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        // 65 albums make six full pages and a seventh with five.
        Locker(65);
        Open(forms);
        PurchasedListForm& form = *Shown();
        EXPECT_EQ(form.GetList()->GetItemCount(), 10);
        for (int page = 2; page <= 5; ++page) {
            Bottom();
            Bottom();   // ignored while the page loads
            EXPECT_TRUE(form.IsLoadingMore());
            EXPECT_FALSE(form.GetFooter()->IsItemEnabled(0));
            // While page 2 loads there are 10 albums and the loading row, 11 in all; while page 5
            // loads there are 41.
            EXPECT_EQ(form.GetList()->GetItemCount(), 10 * (page - 1) + 1);   // the loading row
            ASSERT_TRUE(Loaded());
            // Two calls at the bottom led to one request, so the hits keep step with the page
            // number.
            EXPECT_EQ(Hits(kLocker), page);
            EXPECT_EQ(form.GetPage(), page);
        }
        EXPECT_EQ(form.GetList()->GetItemCount(), 50);
        EXPECT_EQ(AlbumAt(0), "8100");
        // Page 6 brings 8150 to 8159. That would make 60 albums, so the ten oldest, 8100 to 8109,
        // are dropped from the front and the row count stays at 50.
        Bottom();
        ASSERT_TRUE(Loaded());
        EXPECT_TRUE(Has(LastLockerQuery(), "page=6"));
        EXPECT_EQ(form.GetList()->GetItemCount(), 50);
        EXPECT_EQ(form.GetElementCount(), 50);
        EXPECT_EQ(Data().GetPurchasedAlbumCount(), 50);
        EXPECT_EQ(AlbumAt(0), "8110");
        EXPECT_EQ(AlbumAt(49), "8159");
        EXPECT_EQ(Data().GetPurchasedTrackCount(), 100);   // the dropped albums' tracks went too
        Bottom();
        ASSERT_TRUE(Loaded());   // page 7: five albums, the last page
        // Page 7 adds 8160 to 8164, and the window moves on by five.
        EXPECT_EQ(AlbumAt(49), "8164");
        EXPECT_EQ(Data().GetUserLockerPage(), 7);
        Bottom();
        // Nothing is expected to happen, so there is no condition to wait for; the pause gives an
        // unwanted eighth request time to show up in the hits.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(Hits(kLocker), 7);
        EXPECT_FALSE(form.IsLoadingMore());
    });
}

// The sort popup: the checked row closes it as it was; the other order
// reloads from page 1, sent as its key.
TEST_F(PurchasedListFormTest, TheSortPopupReloadsInTheOtherOrder) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Locker(12);
        Open(forms);
        PurchasedListForm& form = *Shown();
        EXPECT_EQ(AlbumAt(0), "8100");
        form.OnActionPerformed(*form.GetFooter(), PurchasedListForm::kListByAction);
        ASSERT_TRUE(form.GetSortPopup()->GetShowState());
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-purchased-sort.png"), E_SUCCESS);
        // Row 0 is the purchase date order, which the list starts with.
        EXPECT_TRUE(form.GetPopupList()->IsItemChecked(0));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*form.GetPopupList(), 0), E_SUCCESS);
        EXPECT_FALSE(form.GetSortPopup()->GetShowState());
        EXPECT_EQ(Hits(kLocker), 1);
        form.OnActionPerformed(*form.GetFooter(), PurchasedListForm::kListByAction);
        ASSERT_EQ(driver.ChooseListItem(*form.GetPopupList(), 1), E_SUCCESS);
        EXPECT_FALSE(form.GetSortPopup()->GetShowState());
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(Hits(kLocker), 2);
        EXPECT_TRUE(Has(LastLockerQuery(), "sort=releaseTitle%20asc"));
        EXPECT_TRUE(Has(LastLockerQuery(), "page=1"));
        EXPECT_EQ(form.GetSortKey().ToUtf8(), "releaseTitle asc");
        EXPECT_EQ(Data().GetUserLockerSortBy().ToUtf8(), "releaseTitle asc");
        // The titles are numbered against the date order: of 12 albums the last by date, 8111, has
        // the lowest title and so comes first here.
        EXPECT_EQ(AlbumAt(0), "8111");   // "Album 001"
        EXPECT_EQ(form.GetList()->GetItemCount(), 10);
        // The popup opens again with the new order checked, and cancelling it sends no request.
        form.OnActionPerformed(*form.GetFooter(), PurchasedListForm::kListByAction);
        EXPECT_TRUE(form.GetPopupList()->IsItemChecked(1));
        form.OnActionPerformed(*form.GetFooter(), PurchasedListForm::kPopupCancelAction);
        EXPECT_FALSE(form.GetSortPopup()->GetShowState());
        EXPECT_EQ(Hits(kLocker), 2);
    });
}

// An empty locker; a failing next page shows the box, drops the loading
// row and asks for the same page again next time.
TEST_F(PurchasedListFormTest, AnEmptyLockerAndAFailingPage) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Locker(0);
        Open(forms);
        PurchasedListForm& form = *Shown();
        EXPECT_EQ(form.GetList()->GetItemCount(), 0);
        EXPECT_EQ(form.GetList()->GetTextOfEmptyList().ToUtf8(), "No tracks");
        // Footer item 0 is disabled for an empty list, as it is while a page loads.
        EXPECT_FALSE(form.GetFooter()->IsItemEnabled(0));
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-purchased-empty.png"), E_SUCCESS);
        Locker(30);
        // A change of order is a way to load the new locker without leaving the form. The action
        // goes straight to the handler, so the disabled footer item does not matter, and row 1 is
        // chosen because the checked row 0 would only close the popup.
        form.OnActionPerformed(*form.GetFooter(), PurchasedListForm::kListByAction);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*form.GetPopupList(), 1), E_SUCCESS);
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(form.GetList()->GetItemCount(), 10);
        Emulator().Behave(R"({"path": "/1.2/user/locker", "mode": "status", "code": 500})");
        {
            // Collects the texts of the boxes that come up; the block ends its life before the
            // page is asked for again.
            BoxAnswerer boxes;
            Bottom();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(boxes.texts[0], "The network connection failed. Try again later.");
        }
        EXPECT_EQ(ShownForm(), FORM_PURCHASED_LIST);
        EXPECT_FALSE(form.IsLoadingMore());
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(0));
        EXPECT_EQ(form.GetList()->GetItemCount(), 10);
        // The page number moves on only when a page has arrived, so after the failure it is still
        // 1 and the next call at the bottom asks for page 2.
        EXPECT_EQ(form.GetPage(), 1);
        Locker(30);
        Bottom();
        ASSERT_TRUE(Loaded());
        EXPECT_TRUE(Has(LastLockerQuery(), "page=2"));
        EXPECT_EQ(form.GetList()->GetItemCount(), 20);
    });
}

// A locker that does not come (no answer, or headers and then nothing): the
// loading popup gives way to the network box once the time-out has passed (a
// short one here, yet long enough for a loaded machine to reach the peer in),
// or at once to Back, which cancels the request and goes
// back to my music.
TEST_F(PurchasedListFormTest, ALockerThatDoesNotComeEndsInTheBoxOrOnBack) {
    // Set before Launch, so that the shorter times are in place before the app sends its first
    // request.
    BaseRequest::SetTimeouts(1000, 2000);
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        // Each mode goes through both endings, first the box and then Back. A round starts by
        // leaving the list and finishes with the list open and loaded, which is the state the next
        // round starts from.
        for (const char* mode : {"silent", "stall"}) {
            SCOPED_TRACE(mode);
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            // The host holds back for 60 seconds, far longer than the time-outs, so the request
            // cannot end by a late answer.
            Emulator().Behave(std::string(R"({"path": "/1.2/user/locker", "mode": ")") + mode + R"(", "seconds": 60})");
            {
                BoxAnswerer boxes;
                forms.SetCurrentForm(FORM_PURCHASED_LIST, true, false);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }));
                EXPECT_EQ(boxes.texts[0], "The network connection failed. Try again later.");
                EXPECT_EQ(ShownForm(), FORM_PURCHASED_LIST);
            }
            ASSERT_TRUE(Loaded());
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            // Waiting for the hit makes sure that the request has reached the host, so Back
            // cancels one that is under way and not one still to be sent.
            int before = Hits(kLocker);
            forms.SetCurrentForm(FORM_PURCHASED_LIST, true, false);
            ASSERT_TRUE(WaitHits(kLocker, before + 1));
            ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
            // Made before Back is pressed, so that a network box caused by the cancelled request
            // would be recorded.
            BoxAnswerer boxes;
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            qeltest::RunLoopFor(std::chrono::milliseconds(700));   // past the time-outs
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(Hits(kLocker), before + 1) << "cancelled, not sent again";
            // A path without a mode brings back the normal answer, so the list loads again.
            Emulator().Behave(R"({"path": "/1.2/user/locker"})");
            forms.SetCurrentForm(FORM_PURCHASED_LIST, true, false);
            ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
            ASSERT_TRUE(Loaded());
        }
    });
}

// The icon of an album queues its tracks and stops them again; tracks
// without a download address give the error popup and nothing is queued.
TEST_F(PurchasedListFormTest, TheIconStartsAndStopsAnAlbumsDownloads) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Emulator().Behave(R"({"path": "/dl/810001.mp3", "mode": "silent", "seconds": 5})");
        Locker(2, "http://localhost/dl/");
        Open(forms);
        PurchasedListForm& form = *Shown();
        FileDownloader& downloader = *FileDownloader::ms_this;
        Qel::Ui::UiDriver driver;
        // Row 1 is album 8101; its icon queues both tracks, and the second line turns from the
        // band's name into the count "0 / 2".
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 1, PurchasedListForm::kIconElement), E_SUCCESS);
        int done = 0, total = 0, percent = 0;
        ASSERT_TRUE(downloader.GetAlbumDownProgress(String("8101"), done, total, percent));
        EXPECT_EQ(total, 2);
        EXPECT_EQ(SecondLine(1), "0 / 2");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-purchased-downloading.png"), E_SUCCESS);
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 1, PurchasedListForm::kIconElement), E_SUCCESS);
        // False means that the downloader has nothing under way for the album. The second line
        // then goes back to the band's name.
        EXPECT_FALSE(downloader.GetAlbumDownProgress(String("8101"), done, total, percent));
        EXPECT_EQ(SecondLine(1),
                  "The Harbour Band");
        // An empty download address for the tracks, brought in by reloading the list in the other
        // order.
        Locker(1, "");
        form.OnActionPerformed(*form.GetFooter(), PurchasedListForm::kListByAction);
        ASSERT_EQ(driver.ChooseListItem(*form.GetPopupList(), 1), E_SUCCESS);
        ASSERT_TRUE(Loaded());
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0, PurchasedListForm::kIconElement), E_SUCCESS);
        SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetText().ToUtf8(), "The track cannot be downloaded, please try again later");
        EXPECT_EQ(popup->GetType(), E_POPUP_TYPE_CLOSE);
        EXPECT_FALSE(downloader.GetAlbumDownProgress(String("8100"), done, total, percent));
        // The popup is global, so it is closed here and not left over when the test ends.
        SimplePopup::ClosePopup();
    });
}

namespace {

// Null unless the album's track page is in front.
PurchasedAlbumDetails* ShownAlbum() {
    return dynamic_cast<PurchasedAlbumDetails*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm());
}

// A bought album's tracks, served by the download server.
class PurchasedAlbumDetailsTest : public PurchasedListFormTest {
protected:
    // A failed ASSERT in the base SetUp returns only from that function, so the failure is looked
    // up here before going on. The three files have 2000001, 2000002 and 2000003 bytes, and their
    // random content makes a badly joined resume show up in a byte comparison.
    void SetUp() override {
        PurchasedListFormTest::SetUp();
        if (HasFatalFailure()) return;
        qeltest::RunShell("mkdir -p '" + HostPath("served") + "'");
        for (int t = 1; t <= 3; ++t)
            qeltest::RunShell("head -c " + std::to_string(2000000 + t) + " /dev/urandom > '" + HostPath("served") +
                              "/81000" + std::to_string(t) + ".mp3'");
        server_ = std::make_unique<sonaratest::DownloadServer>(HostPath("served"));
        ASSERT_TRUE(server_->Started());
        Qel::Host::DeviceProfile::Set("storage.media_free", "1000000000");
        Qel::Host::DeviceProfile::Set("storage.external_free", "1000000000");
    }
    // The reverse order of SetUp: the download server goes while the base fixture is still in
    // place.
    void TearDown() override {
        server_.reset();
        PurchasedListFormTest::TearDown();
    }
    // The first album of the locker opened from the purchased list.
    void OpenAlbum(FormManager& forms) {
        Open(forms);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*Shown()->GetList(), 0, PurchasedAlbumDetails::kTrackElement),
                  E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_ALBUM));
        Qel::Ui::UiDriver().Settle();
    }
    // Row 0 is track 810001, so this fits the first album only, and the locker must be loaded
    // because the result is dereferenced. It returns DataManager's own record, so a new call sees
    // the current status.
    static PurchasedTrackInfo& Track(int row) {
        return *Data().GetPurchasedTrackInfoByTrackId(String(("81000" + std::to_string(row + 1)).c_str()));
    }
    static std::string Line(int row) {
        Qel::Ui::Controls::ListItemBase* item = ShownAlbum()->GetList()->GetRowItem(row, true);
        return item ? item->GetElementText(PurchasedAlbumDetails::kSecondElement).ToUtf8() : std::string();
    }
    // Works out the icon's key from the track's status and does not read the row on the screen; an
    // empty text means no icon.
    static std::string Icon(int row) {
        return String(DownloadTrackIconCustomElement::IconKey(Track(row), false)).ToUtf8();
    }
    // Returns nothing because ASSERT_EQ needs a void function; a failure leaves this helper and
    // not the calling test.
    static void TapIcon(int row) {
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*ShownAlbum()->GetList(), row, PurchasedAlbumDetails::kIconElement),
                  E_SUCCESS);
    }
    // The app saves a track under a name ending in an underscore, the id and a capital MP3, while
    // the server's file is in small letters. The result goes into cmp as one path, so one match is
    // expected.
    std::string Downloaded(int track) const {
        return qeltest::RunShell("find '" + HostPath("Media") + "' -name '*_81000" + std::to_string(track) + ".MP3'");
    }
    std::unique_ptr<sonaratest::DownloadServer> server_;
};

}  // namespace

// One track stalls mid-way with its progress shown; a second waits and
// leaves the queue; the first is stopped, shows the error mark, and
// resumes with a range to a whole file, the same as curl's copy.
TEST_F(PurchasedAlbumDetailsTest, DownloadsStartWaitStopAndResume) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Locker(1, server_->Url("/track/"), 3);
        // The server sends 1250000 of the 2000001 bytes and then stalls, which the row shows as
        // 1.25 MB of 2.00 MB, with a megabyte counted as 1000000 bytes.
        server_->Behave(R"({"path": "/track/810001.mp3", "mode": "stall", "bytes": 1250000, "seconds": 20})");
        OpenAlbum(forms);
        PurchasedAlbumDetails& form = *ShownAlbum();
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Album 001");
        ASSERT_EQ(form.GetItemCount(), 3);
        EXPECT_EQ(Line(0), "The Harbour Band");
        EXPECT_EQ(Icon(0), "RES_COMMON_IMAGE_ICON_DOWNLOAD");
        TapIcon(0);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Line(0) == "1.25 MB / 2.00 MB"; }, std::chrono::seconds(20)))
            << Line(0);
        EXPECT_EQ(Icon(0), "RES_MYPAGE_DOWNLOAD_STOP_NORMAL");
        // The first download is still running, so this track only waits: it gets the cancel icon
        // in place of the stop icon, and its line keeps the band's name.
        TapIcon(1);
        EXPECT_EQ(Track(1).m_nStatus, PurchasedTrackInfo::QUEUED);
        EXPECT_EQ(Icon(1), "RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL");
        EXPECT_EQ(Line(1), "The Harbour Band");
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-purchased-album.png"), E_SUCCESS);
        TapIcon(1);   // out of the queue again
        EXPECT_EQ(Track(1).m_nStatus, PurchasedTrackInfo::NOT_DOWNLOADED);
        TapIcon(0);   // stopped: the part stays for a resume
        EXPECT_EQ(Track(0).m_nStatus, PurchasedTrackInfo::PARTLY_DOWNLOADED);
        EXPECT_EQ(Icon(0), "RES_COMMON_IMAGE_ICON_DOWNLOAD");
        EXPECT_EQ(Line(0), "The Harbour Band");
        // The stall is lifted before the second tap, so that the rest of the file can come.
        server_->Behave(R"({"path": "/track/810001.mp3"})");
        TapIcon(0);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Track(0).m_nStatus == PurchasedTrackInfo::DOWNLOADED; },
                                          std::chrono::seconds(20)));
        Qel::Ui::UiDriver().Settle();
        EXPECT_EQ(Icon(0), "");
        TapIcon(0);   // nothing for a downloaded track
        EXPECT_EQ(Track(0).m_nStatus, PurchasedTrackInfo::DOWNLOADED);
        // A range in the server's log shows that the download went on from the kept part.
        EXPECT_NE(server_->Requests().find("\"range\": \"bytes="), std::string::npos);
    });
    // Outside Launch the download server still runs, up to TearDown, so curl can fetch a whole
    // copy to compare with. The word "same" is printed only if both the fetch and the comparison
    // succeed.
    std::string file = Downloaded(1);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(qeltest::RunShell("curl -s " + server_->Url("/track/810001.mp3") + " -o '" + HostPath("curl.mp3") +
                                "' && cmp '" + file + "' '" + HostPath("curl.mp3") + "' && echo same"),
              "same");
}

// Opening an album while one of its tracks waits shows it queued; a track
// without a download address gives the popup.
TEST_F(PurchasedAlbumDetailsTest, QueuedFromTheListAndNoAddress) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Locker(1, server_->Url("/track/"), 3);
        server_->Behave(R"({"path": "/track/810001.mp3", "mode": "stall", "bytes": 1000, "seconds": 20})");
        Open(forms);
        // The icon queues the whole album from the list, and the title then opens its page with
        // the three tracks already waiting.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*Shown()->GetList(), 0, PurchasedListForm::kIconElement), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*Shown()->GetList(), 0, PurchasedListForm::kTitleElement), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_ALBUM));
        Qel::Ui::UiDriver().Settle();
        for (int row = 0; row < 3; ++row) EXPECT_EQ(Track(row).m_nStatus, PurchasedTrackInfo::QUEUED) << row;
        EXPECT_EQ(Icon(2), "RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL");
        // The stalled download's answer began (its part is recorded), so that
        // stopping it leaves a part to resume.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return FileDownloader::ms_this->IsInProgress(String("810001")); },
                                          std::chrono::seconds(20)));
        TapIcon(0);   // the running one stops, the next starts
        // Track 810002 is not stalled and may be finished before the loop first sees it running,
        // so either state will do.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return FileDownloader::ms_this->IsInProgress(String("810002")) ||
                                                      Track(1).m_nStatus == PurchasedTrackInfo::DOWNLOADED; },
                                          std::chrono::seconds(20)));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        // The same album comes again without download addresses, once the other order reloads the
        // list.
        Locker(1, "");
        Shown()->OnActionPerformed(*Shown()->GetFooter(), PurchasedListForm::kListByAction);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*Shown()->GetPopupList(), 1), E_SUCCESS);
        ASSERT_TRUE(Loaded());
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*Shown()->GetList(), 0, PurchasedListForm::kTitleElement), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_ALBUM));
        Qel::Ui::UiDriver().Settle();
        TapIcon(0);
        SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetText().ToUtf8(), "The track cannot be downloaded, please try again later");
        SimplePopup::ClosePopup();
        // The status outlived both the reloaded locker and the refused tap.
        EXPECT_EQ(Track(0).m_nStatus, PurchasedTrackInfo::PARTLY_DOWNLOADED);   // as it was: stopped earlier
    });
}
