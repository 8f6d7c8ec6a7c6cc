/*
 * Runs the page of an album held in the basket: its tracks, previews, purchase, removal and the
 * ways the store's answers can fail. Open puts an album into the basket and reaches the page
 * through the basket's own row, as a user would. From there the tests tap rows and footer items,
 * wait for a popup by its ID and press its buttons, so a purchase is a chain of popups that must
 * be answered in order. The outcome is read from DataManager's basket and from the emulator's
 * request counts. Emulator behaviours have to be set before the tap or answer that sends the
 * request they change.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/BasketAlbumDetailForm.h"
#include "Form/MyPage/BasketListForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

using Form = BasketAlbumDetailForm;

Form* Shown() { return dynamic_cast<Form*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class BasketAlbumDetailFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // Settled means that no loading popup is up; a message or question popup still on the screen
    // counts as settled too.
    static bool Settled() {
        return qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup || SimplePopup::ms_pGlobalSimplePopup->GetType() != E_POPUP_TYPE_LOADING; },
                                     std::chrono::milliseconds(20000));
    }
    // The loading type is ruled out as well as the ID compared, so a wait popup is not taken for
    // the question whose buttons Answer presses next.
    static bool WaitPopup(int id) {
        return qeltest::RunLoopUntil([id] { return SimplePopup::ms_pGlobalSimplePopup && SimplePopup::ms_pGlobalSimplePopup->GetPopupId() == id &&
                                                   SimplePopup::ms_pGlobalSimplePopup->GetType() != E_POPUP_TYPE_LOADING; },
                                     std::chrono::milliseconds(20000));
    }
    // Builds the control's name from the button's index, so 0 taps IDC_POPUP_BUTTON_0. It does not
    // wait for what follows; the caller waits for the next popup or form.
    static void Answer(int button) {
        String name;
        name.Format(32, u"IDC_POPUP_BUTTON_%d", button);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(name), E_SUCCESS);
    }
    // The basket holds the album (7001 of the fixtures); its basket row opens the album.
    Form& Open(FormManager& forms, const char* album = "7001") {
        // The basket's ID has to be there before anything can be added to it. EXPECT is used
        // throughout this method because it returns a reference, and ASSERT works only in
        // functions returning void.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }, std::chrono::milliseconds(20000)));
        RequestManager::ms_this->RequestAddToBasket(Data().GetBasketID(), String(album), String(), -1, -1, -1);
        // Exactly one item is expected, so the basket must be empty when Open is called.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return Data().GetBasketItemCount() == 1; }, std::chrono::milliseconds(20000)));
        forms.SetCurrentForm(FORM_BASKET, true, false);
        EXPECT_TRUE(WaitForm(FORM_BASKET));
        auto* basket = dynamic_cast<BasketListForm*>(forms.m_pFrame->GetCurrentForm());
        // Row 0 is the albums title, so the first album is row 1.
        EXPECT_EQ(Qel::Ui::UiDriver().ChooseListItem(*basket->GetList(), 1), E_SUCCESS);
        EXPECT_TRUE(WaitForm(FORM_BASKET_ALBUM_DETAIL));
        // The album's tracks come page by page; buying waits for them.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return Shown()->GetFooter()->IsItemEnabled(0); },
                                          std::chrono::milliseconds(20000)));
        EXPECT_TRUE(Settled());
        return *Shown();
    }
    // Group 0 is the album's header and group 1 its tracks, counted from 0; the element picks the
    // part of the row that is tapped. Tap(form, 1, 0, Form::kTrackBasketElement) presses the
    // basket button of the first track.
    static void Tap(Form& form, int group, int item, int element) {
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*form.GetList(), group, item, element), E_SUCCESS);
    }
    // Expects that a purchase has already led to the sign-in screen, and ends back on the album
    // page. The purchase does not resume by itself: callers fetch the form again with Shown and
    // tap Buy now a second time.
    void SignIn() {
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_BASKET_ALBUM_DETAIL));
        ASSERT_TRUE(Settled());
    }
};

}  // namespace

TEST_F(BasketAlbumDetailFormTest, TheAlbumsHeaderAndTracksArriveAndPreview) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Form& form = Open(forms);
        // The five tracks come in over three page requests, and group 1 then has one row for each.
        EXPECT_EQ(Hits("/1.2/release/tracks"), 3);
        EXPECT_EQ(form.GetList()->GetItemCountAt(1), 5);
        EXPECT_EQ(form.GetHeader()->GetTitleText(), String("Northern Lights"));
        ASSERT_NE(form.GetAlbumRenderer(), nullptr);
        EXPECT_EQ(form.GetAlbumRenderer()->GetLabel(), String("Quay Records"));
        EXPECT_NE(form.GetAlbumRenderer()->GetDate().ToUtf8().find("2010"), std::string::npos);
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(0));
        EXPECT_FALSE(form.IsPreOrderAlbum());
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-basket-album.png"), E_SUCCESS);   // an artifact

        // The whole album previews in album order; a single track leaves album play.
        Tap(form, 0, 0, Form::kAlbumPlayElement);
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_EQ(p.GetPreviewPlaylist()->GetCount(), 5);
        EXPECT_EQ(p.GetPreviewPlaylist()->GetAt(1)->m_strTrackId, String("9002"));
        EXPECT_TRUE(form.IsAlbumPlayMode());
        // Item 1 is the second track, 9002. Its preview replaces the five entries of the album's
        // playlist with that single one.
        Tap(form, 1, 1, Form::kTitleElement);
        EXPECT_FALSE(form.IsAlbumPlayMode());
        ASSERT_EQ(p.GetPreviewPlaylist()->GetCount(), 1);
        EXPECT_EQ(p.GetPreviewPlaylist()->GetAt(0)->m_strTrackId, String("9002"));

        // A track goes into the basket; its button is then disabled.
        ASSERT_TRUE(form.GetBasketRenderer(0) && form.GetBasketRenderer(0)->GetEnable());
        Tap(form, 1, 0, Form::kTrackBasketElement);
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(Data().IsTrackInBasket(String("9001")));
        EXPECT_FALSE(form.GetBasketRenderer(0)->GetEnable());
        Tap(form, 1, 0, Form::kTrackBasketElement);   // disabled: nothing is sent
        // The two adds are the album put in by Open and track 9001; a third would mean that the
        // disabled button still sent a request.
        EXPECT_EQ(Hits("/1.2/basket/additem"), 2);
    });
}

TEST_F(BasketAlbumDetailFormTest, BuyNowPaysWithTheFirstDefaultCardAndTakesTheAlbumOut) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        // A pointer, since the form is looked up again after signing in.
        Form* form = &Open(forms);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        SignIn();
        form = Shown();
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(Form::kBuyNowPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(Form::kCardPopup));
        EXPECT_NE(SimplePopup::ms_pGlobalSimplePopup->GetText().ToUtf8().find("MASTERCARD(4444)"), std::string::npos);
        Answer(0);
        ASSERT_TRUE(WaitPopup(Form::kCompletePopup));
        EXPECT_EQ(Hits("/1.2/user/purchase/item"), 1);
        EXPECT_NE(Emulator().Requests().find("releaseId=7001"), std::string::npos);
        // The album leaves the basket after the complete popup is already up, so the emptied
        // basket is waited for separately.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().GetBasketItemCount() == 0; }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(Shown(), form);   // the complete popup stays
        Answer(0);
        EXPECT_TRUE(WaitForm(FORM_PURCHASED_LIST));
    });
}

TEST_F(BasketAlbumDetailFormTest, PreOrdersRemovalAndFailuresTakeTheirBranches) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Form& form = Open(forms);
        // Marks the user as signed in without the sign-in screen, so the first tap on Buy now goes
        // straight to the purchase popups.
        Data().SetSignedIn(true);
        Qel::Base::DateTime later;
        Qel::System::SystemTime::GetCurrentTime(later);
        // AddDays carries over the end of a month, and the format below pads to two digits: the
        // day after 31 January is written as 02-01 behind its year.
        later.AddDays(1);
        String date;
        date.Format(32, u"%04d-%02d-%02d", later.GetYear(), later.GetMonth(), later.GetDay());
        // The held album is changed while its page is open; the page works out the pre-order state
        // from the album when asked, so it need not be opened again.
        Data().GetAlbum(String("7001"))->m_strReleaseDate = date;
        EXPECT_TRUE(form.IsPreOrderAlbum());
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(Form::kPreOrderPopup));
        Answer(0);   // Continue
        ASSERT_TRUE(WaitPopup(Form::kBuyNowPopup));
        // Set before the confirmation is answered, because that answer makes the page ask for the
        // cards. The failure comes up under the same popup ID as the card question, and the close
        // type checked below tells the two apart.
        Emulator().Behave(R"({"path": "/1.2/user/payment/card", "mode": "status", "code": 500})");
        Answer(0);
        ASSERT_TRUE(WaitPopup(Form::kCardPopup));
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetType(), E_POPUP_TYPE_CLOSE);
        Answer(0);

        // A basket of 400 refuses more tracks.
        {
            BoxAnswerer boxes;
            // The album is already held, so the loop adds 399 items, x0 to x398, to reach 400.
            for (int i = 0; Data().GetBasketItemCount() < 400; ++i) {
                auto* item = new BasketItem();
                item->m_strID.Format(16, u"x%d", i);
                item->m_strType = String("track");
                Data().AddBasketItem(item);
            }
            // Track 9002 is not in the basket yet, so the limit is what refuses it.
            Tap(form, 1, 1, Form::kTrackBasketElement);
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], "You can add at most 400 tracks.");
        }

        // Remove goes back to the basket, which rebuilds from the new basket.
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_BASKET));
        EXPECT_EQ(Hits("/1.2/basket/removeitem"), 1);
    });
}

// A track add or the album's removal answered 500 says nothing of what was
// done: the page says the basket may have changed (never a failure), the
// basket is read again; a removal so answered goes back to the basket.
TEST_F(BasketAlbumDetailFormTest, ABasketChangeAnswered500SaysTheBasketMayHaveChanged) {
    // The removal comes last because it leaves the album page, which the track add still needs.
    struct Case { const char* path; bool removal; } cases[] = {
        {"/1.2/basket/additem", false}, {"/1.2/basket/removeitem", true}};
    Launch({}, [&](Sonara&, FormManager& forms) {
        Form& form = Open(forms);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            Emulator().Behave(std::string(R"({"path": ")") + c.path + R"(", "mode": "status", "code": 500})");
            // Counted before the change, so that reads made earlier do not pass for the one that
            // must follow it.
            const int reads = Hits("/1.2/basket");
            BoxAnswerer boxes;
            if (c.removal) ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
            else Tap(form, 1, 0, Form::kTrackBasketElement);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"The answer was lost: your basket may have changed. It is "
                                                            "shown as the store holds it."});
            // The doubt is cleared once the basket has been read again, so this waits for that
            // answer and not just for the message.
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketInDoubt(); }));
            EXPECT_GE(Hits("/1.2/basket"), reads + 1) << "read again";
            if (c.removal) EXPECT_TRUE(WaitForm(FORM_BASKET));
            else EXPECT_EQ(Shown(), &form);
            // A behaviour with a path alone puts the normal answer back, so the next case meets
            // its own failure and not this one.
            Emulator().Behave(std::string(R"({"path": ")") + c.path + R"("})");
        }
    });
}

TEST_F(BasketAlbumDetailFormTest, TracksThatCannotBeFetchedGoBack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "status", "code": 500})");
        BoxAnswerer boxes;
        // The steps of Open are repeated here because Open waits for Buy now to be enabled, which
        // needs the tracks that fail to come in this test.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }, std::chrono::milliseconds(20000)));
        RequestManager::ms_this->RequestAddToBasket(Data().GetBasketID(), String("7001"), String(), -1, -1, -1);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().GetBasketItemCount() == 1; }, std::chrono::milliseconds(20000)));
        forms.SetCurrentForm(FORM_BASKET, true, false);
        ASSERT_TRUE(WaitForm(FORM_BASKET));
        auto* basket = dynamic_cast<BasketListForm*>(forms.m_pFrame->GetCurrentForm());
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*basket->GetList(), 1), E_SUCCESS);
        // The basket is also the form shown before the album page opens, so the form alone would
        // prove nothing; the track request shows that the page was reached and left again.
        ASSERT_TRUE(qeltest::RunLoopUntil([this] { return Hits("/1.2/release/tracks") > 0 && ShownForm() == FORM_BASKET; },
                                          std::chrono::milliseconds(20000)));
        EXPECT_FALSE(boxes.texts.empty());   // the network error came first
    });
}

namespace {

// The parameter is the emulator mode that loses the purchase's answer.
class LostBuyNowTest : public BasketAlbumDetailFormTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        BasketAlbumDetailFormTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // before going on. The demo catalogue is chosen here, ahead of Launch, and it keeps
        // account of what it sold.
        if (!HasFatalFailure()) UseDemoCatalogue();
    }
};

}  // namespace

// A buy now whose answer is lost (the reply cut at half, or the connection
// closed halfway) may have gone through: the basket and the locker are asked
// again, the album the demo catalogue sold leaves the basket, and the message
// points to the purchased music; Cancel goes back to the basket, since the
// album is no longer in it.
TEST_P(LostBuyNowTest, AsksAgainAndTakesTheSoldAlbumOut) {
    const std::string mode = GetParam();
    Launch({}, [&](Sonara&, FormManager& forms) {
        Form* form = &Open(forms, "1002");
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // not signed in: the sign-in screen first
        SignIn();
        form = Shown();
        // The fraction of 0.5 breaks the reply off halfway. The store has handled the purchase by
        // then, which is why the page has to ask what became of it.
        Emulator().Behave(R"({"path": "/1.2/user/purchase/item", "mode": ")" + mode + R"(", "fraction": 0.5})");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(Form::kBuyNowPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(Form::kCardPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(Form::kUnknownPopup));
        EXPECT_NE(SimplePopup::ms_pGlobalSimplePopup->GetText().ToUtf8().find("may have gone through"),
                  std::string::npos);
        // One purchase request shows that the lost answer did not make the app send it again,
        // which could buy the album twice.
        EXPECT_EQ(Hits("/1.2/user/purchase/item"), 1);
        EXPECT_GE(Hits("/1.2/user/locker"), 1);
        // The demo catalogue leaves a bought album in the basket, so the page removes it with a
        // request of its own once the locker shows it as sold.
        EXPECT_EQ(Hits("/1.2/basket/removeitem"), 1);
        EXPECT_EQ(Data().GetBasketItemCount(), 0);
        EXPECT_EQ(Shown(), form);
        qeltest::ExpectScreenReadable(driver, "the basket album after a lost purchase answer");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-basket-album-lost-" + mode + ".png"), E_SUCCESS);
        Answer(1);
        EXPECT_TRUE(WaitForm(FORM_BASKET));
    });
}

// Each value goes both into the emulator's behaviour and into the name of the saved picture, so a
// new one must be a known mode and fit in a file name.
INSTANTIATE_TEST_SUITE_P(CutAndDropped, LostBuyNowTest, ::testing::Values("cut", "drop"));
