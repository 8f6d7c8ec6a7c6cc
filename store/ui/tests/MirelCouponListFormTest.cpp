// The voucher lists: the user's vouchers 1021 paged by 25 with their badge
// and validity (the get-more row after a full page, back again after a
// failed page, none after 24 or 0), a malformed voucher ending the rows;
// the voucher choice 1022 of a prepaid-card purchase: the price after each
// kind of voucher, its requests counting without the not-apply row, and the
// choice handed to the form below. Requests are read by python3's parser.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "form/MirelPopupBase.h"
#include "forms/MirelCouponListForm.h"
#include "forms/MirelPurchasePricing.h"
#include "response/CMirelRespXmlCouponElement.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Base::String;
using Qel::Ui::Controls::CustomList;

namespace {

using Fixtures = MirelProductDetailFixtures;

// Runs the voucher forms in a started store against canned server replies and checks what they
// show, ask for and hand back. A test first sets the reply text, then opens the form inside
// RunStore, waits until the rows have settled, and drives the list and footer through UiDriver.
// Reply builders and row readers come first, then a fixture for the list 1021 and one derived from
// it for the choice 1022. The requests recorded by the server are read after RunStore has
// returned, so they cover the whole run.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Builds a successful reply with one list element per voucher, numValue being its count of values.
// An empty vector gives a response without lists, which is how a test gets "no vouchers". Names
// and values are inserted unescaped, so they must not contain markup characters such as & or <.
std::string Coupons(const std::string& function, const std::vector<MirelValues>& coupons)
{
    std::string lists;
    for (const auto& coupon : coupons) {
        lists += "<list numValue=\"" + std::to_string(coupon.size()) + "\">\n";
        for (const auto& v : coupon) lists += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
        lists += "</list>\n";
    }
    const std::string id = function == "purchaseCouponList" ? "2231" : "2170";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n<request id=\"" + id +
           "\" name=\"" + function + "\" numParam=\"0\"/>\n<response id=\"" + id + "\" name=\"" + function +
           "\" returnCode=\"0\" transactionId=\"1\">\n" + lists + "</response>\n</NorwendProtocol>\n";
}

// Rate and amount are passed as text so that a test can send a malformed one such as "x". The rate
// is a fraction, "0.2" being 20 percent off; the callers give a rate of "0" when the voucher takes
// off an amount instead.
MirelValues Coupon(const std::string& seq, const std::string& rate, const std::string& amount,
                   const std::string& name = "Voucher")
{
    return {{"couponIssuedSEQ", seq},
            {"couponName", name},
            {"discountRate", rate},
            {"discountPrice", amount},
            {"currencyUnit", "EUR"},
            {"availablePeriodStartDate", "2026;12;01"},
            {"availablePeriodEndDate", "2027;01;31"}};
}

// The keys run on from first, so Numbered(1, 25) gives S1 to S25 and Numbered(26, 24) gives S26 to
// S49. Two pages made this way share no key, and a row's key tells which page it came from.
std::vector<MirelValues> Numbered(int first, int count)
{
    std::vector<MirelValues> coupons;
    for (int i = first; i < first + count; ++i) coupons.push_back(Coupon("S" + std::to_string(i), "0.1", "0"));
    return coupons;
}

// Expected prices go through the formatter of the store's own utilities, so the tests compare
// amounts and do not depend on how EUR is written.
std::string Price(const char* price)
{
    return MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String(price)).ToUtf8();
}

// What a kept voucher's row shows in one element.
std::string RowText(MirelCouponListForm& form, int index, int elementId)
{
    // The text does not come from the list on screen: a separate row is filled by the form's own
    // SetVoucherRowElements and then read. The bracketed results name the step that failed, so a
    // failed comparison shows where it stopped.
    const CMirelRespXmlCouponElement* voucher = form.KeptVoucher(index);
    if (voucher == nullptr) return "(no voucher)";
    MirelCustomListItem row;
    // The null check must stay in front, since the format is dereferenced in the last condition.
    if (form.RowFormat() == nullptr || IsFailed(row.Construct(100)) || IsFailed(row.SetItemFormat(*form.RowFormat())))
        return "(no row)";
    MirelVoucherValues values = MirelPurchasePricing::VoucherOf(*voucher);
    if (IsFailed(form.SetVoucherRowElements(*voucher, values, row))) return "(failed)";
    MirelEnrichedTextListElement* element = row.ElementById(elementId);
    return element != nullptr ? element->Text().ToUtf8() : "(no element)";
}

