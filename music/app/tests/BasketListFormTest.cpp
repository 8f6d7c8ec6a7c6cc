#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/BasketAlbumDetailForm.h"
#include "Form/MyPage/BasketListForm.h"
#include "Form/MyPage/ReleaseDate.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "qeltest/FullStorage.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

BasketListForm* Shown() { return dynamic_cast<BasketListForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

std::string Utf8(const String& s) { return s.ToUtf8(); }

class BasketListFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    static bool Settled() {
        return qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup || SimplePopup::ms_pGlobalSimplePopup->GetType() != E_POPUP_TYPE_LOADING; },
                                     std::chrono::milliseconds(20000));
    }
    static bool WaitPopup(int id) {
        return qeltest::RunLoopUntil([id] { return SimplePopup::ms_pGlobalSimplePopup && SimplePopup::ms_pGlobalSimplePopup->GetPopupId() == id &&
                                                   SimplePopup::ms_pGlobalSimplePopup->GetType() != E_POPUP_TYPE_LOADING; },
                                     std::chrono::milliseconds(20000));
    }
    static std::string PopupText() {
        return SimplePopup::ms_pGlobalSimplePopup ? Utf8(SimplePopup::ms_pGlobalSimplePopup->GetText()) : std::string();
    }
    // Presses a button of the popup shown (0: OK, Yes or Continue).
    static void Answer(int button) {
        String name;
        name.Format(32, u"IDC_POPUP_BUTTON_%d", button);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(name), E_SUCCESS);
    }
    // A basket holding the albums and tracks (release, track) of the catalogue.
    static void FillBasket(const std::vector<std::pair<const char*, const char*>>& items) {
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }, std::chrono::milliseconds(20000)));
        for (auto [release, track] : items) {
            int before = Data().GetBasketItemCount();
            RequestManager::ms_this->RequestAddToBasket(Data().GetBasketID(), String(release), String(track), -1, -1, -1);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Data().GetBasketItemCount() > before; },
                                              std::chrono::milliseconds(20000)));
        }
    }
    BasketListForm& Open(FormManager& forms) {
        forms.SetCurrentForm(FORM_BASKET, true, false);
        EXPECT_TRUE(WaitForm(FORM_BASKET));
        return *Shown();
    }
    // Signs in on the sign-in screen the purchase led to; it goes back.
    void SignIn() {
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_BASKET));
        ASSERT_TRUE(Settled());
    }
    static void Context(BasketListForm& form, int row, int element) {
        ASSERT_EQ(Qel::Ui::UiDriver().SweepListItem(*form.GetList(), row), E_SUCCESS);
        ASSERT_TRUE(form.GetList()->TapContextElement(row, element));
    }
    static int FooterItems() { return Shown() && Shown()->GetFooter() ? Shown()->GetFooter()->GetItemCount() : -1; }
};

}  // namespace

TEST(ReleaseDateTest, PartsAndColumnsAreReadDefensively) {
    struct Case { const char* text; bool parts, columns; int y, m, d; };
    const Case cases[] = {
        {"2010-04-12T00:00:00+01:00", true, true, 2010, 4, 12},
        {"2010-04-12", true, true, 2010, 4, 12},
        {"2010-4-2", true, false, 2010, 4, 2},
        {"2010-04", false, false, 0, 0, 0},        // fewer than three parts
        {"2010-02-30", false, false, 0, 0, 0},     // no such day
        {"year-04-12", false, false, 0, 0, 0},
        {"", false, false, 0, 0, 0},
        {"2010--12", false, false, 0, 0, 0},
        {"99999999-01-01", false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ReleaseDate a, b;
        EXPECT_EQ(ReleaseDate::FromParts(String(c.text), a), c.parts) << c.text;
        EXPECT_EQ(ReleaseDate::FromColumns(String(c.text), b), c.columns) << c.text;
        if (c.parts) EXPECT_EQ(a.year * 10000 + a.month * 100 + a.day, c.y * 10000 + c.m * 100 + c.d) << c.text;
    }
    Qel::Base::DateTime now;
    ASSERT_EQ(Qel::System::SystemTime::GetCurrentTime(now), E_SUCCESS);
    ReleaseDate today{now.GetYear(), now.GetMonth(), now.GetDay()};
    EXPECT_FALSE(today.IsAfterToday());   // released today: not a pre-order
    now.AddDays(1);
    EXPECT_TRUE((ReleaseDate{now.GetYear(), now.GetMonth(), now.GetDay()}).IsAfterToday());
}

TEST_F(BasketListFormTest, RowsListAlbumsThenTracksWithTheTotal) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}, {"7001", ""}});
        BasketListForm& form = Open(forms);
        ASSERT_NE(form.GetList(), nullptr);
        EXPECT_EQ(form.GetList()->GetItemCount(), 4);   // title, two albums, an empty last row
        EXPECT_EQ(Utf8(form.GetList()->GetRowText(0)).find("Albums"), 0u);
        EXPECT_EQ(Utf8(form.GetList()->GetRowText(3)), "");
        EXPECT_EQ(FooterItems(), 2);
        ASSERT_TRUE(WaitHits("/1.2/release/details", 2));   // each album row asks for its record
    });
}

