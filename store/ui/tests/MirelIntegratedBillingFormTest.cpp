// The purchase screen 1043: the price rules (voucher rates and amounts,
// rental terms paired with their prices), the payment rows per offer, the
// price label and Purchase button following the choices, and a card
// purchase from the product page through the store to the download agent.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelCyberCashPurchaseForm.h"
#include "forms/MirelIntegratedBillingForm.h"
#include "forms/MirelProductDetailForm.h"
#include "forms/MirelPrepaidCardForms.h"
#include "forms/MirelPsmsForms.h"
#include "forms/MirelPurchasePricing.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/List.h"
#include "Qel/Messaging/SmsManager.h"
#include "Qel/Net/NetConnectionHost.h"
#include "QelPeer/OperatorBillingServer.h"
#include "qeltest/FaultProxy.h"

using Qel::Base::String;

namespace {

// Both accessors dereference a pointer without checking it, so call them inside a RunStore body,
// where the store is up, and not while a test is still preparing its replies.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }
// Expected prices are built by the formatter at run time instead of being written out, so the
// tests do not depend on how a locale places the currency sign. The currency is fixed to EUR,
// which matches both OpenScreen's defaults and the coupons.
std::string Price(const char* price)
{
    return MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String(price)).ToUtf8();
}

// Looks for the text as raw UTF-16 bytes anywhere inside a single datagram, so other fields may
// surround it. A text split over two datagrams would not be found.
bool AgentGot(const QelPeer::DownloadAgentPeer& agent, const std::u16string& text)
{
    // size() counts 16-bit units, so the byte length is twice that. The units keep the host's byte
    // order, and the match depends on the sender writing them the same way.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    for (const std::string& datagram : agent.Received())
        if (datagram.find(bytes) != std::string::npos) return true;
    return false;
}

// Builds the whole reply by hand, one list element per coupon, with numValue taken from the number
// of its values. An empty vector gives a successful response without lists, which is how a test
// says that the user has no vouchers. Values go in unescaped, so they must not contain markup
// characters such as < or &.
std::string Coupons(const std::vector<MirelValues>& coupons)
{
    std::string lists;
    for (const auto& coupon : coupons) {
        lists += "<list numValue=\"" + std::to_string(coupon.size()) + "\">\n";
        for (const auto& v : coupon) lists += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
        lists += "</list>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
           "<request id=\"2231\" name=\"purchaseCouponList\" numParam=\"0\"/>\n"
           "<response id=\"2231\" name=\"purchaseCouponList\" returnCode=\"0\" transactionId=\"1\">\n" +
           lists + "</response>\n</NorwendProtocol>\n";
}

// Rate and amount are passed as text so that a test can also send one that is no number, such as
// "x". The tests fill one of the two and put "0" in the other: "0.5" with "0" is half off, "0"
// with "3.00" is three off.
MirelValues Coupon(const char* seq, const char* rate, const char* amount, const char* name)
{
    return {{"couponIssuedSEQ", seq}, {"discountRate", rate},     {"discountPrice", amount},
            {"currencyUnit", "EUR"},  {"couponName", name},       {"availablePeriodEndDate", "2027-12-31"}};
}

}  // namespace

