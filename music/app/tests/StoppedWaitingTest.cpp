// Back on the wait of a change that the demo catalogue has made and whose
// answer it holds (and the same changes answered 504 after it made them): the change is given up, a box says that it may have been
// done (the back key closes it as its OK), the screen goes, and what the
// change may have changed is read again, so that the next step shows what
// the catalogue holds and offers nothing a second time. One row a change:
// buy now (on the basket and on its album's page), buy all, a basket add
// and a removal, a card add, the choice of the default card and a sign-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/Common/AlbumDetailForm.h"
#include "Form/MyPage/BasketAlbumDetailForm.h"
#include "Form/MyPage/BasketListForm.h"
#include "Form/MyPage/PaymentCardForms.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "qeltest/FaultProxy.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

const char kStopped[] =
    "You stopped waiting before the store answered. What you asked for may have been done: check before you try "
    "again.";

template <typename F> F* Shown() { return dynamic_cast<F*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class ChangeWaitTest;

struct Row {
    const char* name;
    const char* path;    // the change's call, made by the catalogue and its answer held
    FormType leftTo;     // the screen Back on its wait goes to
    std::function<void(ChangeWaitTest&, FormManager&)> open;   // the screen that sends it
    std::function<void(ChangeWaitTest&)> send;                // the loading popup up
    std::function<void(ChangeWaitTest&, FormManager&)> next;   // the next step, checked
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// The demo catalogue and the steps to its screens.
class ChangeWaitTest : public sonaratest::CatalogueAppTest {
public:
    using CatalogueAppTest::Hits;
    using CatalogueAppTest::TypeSignIn;
    using CatalogueAppTest::WaitForm;
    static DataManager& Data() { return *DataManager::ms_this; }
    static bool NoLoading() {
        return qeltest::RunLoopUntil([] {
            SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
            return !p || p->GetType() != E_POPUP_TYPE_LOADING;
        }, std::chrono::milliseconds(20000));
    }
    static bool WaitPopup(int id) {
        return qeltest::RunLoopUntil([id] {
            SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
            return p && p->GetPopupId() == id && p->GetType() != E_POPUP_TYPE_LOADING;
        }, std::chrono::milliseconds(20000));
    }
    // Presses a button of the popup shown (0: OK, Yes or Continue).
    static void Answer(int button) {
        String name;
        name.Format(32, u"IDC_POPUP_BUTTON_%d", button);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(name), E_SUCCESS);
    }
    static std::string Screen() {
        Qel::Ui::UiDriver driver;
        driver.Settle();
        return driver.TextReportLines();
    }
    void Show(FormManager& forms, FormType type) {
        forms.SetCurrentForm(type, true, false);
        ASSERT_TRUE(WaitForm(type)) << type;
        ASSERT_TRUE(NoLoading());
    }
    // Signed in with the demo account from the featured tab, which the
    // sign-in goes back to.
    void SignIn(FormManager& forms) {
        Show(forms, FORM_SIGN_IN);
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->IsSignedIn(); },
                                          std::chrono::milliseconds(20000)));
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        ASSERT_TRUE(NoLoading());
    }
    // The basket holding the releases and tracks given, added from outside the screens.
    static void FillBasket(const std::vector<std::pair<const char*, const char*>>& items) {
        for (auto [release, track] : items) {
            const int before = Data().GetBasketItemCount();
            ASSERT_TRUE(RequestManager::ms_this->RequestAddToBasket(Data().GetBasketID(), String(release),
                                                                    String(track), -1, -1, -1));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Data().GetBasketItemCount() > before; },
                                              std::chrono::milliseconds(20000)));
        }
    }
    // Signed in, the basket holding "Morning Walk" and a track of another
    // album, shown over the featured tab.
    void BasketOfTwo(FormManager& forms) {
        SignIn(forms);
        FillBasket({{"1002", ""}, {"1005", "100501"}});
        Show(forms, FORM_BASKET);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->GetAlbum(String("1002")); },
                                          std::chrono::milliseconds(20000)));
    }
    static void RowMenu(int row, int element) {
        BasketListForm* form = Shown<BasketListForm>();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().SweepListItem(*form->GetList(), row), E_SUCCESS);
        ASSERT_TRUE(form->GetList()->TapContextElement(row, element));
    }
    // Confirms the purchase asked for and pays with the default card.
    static void ConfirmAndPay() {
        ASSERT_TRUE(WaitPopup(BasketListForm::kConfirmPopup));
        Answer(0);
        ASSERT_TRUE(WaitPopup(BasketListForm::kCardPopup));
        Answer(0);
    }
    // The basket screen opened again over the featured tab: what a purchase
    // that may have gone through sold is taken out first, and it says so.
    BasketListForm& BasketAfterPurchase(FormManager& forms) {
        const auto* before = Shown<Qel::Ui::Controls::Form>();
        forms.SetCurrentForm(FORM_BASKET, true, false);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] {
            return !forms.IsSwitchPending() && Shown<BasketListForm>() && Shown<BasketListForm>() != before;
        }, std::chrono::milliseconds(20000)));
        EXPECT_TRUE(WaitPopup(BasketListForm::kUnknownPopup));
        EXPECT_FALSE(Shown<BasketListForm>()->GetRecheck().IsRunning());
        EXPECT_FALSE(Data().HasUncheckedPurchase());
        return *Shown<BasketListForm>();
    }
    // The purchased music lists the album bought.
    void PurchasedShowsMorningWalk(FormManager& forms) {
        Show(forms, FORM_PURCHASED_LIST);
        const std::string rows = Screen();
        EXPECT_NE(rows.find("\"Morning Walk\""), std::string::npos) << rows;
        EXPECT_NE(rows.find("\"Paper Boats\""), std::string::npos) << rows;
    }
    // Opens the row's screen and sends its change, which the catalogue
    // makes and holds the answer of; before: the calls of its path till then.
    void SendHeld(const Row& row, FormManager& forms, int& before) {
        ASSERT_TRUE(WaitFeatured());
        row.open(*this, forms);
        if (HasFatalFailure()) return;
        before = Hits(row.path);
        Emulator().Behave(std::string("{\"path\": \"") + row.path + "\", \"mode\": \"hold\", \"seconds\": 20}");
        row.send(*this);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Emulator().Acted(row.path) > before; },
                                          std::chrono::milliseconds(20000)));
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        ASSERT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetType(), E_POPUP_TYPE_LOADING);
    }
    // On the demo catalogue: the row's change sent and held, the wait ended
    // by end, then the next step; the change reached the catalogue once.
    void Run(const Row& row, const std::function<void()>& end) {
        UseDemoCatalogue();
        Launch({}, [&](Sonara&, FormManager& forms) {
            int before = 0;
            SendHeld(row, forms, before);
            if (HasFatalFailure()) return;
            end();
            if (HasFatalFailure()) return;
            Emulator().Behave(std::string("{\"path\": \"") + row.path + "\"}");
            row.next(*this, forms);
            EXPECT_EQ(Hits(row.path), before + 1) << "sent once";
        });
    }
    static int FooterItems() {
        auto* form = Shown<Qel::Ui::Controls::Form>();
        return form && form->GetFooter() ? form->GetFooter()->GetItemCount() : -1;
    }
    // Signed in, the card list over the featured tab holding the demo
    // account's card (the default) and one ending 2222 added from outside.
    void CardsOfTwo(FormManager& forms) {
        SignIn(forms);
        if (HasFatalFailure()) return;
        const int before = Emulator().Acted("/1.2/user/payment/card/add");
        ASSERT_TRUE(RequestManager::ms_this->RequestAddPaymentCard(String("cardNumber=5555444433332222&cardType=MC")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Emulator().Acted("/1.2/user/payment/card/add") > before; },
                                          std::chrono::milliseconds(20000)));
        Show(forms, FORM_PAYMENT_INFO);
        ASSERT_EQ(Shown<PaymentInfoForm>()->GetCards().size(), 2u);
    }
    // The card ending 2222 is the default the list holds and marks.
    static bool ChosenIsTheDefault() {
        const PaymentInfoForm* form = Shown<PaymentInfoForm>();
        if (!form) return false;
        const std::vector<CardRow>& cards = form->GetCards();
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i].last4 == String("2222")) return cards[i].isDefault && form->GetList()->IsItemChecked(int(i));
        return false;
    }
    // The album page of "Morning Walk" over the featured tab, its tracks in.
    void AlbumPage(FormManager& forms) {
        Data().SetCurrentAlbumID(String("1002"));
        Show(forms, FORM_ALBUM_DETAIL);
        ASSERT_TRUE(qeltest::RunLoopUntil([] {
            AlbumDetailForm* form = Shown<AlbumDetailForm>();
            return form && form->GetList()->GetItemCountAt(1) > 0 && !SimplePopup::ms_pGlobalSimplePopup;
        }, std::chrono::milliseconds(20000)));
    }
};