TEST_F(BasketListFormTest, ATracksOnlyBasketStillTitlesAlbumsAndPreviewsATrack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", "9301"}});
        BasketListForm& form = Open(forms);
        ASSERT_EQ(form.GetList()->GetItemCount(), 3);
        EXPECT_NE(Utf8(form.GetList()->GetRowText(0)).find("Albums"), std::string::npos);
        EXPECT_NE(Utf8(form.GetList()->GetRowText(1)).find("Tracks"), std::string::npos);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetTrack(String("9301")) != nullptr; },
                                          std::chrono::milliseconds(20000)));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 2), E_SUCCESS);
        MusicPlayer& p = *MusicPlayer::ms_this;
        EXPECT_EQ(p.m_eType, E_PLAYER_TYPE_PREVIEW);
        ASSERT_EQ(p.GetPreviewPlaylist()->GetCount(), 1);
        EXPECT_EQ(Utf8(p.GetPreviewPlaylist()->GetAt(0)->m_strTrackId), "9301");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-basket.png"), E_SUCCESS);   // an artifact

        // A preview that cannot be stored says so for a while and clears the row's bar.
        BoxAnswerer boxes;
        MP3Info entry;
        entry.m_strTrackId = String("9301");
        form.GetTrackRenderer(0)->SetPosition(500);
        form.OnPlayerOpenFileErrorOccurred(E_PLAYER_TYPE_PREVIEW, &entry, 0xA00009C9UL);
        // (the preview itself may fail to fetch here too: only this box is looked for)
        EXPECT_TRUE(std::any_of(boxes.texts.begin(), boxes.texts.end(),
                                [](const std::string& t) { return t == "There is not enough storage."; }))
            << ::testing::PrintToString(boxes.texts);
        EXPECT_EQ(form.GetTrackRenderer(0)->GetPosition(), 0);
    });
}

TEST_F(BasketListFormTest, BuyAllSignsInConfirmsPaysAndEmptiesTheBasket) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}, {"7001", ""}, {"7001", "9301"}});
        BasketListForm* form = &Open(forms);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetAlbum(String("7001")); },
                                          std::chrono::milliseconds(20000)));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // not signed in: the sign-in screen first
        SignIn();
        form = Shown();
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        EXPECT_NE(PopupText().find("Buy these 3 items now?\n(2 albums, 1 track)\n"), std::string::npos) << PopupText();
        EXPECT_NE(PopupText().find(Utf8(Data().GetBasketFormattedPrice())), std::string::npos);
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        EXPECT_NE(PopupText().find("MASTERCARD(4444)"), std::string::npos) << PopupText();   // the default card
        String oldBasket = Data().GetBasketID();
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCompletePopup));
        EXPECT_EQ(Hits("/1.2/user/purchase/basket"), 1);
        EXPECT_EQ(Hits("/1.2/basket/create"), 2);   // the launch's and the replacement
        EXPECT_NE(Data().GetBasketID(), oldBasket);
        EXPECT_EQ(form->GetList(), nullptr);   // the empty face
        EXPECT_EQ(FooterItems(), 0);
        Answer(0);
        EXPECT_TRUE(WaitForm(FORM_PURCHASED_LIST));
    });
}

TEST_F(BasketListFormTest, BuyNowOfATrackTakesItOutBehindTheCompletePopup) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}, {"7001", "9301"}});
        BasketListForm* form = &Open(forms);
        Context(*form, 3, BasketListForm::kBuyNowElement);   // not signed in: the sign-in screen first
        SignIn();
        form = Shown();
        Context(*form, 3, BasketListForm::kBuyNowElement);
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        EXPECT_EQ(PopupText().find("Buy this item now?\n(0 albums, 1 track)\n"), 0u) << PopupText();
        EXPECT_TRUE(form->IsBuyNow());
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCompletePopup));
        EXPECT_EQ(Hits("/1.2/user/purchase/item"), 1);
        EXPECT_NE(Emulator().Requests().find("trackId=9301"), std::string::npos);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form->IsBuyNow(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(Hits("/1.2/basket/removeitem"), 1);
        EXPECT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);   // still offering the purchased list
        EXPECT_EQ(Data().GetTrackBasketItemCount(), 0);
        EXPECT_EQ(form->GetList()->GetItemCount(), 3);
        Answer(1);   // Cancel: the screen stays
        EXPECT_EQ(Shown(), form);
    });
}

namespace {

class PurchaseFullStorageTest : public BasketListFormTest,
                                public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

}  // namespace

// A purchase that cannot be written down before it goes (no room for the
// mark: a file-size limit, a really full disk) is not sent: the box says so
// and that nothing was bought, and the basket still offers the album; with
// room again it is bought.
TEST_P(PurchaseFullStorageTest, APurchaseThatCannotBeWrittenDownIsNotSent) {
    qeltest::FullStorage storage(GetParam(), HostPath("Home"));
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}});
        BasketListForm* form = &Open(forms);
        Context(*form, 1, BasketListForm::kBuyNowElement);   // not signed in: the sign-in screen first
        SignIn();
        for (bool room : {false, true}) {
            form = Shown();
            Context(*form, 1, BasketListForm::kBuyNowElement);
            ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
            Answer(0);
            ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
            if (room) {
                Answer(0);
                ASSERT_TRUE(WaitPopup(BasketListForm::kCompletePopup)) << PopupText();
                EXPECT_EQ(Hits("/1.2/user/purchase/item"), 1);
                break;
            }
            storage.Fill();
            Answer(0);
            ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
            storage.Empty();
            EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetType(), E_POPUP_TYPE_CLOSE);
            EXPECT_EQ(PopupText(), "There is not enough storage to keep a record of the purchase, so it was not sent and "
                                   "nothing was bought. Free some space and try again.");
            EXPECT_EQ(Hits("/1.2/user/purchase/item"), 0);
            EXPECT_FALSE(Data().HasUncheckedPurchase());
            EXPECT_FALSE(form->IsBuyNow());
            Answer(0);
            EXPECT_EQ(Data().GetAlbumBasketItemCount(), 1);
            EXPECT_EQ(form->GetList()->GetItemCount(), 3);
        }
    });
}

QELTEST_ON_EACH_FULL_STORAGE(PurchaseFullStorageTest);

TEST_F(BasketListFormTest, CardsErrorsAndPreOrdersTakeTheirBranches) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}});
        BasketListForm* form = &Open(forms);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetAlbum(String("7001")); },
                                          std::chrono::milliseconds(20000)));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        SignIn();
        form = Shown();
        Album& album = *Data().GetAlbum(String("7001"));

        // A release date that cannot be read stops the purchase without a word.
        album.m_strReleaseDate = String("2010");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);

        // A pre-order says so; Continue of the album's buy now confirms that album alone.
        Qel::Base::DateTime later;
        Qel::System::SystemTime::GetCurrentTime(later);
        later.AddDays(3);
        String date;
        date.Format(32, u"%04d-%02d-%02dT00:00:00Z", later.GetYear(), later.GetMonth(), later.GetDay());
        album.m_strReleaseDate = date;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(BasketListForm::kPreOrderPopup));
        EXPECT_EQ(PopupText(), "Your basket holds an album that is not released yet. It will be charged now and can be downloaded once it is out.");
        Answer(1);
        Context(*form, 1, BasketListForm::kBuyNowElement);
        ASSERT_TRUE(WaitPopup(BasketListForm::kPreOrderPopup));
        EXPECT_TRUE(form->IsBuyNow() && form->IsBuyNowAlbum());
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        EXPECT_EQ(PopupText().find("Buy this item now?\n(1 album, 0 tracks)\n"), 0u) << PopupText();

        // A user without a default card is offered to add one.
        Emulator().Behave(R"({"path": "/1.2/user/payment/card", "mode": "status", "code": 200, "body":
            "<response status=\"ok\" version=\"1.2\"><cards><card id=\"c1\"><type>VISA</type><last4digits>1111</last4digits><default>false</default></card></cards></response>"})");
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kRegisterCardPopup));
        Answer(1);
        EXPECT_FALSE(form->IsBuyNow());

        // A failed card list shows the purchase error and clears the purchase.
        album.m_strReleaseDate = String("2011-01-01");
        Emulator().Behave(R"({"path": "/1.2/user/payment/card", "mode": "status", "code": 500})");
        Context(*form, 1, BasketListForm::kBuyNowElement);
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetType(), E_POPUP_TYPE_CLOSE);
        EXPECT_NE(PopupText().find("could not be completed"), std::string::npos) << PopupText();
        EXPECT_FALSE(form->IsBuyNow());
        EXPECT_EQ(form->GetBuyNowIndex(), -1);
        Answer(0);
    });
}

TEST_F(BasketListFormTest, RemovingItemsAndEmptyingTurnTheScreenEmpty) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}, {"7001", ""}, {"7001", "9301"}});
        BasketListForm& form = Open(forms);
        ASSERT_EQ(form.GetList()->GetItemCount(), 5);
        Context(form, 1, BasketListForm::kRemoveElement);   // an album
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Data().GetAlbumBasketItemCount(), 1);
        EXPECT_EQ(form.GetList()->GetItemCount(), 4);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form.GetList()->GetRowText(3).GetLength() > 0; }));
        Context(form, 3, BasketListForm::kRemoveElement);   // the track
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Data().GetTrackBasketItemCount(), 0);
        EXPECT_EQ(form.GetTrackRendererCount(), 0);

        // Remove all: a new basket, the empty face and no purchase popup.
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(BasketListForm::kRemoveAllPopup));
        Answer(0);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_EQ(form.GetList(), nullptr);
        EXPECT_EQ(FooterItems(), 0);
        EXPECT_FALSE(form.IsRemoveAll());
        EXPECT_EQ(Data().GetBasketItemCount(), 0);
        EXPECT_EQ(Hits("/1.2/user/purchase/basket"), 0);
    });
}

namespace {

// A purchase whose answer is lost on the way (the reply cut at half, or the
// connection closed halfway through it), against the demo catalogue's
// account, which empties a bought basket and keeps what it sold.
struct LostCase {
    const char* mode;
    bool buyNow;   // the first album alone, from its row's menu
};

void PrintTo(const LostCase& c, std::ostream* out) { *out << c.mode << (c.buyNow ? " item" : " basket"); }

class LostPurchaseTest : public BasketListFormTest, public ::testing::WithParamInterface<LostCase> {
protected:
    void SetUp() override {
        BasketListFormTest::SetUp();
        if (!HasFatalFailure()) UseDemoCatalogue();
    }
};

}  // namespace