// Fixture for the purchase screen on top of the shell's test store. A test first sets its replies,
// then drives the screen inside RunStore, and afterwards reads what was sent from the servers,
// which belong to the fixture and outlast the run. Replies and counts cover the plain and the
// secure server together, so a test need not know which of them a function uses.
class MirelIntegratedBillingFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the rest builds on its servers and files. The secure
        // server has to be there before a test body runs, because the helpers below use
        // secureServer without a null check.
        MirelShellTest::SetUp();
        UseSecureStore();
        WriteFile("downloadui.txt", "widgets=5\nicons=5\n");
        SetProfile("storage.internal_free", std::to_string(500LL * 1048576));
        SetProfile("storage.external_free", "0");
    }
    void Answer(const std::string& function, const std::string& document)
    {
        server.SetReply(function, document);
        secureServer->SetReply(function, document);
    }
    void AnswerInTurn(const std::string& function, const std::vector<std::string>& documents)
    {
        // Each server gets the full list and hands it out by itself. The replies therefore come in
        // the given order as long as one function keeps to one server; calls split between the two
        // would each start at the first document.
        server.SetReplies(function, documents);
        secureServer->SetReplies(function, documents);
    }
    void SetMode(const std::string& function, QelPeer::StoreServer::Mode mode)
    {
        server.SetMode(function, mode);
        secureServer->SetMode(function, mode);
    }
    // Closes the form on top as its user would, with `value`, after putting
    // `keys` into the purchase screen's block.
    static void CloseTopFormWith(MirelIntegratedBillingForm& screen, int formId, int value,
                          const std::vector<std::pair<int, std::string>>& keys = {}, const std::vector<std::pair<int, bool>>& flags = {})
    {
        ASSERT_TRUE(WaitForTopForm(formId));
        // The order matters: the keys go into the screen's block and the return value is set while
        // the form is still on top, because removing the form is what hands its answer on. An
        // ASSERT that fails here leaves this helper, not the calling test.
        for (const auto& k : keys) screen.ViewParam().AddParam(k.first, String(k.second.c_str()));
        for (const auto& f : flags) screen.ViewParam().AddParam(f.first, f.second);
        Manager().CurrentForm()->SetReturnValue(value);
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
    }
    // How often the function reached either server.
    int Sent(const std::string& function) const
    {
        int n = 0;
        // The casts give both pointers the same type, which the braced list needs for its element
        // type to be deduced. The secure server is dereferenced in the loop, so it must exist.
        for (const QelPeer::StoreServer* store :
             {static_cast<const QelPeer::StoreServer*>(&server), static_cast<const QelPeer::StoreServer*>(secureServer.get())})
            for (const auto& document : store->Documents()) n += document.function == function;
        return n;
    }
    std::string LastDocument(const std::string& function) const
    {
        // Each match overwrites the one before, and the secure server is walked second. The result
        // is the latest request only if the function went to one server; otherwise a secure
        // request wins over a later plain one. A function that was not sent gives an empty string.
        std::string body;
        for (const QelPeer::StoreServer* store :
             {static_cast<const QelPeer::StoreServer*>(&server), static_cast<const QelPeer::StoreServer*>(secureServer.get())})
            for (const auto& document : store->Documents())
                if (document.function == function) body = document.body;
        return body;
    }
    // The purchase screen stacked directly with the product page's keys.
    static MirelIntegratedBillingForm* OpenScreen(const MirelValues& text, const std::vector<std::pair<int, bool>>& flags)
    {
        MirelViewParam params;
        // The card side costs 10.00 and the phone bill 12.00, so a test can tell from the amount
        // which price was used. The last three keys start empty; the CyberCash and prepaid tests
        // fill 100052 and 100055 with their provider lists.
        const std::vector<std::pair<int, std::string>> defaults = {
            {100004, "Lantern Keeper"}, {100006, "http://img.example/p1.png"}, {100008, "Quiet Hill Games"},
            {100010, "10.00"}, {100045, "10.00"}, {100011, "EUR"}, {100003, "P-1"}, {100066, "g.lantern"},
            {100039, "12.00"}, {100048, "12.00"}, {100052, ""}, {100055, ""}, {100072, ""}};
        for (const auto& d : defaults) params.AddParam(d.first, String(d.second.c_str()));
        // The test's own values follow the defaults and rely on a later AddParam replacing an
        // earlier one for the same key. Keys arrive as text, and std::stoi throws if one is not a
        // number.
        for (const auto& t : text) params.AddParam(std::stoi(t.first), String(t.second.c_str()));
        params.AddParam(100063, 2);
        params.AddParam(100012, 0);
        params.AddParam(100064, 6);
        // Each flag starts as false, so a test names just the ones it turns on: 100033 for card,
        // 100034 for premium SMS, 100035 for CyberCash, 100036 for prepaid card, 100037 for direct
        // billing and 100044 for a reduced price.
        for (int key : {100033, 100034, 100035, 100036, 100037, 100044, 100047, 100073}) params.AddParam(key, false);
        for (const auto& f : flags) params.AddParam(f.first, f.second);
        // A failed StackForm skips the wait. Each kind of failure comes back as nullptr, so
        // callers check the result with ASSERT_NE before using it.
        if (IsFailed(Manager().StackForm(1043, &params)) || !WaitForTopForm(1043)) return nullptr;
        auto* screen = dynamic_cast<MirelIntegratedBillingForm*>(Manager().CurrentForm());
        // The form can be on top before its list is built, for instance while it waits for the
        // voucher answer. Tests read groups and rows from the list, so the screen is handed out
        // once the list exists.
        if (screen == nullptr || !qeltest::RunLoopUntil([&] { return screen->List() != nullptr; })) return nullptr;
        return screen;
    }
    // Signed in with a card on file: product P-1's page, then Buy and its
    // purchase screen.
    static void BuyFromTheProductPage(MirelProductDetailForm*& page, MirelIntegratedBillingForm*& screen)
    {
        // The results come back through reference parameters because gtest's ASSERT macros need a
        // function that returns void. After a failure the pointers may still be null, so callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(WaitForTopForm(1003));
        // With these four settings the tap on the download button is expected to open 1043
        // directly, with no sign-in or card entry in between. They must be in place before the
        // product page is opened and its button tapped.
        Config().SetFreeStore(false);
        Config().SetLoggedIn(true);
        Config().SetLoginConfirmed(true);
        Config().SetCreditCardInfoNeeded(false);
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        ASSERT_EQ(Manager().StackForm(1009, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        page = dynamic_cast<MirelProductDetailForm*>(Manager().CurrentForm());
        ASSERT_NE(page, nullptr);
        // The page comes to the top before its product detail has arrived and been drawn. Tapping
        // the button before InfoBox exists would act on a page that does not know its product yet.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1043));
        screen = dynamic_cast<MirelIntegratedBillingForm*>(Manager().CurrentForm());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen->List() != nullptr; }));
    }
    // Goes through the UI driver, so the screen reacts as it does to a finger. Take the group
    // number from the screen's own getters, since it depends on which groups were built; a missing
    // voucher group is -1. Choosing the ticked payment row again clears it.
    static void Choose(MirelIntegratedBillingForm& screen, int group, int item)
    {
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*screen.List(), group, item), E_SUCCESS);
    }
};

TEST_F(MirelIntegratedBillingFormTest, VoucherRatesAndAmountsGiveThePriceToPay)
{
    // Badge and bitmap are compared just for vouchers that take off a rate. The base is the
    // selling price the voucher is applied to.
    struct Case {
        const char* rate;
        const char* amount;
        const char* base;
        bool valid;
        double price;
        const char* badge;
        int bitmap;
    };
    // A rate of 0.335 on 10.00 leaves 6.65, 1.5 counts as 100% off, and 3.00 off 2.00 stops at
    // 0.00 instead of going negative. The badge drops fractions, so 0.335 shows 33%, yet 0.29 has
    // to show 29% although 0.29 * 100 is slightly below 29 in a double. The bitmap follows the
    // exact rate and not the badge: 0.33 gives 13015 and 0.335 gives 13016, both with the text
    // 33%. A decimal comma makes the voucher invalid.
    const std::vector<Case> cases = {
        {"0.5", "0", "10.00", true, 5.0, "50%", 13016},
        {"0.335", "0", "10.00", true, 6.65, "33%", 13016},
        {"0.33", "0", "10.00", true, 6.7, "33%", 13015},
        {"0.29", "0", "10.00", true, 7.1, "29%", 13015},
        {"1.5", "0", "10.00", true, 0.0, "100%", 13017},
        {"0.7", "0", "10.00", true, 3.0, "70%", 13017},
        {"0", "3.00", "2.00", true, 0.0, "", 13016},
        {"0", "1.00", "2.00", true, 1.0, "", 13016},
        {"half", "0", "10.00", false, -1.0, "", 0},
        {"0", "1,00", "10.00", false, -1.0, "", 0},
    };
    // A failed ASSERT inside the body leaves just this lambda. The store then still winds down,
    // and RunStore's own result is checked separately.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.rate) + " / " + c.amount);
            MirelVoucherValues voucher = MirelPurchasePricing::VoucherOf(String("S"), String(c.rate), String(c.amount));
            ASSERT_EQ(voucher.valid, c.valid);
            // For a voucher that does not parse the row ends here; its price, badge and bitmap are
            // fillers that nothing compares.
            if (!c.valid) continue;
            MirelPurchasePricing pricing;
            pricing.card = true;
            pricing.sellingPrice = String(c.base);
            // Starts at a value that no valid row expects, so a call that reports success without
            // writing the price is noticed.
            double price = -1.0;
            // The -1 says that no rental term is chosen, so the selling price is the base.
            ASSERT_EQ(pricing.AppliedPrice(MIREL_PAY_CARD, -1, &voucher, price), E_SUCCESS);
            // Results such as 10.00 * (1 - 0.335) have no exact binary form, hence a tolerance
            // instead of equality.
            EXPECT_NEAR(price, c.price, 1e-9);
            if (voucher.IsRate()) {
                MIString badge;
                EXPECT_EQ(MirelPurchasePricing::RateBadge(voucher.rate, badge), c.bitmap);
                EXPECT_EQ(badge.ToUtf8(), c.badge);
            }
        }
        // A base price that is no number fails and leaves the price; a negative one leaves it too.
        MirelPurchasePricing pricing;
        // The 4.0 is a marker: both calls below have to leave it alone, and the single check after
        // them covers the two together. The null voucher means that none is chosen.
        double price = 4.0;
        pricing.sellingPrice = String("n/a");
        EXPECT_NE(pricing.AppliedPrice(MIREL_PAY_CARD, -1, nullptr, price), E_SUCCESS);
        pricing.sellingPrice = String("-1.00");
        EXPECT_EQ(pricing.AppliedPrice(MIREL_PAY_CARD, -1, nullptr, price), E_SUCCESS);
        EXPECT_EQ(price, 4.0);
        // The phone bill pays its own (reduced) price.
        pricing.sellingPrice = String("2.00");
        pricing.phoneBillPrice = String("2.50");
        pricing.reducedPhoneBillPrice = String("2.20");
        // With this flag set, premium SMS pays 2.20 in place of 2.50, while the card still pays
        // the selling price of 2.00.
        pricing.phoneBillDiscounted = true;
        EXPECT_EQ(pricing.PaymentAmountPrice(MIREL_PAY_PSMS, -1).ToUtf8(), "2.20");
        EXPECT_EQ(pricing.PaymentAmountPrice(MIREL_PAY_CARD, -1).ToUtf8(), "2.00");
    }), E_SUCCESS);
}