class StoppedWaitingTest : public ChangeWaitTest, public ::testing::WithParamInterface<Row> {};
class NetworkOffTest : public ChangeWaitTest, public ::testing::WithParamInterface<Row> {};

const Row kRows[] = {
    {"buy now", "/1.2/user/purchase/item", FORM_FEATURED,
     [](ChangeWaitTest& t, FormManager& forms) { t.BasketOfTwo(forms); },
     [](ChangeWaitTest&) {
         ChangeWaitTest::RowMenu(1, BasketListForm::kBuyNowElement);   // the album
         ChangeWaitTest::ConfirmAndPay();
     },
     [](ChangeWaitTest& t, FormManager& forms) {
         // The catalogue sold the album and keeps it in the basket: it goes,
         // the track stays, and nothing offers the album again.
         BasketListForm& basket = t.BasketAfterPurchase(forms);
         EXPECT_EQ(t.Hits("/1.2/basket/removeitem"), 1);
         EXPECT_EQ(ChangeWaitTest::Data().GetAlbumBasketItemCount(), 0);
         EXPECT_EQ(ChangeWaitTest::Data().GetTrackBasketItemCount(), 1);
         ASSERT_NE(basket.GetList(), nullptr);
         EXPECT_EQ(basket.GetList()->GetItemCount(), 3);   // two titles and the track
         ChangeWaitTest::Answer(0);                     // the purchased music
         ASSERT_TRUE(t.WaitForm(FORM_PURCHASED_LIST));
         t.PurchasedShowsMorningWalk(forms);
     }},
    {"buy now of the basket's album", "/1.2/user/purchase/item", FORM_BASKET,
     [](ChangeWaitTest& t, FormManager& forms) {
         t.BasketOfTwo(forms);
         auto* list = Shown<BasketListForm>()->GetList();
         ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 1), E_SUCCESS);
         ASSERT_TRUE(t.WaitForm(FORM_BASKET_ALBUM_DETAIL));
         ASSERT_TRUE(ChangeWaitTest::NoLoading());
     },
     [](ChangeWaitTest&) {
         ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
         ASSERT_TRUE(ChangeWaitTest::WaitPopup(BasketAlbumDetailForm::kBuyNowPopup));
         ChangeWaitTest::Answer(0);
         ASSERT_TRUE(ChangeWaitTest::WaitPopup(BasketAlbumDetailForm::kCardPopup));
         ChangeWaitTest::Answer(0);
     },
     [](ChangeWaitTest& t, FormManager& forms) {
         // The basket Back went to takes the sold album out before it offers it.
         ASSERT_TRUE(ChangeWaitTest::WaitPopup(BasketListForm::kUnknownPopup));
         EXPECT_FALSE(ChangeWaitTest::Data().HasUncheckedPurchase());
         EXPECT_EQ(t.Hits("/1.2/basket/removeitem"), 1);
         EXPECT_EQ(ChangeWaitTest::Data().GetAlbumBasketItemCount(), 0);
         ASSERT_NE(Shown<BasketListForm>()->GetList(), nullptr);
         EXPECT_EQ(Shown<BasketListForm>()->GetList()->GetItemCount(), 3);   // two titles and the track
         ChangeWaitTest::Answer(0);
         ASSERT_TRUE(t.WaitForm(FORM_PURCHASED_LIST));
         t.PurchasedShowsMorningWalk(forms);
     }},
    {"buy all", "/1.2/user/purchase/basket", FORM_FEATURED,
     [](ChangeWaitTest& t, FormManager& forms) { t.BasketOfTwo(forms); },
     [](ChangeWaitTest&) {
         ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
         ChangeWaitTest::ConfirmAndPay();
     },
     [](ChangeWaitTest& t, FormManager& forms) {
         // The catalogue emptied the basket it sold: nothing is left to buy twice.
         BasketListForm& basket = t.BasketAfterPurchase(forms);
         EXPECT_EQ(ChangeWaitTest::Data().GetBasketItemCount(), 0);
         EXPECT_EQ(basket.GetList(), nullptr);
         EXPECT_EQ(ChangeWaitTest::FooterItems(), 0);
         ChangeWaitTest::Answer(1);   // Cancel: the empty basket stays
         t.PurchasedShowsMorningWalk(forms);
     }},
    {"basket add", "/1.2/basket/additem", FORM_FEATURED,
     [](ChangeWaitTest& t, FormManager& forms) { t.AlbumPage(forms); },
     [](ChangeWaitTest&) {
         ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*Shown<AlbumDetailForm>()->GetList(), 0, 0,
                                                             AlbumDetailForm::kAlbumToBasketElement),
                   E_SUCCESS);
     },
     [](ChangeWaitTest& t, FormManager& forms) {
         // The basket read again holds the album once; its page offers no second add.
         ASSERT_TRUE(qeltest::RunLoopUntil([] { return !ChangeWaitTest::Data().GetBasketInDoubt(); },
                                           std::chrono::milliseconds(20000)));
         t.AlbumPage(forms);
         EXPECT_FALSE(Shown<AlbumDetailForm>()->IsAlbumBasketEnabled());
         t.Show(forms, FORM_BASKET);
         EXPECT_EQ(ChangeWaitTest::Data().GetAlbumBasketItemCount(), 1);
         ASSERT_NE(Shown<BasketListForm>()->GetList(), nullptr);
         EXPECT_EQ(Shown<BasketListForm>()->GetList()->GetItemCount(), 3);   // the titles and the album
     }},
    {"basket removal", "/1.2/basket/removeitem", FORM_FEATURED,
     [](ChangeWaitTest& t, FormManager& forms) {
         ChangeWaitTest::FillBasket({{"1002", ""}});
         t.Show(forms, FORM_BASKET);
     },
     [](ChangeWaitTest&) { ChangeWaitTest::RowMenu(1, BasketListForm::kRemoveElement); },
     [](ChangeWaitTest& t, FormManager& forms) {
         // The basket shown is the catalogue's, without the album.
         t.Show(forms, FORM_BASKET);
         EXPECT_EQ(ChangeWaitTest::Data().GetBasketItemCount(), 0);
         EXPECT_EQ(Shown<BasketListForm>()->GetList(), nullptr);
         EXPECT_EQ(ChangeWaitTest::FooterItems(), 0);
     }},
    {"card add", "/1.2/user/payment/card/add", FORM_PAYMENT_INFO,
     [](ChangeWaitTest& t, FormManager& forms) {
         t.SignIn(forms);
         t.Show(forms, FORM_PAYMENT_INFO);
         t.Show(forms, FORM_ADD_CARD);
         Qel::Ui::UiDriver driver;
         ASSERT_EQ(driver.Tap(String(u"IDC_ADD_CARD_TYPE")), E_SUCCESS);
         ASSERT_TRUE(t.WaitForm(FORM_CARD_TYPE));
         auto* types = dynamic_cast<Qel::Ui::Controls::ListView*>(driver.FindByName(String(u"IDC_CARD_TYPE_LIST")));
         ASSERT_NE(types, nullptr);
         ASSERT_EQ(driver.ChooseListItem(*types, 1), E_SUCCESS);
         ASSERT_TRUE(t.WaitForm(FORM_ADD_CARD));
         for (auto [field, text] : {std::pair{u"IDC_ADD_CARD_NAME", "Jo Doe"}, {u"IDC_ADD_CARD_NUMBER", "5555666677778888"},
                                    {u"IDC_ADD_CARD_POSTCODE", "1234"}, {u"IDC_ADD_CARD_EXPIRY_MONTH", "7"},
                                    {u"IDC_ADD_CARD_EXPIRY_YEAR", "2031"}, {u"IDC_ADD_CARD_VALIDATION", "987"}})
             ASSERT_EQ(driver.Type(String(field), String(text)), E_SUCCESS);
     },
     [](ChangeWaitTest&) { ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS); },
     [](ChangeWaitTest& t, FormManager&) {
         // The card list, read as it opens, holds the card the catalogue added.
         ASSERT_TRUE(ChangeWaitTest::NoLoading());
         const std::string rows = ChangeWaitTest::Screen();
         EXPECT_NE(rows.find("(8888)"), std::string::npos) << rows;
         EXPECT_FALSE(ChangeWaitTest::Data().GetCardsInDoubt());
         EXPECT_GE(t.Hits("/1.2/user/payment/card"), 2);
     }},
    {"card select", "/1.2/user/payment/card/select", FORM_FEATURED,
     [](ChangeWaitTest& t, FormManager& forms) { t.CardsOfTwo(forms); },
     [](ChangeWaitTest&) {
         // The card added from outside, not the default.
         const std::vector<CardRow>& cards = Shown<PaymentInfoForm>()->GetCards();
         const auto added = std::find_if(cards.begin(), cards.end(), [](const CardRow& c) { return !c.isDefault; });
         ASSERT_NE(added, cards.end());
         ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*Shown<PaymentInfoForm>()->GetList(),
                                                      static_cast<int>(added - cards.begin())),
                   E_SUCCESS);
     },
     [](ChangeWaitTest& t, FormManager& forms) {
         // The list, read as it opens, marks the default the catalogue made.
         t.Show(forms, FORM_PAYMENT_INFO);
         EXPECT_TRUE(ChangeWaitTest::ChosenIsTheDefault());
     }},
    {"sign-up", "/1.2/user/signup", FORM_MY_PAGE,
     [](ChangeWaitTest& t, FormManager& forms) {
         forms.SetCurrentForm(FORM_MY_PAGE, false, false);
         ASSERT_TRUE(t.WaitForm(FORM_MY_PAGE));
         Qel::Ui::UiDriver driver;
         driver.Settle();
         ASSERT_EQ(driver.Tap(String(u"IDC_MY_PAGE_SIGN_UP")), E_SUCCESS);
         ASSERT_TRUE(t.WaitForm(FORM_SIGN_UP));
         driver.Settle();
         ASSERT_EQ(driver.Tap(String(u"IDC_SIGN_UP_AGREE_BOX")), E_SUCCESS);
         for (auto [field, text] : {std::pair{u"IDC_SIGN_UP_EMAIL", "new@example.com"},
                                    {u"IDC_SIGN_UP_PASSWORD", "fresh & new"}, {u"IDC_SIGN_UP_CONFIRM", "fresh & new"}})
             ASSERT_EQ(driver.Type(String(field), String(text)), E_SUCCESS);
     },
     [](ChangeWaitTest&) { ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS); },
     [](ChangeWaitTest& t, FormManager& forms) {
         // The account the catalogue made signs in.
         EXPECT_FALSE(ChangeWaitTest::Data().IsSignedIn());
         forms.SetCurrentForm(FORM_SIGN_IN, true, false);
         ASSERT_TRUE(t.WaitForm(FORM_SIGN_IN));
         t.TypeSignIn("new@example.com", "fresh & new");
         ASSERT_TRUE(qeltest::RunLoopUntil([] { return ChangeWaitTest::Data().IsSignedIn(); },
                                           std::chrono::milliseconds(20000)));
         EXPECT_EQ(ChangeWaitTest::Data().GetLoginId(), String("new@example.com"));
     }},
};

}  // namespace

