// The prepaid-card forms stacked over a form of the test's: the
// registration's input checks (a table of inputs → message), a server
// refusal and a lost answer found in the balance against the store server,
// the terms link; the purchase form's deductions per card (a table of
// prices, discounts and balances) and its hand-over of the method id.

#include "forms/MirelPrepaidCardForms.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"
#include "widget/MirelItemPicker.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/List.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
// The localized text as the user sees it, so expectations follow the string resources and not
// wording fixed in the test.
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }
// Formats an amount through the view utility in EUR, the currency both forms are opened with, so
// an expected amount carries the same sign and separators as the shown one.
std::string Price(const char* price)
{
    return MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String(price)).ToUtf8();
}

// The form each prepaid-card form is stacked over. It notes the id and return value of whatever
// closes above it and does nothing else with them, so a test can read the outcome after the upper
// form has gone.
class Below : public MirelFormBase {
public:
    MIResult Load() override { return E_SUCCESS; }
    void OnUpperFormClosed(int formId, int value) override { closed.push_back({formId, value}); }
    std::vector<std::pair<int, int>> closed;
};

class MirelPrepaidCardFormsTest : public MirelShellTest {
protected:
    // Stacks a new opener, then the registration form 1040 over it. The total and the provider
    // list are its inputs; providers are separated by semicolons and their fields by @. Returns
    // null when a step fails, so callers must check before using the form; below is set either
    // way.
    static MirelPrepaidCardRegisterForm* OpenRegistration(Below*& below, double total, const char* providers)
    {
        below = new Below();
        MirelViewParam params;
        params.AddParam(100011, "EUR");
        params.AddParam(100056, total);
        params.AddParam(100055, providers);
        // The order matters: the opener has to lie on the stack before 1040 does, or it would not
        // be the form told of the closing. A failed step skips the later ones.
        if (IsFailed(StackTestForm(below)) || IsFailed(Manager().StackForm(1040, &params)) || !WaitForTopForm(1040))
            return nullptr;
        return dynamic_cast<MirelPrepaidCardRegisterForm*>(Manager().CurrentForm());
    }
    // Writes straight into the controls without the driver. The provider picker is left alone, so
    // a test that needs a certain provider chooses it separately.
    static void Fill(MirelPrepaidCardRegisterForm& form, const char* face, const char* number, const char* password,
                     bool ticked)
    {
        form.FaceValueField()->SetText(String(face));
        form.CardNumberField()->SetText(String(number));
        form.PasswordField()->SetText(String(password));
        form.TermsCheck()->SetSelected(ticked);
    }
};

}  // namespace

TEST_F(MirelPrepaidCardFormsTest, TheRegistrationChecksTheInputBeforeAnythingIsSent)
{
    struct Case {
        const char* face;
        const char* number;
        const char* password;
        bool ticked;
        double total;
        const char* message;
    };
    // The rows pin the order of the checks, each getting one step further: face value, card
    // number, password, terms. The face value is held against the total first: empty against 10 is
    // too little, empty against 0 is an invalid value, and 5000 against 4500 passes. The last row
    // has everything filled and ticked, yet 4000 is below 4500 and is refused.
    const std::vector<Case> cases = {
        {"", "", "", false, 10.0, "IDS_DELMA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD"},
        {"", "", "", false, 0.0, "IDS_DELMA_POP_INVALID_VALUE"},
        {"5000", "", "", false, 4500.0, "IDS_DELMA_POP_INVALID_CARD_NUMBER"},
        {"5000", "77", "", false, 4500.0, "IDS_DELMA_POP_INVALID_PASSWORD"},
        {"5000", "77", "12", false, 4500.0, "IDS_DELMA_POP_READ_AND_ACCEPT_ALL_TERMS_TO_PROCEED"},
        {"4000", "77", "12", true, 4500.0, "IDS_DELMA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD"},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            Below* below = nullptr;
            MirelPrepaidCardRegisterForm* form = OpenRegistration(below, c.total, "Lantern Cards@PM-7@https://t.example/1@3");
            ASSERT_NE(form, nullptr);
            Fill(*form, c.face, c.number, c.password, c.ticked);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
            EXPECT_TRUE(Shows(Text(c.message)));
            PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
            // A refused input must leave no registration under way once its message is closed.
            EXPECT_FALSE(form->Registering());
            // Clears this case's forms so the next starts from the featured tab; form and below
            // are not used past this point.
            Manager().RemoveAllForms(1);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
        // An empty provider list: the loading text, and valid input sends nothing.
        Below* below = nullptr;
        MirelPrepaidCardRegisterForm* form = OpenRegistration(below, 10.0, "");
        ASSERT_NE(form, nullptr);
        // With no provider there is no selection, index -1. The face value equals the total and
        // the other fields are filled, so only the missing provider holds the request back, and no
        // popup opens either.
        EXPECT_EQ(form->Picker()->SelectedItemIndex(), -1);
        Fill(*form, "10", "77", "12", true);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        EXPECT_FALSE(form->Registering());
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    // Looked at after the store has run, so this covers every row of the table and the empty
    // provider list together.
    const auto documents = server.Documents();
    EXPECT_TRUE(std::none_of(documents.begin(), documents.end(),
                             [](const auto& d) { return d.function == "registerPrepaidCard"; }));
}

TEST_F(MirelPrepaidCardFormsTest, ARefusedRegistrationKeepsTheFormAndALostOneIsFoundInTheBalance)
{
    UseSecureStore();
    // Both servers get the same script, so the outcome does not depend on which of them the form
    // asks. The first registration is refused with 5515, the second accepted; the balance lists
    // 99001234, the number typed in below.
    for (QelPeer::StoreServer* store : {&server, secureServer.get()}) {
        store->SetReplies("registerPrepaidCard", {Reply("registerPrepaidCard", {}, 5515), Reply("registerPrepaidCard", {})});
        store->SetReply("checkPrepaidCard", Reply("checkPrepaidCard", {{"balanceInfo", "12345@20.00;99001234@50.00"}}));
    }
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Below* below = nullptr;
        MirelPrepaidCardRegisterForm* form =
            OpenRegistration(below, 10.0, "Sun Cards@PM-1@https://t.example/1@1;Lantern Cards@PM-7@https://t.example/2@3");
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        // The tap opens the list that the next step chooses from; CurrentPopup() is dereferenced
        // there, so this must succeed first. Index 1 is the second provider, Lantern Cards.
        ASSERT_EQ(driver.Tap(*form->Picker()->PickerButton()), E_SUCCESS);
        ASSERT_EQ(driver.ChooseListItem(*form->Picker()->CurrentPopup()->ItemList(), 1), E_SUCCESS);
        Fill(*form, "50", "99001234", "4321", true);
        // Already registered: the server's message; the form stays with its input.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_CARD_NUMBER_ALREADY_REGISTERED")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_EQ(TopFormId(), 1040);
        EXPECT_FALSE(form->Registering());
        // The kept input is what the second attempt sends: the fields are not filled again before
        // the footer is tapped.
        EXPECT_EQ(form->CardNumberField()->GetText(), String("99001234"));
        // The answer to the second one is lost: the balance shows the card, so it is registered.
        for (QelPeer::StoreServer* store : {&server, secureServer.get()})
            store->SetMode("registerPrepaidCard", QelPeer::StoreServer::Mode::Lost);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // The long wait leaves room for the unanswered request to end and the balance to be asked
        // before the message shows.
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR, std::chrono::milliseconds(30000)));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_PREPAID_CARD_NOW_REGISTERED_TO_NORWEND_APPS_ACCOUNT")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // The opener hears of the closing while the loop runs. Waiting until the list has an entry
        // also keeps back() off an empty vector.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !below->closed.empty(); }));
        EXPECT_EQ(below->closed.back(), std::make_pair(1040, 7015));
    }), E_SUCCESS);
}

TEST_F(MirelPrepaidCardFormsTest, ThePurchaseFormTakesThePriceFromTheCardsInOrder)
{
    struct Case {
        const char* what;
        const char* price;
        bool discount;
        const char* discounted;
        bool rental;
        const char* balances;
        // Expected amounts, one per card, in the order of the balances.
        std::vector<const char*> deductions;
    };
    // Each card gives the smaller of its balance and what is still owed. For 5000 with 3000 and
    // 4000, the first gives 3000 and the second 2000; with 6000 on the first, the second gives
    // 0.00. A discount to 4000 leaves 1000 for the second, but a rental ignores it. Cards of 1000
    // and 1500 are both emptied, though 2500 does not cover the price.
    const std::vector<Case> cases = {
        {"first card short", "5000", false, "", false, "11@3000;22@4000", {"3000.00", "2000.00"}},
        {"first card enough", "5000", false, "", false, "11@6000;22@4000", {"5000.00", "0.00"}},
        {"discounted", "5000", true, "4000", false, "11@3000;22@4000", {"3000.00", "1000.00"}},
        {"rental keeps the plain price", "5000", true, "4000", true, "11@3000;22@4000", {"3000.00", "2000.00"}},
        {"too little on every card", "5000", false, "", false, "11@1000;22@1500", {"1000.00", "1500.00"}},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A new opener per case starts with an empty list; a leftover entry would end the wait
            // for the closing at once.
            auto* below = new Below();
            ASSERT_EQ(StackTestForm(below), E_SUCCESS);
            MirelViewParam params;
            for (const auto& [key, value] : std::vector<std::pair<int, const char*>>{
                     {100004, "Lantern Keeper"}, {100005, "http://img.example/p1.png"}, {100008, "Quiet Hill Games"},
                     {100010, c.price}, {100011, "EUR"}, {100045, c.discounted},
                     {100055, "Lantern Cards@PM-7@https://t.example/1@3;Sun Cards@PM-1@https://t.example/2@1"},
                     {100057, c.balances}})
                params.AddParam(key, value);
            // These values are a number or a flag, so they cannot go through the loop of text
            // pairs above.
            params.AddParam(100007, 4);
            params.AddParam(100012, 2);
            params.AddParam(100044, c.discount);
            params.AddParam(100088, c.rental);
            ASSERT_EQ(Manager().StackForm(1041, &params), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1041));
            auto* form = dynamic_cast<MirelPrepaidCardPurchaseForm*>(Manager().CurrentForm());
            ASSERT_NE(form, nullptr);
            const std::string text = form->CardsText().ToUtf8();
            // The search position moves on after each match, so the deductions must appear in card
            // order and one line of text cannot satisfy two of them.
            std::size_t at = 0;
            for (const char* deduction : c.deductions) {
                at = text.find(Text("IDS_DELMA_BODY_WILL_DEDUCT") + ": " + Price(deduction), at);
                EXPECT_NE(at, std::string::npos) << deduction << " in " << text;
                // Stops here because raising npos by one wraps to 0, and the next search would
                // start again from the top of the text.
                if (at == std::string::npos) break;
                ++at;
            }
            // The struck-through price only for a discount that is not a rental (and only when it fits).
            if (!c.discount || c.rental) EXPECT_FALSE(form->ShowsOldPrice());
            MirelProductDetailFixtures::SaveScreen("prepaid-purchase.png");
            // Purchase hands down the first provider's method id.
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !below->closed.empty(); }));
            EXPECT_EQ(below->closed.back(), std::make_pair(1041, 7011));
            String method;
            // The method id comes back in the opener's own parameters, so it is read before the
            // forms are removed. PM-7 belongs to Lantern Cards, listed first; PM-1 would mean the
            // second entry was taken.
            EXPECT_EQ(below->ViewParam().GetParam(100051, method), E_SUCCESS);
            EXPECT_EQ(method, String("PM-7"));
            Manager().RemoveAllForms(1);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}