TEST_F(MirelIntegratedBillingFormTest, RentalTermsPairWithTheirPricesByPosition)
{
    // Rows hold indexes into the term list, not screen positions: with the second of three terms
    // hidden they are {0, 2}. Prices and usable need one entry for each row, because the loop
    // below reads them by the same position.
    struct Case {
        const char* what;
        bool card, phoneBill;
        const char* selling;
        const char* terms;
        const char* cardPrices;
        const char* phonePrices;
        std::vector<int> rows;                   // term index of each row
        std::vector<std::string> prices;         // the price each row shows
        std::vector<bool> usable;                // per row: the first offered method can have the term
    };
    // Lists are "id@value" entries joined by semicolons, and 99999999 as a price means that this
    // kind of payment does not have the term. With both kinds offered, term 0 has no card price,
    // so its row shows the phone bill's 1.50 and the card is not available for it; term 1 has both
    // and shows the card's 3.00. With the phone bill alone, the card prices are ignored and term 0
    // disappears. A selling price of 0.00 leaves the first term out.
    const std::vector<Case> cases = {
        {"card only", true, false, "10.00", "a@00010000;b@00000002", "a@1.99;b@0.99", "", {0, 1}, {"1.99", "0.99"},
         {true, true}},
        {"free to own: the first entry is left out", true, false, "0.00", "a@00010000;b@00020000;c@00030000",
         "a@0.00;b@1.00;c@2.00", "", {1, 2}, {"1.00", "2.00"}, {true, true}},
        {"both kinds, no card price for the term", true, true, "10.00", "a@00010000;b@00020000", "a@99999999;b@3.00",
         "a@1.50;b@3.50", {0, 1}, {"1.50", "3.00"}, {false, true}},
        {"one kind with a gap: the gap's term is hidden", true, false, "10.00", "a@01000000;b@00020000;c@00000300",
         "a@5.00;b@99999999;c@1.00", "", {0, 2}, {"5.00", "1.00"}, {true, true}},
        {"phone bill only", false, true, "10.00", "a@00010000;b@00020000", "a@2.00;b@3.00", "a@99999999;b@4.00",
         {1}, {"4.00"}, {true}},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            MirelPurchasePricing pricing;
            pricing.card = c.card;
            pricing.psms = c.phoneBill;
            pricing.sellingPrice = String(c.selling);
            ASSERT_EQ(pricing.SetRental(String(c.terms), String(c.cardPrices), String(c.phonePrices)), E_SUCCESS);
            ASSERT_EQ(pricing.RentalRows(), c.rows);
            for (std::size_t i = 0; i < c.rows.size(); ++i) {
                EXPECT_EQ(MirelPurchasePricing::AfterAt(pricing.RowPriceEntry(c.rows[i])).ToUtf8(), c.prices[i]);
                EXPECT_EQ(pricing.MethodAvailable(c.card ? MIREL_PAY_CARD : MIREL_PAY_PSMS, c.rows[i]), c.usable[i]);
            }
        }
        // The row text: the first non-zero pair of MMWWDDHH with its unit, then the price.
        struct Term {
            const char* code;
            std::string text;
        };
        // Codes are read in pairs from the left. 00003000 is 00, 00, 30, 00 and so 30 days;
        // 01020000 stops at one month, and its two weeks are not shown. A month pair of 99 gives
        // the Buy label instead of a length.
        const std::vector<Term> terms = {
            {"t@00010000", "1 " + Text("IDS_DELMA_BODY_WEEK") + " (" + Price("1.99") + ")"},
            {"t@00000002", "2 " + Text("IDS_DELMA_BODY_HOUR") + " (" + Price("1.99") + ")"},
            {"t@12000000", "12 " + Text("IDS_DELMA_BODY_MONTH") + " (" + Price("1.99") + ")"},
            {"t@01020000", "1 " + Text("IDS_DELMA_BODY_MONTH") + " (" + Price("1.99") + ")"},
            {"t@00003000", "30 " + Text("IDS_DELMA_HEADER_DAY") + " (" + Price("1.99") + ")"},
            {"t@99000000", Text("IDS_DELMA_BUTTON_BUY") + " (" + Price("1.99") + ")"},
        };
        for (const Term& t : terms) {
            MIString text;
            ASSERT_EQ(MirelPurchasePricing::TermText(String(t.code), String("p@1.99"), String("EUR"), text), E_SUCCESS);
            EXPECT_EQ(text.ToUtf8(), t.text) << t.code;
        }
        MIString text;
        // A code without a non-zero pair has no length to show, so TermText fails instead of
        // giving a text with a price alone.
        EXPECT_NE(MirelPurchasePricing::TermText(String("t@00000000"), String("p@1.99"), String("EUR"), text),
                  E_SUCCESS);
        // Prices without any terms have nothing to pair with, so SetRental refuses them.
        EXPECT_NE(MirelPurchasePricing().SetRental(String(), String("a@1"), String()), E_SUCCESS);
    }), E_SUCCESS);
}