TEST_P(StoppedWaitingTest, BackLeavesSaysItMayHaveBeenDoneAndTheNextStepShowsTheCatalogue) {
    const Row& row = GetParam();
    Run(row, [&] {
        BoxAnswerer boxes;
        boxes.byBackKey = true;
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{kStopped});
        ASSERT_TRUE(WaitForm(row.leftTo));
    });
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Changes, StoppedWaitingTest, ::testing::ValuesIn(kRows), RowName);

// A purchase the catalogue made while its answer is held, then the network
// switched off (the platform ends it as reset after it went out): told that
// it may have gone through, with the basket and the purchases in doubt; with
// the network back the next basket screen takes out what it sold and the
// purchased music shows it, as after Back.
TEST_P(NetworkOffTest, APurchaseTheCatalogueMadeIsToldItMayHaveGoneThrough) {
    struct NetworkBack {
        ~NetworkBack() { Qel::Net::NetConnectionHost::SetAvailable(true); }
    } back;
    Run(GetParam(), [&] {
        Qel::Net::NetConnectionHost::SetAvailable(false);
        ASSERT_TRUE(WaitPopup(BasketListForm::kUnknownPopup));
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetText().ToUtf8(),
                  "The answer to the purchase was lost: it may have gone through. Open your purchased music to see what "
                  "was bought?");
        EXPECT_TRUE(Data().HasUncheckedPurchase());
        EXPECT_TRUE(Data().GetBasketInDoubt());
        EXPECT_TRUE(Data().GetLockerInDoubt());
        Qel::Net::NetConnectionHost::SetAvailable(true);
        Answer(1);   // Cancel: the basket stays
    });
}