// Stands in for the purchase screen under the voucher choice.
class LowerForm : public MirelFormBase {
public:
    // Keeps the closings in order, so a test can check both that there was exactly one and which
    // value came with it.
    void OnUpperFormClosed(int formId, int value) override { closed.push_back({formId, value}); }
    std::string Value(int key)
    {
        String text;
        // A parameter that cannot be read gives "(none)", which keeps it apart from one that is
        // present but empty. The last test relies on that difference.
        return IsFailed(ViewParam().GetParam(key, text)) ? "(none)" : text.ToUtf8();
    }
    std::vector<std::pair<int, int>> closed;
};

}  // namespace

class MirelCouponListFormTest : public MirelShellTest {
protected:
    static MirelCouponListForm* OpenMyVouchers()
    {
        if (IsFailed(Manager().StackForm(1021)) || !WaitForTopForm(1021)) return nullptr;
        // The cast gives null when the top form is of another class, so callers check the result
        // before using it.
        return dynamic_cast<MirelCouponListForm*>(Manager().CurrentForm());
    }
    static bool WaitForRows(MirelCouponListForm& form, int rows)
    {
        // Both conditions are needed: the count must match exactly, and no reply may still be
        // expected, or a later page could change the rows under the checks. RowCount leaves out
        // the get-more row, so a full first page is 25 here while the list itself holds 26 items.
        return qeltest::RunLoopUntil(
            [&] { return form.RowCount() == rows && form.ExpectedTransactionCount() == 0; });
    }
};

TEST_F(MirelCouponListFormTest, VoucherBadgesShowTheCutPercentOrTheAmount)
{
    // AFTER is well formed and stands behind BAD on purpose: if the malformed voucher were merely
    // skipped, there would be seven rows instead of six.
    SetReplyText("customerCouponList",
                 Coupons("customerCouponList", {Coupon("R50", "0.5", "0", "Half off"), Coupon("R70", "0.7", "0"),
                                                Coupon("R33", "0.33", "0"), Coupon("R29", "0.29", "0"),
                                                Coupon("R150", "1.5", "0"), Coupon("A3", "0", "3.00", "Three off"),
                                                Coupon("BAD", "x", "0"), Coupon("AFTER", "0.1", "0")}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCouponListForm* form = OpenMyVouchers();
        ASSERT_NE(form, nullptr);
        // The malformed rate ends the rows: the vouchers before it stay.
        ASSERT_TRUE(WaitForRows(*form, 6));
        EXPECT_EQ(form->GetCustomList()->GetItemCount(), 6);
        EXPECT_FALSE(form->MoreRowShown());
        EXPECT_EQ(form->RowKeys().front(), String("R50"));
        // The rate 0.29 times 100 comes out just under 29 in double arithmetic, so a percent cut
        // off instead of rounded would read 28%. A rate of 1.5 is held at 100%, and the voucher
        // with rate 0 shows its amount as a price.
        const std::vector<std::pair<int, std::string>> badges = {
            {0, "50%"}, {1, "70%"}, {2, "33%"}, {3, "29%"}, {4, "100%"}, {5, Price("3.00")}};
        for (const auto& [row, text] : badges) EXPECT_EQ(RowText(*form, row, 10010), text) << row;
        EXPECT_EQ(RowText(*form, 0, 10001), "Half off");
        const std::string validity = RowText(*form, 0, 10002);
        EXPECT_EQ(validity,
                  MirelViewUtil::FormattedDateStringFromDateStringInResponse(String("2026;12;01")).ToUtf8() + " ~ " +
                      MirelViewUtil::FormattedDateStringFromDateStringInResponse(String("2027;01;31")).ToUtf8());
        // Both sides of the comparison above use the same formatter, so it would also hold if that
        // gave empty text. Finding the year shows that the end date really is in the row.
        EXPECT_NE(validity.find("2027"), std::string::npos);
        EXPECT_DOUBLE_EQ(form->RateAt(4), 1.0);
        EXPECT_TRUE(form->IsRateAt(0));
        EXPECT_FALSE(form->IsRateAt(5));
        EXPECT_DOUBLE_EQ(form->AmountAt(5), 3.0);
    }), E_SUCCESS);
}