TEST_F(MirelIntegratedBillingFormTest, EachOfferGivesItsPaymentRows)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> flags;
        const char* country;
        std::vector<int> methods;
        std::vector<const char*> labels;
    };
    // Rows come in a fixed order: phone bill, credit card, CyberCash, prepaid card. The phone bill
    // is a single row whose method depends on the flags: 4064 for premium SMS without direct
    // billing, 4063 when both are on. For Iran the card keeps method 4065 and just its label
    // changes.
    const std::vector<Case> cases = {
        {"card", {{100033, true}}, "DEU", {4065}, {"IDS_DELMA_BODY_CREDIT_CARD"}},
        {"Iran card", {{100033, true}}, "IRN", {4065}, {"IDS_DELMA_BUTTON_SHETAB_CARD_MEA"}},
        {"premium SMS and direct billing: one phone-bill row", {{100034, true}, {100037, true}}, "DEU", {4063},
         {"IDS_DELMA_HEADER_PHONE_BILL"}},
        {"everything", {{100033, true}, {100034, true}, {100035, true}, {100036, true}}, "DEU",
         {4064, 4065, 4066, 4067},
         {"IDS_DELMA_HEADER_PHONE_BILL", "IDS_DELMA_BODY_CREDIT_CARD", "IDS_DELMA_BUTTON2_SINA_CYBERCASH_CHN",
          "IDS_DELMA_BUTTON_PREPAID_CARD"}},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Set before the screen opens, because the label of the card row depends on the
            // country at the time the rows are built.
            Config().SetLastCountryCode(String(c.country), false);
            std::vector<std::pair<int, bool>> flags = c.flags;
            flags.emplace_back(100044, true);  // a reduced price: built at once, no voucher request
            MirelIntegratedBillingForm* screen = OpenScreen({}, flags);
            ASSERT_NE(screen, nullptr);
            // The std::string makes this a comparison of the characters; two const char pointers
            // would be compared by address.
            std::vector<std::pair<const char*, int>> rows = screen->Pricing().PaymentRows(c.country == std::string("IRN"));
            ASSERT_EQ(rows.size(), c.methods.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].second, c.methods[i]);
                EXPECT_STREQ(rows[i].first, c.labels[i]);
            }
            EXPECT_TRUE(Shows(Text(c.labels[0])));
            // A reduced price takes no voucher, so the group is absent and its number is -1. The
            // dash and the disabled button are the state until a payment method is chosen.
            EXPECT_EQ(screen->VoucherGroup(), -1);
            EXPECT_EQ(screen->PriceLabel()->GetText().ToUtf8(), "-");
            EXPECT_FALSE(screen->PurchaseEnabled());
            // Takes the stack back to the start form so that the next case opens its own purchase
            // screen. The screen pointer must not be used after this.
            Manager().RemoveAllForms(1);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}

TEST_F(MirelIntegratedBillingFormTest, ACardPurchaseWithAVoucherReachesTheAgent)
{
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"sellingPrice", "10.00"}, {"reducePrice", "10.00"}}));
    // The rate "x" makes the middle coupon invalid, so it gets no row and the rows close up: row 0
    // is C-50 and row 1 is C-3, although C-3 is third in the reply.
    Answer("purchaseCouponList", Coupons({Coupon("C-50", "0.5", "0", "Half off"), Coupon("C-X", "x", "0", "Broken"),
                                          Coupon("C-3", "0", "3.00", "Three off")}));
    Answer("EasybuyPurchase", Reply("EasybuyPurchase", {{"productID", "P-1"},
                                                        {"orderID", "O-9"},
                                                        {"downloadUri", "http://dl.example/p1.oap"}}));
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailForm* page = nullptr;
        MirelIntegratedBillingForm* screen = nullptr;
        ASSERT_NO_FATAL_FAILURE(BuyFromTheProductPage(page, screen));
        // The voucher that does not parse has no row.
        EXPECT_EQ(screen->VoucherRowCount(), 2);
        EXPECT_EQ(screen->PriceLabel()->GetText().ToUtf8(), "-");
        // Before a method is ticked the vouchers wait, what they take off
        // still readable (as plain text at that, not only as dimmed text).
        MirelProductDetailFixtures::SaveScreen("purchase-screen-unticked.png");
        const std::string amount = "50%";
        // Without this flag the check on contrast would pass unnoticed if "50%" were not on the
        // screen at all, since the loop would then compare nothing.
        bool amountShown = false;
        for (const Qel::Ui::TextFinding& f : Qel::Ui::UiDriver().TextReport())
            if (f.text.ToUtf8() == amount) {
                amountShown = true;
                EXPECT_GE(f.contrast, Qel::Ui::TextFinding::MIN_CONTRAST) << f.ToLine();
            }
        EXPECT_TRUE(amountShown) << Qel::Ui::UiDriver().TextReportLines();
        Choose(*screen, screen->PaymentGroup(), 0);
        EXPECT_EQ(screen->SelectedPaymentMethod(), 4065);
        EXPECT_EQ(screen->PriceLabel()->GetText().ToUtf8(), Price("10.00"));
        EXPECT_TRUE(screen->PurchaseEnabled());
        // Half of 10.00 gives 5.00. The next voucher takes its place instead of adding to it:
        // 10.00 less 3.00 is 7.00, not 2.00.
        Choose(*screen, screen->VoucherGroup(), 0);
        EXPECT_EQ(screen->PriceLabel()->GetText().ToUtf8(), Price("5.00"));
        Choose(*screen, screen->VoucherGroup(), 1);
        EXPECT_EQ(screen->PriceLabel()->GetText().ToUtf8(), Price("7.00"));
        // Position 0 means the information has to begin with this warning. It belongs to the
        // voucher for a fixed amount, whose unused rest would be lost.
        EXPECT_EQ(screen->InformationText().ToUtf8().find(Text("IDS_DELMA_POP_REMAINING_VOUCHER_VALUE_WILL_BE_LOST")), 0u);
        Choose(*screen, screen->VoucherGroup(), 0);
        MirelProductDetailFixtures::SaveScreen("purchase-screen.png");
        // Choosing the method again clears it: "-" and no Purchase.
        Choose(*screen, screen->PaymentGroup(), 0);
        EXPECT_EQ(screen->PriceLabel()->GetText().ToUtf8(), "-");
        EXPECT_FALSE(screen->PurchaseEnabled());
        // The method is chosen before the voucher, because the voucher rows wait until a method is
        // ticked.
        Choose(*screen, screen->PaymentGroup(), 0);
        Choose(*screen, screen->VoucherGroup(), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // Sent: the button stays off until the answer.
        EXPECT_FALSE(screen->PurchaseEnabled());
        // The purchase screen closes itself after the answer, so the screen pointer is not used
        // from here on. The page pointer still holds, as the product page stayed on the stack
        // underneath.
        ASSERT_TRUE(WaitForTopForm(1009));
        // The download request travels to the agent as a datagram and may arrive after the form
        // has changed, so the loop runs until it is there.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return AgentGot(*agent, u"http://dl.example/p1.oap"); }));
        EXPECT_EQ(page->OrderId().ToUtf8(), "O-9");
        EXPECT_TRUE(page->ProductDetail()->GetAleadyPurchased());
    }), E_SUCCESS);
    // The vouchers are asked for in a single request, with numbers 1 to 1000 as its range.
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("purchaseCouponList"),
                                                    {{"productID", "P-1"}, {"startNum", "1"}, {"endNum", "1000"}});
    // The amount sent is the full 10.00, although the label showed 5.00. The voucher travels
    // separately as its number, C-50, so the reduction is not taken off the amount in the request.
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("EasybuyPurchase"), {{"productID", "P-1"},
                                                                                      {"couponIssuedSEQ", "C-50"},
                                                                                      {"guid", "g.lantern"},
                                                                                      {"paymentAmountPrice", "10.00"}});
    // Searches the raw body, so it would catch the word as a value's name as well as in its
    // content. This purchase uses the card on file and asks for no card details.
    EXPECT_EQ(LastDocument("EasybuyPurchase").find("cvc"), std::string::npos);
}

TEST_F(MirelIntegratedBillingFormTest, ARentalIsBoughtForTheChosenTermOnceItsPeriodIsConfirmed)
{
    // The two terms are one week for 1.99 and one day for 0.49, beside a selling price of 10.00.
    // The three amounts differ, so the label and the request show which one was used.
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"sellingPrice", "10.00"},
                                                                {"reducePrice", "10.00"},
                                                                {"rentalTermArray", "a@00010000;b@00000100"},
                                                                {"rentalPriceArray", "a@1.99;b@0.49"}}));
    Answer("purchaseCouponList", Coupons({}));
    Answer("EasybuyPurchase", Reply("EasybuyPurchase", {{"productID", "P-1"},
                                                        {"orderID", "O-R"},
                                                        {"downloadUri", "http://dl.example/p1-rental.oap"}}));
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailForm* page = nullptr;
        MirelIntegratedBillingForm* screen = nullptr;
        ASSERT_NO_FATAL_FAILURE(BuyFromTheProductPage(page, screen));
        ASSERT_EQ(screen->RentalRowCount(), 2);
        EXPECT_TRUE(Shows("1 " + Text("IDS_DELMA_BODY_WEEK") + " (" + Price("1.99") + ")"));
        // Once both a term and a method are chosen, the price is the term's 1.99 and not the
        // product's 10.00.
        Choose(*screen, screen->RentalGroup(), 0);
        Choose(*screen, screen->PaymentGroup(), 0);
        EXPECT_EQ(screen->PriceLabel()->GetText().ToUtf8(), Price("1.99"));
        ASSERT_TRUE(screen->PurchaseEnabled());
        // Purchase asks first; No leaves the screen as it was, nothing sent.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2014));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_INFORMATION")));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_APPLICATION_HAS_AN_EXPIRY_PERIOD_CONTINUE_Q")));
        MirelProductDetailFixtures::SaveScreen("purchase-screen-rental-question.png");
        PressPopupButton(2014, Text("IDS_DELMA_SK_NO_ABB").c_str());
        EXPECT_EQ(CurrentPopupId(), -1);
        EXPECT_EQ(Manager().LastClosedPopupId(), 2014);
        // Lets the loop run on for a moment, so that a request sent by mistake has time to arrive
        // before the count of zero is checked.
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(TopFormId(), 1043);
        EXPECT_EQ(Sent("EasybuyPurchase"), 0);
        EXPECT_EQ(screen->RentalTermIndex(), 0);
        EXPECT_EQ(screen->SelectedPaymentMethod(), 4065);
        EXPECT_TRUE(screen->PurchaseEnabled());
        // Yes buys the chosen term.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2014));
        // (the wait popup follows it at once)
        EXPECT_NE(PressPopupButton(2014, Text("IDS_DELMA_SK_YES_ABB").c_str()), -2);
        ASSERT_TRUE(WaitForTopForm(1009));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return AgentGot(*agent, u"http://dl.example/p1-rental.oap"); }));
        EXPECT_EQ(page->OrderId().ToUtf8(), "O-R");
    }), E_SUCCESS);
    EXPECT_EQ(Sent("EasybuyPurchase"), 1);
    // The term goes out as its whole entry, with the "a@" in front, and the amount is that term's
    // price. The count above is 1 because the attempt answered with No sent nothing.
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("EasybuyPurchase"), {{"productID", "P-1"},
                                                                                      {"rentalTerm", "a@00010000"},
                                                                                      {"paymentAmountPrice", "1.99"}});
}

// ---- purchases run by the payment helpers, end to end ----

namespace {

// Reads the order from the form that is on top once the purchase screen has closed, which is where
// the finished purchase leaves it under key 100018. A missing key gives "(none)", so a failing
// comparison tells it apart from an empty order number.
std::string HandedOrder()
{
    String order;
    MirelFormBase* below = Manager().CurrentForm();
    if (below == nullptr || IsFailed(below->ViewParam().GetParam(100018, order))) return "(none)";
    return order.ToUtf8();
}

}  // namespace

TEST_F(MirelIntegratedBillingFormTest, PremiumSmsPurchaseWithADelayedSentCallback)
{
    for (const auto& [function, document] : PremiumSmsPurchaseReplies()) Answer(function, document);
    // Has to be set before the purchase sends its message. The setting is static and would carry
    // over into later tests, so it goes back to "ok" after the run.
    ASSERT_EQ(Qel::Messaging::SmsManager::SetSentOutcome("late 300"), E_SUCCESS);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, {{100034, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        // With 100034 alone the phone-bill row stands for premium SMS, so the method is 4064. The
        // popup then names 12.00, the phone-bill price, and not the card's 10.00.
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(screen->SelectedPaymentMethod(), 4064);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2010));
        EXPECT_TRUE(Shows("Pay 12.00?"));
        // The processing indicator opens at once: the popup's answer is what counts.
        PressPopupButton(2010, Text("IDS_DELMA_SK_YES_ABB").c_str());
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7024);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(HandedOrder(), "O-9");
    }), E_SUCCESS);
    Qel::Messaging::SmsManager::SetSentOutcome("ok");
    // Each step of the purchase goes out exactly once: the late report must not make the screen
    // repeat its start, its delivery report or its confirmation.
    for (const char* function : {"InitiatePSMSPurchaseNS", "MODeliveryResult", "ConfirmSMSPurchaseNS"})
        EXPECT_EQ(Sent(function), 1) << function;
}