INSTANTIATE_TEST_SUITE_P(Purchases, NetworkOffTest, ::testing::Values(kRows[0], kRows[2]), RowName);

// A choice of the default card the catalogue made while its answer is held,
// then the network switched off: the list cannot be read again, which is
// said with the choice in doubt, and the list goes; with the network back
// the list opened again marks the choice the catalogue made.
TEST_F(ChangeWaitTest, AChoiceOfTheDefaultCardTheNetworkCutIsToldAndReadAgainLater) {
    struct NetworkBack {
        ~NetworkBack() { Qel::Net::NetConnectionHost::SetAvailable(true); }
    } back;
    Run(kRows[6], [&] {
        BoxAnswerer boxes;
        Qel::Net::NetConnectionHost::SetAvailable(false);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"The answer was lost: your default card may have been changed, "
                                                        "and your card list was not read again. Open it again to see "
                                                        "what your account holds."});
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        EXPECT_TRUE(Data().GetCardsInDoubt());
        Qel::Net::NetConnectionHost::SetAvailable(true);
    });
}

namespace {

// How the run that sent the purchase ended, and what the next one opens first.
struct EndCase {
    const char* name;
    bool back;              // Back on the wait before the end (else the end comes during it)
    bool purchasedFirst;    // the next start opens the purchased music before the basket
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class PurchaseAcrossRunsTest : public ChangeWaitTest, public ::testing::WithParamInterface<EndCase> {};

const EndCase kEnds[] = {
    {"closed during the wait", false, false},
    {"closed after Back", true, false},
    {"closed after Back, the purchased music first", true, true},
};

}  // namespace

// Buy now of the basket's album, which the catalogue sells and keeps in the
// basket while its answer is held; the application closes (during the wait
// or after Back). The next start's basket asks the locker and the basket
// before it offers anything, takes the album out and says that the
// purchase may have gone through, also when the purchased music was opened
// first (it lists the album); buying the basket then buys the track alone:
// one purchase of the album at the catalogue.
TEST_P(PurchaseAcrossRunsTest, TheNextStartTakesOutWhatItMayHaveBoughtAndSaysSo) {
    const EndCase c = GetParam();
    const char* path = "/1.2/user/purchase/item";
    UseDemoCatalogue();
    Launch({}, [&](Sonara&, FormManager& forms) {
        int before = 0;
        SendHeld(kRows[0], forms, before);
        if (HasFatalFailure()) return;
        ASSERT_EQ(before, 0);
        if (c.back) {
            BoxAnswerer boxes;
            boxes.byBackKey = true;
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{kStopped});
            ASSERT_TRUE(WaitForm(FORM_FEATURED));
        }
    });
    EXPECT_NE(ReadFile("Home/changes-in-doubt.xml").find("release=\"1002\""), std::string::npos)
        << "the purchase is written down";
    Emulator().Behave(std::string("{\"path\": \"") + path + "\"}");
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        EXPECT_TRUE(Data().IsUncheckedPurchase(String("1002"), String()));
        SignIn(forms);
        if (HasFatalFailure()) return;
        if (c.purchasedFirst) PurchasedShowsMorningWalk(forms);
        BasketListForm& basket = BasketAfterPurchase(forms);
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetText().ToUtf8(),
                  "The answer to the purchase was lost: it may have gone through. Open your purchased music to see what "
                  "was bought?");
        EXPECT_EQ(Data().GetAlbumBasketItemCount(), 0);
        EXPECT_EQ(Data().GetTrackBasketItemCount(), 1);
        ASSERT_NE(basket.GetList(), nullptr);
        EXPECT_EQ(basket.GetList()->GetItemCount(), 3);   // two titles and the track
        Answer(1);   // Cancel: the basket stays
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);   // buy all: the track
        ConfirmAndPay();
        ASSERT_TRUE(WaitPopup(BasketListForm::kCompletePopup));
        EXPECT_EQ(Hits(path), 1) << "the album is bought once";
        EXPECT_EQ(Hits("/1.2/user/purchase/basket"), 1);
        EXPECT_EQ(QueryValues("/1.2/basket/removeitem", "itemid").size(), 1u);
        Answer(1);
    });
    EXPECT_EQ(ReadFile("Home/changes-in-doubt.xml"), "") << "nothing left in doubt";
}