TEST_F(MirelCouponListFormTest, PagesOfTwentyFiveThenTwentyFourAndAFailedPageAskedAgain)
{
    // The replies are used up in this order: a full page, a failure, then a page one short of
    // full.
    server.SetReplies("customerCouponList",
                      {Coupons("customerCouponList", Numbered(1, 25)),
                       Reply("customerCouponList", {}, 9001),
                       Coupons("customerCouponList", Numbered(26, 24))});
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCouponListForm* form = OpenMyVouchers();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(WaitForRows(*form, 25));
        ASSERT_TRUE(form->MoreRowShown());
        Qel::Ui::UiDriver driver;
        CustomList* list = form->GetCustomList();
        // A voucher row pages nothing.
        ASSERT_EQ(driver.ChooseListItem(*list, 3), E_SUCCESS);
        // Rows count from 0, so the 25 vouchers take 0 to 24 and index 25 is the get-more row.
        ASSERT_EQ(driver.ChooseListItem(*list, 25), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2003);
        // The get-more row is back and asks for the same page again.
        ASSERT_TRUE(form->MoreRowShown());
        EXPECT_TRUE(list->IsItemEnabled(25));
        EXPECT_EQ(list->GetItemCount(), 26);
        ASSERT_EQ(driver.ChooseListItem(*list, 25), E_SUCCESS);
        ASSERT_TRUE(WaitForRows(*form, 49));
        EXPECT_FALSE(form->MoreRowShown());
        // 25 and 24 vouchers make 49, with no get-more row because the second page was not full.
        EXPECT_EQ(list->GetItemCount(), 49);
        // The first voucher of the new page takes the index that the get-more row had.
        EXPECT_EQ(form->RowKeys()[25], String("S26"));
        MirelProductDetailFixtures::SaveScreen("my-vouchers.png");
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "customerCouponList");
    // Three requests also prove that choosing voucher row 3 sent nothing.
    ASSERT_EQ(asked.size(), 3u);
    // The range starts after the vouchers already kept: 25 rows give 26 to 50. The failed page
    // added none, so the third request repeats the second.
    const std::vector<std::pair<std::string, std::string>> pages = {{"1", "25"}, {"26", "50"}, {"26", "50"}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(Fixtures::Param(asked[i], "startNum"), pages[i].first) << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "endNum"), pages[i].second) << i;
    }
}

TEST_F(MirelCouponListFormTest, NoVouchersShowsNoDataAndRegisteringOpensTheRegistration)
{
    SetReplyText("customerCouponList", Coupons("customerCouponList", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCouponListForm* form = OpenMyVouchers();
        ASSERT_NE(form, nullptr);
        // Zero rows is also the state before a reply, so waiting for the row count would prove
        // nothing. The test waits for the request and then for the label.
        ASSERT_TRUE(WaitForFunction("customerCouponList"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->NoDataLabel()->GetShowState(); }));
        EXPECT_FALSE(form->MoreRowShown());
        EXPECT_EQ(form->GetCustomList()->GetItemCount(), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1023));
    }), E_SUCCESS);
}

class MirelCouponSelectListFormTest : public MirelCouponListFormTest {
protected:
    // Opens the choice over a LowerForm, which is returned through lower so that the test can read
    // what reaches it. The price is 10.00 and the reduced price 6.00; discounted decides which of
    // them the vouchers are taken from. Without prepaid, parameter 100051 is left out altogether,
    // not sent empty.
    static MirelCouponSelectListForm* OpenChoice(LowerForm*& lower, bool discounted, bool prepaid = true)
    {
        lower = new LowerForm();
        if (IsFailed(StackTestForm(lower))) return nullptr;
        MirelViewParam params;
        params.AddParam(100003, "P-9");
        params.AddParam(100004, "Harbour Atlas");
        params.AddParam(100005, "");
        params.AddParam(100008, "Quay Works");
        params.AddParam(100007, 8);
        params.AddParam(100010, "10.00");
        params.AddParam(100011, "EUR");
        params.AddParam(100044, discounted);
        params.AddParam(100045, "6.00");
        params.AddParam(100012, 0);
        if (prepaid) params.AddParam(100051, "PM-7");
        if (IsFailed(Manager().StackForm(1022, &params)) || !WaitForTopForm(1022)) return nullptr;
        return dynamic_cast<MirelCouponSelectListForm*>(Manager().CurrentForm());
    }
};

