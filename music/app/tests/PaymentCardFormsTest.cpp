#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/PaymentCardForms.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

template <class T> T* Shown() { return dynamic_cast<T*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

const char kCards[] = "/1.2/user/payment/card";
const char kSelect[] = "/1.2/user/payment/card/select";
const char kDelete[] = "/1.2/user/payment/card/delete";
const char kChoiceUnknown[] =
    "The answer was lost: your default card may have been changed. Your card list shows what your account holds.";
const char kChoiceUnread[] =
    "The answer was lost: your default card may have been changed, and your card list was not read again. Open it "
    "again to see what your account holds.";

// The card list over my music once signed in; the fixture holds c1 (VISA
// 1111), c2 (MASTERCARD 4444, the default) and c3 (no type, 0000).
class PaymentCardFormsTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    static bool Settled() {
        return qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; }, std::chrono::milliseconds(20000));
    }
    PaymentInfoForm& Open(FormManager& forms) {
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        EXPECT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        EXPECT_TRUE(WaitForm(FORM_SIGN_IN));
        TypeSignIn("listener@example.com", "pa ss&word");
        EXPECT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_PAYMENT_INFO, true, false);
        EXPECT_TRUE(WaitForm(FORM_PAYMENT_INFO));
        EXPECT_TRUE(Settled());
        Qel::Ui::UiDriver().Settle();
        return *Shown<PaymentInfoForm>();
    }
    static std::string RowText(Qel::Ui::Controls::ListViewBase& list, int row) { return list.GetRowText(row).ToUtf8(); }
    // The card ids of the delete requests, in any order.
    std::string DeletedIds() {
        std::string all = Emulator().Requests(), ids;
        for (size_t at = all.find(kDelete); at != std::string::npos; at = all.find(kDelete, at + 1)) {
            size_t c = all.find("cardId=", at);
            ids += all.substr(c + 7, 2) + " ";
        }
        return ids;
    }
};

}  // namespace

// The cards with the default marked; the default tapped sends nothing; another
// tapped becomes the default once the service agrees.
TEST_F(PaymentCardFormsTest, TheListMarksTheDefaultAndMovesIt) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        PaymentInfoForm& form = Open(forms);
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Payment cards");
        ASSERT_EQ(form.GetList()->GetItemCount(), 3);
        EXPECT_NE(RowText(*form.GetList(), 0).find("VISA(1111)"), std::string::npos);
        EXPECT_NE(RowText(*form.GetList(), 2).find("(0000)"), std::string::npos);
        EXPECT_TRUE(form.GetList()->IsItemChecked(1));
        EXPECT_EQ(form.GetFooter()->GetItemCount(), 2);   // add card and the remove mode
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-payment-cards.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 1), E_SUCCESS);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_EQ(Hits(kSelect), 0);
        EXPECT_TRUE(form.GetList()->IsItemChecked(1));
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0), E_SUCCESS);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits(kSelect), 1);
        EXPECT_TRUE(form.GetCards()[0].isDefault);
        EXPECT_FALSE(form.GetCards()[1].isDefault);
        EXPECT_TRUE(form.GetList()->IsItemChecked(0));
        EXPECT_FALSE(form.GetList()->IsItemChecked(1));
        // A refused change (403) leaves the mark where it was.
        Emulator().Behave(R"({"path": "/1.2/user/payment/card/select", "mode": "status", "code": 403})");
        const int reads = Hits(kCards);
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 2), E_SUCCESS);
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(form.GetList()->IsItemChecked(0));
        EXPECT_FALSE(form.GetCards()[2].isDefault);
        EXPECT_EQ(Hits(kCards), reads);
        // A 500 says nothing of what was done: the list is read again and
        // marks the default the account holds (the fixture's second card),
        // then it says that the default may have changed.
        Emulator().Behave(R"({"path": "/1.2/user/payment/card/select", "mode": "status", "code": 500})");
        {
            BoxAnswerer boxes;
            ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 2), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{kChoiceUnknown});
            ASSERT_TRUE(Settled());
        }
        EXPECT_EQ(Hits(kCards), reads + 1);
        EXPECT_TRUE(Shown<PaymentInfoForm>()->GetList()->IsItemChecked(1));
        EXPECT_FALSE(Shown<PaymentInfoForm>()->GetList()->IsItemChecked(2));
        struct Step { int action; FormType to; } steps[] = {
            {PaymentInfoForm::kAddCardAction, FORM_ADD_CARD}, {PaymentInfoForm::kRemoveModeAction, FORM_REMOVE_CARD}};
        for (const Step& s : steps) {
            Shown<PaymentInfoForm>()->OnActionPerformed(*Shown<PaymentInfoForm>()->GetFooter(), s.action);
            ASSERT_TRUE(WaitForm(s.to)) << s.action;
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_PAYMENT_INFO)) << s.action;
            ASSERT_TRUE(Settled());
        }
    });
}