INSTANTIATE_TEST_SUITE_P(Ends, PurchaseAcrossRunsTest, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             std::string name;
                             for (const char* at = info.param.name; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });

namespace {

// What a screen says after its change was answered 504 by a gateway once
// the catalogue had made it, and what the next look shows.
struct TellCase {
    const Row* row;
    std::function<void(ChangeWaitTest&, const std::vector<std::string>& boxes)> told;
};

void PrintTo(const TellCase& c, std::ostream* out) { *out << c.row->name; }

const char kPurchaseUnknown[] =
    "The answer to the purchase was lost: it may have gone through. Open your purchased music to see what was bought?";
const char kBasketUnknown[] = "The answer was lost: your basket may have changed. It is shown as the store holds it.";

std::string PopupShown() {
    SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
    return p && p->IsVisible() ? p->GetText().ToUtf8() : std::string();
}

const TellCase kTells[] = {
    {&kRows[0], [](ChangeWaitTest&, const std::vector<std::string>&) {
         ASSERT_TRUE(ChangeWaitTest::WaitPopup(BasketListForm::kUnknownPopup));
         EXPECT_EQ(PopupShown(), kPurchaseUnknown);
         EXPECT_EQ(ChangeWaitTest::Data().GetAlbumBasketItemCount(), 0) << "the album the catalogue sold went";
         EXPECT_EQ(ChangeWaitTest::Data().GetTrackBasketItemCount(), 1);
     }},
    {&kRows[1], [](ChangeWaitTest&, const std::vector<std::string>&) {
         ASSERT_TRUE(ChangeWaitTest::WaitPopup(BasketAlbumDetailForm::kUnknownPopup));
         EXPECT_EQ(PopupShown(), kPurchaseUnknown);
         EXPECT_EQ(ChangeWaitTest::Data().GetAlbumBasketItemCount(), 0);
     }},
    {&kRows[2], [](ChangeWaitTest&, const std::vector<std::string>&) {
         ASSERT_TRUE(ChangeWaitTest::WaitPopup(BasketListForm::kUnknownPopup));
         EXPECT_EQ(PopupShown(), kPurchaseUnknown);
         EXPECT_EQ(ChangeWaitTest::Data().GetBasketItemCount(), 0) << "the catalogue emptied the basket it sold";
     }},
    {&kRows[3], [](ChangeWaitTest& t, const std::vector<std::string>& boxes) {
         EXPECT_EQ(boxes, std::vector<std::string>{kBasketUnknown});
         ASSERT_TRUE(qeltest::RunLoopUntil([] { return !ChangeWaitTest::Data().GetBasketInDoubt(); }));
         EXPECT_EQ(ChangeWaitTest::Data().GetAlbumBasketItemCount(), 1);
         EXPECT_FALSE(Shown<AlbumDetailForm>()->IsAlbumBasketEnabled()) << "no second add offered";
         (void)t;
     }},
    {&kRows[4], [](ChangeWaitTest&, const std::vector<std::string>&) {
         ASSERT_TRUE(ChangeWaitTest::WaitPopup(BasketListForm::kChangedPopup));
         EXPECT_EQ(PopupShown(), kBasketUnknown);
         EXPECT_EQ(ChangeWaitTest::Data().GetBasketItemCount(), 0);
     }},
    {&kRows[5], [](ChangeWaitTest& t, const std::vector<std::string>& boxes) {
         EXPECT_EQ(boxes, std::vector<std::string>{"The answer was lost: the card may have been added. Your card list "
                                                   "shows what your account holds."});
         ASSERT_TRUE(t.WaitForm(FORM_PAYMENT_INFO));
         ASSERT_TRUE(ChangeWaitTest::NoLoading());
         const std::string rows = ChangeWaitTest::Screen();
         EXPECT_NE(rows.find("(8888)"), std::string::npos) << rows;
     }},
    {&kRows[6], [](ChangeWaitTest& t, const std::vector<std::string>& boxes) {
         // The list read again marks the choice the catalogue made, then says so.
         ASSERT_TRUE(t.WaitForm(FORM_PAYMENT_INFO));
         ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.empty(); }));
         EXPECT_EQ(boxes, std::vector<std::string>{"The answer was lost: your default card may have been changed. Your "
                                                   "card list shows what your account holds."});
         EXPECT_FALSE(ChangeWaitTest::Data().GetCardsInDoubt());
         EXPECT_TRUE(ChangeWaitTest::ChosenIsTheDefault());
     }},
    {&kRows[7], [](ChangeWaitTest&, const std::vector<std::string>&) {
         // Signing in with the account shows it was made.
         ASSERT_TRUE(qeltest::RunLoopUntil([] { return ChangeWaitTest::Data().IsSignedIn(); }));
         EXPECT_EQ(ChangeWaitTest::Data().GetLoginId(), String("new@example.com"));
     }},
};