TEST_F(MirelCouponSelectListFormTest, ThePriceFollowsTheChosenVoucherAndTheChoiceGoesBelow)
{
    SetReplyText("purchaseCouponList",
                 Coupons("purchaseCouponList",
                         {Coupon("R20", "0.2", "0"), Coupon("A15", "0", "15"), Coupon("R335", "0.335", "0")}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        LowerForm* lower = nullptr;
        MirelCouponSelectListForm* form = OpenChoice(lower, false);
        ASSERT_NE(form, nullptr);
        // Three vouchers and the not-apply row, which stands at index 0 and is checked at the
        // start.
        ASSERT_TRUE(WaitForRows(*form, 4));
        CustomList* list = form->GetCustomList();
        EXPECT_TRUE(list->IsItemChecked(0));
        EXPECT_EQ(form->PriceLabel()->GetText().ToUtf8(), Price("10.00"));
        EXPECT_FALSE(form->BasePriceLabel()->GetShowState());
        EXPECT_TRUE(Shows("Harbour Atlas"));
        MirelProductDetailFixtures::SaveScreen("voucher-choice.png");

        Qel::Ui::UiDriver driver;
        // From 10.00, a rate of 0.2 leaves 8.00 and 0.335 leaves 6.65. The amount 15 exceeds the
        // price, which stops at 0.00 instead of going negative. Row 0 comes last to show that the
        // full price returns and the base price label is hidden again.
        const std::vector<std::pair<int, std::string>> prices = {
            {1, "8.00"}, {2, "0.00"}, {3, "6.65"}, {0, "10.00"}};
        for (const auto& [row, price] : prices) {
            ASSERT_EQ(driver.ChooseListItem(*list, row), E_SUCCESS);
            EXPECT_TRUE(list->IsItemChecked(row));
            EXPECT_EQ(form->PriceLabel()->GetText().ToUtf8(), Price(price.c_str())) << row;
            EXPECT_EQ(form->BasePriceLabel()->GetShowState(), row != 0) << row;
        }
        // The loop ended on the not-apply row, so a voucher has to be chosen again before
        // confirming.
        ASSERT_EQ(driver.ChooseListItem(*list, 1), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(MirelShellTest::TEST_FORM_ID));
        ASSERT_EQ(lower->closed.size(), 1u);
        // Here a voucher is chosen and 100051 was given; the test below, with neither, expects
        // 7009.
        EXPECT_EQ(lower->closed[0], std::make_pair(1022, 7011));
        EXPECT_EQ(lower->Value(100020), "R20");
        EXPECT_EQ(lower->Value(100051), "PM-7");
        double price = 0.0;
        // The price is handed down as a number, not as text like the voucher's key.
        ASSERT_EQ(lower->ViewParam().GetParam(100046, price), E_SUCCESS);
        EXPECT_DOUBLE_EQ(price, 8.0);
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "purchaseCouponList");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Fixtures::Param(asked[0], "productID"), "P-9");
    EXPECT_EQ(Fixtures::Param(asked[0], "startNum"), "1");
    EXPECT_EQ(Fixtures::Param(asked[0], "endNum"), "25");
}

TEST_F(MirelCouponSelectListFormTest, AReducedPriceIsTheBaseAndNotApplyingCarriesNoVoucher)
{
    SetReplyText("purchaseCouponList", Coupons("purchaseCouponList", {Coupon("R50", "0.5", "0")}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        LowerForm* lower = nullptr;
        MirelCouponSelectListForm* form = OpenChoice(lower, true, false);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(WaitForRows(*form, 2));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*form->GetCustomList(), 1), E_SUCCESS);
        // Half of the reduced 6.00; taken from the full 10.00 it would be 5.00.
        EXPECT_EQ(form->PriceLabel()->GetText().ToUtf8(), Price("3.00"));
        ASSERT_EQ(driver.ChooseListItem(*form->GetCustomList(), 0), E_SUCCESS);
        EXPECT_EQ(form->PriceLabel()->GetText().ToUtf8(), Price("6.00"));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(MirelShellTest::TEST_FORM_ID));
        ASSERT_EQ(lower->closed.size(), 1u);
        EXPECT_EQ(lower->closed[0].second, 7009);
        // Not applying still hands down the voucher parameter, but empty, while 100051 is absent
        // because the form was not given it.
        EXPECT_EQ(lower->Value(100020), "");
        EXPECT_EQ(lower->Value(100051), "(none)");
    }), E_SUCCESS);
}