// A choice of the default answered 500 (nothing known of what was done)
// whose list, read again, does not come: a 500, a cut, or Back on its wait.
// It says that the default may have changed and that the list was not read
// again (the back key closes it as its OK) and leaves the list, which is
// never shown as the account's; opened again, it is read anew.
TEST_F(PaymentCardFormsTest, AChoiceInDoubtWhoseListIsNotReadAgainSaysSoAndLeaves) {
    struct Case { const char* name; const char* list; bool back; } cases[] = {
        {"a 500", R"({"path": "/1.2/user/payment/card", "mode": "status", "code": 500})", false},
        {"a cut", R"({"path": "/1.2/user/payment/card", "mode": "cut", "fraction": 0.5})", false},
        {"Back on its wait", R"({"path": "/1.2/user/payment/card", "mode": "hold", "seconds": 20})", true},
    };
    Launch({}, [&](Sonara&, FormManager& forms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PaymentInfoForm& form = Open(forms);
            ASSERT_EQ(form.GetList()->GetItemCount(), 3);
            Emulator().Behave(R"({"path": "/1.2/user/payment/card/select", "mode": "status", "code": 500})");
            Emulator().Behave(c.list);
            const int reads = Hits(kCards);
            BoxAnswerer boxes;
            boxes.byBackKey = true;
            Qel::Ui::UiDriver driver;
            ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0), E_SUCCESS);
            if (c.back) {
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Emulator().Acted(kCards) > reads; },
                                                  std::chrono::milliseconds(20000)));
                ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
                ASSERT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetType(), E_POPUP_TYPE_LOADING);
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            }
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{kChoiceUnread});
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            EXPECT_TRUE(Data().GetCardsInDoubt());
            Emulator().Behave(R"({"path": "/1.2/user/payment/card"})");
            Emulator().Behave(R"({"path": "/1.2/user/payment/card/select"})");
            forms.SetCurrentForm(FORM_PAYMENT_INFO, true, false);
            ASSERT_TRUE(WaitForm(FORM_PAYMENT_INFO));
            ASSERT_TRUE(Settled());
            EXPECT_FALSE(Data().GetCardsInDoubt()) << "read anew";
            EXPECT_TRUE(Shown<PaymentInfoForm>()->GetList()->IsItemChecked(1));
            EXPECT_EQ(boxes.texts.size(), 1u) << "said once";
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        }
    });
}

// Without cards: the empty text and the add-card item alone.
TEST_F(PaymentCardFormsTest, NoCards) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Emulator().Behave(R"({"path": "/1.2/user/payment/card", "mode": "status", "code": 200, )"
                          R"("body": "<response status='ok'><cards/></response>"})");
        PaymentInfoForm& form = Open(forms);
        EXPECT_EQ(form.GetList()->GetItemCount(), 0);
        EXPECT_EQ(form.GetList()->GetTextOfEmptyList().ToUtf8(), "No payment cards");
        EXPECT_EQ(form.GetFooter()->GetItemCount(), 1);
    });
}

// The remove mode: the select-all rules, one request per ticked card, back
// with "Removed" once all are answered; a failed deletion is reported, never
// "Removed".
TEST_F(PaymentCardFormsTest, TheRemoveModeDeletesTheTickedCards) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        forms.SetCurrentForm(FORM_REMOVE_CARD, true, false);
        ASSERT_TRUE(WaitForm(FORM_REMOVE_CARD));
        RemoveCardForm& form = *Shown<RemoveCardForm>();
        EXPECT_EQ(form.GetCountText().ToUtf8(), "No items selected");
        EXPECT_FALSE(form.GetFooter()->IsItemEnabled(0));
        Qel::Ui::UiDriver driver;
        for (int i = 0; i < 3; ++i) ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, i), E_SUCCESS);
        EXPECT_TRUE(form.GetList()->IsItemChecked(0, 0));   // every card ticked by hand
        ASSERT_EQ(driver.ChooseGroupedListItem(*form.GetList(), 1, 1), E_SUCCESS);
        EXPECT_FALSE(form.GetList()->IsItemChecked(0, 0));
        EXPECT_TRUE(form.GetList()->IsItemChecked(1, 0) && form.GetList()->IsItemChecked(1, 2));
        EXPECT_EQ(form.GetCountText().ToUtf8(), "2 items selected");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-remove-cards.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PAYMENT_INFO));
        EXPECT_EQ(DeletedIds().size(), 6u);
        EXPECT_NE(DeletedIds().find("c1"), std::string::npos);
        EXPECT_NE(DeletedIds().find("c3"), std::string::npos);
        EXPECT_EQ(Shown<BaseForm>()->GetNotifyPanel()->GetText().ToUtf8(), "Removed");
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Hits(kCards), 2);   // the list is loaded again

        // Refused (403): a failure; a 500 says nothing of what was done: it
        // may have been removed. The list is read again either way.
        struct Case { int status; const char* says; } cases[] = {
            {403, "The network connection failed. Try again later."},
            {500, "The answer was lost: the card may have been removed. Your card list shows what your account holds."}};
        for (const Case& c : cases) {
            Emulator().Behave(R"({"path": "/1.2/user/payment/card/delete", "mode": "status", "code": )" +
                              std::to_string(c.status) + "}");
            forms.SetCurrentForm(FORM_REMOVE_CARD, true, false);
            ASSERT_TRUE(WaitForm(FORM_REMOVE_CARD));
            ASSERT_EQ(driver.ChooseGroupedListItem(*Shown<RemoveCardForm>()->GetList(), 0, 0), E_SUCCESS);
            const int reads = Hits(kCards);
            BoxAnswerer boxes;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForm(FORM_PAYMENT_INFO));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(boxes.texts[0], c.says) << c.status;
            EXPECT_NE(Shown<BaseForm>()->GetNotifyPanel()->GetText().ToUtf8(), "Removed");
            ASSERT_TRUE(Settled());
            EXPECT_EQ(Hits(kCards), reads + 1) << "the list as the account holds it";
        }
    });
}

// The card types: the chosen one marked; a choice goes straight back.
TEST_F(PaymentCardFormsTest, TheCardTypeListHandsTheChoiceBack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        Data().AddPaymentCardType(String("VISA"), String("Visa"));
        Data().AddPaymentCardType(String("MC"), String("Master"));
        Data().SetSelectedCardType(1);
        forms.SetCurrentForm(FORM_CARD_TYPE, true, false);
        ASSERT_TRUE(WaitForm(FORM_CARD_TYPE));
        CardTypeForm& form = *Shown<CardTypeForm>();
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Card type");
        ASSERT_EQ(form.GetList()->GetItemCount(), 2);
        EXPECT_TRUE(form.GetList()->IsItemChecked(1));
        EXPECT_FALSE(form.GetList()->IsItemChecked(0));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*form.GetList(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        EXPECT_EQ(Data().GetSelectedCardType(), 0);
    });
}