TEST_F(MirelIntegratedBillingFormTest, PrepaidPurchaseWithTooLittleThenEnoughBalance)
{
    // The balance is asked for twice, before and after the registration. The first answer of 1.00
    // does not cover the price of 10.00, the second of 50.00 does.
    AnswerInTurn("checkPrepaidCard", {Reply("checkPrepaidCard", {{"balanceInfo", "5678@1.00"}}),
                                      Reply("checkPrepaidCard", {{"balanceInfo", "5678@50.00"}})});
    Answer("registerPrepaidCard", Reply("registerPrepaidCard", {}));
    Answer("PrepaidCardPurchase", Reply("PrepaidCardPurchase", {{"productID", "P-1"}, {"orderID", "O-5"},
                                                                {"downLoadURI", "http://dl.example/p1"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        // The provider entry has four parts joined by @: the name shown on the form, the payment
        // method id, the address of the terms and the card company's number. PM-7 comes back in
        // the purchase request and 3 in the registration request, both checked at the end.
        MirelIntegratedBillingForm* screen =
            OpenScreen({{"100055", "Lantern Cards@PM-7@http://terms.example@3"}, {"100005", "http://img.example/p1.png"}},
                       {{100036, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(screen->SelectedPaymentMethod(), 4067);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // 1.00 of 10.00: registration is offered for the shortfall.
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD")));
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), 7018);
        ASSERT_TRUE(WaitForTopForm(1040));
        // Starts at 0 so that a missing key fails the check below. The price of 10.00 less the
        // balance of 1.00 leaves 9.
        int shortfall = 0;
        Manager().CurrentForm()->ViewParam().GetParam(100056, shortfall);
        EXPECT_EQ(shortfall, 9);
        // The registration form: a card worth less than the shortfall is refused here.
        auto* registration = dynamic_cast<MirelPrepaidCardRegisterForm*>(Manager().CurrentForm());
        ASSERT_NE(registration, nullptr);
        EXPECT_TRUE(Shows("Lantern Cards"));
        Qel::Ui::UiDriver driver;
        // A face value of 5 is below the shortfall of 9, so the form refuses it by itself; the
        // count of zero below shows that nothing was sent.
        ASSERT_EQ(driver.Type(*registration->FaceValueField(), String("5")), E_SUCCESS);
        ASSERT_EQ(driver.Type(*registration->CardNumberField(), String("99001234")), E_SUCCESS);
        ASSERT_EQ(driver.Type(*registration->PasswordField(), String("4321")), E_SUCCESS);
        ASSERT_EQ(driver.Tap(*registration->TermsCheck()), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_EQ(Sent("registerPrepaidCard"), 0);
        // Just the face value is entered again. Card number, password and the ticked terms have to
        // survive the refusal, or the second attempt would not get through with 50.
        registration->FaceValueField()->Clear();
        ASSERT_EQ(driver.Type(*registration->FaceValueField(), String("50")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_PREPAID_CARD_NOW_REGISTERED_TO_NORWEND_APPS_ACCOUNT")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // Registered: the balance now covers the price; the purchase form shows what each card gives.
        ASSERT_TRUE(WaitForTopForm(1041));
        auto* purchase = dynamic_cast<MirelPrepaidCardPurchaseForm*>(Manager().CurrentForm());
        ASSERT_NE(purchase, nullptr);
        // The card's 50.00 covers the whole price, so the text names the full 10.00 as what will
        // be deducted.
        EXPECT_NE(purchase->CardsText().ToUtf8().find(Text("IDS_DELMA_BODY_WILL_DEDUCT") + ": " + Price("10.00")),
                  std::string::npos);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(HandedOrder(), "O-5");
    }), E_SUCCESS);
    EXPECT_EQ(Sent("checkPrepaidCard"), 2);
    EXPECT_EQ(Sent("registerPrepaidCard"), 1);
    EXPECT_EQ(Sent("PrepaidCardPurchase"), 1);
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("registerPrepaidCard"),
                                                    {{"cardCorpSEQ", "3"}, {"cardNumber", "99001234"}});
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("PrepaidCardPurchase"),
                                                    {{"productID", "P-1"}, {"paymentMethodID", "PM-7"},
                                                     {"paymentAmountPrice", "10.00"}});
}

TEST_F(MirelIntegratedBillingFormTest, OperatorBillingPurchaseThroughARedirect)
{
    QelPeer::OperatorBillingServer billing;
    billing.Start();
    // Sends connections for this host name to the local server's port, so the address in the reply
    // can stay an ordinary one on port 80. The mapping must be in place before the purchase
    // starts.
    Qel::Net::NetConnectionHost::MapEndpoint("billing.operator.example", 80, billing.Port());
    // The address starts one hop away from the bill: /hop/1 redirects to /hop/0, and that to
    // /bill. The paths checked at the end show each step visited once and in this order.
    Answer("InitiateOptBillingPurchase",
           Reply("InitiateOptBillingPurchase", {{"orderID", "O-6"}, {"paymentID", "PAY-6"}, {"retryCount", "1"},
                                                {"optUrl", "http://billing.operator.example/hop/1"}}));
    Answer("ConfirmOptBillingPurchase", Reply("ConfirmOptBillingPurchase", {{"productID", "P-1"}, {"orderID", "O-6"},
                                                                            {"successYn", "Y"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, {{100037, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(screen->SelectedPaymentMethod(), 4063);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2002));
        // The processing indicator opens at once: the popup's answer is what counts.
        PressPopupButton(2002, Text("IDS_DELMA_SK_YES_ABB").c_str());
        // Each question has its own value for Yes: 7004 for this popup, 7024 for the premium SMS
        // one.
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7004);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(HandedOrder(), "O-6");
    }), E_SUCCESS);
    EXPECT_EQ(billing.Paths(), (std::vector<std::string>{"/hop/1", "/hop/0", "/bill"}));
    EXPECT_EQ(Sent("InitiateOptBillingPurchase"), 1);
    EXPECT_EQ(Sent("ConfirmOptBillingPurchase"), 1);
}

TEST_F(MirelIntegratedBillingFormTest, PhoneBillPurchaseWhoseAnswerIsLostIsFoundByItsOrder)
{
    Answer("MicroPurchase", Reply("MicroPurchase", {{"orderID", "O-7"}}));
    // The request reaches the server and is counted there, but its answer does not reach the
    // store. O-7 is therefore unknown to the screen, and the order can come from nowhere but the
    // product's detail, which says O-NEW.
    SetMode("MicroPurchase", QelPeer::StoreServer::Mode::Lost);
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"orderID", "O-NEW"}}));
    Answer("download", Reply("download", {{"productID", "P-1"}, {"downLoadURI", "http://dl.example/p1"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // With this country the phone-bill row leads to form 1056 and a MicroPurchase request, not
        // to the premium SMS question that the tests with DEU get.
        Config().SetLastCountryCode(String("KOR"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, {{100034, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // Takes over the time before the form is closed and the request goes out, so that the wait
        // for the check runs on this clock.
        qeltest::ManualClock clock;
        CloseTopFormWith(*screen, 1056, 7070, {{100102, "01012345678"}, {100103, "8001011234567"}}, {{100107, false}});
        // The lost answer is checked through the product's detail 10 s later.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            clock.Advance(std::chrono::milliseconds(500));
            return TopFormId() == 1003;
        }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(HandedOrder(), "O-NEW");
    }), E_SUCCESS);
    // Sent once: a purchase whose answer was lost is never sent again.
    EXPECT_EQ(Sent("MicroPurchase"), 1);
    // The order found in the detail is followed by one download request, which supplies the
    // address that the lost answer would have carried.
    EXPECT_EQ(Sent("download"), 1);
}

TEST_F(MirelIntegratedBillingFormTest, AnOperatorPaymentLeftOpenIsShownUnconfirmedNeverFailed)
{
    QelPeer::OperatorBillingServer billing;
    billing.Start();
    Qel::Net::NetConnectionHost::MapEndpoint("billing.operator.example", 80, billing.Port());
    // The address leads straight to the bill, so the operator charges the user, while the store's
    // confirmation says N. Money may have moved without the store knowing it, and a message that
    // the payment failed would invite a second one.
    Answer("InitiateOptBillingPurchase",
           Reply("InitiateOptBillingPurchase", {{"orderID", "O-6"}, {"paymentID", "PAY-6"}, {"retryCount", "0"},
                                                {"optUrl", "http://billing.operator.example/bill"}}));
    Answer("ConfirmOptBillingPurchase", Reply("ConfirmOptBillingPurchase", {{"orderID", "O-6"}, {"successYn", "N"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, {{100037, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2002));
        PressPopupButton(2002, Text("IDS_DELMA_SK_YES_ABB").c_str());
        ASSERT_TRUE(qeltest::RunLoopUntil([] {
            return Shows(MirelViewUtil::LocalizedString("IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG").ToUtf8());
        }));
        // The helper is gone once the message shows, so this payment has come to its end and
        // cannot go on in the background.
        EXPECT_EQ(screen->DirectBillHelper(), nullptr);
    }), E_SUCCESS);
    EXPECT_EQ(billing.Charges(), 1);
}

// The operator's bill is reset once the operator has it, after two hops of
// its address went through: it is not sent again (the operator charges
// once), and with the store not confirming it the user reads that the
// payment may still go through.
TEST_F(MirelIntegratedBillingFormTest, AnOperatorBillResetAfterItWentOutIsChargedOnceAndShownUnconfirmed)
{
    QelPeer::OperatorBillingServer billing;
    billing.Start();
    qeltest::FaultProxyOptions http;
    http.http = true;
    // The proxy needs the operator's port, so the server is started first. The option makes it
    // work on HTTP requests, which is what lets the faults below be counted in requests.
    qeltest::FaultProxy proxy(billing.Port(), http);
    // Reset is the standing mode, and the next two requests are let through. /hop/1 and /hop/0
    // therefore pass, and the third request, /bill, is the one that gets cut off.
    ASSERT_TRUE(proxy.Started() && proxy.Mode("reset") && proxy.Next(2, "pass"));
    // The host name leads to the proxy's port here and not to the operator's own, or no request
    // would meet the fault.
    Qel::Net::NetConnectionHost::MapEndpoint("billing.operator.example", 80, proxy.Port());
    Answer("InitiateOptBillingPurchase",
           Reply("InitiateOptBillingPurchase", {{"orderID", "O-7"}, {"paymentID", "PAY-7"}, {"retryCount", "0"},
                                                {"optUrl", "http://billing.operator.example/hop/1"}}));
    Answer("ConfirmOptBillingPurchase", Reply("ConfirmOptBillingPurchase", {{"orderID", "O-7"}, {"successYn", "N"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, {{100037, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2002));
        PressPopupButton(2002, Text("IDS_DELMA_SK_YES_ABB").c_str());
        // Waits for the message itself and not for a form, since the purchase screen stays open in
        // this case. The limit is raised to 20 seconds, as the cut connection has to be noticed
        // and the store asked first.
        ASSERT_TRUE(qeltest::RunLoopUntil([] {
            return Shows(MirelViewUtil::LocalizedString("IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG").ToUtf8());
        }, std::chrono::seconds(20)));
        EXPECT_EQ(screen->DirectBillHelper(), nullptr);
    }), E_SUCCESS);
    // One reset together with /bill in the operator's paths shows that the bill did arrive and
    // that just its answer was lost. A repeated request would raise this count or add a fourth
    // path.
    EXPECT_EQ(proxy.Stats().Requests("reset"), 1);
    EXPECT_EQ(billing.Paths(), (std::vector<std::string>{"/hop/1", "/hop/0", "/bill"}));
    EXPECT_EQ(billing.Charges(), 1);
    EXPECT_EQ(Sent("InitiateOptBillingPurchase"), 1);
    EXPECT_EQ(Sent("ConfirmOptBillingPurchase"), 1);
}

TEST_F(MirelIntegratedBillingFormTest, PremiumSmsPurchaseThroughTheTermsAndCodeForms)
{
    // The text in tncMsg is what form 1057 shows for agreement, and randomKey is the code typed on
    // form 1038. Short codes and messages come as two entries each, joined by a semicolon.
    Answer("InitiatePSMSPurchaseNS",
           Reply("InitiatePSMSPurchaseNS", {{"productID", "P-1"}, {"orderID", "O-8"}, {"paymentID", "PAY-8"},
                                            {"shortCode", "7001;7002"}, {"message", "TNC OK;PAY 12"},
                                            {"responseTime", "0"}, {"sendSMS", "1"}, {"retryCount", "1"},
                                            {"tncMsg", "Quill Pay terms"}, {"randomKey", "4821"}}));
    Answer("MODeliveryResult", Reply("MODeliveryResult", {}));
    Answer("ConfirmSMSPurchaseNS", Reply("ConfirmSMSPurchaseNS", {{"productID", "P-1"}, {"orderID", "O-8"},
                                                                  {"successYn", "Y"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, {{100034, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1057));
        EXPECT_TRUE(Shows("Quill Pay terms"));
        EXPECT_TRUE(Shows(Price("12.00")));  // the phone-bill price
        auto* terms = dynamic_cast<MirelPsmsTermsForm*>(Manager().CurrentForm());
        ASSERT_NE(terms, nullptr);
        // The box has to be ticked before the footer button takes the purchase on to the code
        // form.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*terms->AgreeBox()), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1038));
        auto* code = dynamic_cast<MirelPsmsPasswordForm*>(Manager().CurrentForm());
        ASSERT_NE(code, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*code->CodeField(), String("4821")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(HandedOrder(), "O-8");
    }), E_SUCCESS);
    // The typed code goes back to the store with the confirmation. The start reply allowed a
    // retryCount of 1, and this request is marked as the last one.
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("ConfirmSMSPurchaseNS"),
                                                    {{"orderID", "O-8"}, {"randomKey", "4821"}, {"lastReqYn", "Y"}});
}

TEST_F(MirelIntegratedBillingFormTest, ACyberCashPurchaseTakesTheChosenProviderAndAsksAgainWhenRefused)
{
    // The first request is refused with code 5300 and the second succeeds, so the form has to come
    // up twice.
    AnswerInTurn("CyberCashPurchase",
                 {Reply("CyberCashPurchase", {}, 5300),
                  Reply("CyberCashPurchase", {{"productID", "P-1"}, {"orderID", "O-6"}, {"downLoadURI", "http://dl.example/p1"}})});
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("CHN"), false);
        // Providers are joined by semicolons, each as name, method id and joining address with @
        // between them. The first one, Sunpay, is selected when the form opens.
        MirelIntegratedBillingForm* screen =
            OpenScreen({{"100052", "Sunpay@10@https://sunpay.example/join;Moonpay@20@https://moonpay.example/join"}},
                       {{100035, true}, {100044, true}});
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(screen->SelectedPaymentMethod(), 4066);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1039));
        auto* form = dynamic_cast<MirelCyberCashPurchaseForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Picker()->SelectedItemString(), String("Sunpay"));
        EXPECT_NE(form->HelpLabel()->GetText().ToUtf8().find(": https://sunpay.example/join"), std::string::npos);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(*form->Picker()->PickerButton()), E_SUCCESS);
        // Items count from 0, so 1 is Moonpay. The help text has to follow the choice, which is
        // checked through the joining address.
        ASSERT_EQ(driver.ChooseListItem(*form->Picker()->CurrentPopup()->ItemList(), 1), E_SUCCESS);
        EXPECT_NE(form->HelpLabel()->GetText().ToUtf8().find(": https://moonpay.example/join"), std::string::npos);
        // The ID first, then the password.
        for (const auto& [field, code] : std::vector<std::pair<Qel::Ui::Controls::EditField*, const char*>>{
                 {form->IdField(), "(5500)"}, {form->PasswordField(), "(5300)"}}) {
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
            PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
            EXPECT_EQ(TopFormId(), 1039) << code;
            ASSERT_EQ(driver.Type(*field, String(field == form->IdField() ? "lee" : "s3cret")), E_SUCCESS);
        }
        EXPECT_FALSE(Shows("s3cret"));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // The server refuses the password: the form again, the secret forgotten.
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        ASSERT_TRUE(WaitForTopForm(1039));
        // The password lives in the purchase screen's block under this key and has to be gone
        // after the refusal, so that it cannot be sent again without being typed.
        EXPECT_FALSE(screen->ViewParam().HasParam(100054));
        // Fetched again because the form on top may be a new object after the refusal, which would
        // leave the old pointer invalid. Both the ID and the password are typed anew.
        form = dynamic_cast<MirelCyberCashPurchaseForm*>(Manager().CurrentForm());
        ASSERT_EQ(driver.Type(*form->IdField(), String("lee")), E_SUCCESS);
        // Reaches the server escaped once: the reader finds it as typed.
        ASSERT_EQ(driver.Type(*form->PasswordField(), String("p<w&x")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(HandedOrder(), "O-6");
    }), E_SUCCESS);
    // Two requests, the refused one and the accepted one; the two attempts with an empty field
    // were stopped on the form.
    EXPECT_EQ(Sent("CyberCashPurchase"), 2);
    // The method id is 10, which is Sunpay's: no provider is picked on the second form, and it
    // opens with the first one again.
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("CyberCashPurchase"), {{"paymentMethodID", "10"},
                                                                                       {"cashID", "lee"},
                                                                                       {"cashPW", "p<w&x"}});
}