TEST_P(LostPurchaseTest, AsksTheBasketAndTheLockerAgainBeforeShowingTheBasket) {
    const LostCase c = GetParam();
    const std::string path = c.buyNow ? "/1.2/user/purchase/item" : "/1.2/user/purchase/basket";
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"1002", ""}, {"1005", "100501"}});   // "Morning Walk" and a track
        BasketListForm* form = &Open(forms);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetAlbum(String("1002")); },
                                          std::chrono::milliseconds(20000)));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // not signed in: the sign-in screen first
        SignIn();
        form = Shown();
        Emulator().Behave("{\"path\": \"" + path + "\", \"mode\": \"" + c.mode + "\", \"fraction\": 0.5}");
        if (c.buyNow) Context(*form, 1, BasketListForm::kBuyNowElement);
        else ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kUnknownPopup)) << PopupText();
        EXPECT_EQ(PopupText(), "The answer to the purchase was lost: it may have gone through. Open your purchased "
                               "music to see what was bought?");
        EXPECT_EQ(Hits(path), 1) << "a purchase is never sent again on its own";
        EXPECT_GE(Hits("/1.2/basket"), 1);
        EXPECT_GE(Hits("/1.2/user/locker"), 1);
        EXPECT_FALSE(form->GetRecheck().IsRunning());
        if (c.buyNow) {
            // The catalogue sold the album but keeps the basket: the album goes, the track stays.
            EXPECT_EQ(Hits("/1.2/basket/removeitem"), 1);
            EXPECT_EQ(Data().GetAlbumBasketItemCount(), 0);
            ASSERT_EQ(Data().GetTrackBasketItemCount(), 1);
            ASSERT_NE(form->GetList(), nullptr);
            EXPECT_EQ(form->GetList()->GetItemCount(), 3);   // two titles and the track
            EXPECT_EQ(FooterItems(), 2);
        } else {
            // The catalogue emptied the basket it sold: nothing is left to buy twice.
            EXPECT_EQ(Data().GetBasketItemCount(), 0);
            EXPECT_EQ(form->GetList(), nullptr);
            EXPECT_EQ(FooterItems(), 0);
        }
        qeltest::ExpectScreenReadable(driver, "the basket after a lost purchase answer");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-basket-lost-" + c.mode + (c.buyNow ? "-item" : "") +
                                 ".png"),
                  E_SUCCESS);   // an artifact
        Answer(0);   // the purchased music
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        // The locker the check read is read afresh, and its rows show what was bought.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; },
                                          std::chrono::milliseconds(20000)));
        driver.Settle();
        const std::string rows = driver.TextReportLines();
        EXPECT_NE(rows.find("\"Morning Walk\""), std::string::npos) << rows;
        EXPECT_NE(rows.find("\"Paper Boats\""), std::string::npos) << rows;
        EXPECT_EQ(rows.find("Loading albums"), std::string::npos) << rows;
        qeltest::ExpectScreenReadable(driver, "the purchased music after a lost purchase answer");
    });
}

INSTANTIATE_TEST_SUITE_P(CutAndDropped, LostPurchaseTest,
                         ::testing::Values(LostCase{"cut", false}, LostCase{"drop", false}, LostCase{"cut", true},
                                           LostCase{"drop", true}),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                             return std::string(info.param.mode) + (info.param.buyNow ? "Item" : "Basket");
                         });

namespace {

// Where the purchase is asked for again after a check that missed an answer.
struct AgainCase {
    const char* name;
    bool albumPage;   // Buy now on the basket's album page, else Buy all of the basket
};

void PrintTo(const AgainCase& c, std::ostream* out) { *out << c.name; }

class CheckAgainTest : public BasketListFormTest, public ::testing::WithParamInterface<AgainCase> {
protected:
    void SetUp() override {
        BasketListFormTest::SetUp();
        if (!HasFatalFailure()) UseDemoCatalogue();
    }
};

}  // namespace

// A purchase whose answer was lost, and a check of it that missed the
// locker's answer: the basket still offers the album with the message that
// it may have been bought, and the mark stays. Asking to buy it again (Buy
// all, or Buy now on its page) checks first instead of buying: the album,
// sold, goes and the message says so; then the basket buys the track
// alone. One purchase of the album at the catalogue.
TEST_P(CheckAgainTest, APurchaseLeftUncheckedIsCheckedBeforeItIsOfferedAgain) {
    const AgainCase c = GetParam();
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"1002", ""}, {"1005", "100501"}});
        BasketListForm* form = &Open(forms);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetAlbum(String("1002")); },
                                          std::chrono::milliseconds(20000)));
        Context(*form, 1, BasketListForm::kBuyNowElement);
        SignIn();
        form = Shown();
        Emulator().Behave(R"({"path": "/1.2/user/purchase/item", "mode": "cut", "fraction": 0.5})");
        Emulator().Behave(R"({"path": "/1.2/user/locker", "mode": "status", "code": 500})");
        Context(*form, 1, BasketListForm::kBuyNowElement);
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kUnknownPopup)) << PopupText();
        EXPECT_TRUE(Data().IsUncheckedPurchase(String("1002"), String())) << "the check missed the locker";
        EXPECT_EQ(Data().GetAlbumBasketItemCount(), 1);
        Emulator().Behave(R"({"path": "/1.2/user/locker"})");
        Emulator().Behave(R"({"path": "/1.2/user/purchase/item"})");
        Answer(1);   // Cancel: the basket stays
        Qel::Ui::UiDriver driver;
        if (c.albumPage) {
            ASSERT_EQ(driver.ChooseListItem(*form->GetList(), 1), E_SUCCESS);
            ASSERT_TRUE(WaitForm(FORM_BASKET_ALBUM_DETAIL));
            ASSERT_TRUE(Settled());
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Buy now
            ASSERT_TRUE(WaitPopup(BasketAlbumDetailForm::kUnknownPopup)) << PopupText();
            Answer(1);   // Cancel: the album no longer in the basket, its page goes
            ASSERT_TRUE(WaitForm(FORM_BASKET));
            form = Shown();
        } else {
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Buy all
            ASSERT_TRUE(WaitPopup(BasketListForm::kUnknownPopup)) << PopupText();
            Answer(1);
        }
        EXPECT_TRUE(!SimplePopup::ms_pGlobalSimplePopup || !SimplePopup::ms_pGlobalSimplePopup->IsVisible());
        EXPECT_EQ(Hits("/1.2/user/locker"), 2) << "checked again";
        EXPECT_FALSE(Data().HasUncheckedPurchase());
        EXPECT_EQ(Data().GetAlbumBasketItemCount(), 0);
        ASSERT_NE(form->GetList(), nullptr);
        EXPECT_EQ(form->GetList()->GetItemCount(), 3);   // two titles and the track
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Buy all: the track
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        EXPECT_EQ(PopupText().find("Buy this item now?\n(0 albums, 1 track)\n"), 0u) << PopupText();
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCompletePopup)) << PopupText();
        EXPECT_EQ(Hits("/1.2/user/purchase/item"), 1) << "the album is bought once";
        EXPECT_EQ(Hits("/1.2/user/purchase/basket"), 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Again, CheckAgainTest,
                         ::testing::Values(AgainCase{"BuyAll", false}, AgainCase{"BuyNowOnTheAlbumPage", true}),
                         [](const ::testing::TestParamInfo<AgainCase>& info) { return std::string(info.param.name); });

// A purchase the catalogue never answers ends at its time-out, is not sent
// again, and the basket it did not sell stays as the catalogue keeps it.
TEST_F(BasketListFormTest, APurchaseThatTimesOutIsSentOnceAndTheBasketAskedAgain) {
    UseDemoCatalogue();
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"1002", ""}});
        Open(forms);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetAlbum(String("1002")); },
                                          std::chrono::milliseconds(20000)));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        SignIn();
        BasketListForm* form = Shown();
        Emulator().Behave(R"({"path": "/1.2/user/purchase/basket", "mode": "silent", "seconds": 5})");
        BaseRequest::SetTimeouts(1500, 3000);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kUnknownPopup)) << PopupText();
        EXPECT_EQ(Hits("/1.2/user/purchase/basket"), 1);
        EXPECT_EQ(Data().GetAlbumBasketItemCount(), 1);
        ASSERT_NE(form->GetList(), nullptr);
        EXPECT_EQ(form->GetList()->GetItemCount(), 3);
        Answer(1);   // Cancel: the basket stays
        EXPECT_EQ(Shown(), form);
    });
}

// A basket in doubt whose read again does not come (answered 500, cut, or
// left by Back on its wait), after a removal answered 500 and when the
// screen opens in doubt: it says the basket may have changed and was not
// read again (the back key closes it as its OK) and the screen goes, never
// offering the basket as the store's; opened again, it is read anew.
TEST_F(BasketListFormTest, ABasketInDoubtThatIsNotReadAgainSaysSoAndLeaves) {
    struct Case { const char* name; bool removal; const char* read; bool back; } cases[] = {
        {"a removal, the read answered 500", true, R"({"path": "/1.2/basket", "mode": "status", "code": 500})", false},
        {"a removal, Back on the read", true, R"({"path": "/1.2/basket", "mode": "hold", "seconds": 20})", true},
        {"opened in doubt, the read cut", false, R"({"path": "/1.2/basket", "mode": "cut", "fraction": 0.5})", false},
    };
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}, {"7001", "9301"}});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (!c.removal) Data().SetBasketInDoubt(true);
            const int reads = Hits("/1.2/basket");
            Emulator().Behave(c.read);
            BoxAnswerer boxes;
            boxes.byBackKey = true;
            BasketListForm& form = Open(forms);
            if (c.removal) {
                ASSERT_NE(form.GetList(), nullptr);
                Emulator().Behave(R"({"path": "/1.2/basket/removeitem", "mode": "status", "code": 500})");
                Context(form, 1, BasketListForm::kRemoveElement);   // the album
            }
            if (c.back) {
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Emulator().Acted("/1.2/basket") > reads; },
                                                  std::chrono::milliseconds(20000)));
                ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
                ASSERT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetType(), E_POPUP_TYPE_LOADING);
                ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            }
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"The answer was lost: your basket may have changed, and it "
                                                            "was not read again. Open it again to see what the store "
                                                            "holds."});
            ASSERT_TRUE(WaitForm(FORM_FEATURED));
            EXPECT_TRUE(Data().GetBasketInDoubt());
            Emulator().Behave(R"({"path": "/1.2/basket"})");
            Emulator().Behave(R"({"path": "/1.2/basket/removeitem"})");
            Open(forms);
            ASSERT_TRUE(WaitPopup(BasketListForm::kChangedPopup)) << PopupText();
            EXPECT_FALSE(Data().GetBasketInDoubt()) << "read anew";
            EXPECT_EQ(boxes.texts.size(), 1u) << "said once";
            Answer(0);
            forms.SetCurrentForm(FORM_FEATURED, false, false);
            ASSERT_TRUE(WaitForm(FORM_FEATURED));
        }
    });
}

// A removal the catalogue made without answering is not sent again: the
// basket, read again before the list is shown anew, no longer holds the
// item; a basket left in doubt is read again when the screen opens.
TEST_F(BasketListFormTest, ABasketChangeWhoseAnswerWasLostShowsTheBasketReadAgain) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillBasket({{"7001", ""}, {"7001", "9301"}});
        BasketListForm* form = &Open(forms);
        ASSERT_EQ(form->GetList()->GetItemCount(), 4);
        const int reads = Hits("/1.2/basket");
        // Only the removal's bound is shortened: the bounds are set back once the
        // catalogue has it, so the basket read again after it (and the row
        // pictures) wait as long as ever (on a loaded machine the read missed
        // the short bound).
        Emulator().Behave(R"({"path": "/1.2/basket/removeitem", "mode": "hold", "seconds": 12})");
        BaseRequest::SetTimeouts(3000, 6000);
        Context(*form, 1, BasketListForm::kRemoveElement);   // the album
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Hits("/1.2/basket/removeitem") == 1; },
                                          std::chrono::milliseconds(10000)));
        BaseRequest::ResetTimeouts();
        ASSERT_TRUE(WaitPopup(BasketListForm::kChangedPopup)) << PopupText();
        EXPECT_EQ(Hits("/1.2/basket"), reads + 1);
        EXPECT_EQ(Hits("/1.2/basket/removeitem"), 1) << "never sent again on its own";
        EXPECT_EQ(PopupText(), "The answer was lost: your basket may have changed. It is shown as the store holds it.");
        EXPECT_EQ(Data().GetAlbumBasketItemCount(), 0);
        ASSERT_NE(form->GetList(), nullptr);
        EXPECT_EQ(form->GetList()->GetItemCount(), 3);   // two titles and the track
        Qel::Ui::UiDriver driver;
        qeltest::ExpectScreenReadable(driver, "the basket read again after a lost removal");
        Answer(0);

        // The held basket lost its items, in doubt: the screen asks before it shows it.
        Data().RemoveAllBasketItem();
        Data().SetBasketInDoubt(true);
        forms.SetCurrentForm(FORM_FEATURED, false, false);
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        form = &Open(forms);
        ASSERT_TRUE(WaitPopup(BasketListForm::kChangedPopup)) << PopupText();
        EXPECT_EQ(Hits("/1.2/basket"), reads + 2);
        EXPECT_FALSE(Data().GetBasketInDoubt());
        ASSERT_NE(form->GetList(), nullptr);
        EXPECT_EQ(form->GetList()->GetItemCount(), 3);
    });
}