class ServerErrorScreensTest : public ChangeWaitTest, public ::testing::WithParamInterface<TellCase> {};


}  // namespace

// Each change of the table above answered 504 by the fault proxy after the
// catalogue made it: the screen tells that it may have been done (never
// that it failed), what it may have changed is read again, and nothing is
// offered a second time; the change went once.
TEST_P(ServerErrorScreensTest, AChangeAnswered504IsToldItMayHaveBeenDone) {
    const TellCase& c = GetParam();
    const Row& row = *c.row;
    UseDemoCatalogue();
    const bool secure = std::string(row.path).rfind("/1.2/user/", 0) == 0;
    qeltest::FaultProxyOptions options{.http = true};
    if (secure)
        options = {.http = true, .tlsCertFile = Emulator().CaFile(), .tlsKeyFile = Root() + "/tls/ca.key",
                   .targetTlsCaFile = Emulator().CaFile()};
    qeltest::FaultProxy proxy(secure ? Emulator().HttpsPort() : Emulator().HttpPort(), options);
    ASSERT_TRUE(proxy.Started());
    ASSERT_TRUE(proxy.Match(sonaratest::Hex(std::string(" ") + row.path)));
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", secure ? 443 : 80, proxy.Port());
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        row.open(*this, forms);
        if (HasFatalFailure()) return;
        const int before = Hits(row.path);
        ASSERT_TRUE(proxy.Next(1, "status 504"));
        BoxAnswerer boxes;
        row.send(*this);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Emulator().Acted(row.path) > before; }));
        ASSERT_TRUE(NoLoading());
        c.told(*this, boxes.texts);
        EXPECT_EQ(Hits(row.path), before + 1) << "sent once";
        EXPECT_EQ(proxy.Stats().Requests("status"), 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Changes, ServerErrorScreensTest, ::testing::ValuesIn(kTells),
                         [](const ::testing::TestParamInfo<TellCase>& info) {
                             std::string name;
                             for (const char* at = info.param.row->name; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });
