// The card entry forms through the UI driver: the server's card companies
// and the choice handed down, entry limits and masking, the empty-value
// messages, the month corrections and the expiry values, and back leaving
// the form below as it was.

#include "forms/MirelCardEntryForms.h"

#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

class LowerForm : public MirelFormBase {
public:
    void OnUpperFormClosed(int formId, int value) override { closed.push_back({formId, value}); }
    std::string Value(int key) const
    {
        String text;
        if (!IsFailed(const_cast<LowerForm*>(this)->ViewParam().GetParam(key, text))) return text.ToUtf8();
        int number = 0;
        if (!IsFailed(const_cast<LowerForm*>(this)->ViewParam().GetParam(key, number))) return std::to_string(number);
        return "(none)";
    }
    std::vector<std::pair<int, int>> closed;
};

class CardEntryFormsTest : public MirelShellTest {
protected:
    static LowerForm* Open(int formId)
    {
        auto* lower = new LowerForm();
        if (IsFailed(StackTestForm(lower))) return nullptr;
        if (IsFailed(Manager().StackForm(formId)) || !WaitForTopForm(formId)) return nullptr;
        return lower;
    }
    static bool ClosedWith(LowerForm& lower, int formId, int value)
    {
        return qeltest::RunLoopUntil([&] { return !lower.closed.empty(); }) &&
               lower.closed.back() == std::make_pair(formId, value);
    }
    static void Close()
    {
        Manager().RemoveForm(false);
        ASSERT_TRUE(WaitForTopForm(1003));
    }
};

}  // namespace

TEST_F(CardEntryFormsTest, CardTypeListsTheServersCompaniesAndHandsDownTheChoice)
{
    std::string lists;
    for (const auto& card : std::vector<std::pair<std::string, std::string>>{{"Norpay", "NP"}, {"Quillcard", "QC"},
                                                                             {"Vantex", "VX"}})
        lists += "<list numValue=\"2\">\n<value name=\"cardCompany\">" + card.first +
                 "</value>\n<value name=\"cardCompanyCode\">" + card.second + "</value>\n</list>\n";
    SetReplyText("searchCard", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
                               "<request id=\"2230\" name=\"searchCard\" numParam=\"0\"/>\n"
                               "<response id=\"2230\" name=\"searchCard\" returnCode=\"0\" transactionId=\"1\">\n" +
                                   lists + "</response>\n</NorwendProtocol>\n");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        LowerForm* lower = Open(1050);
        ASSERT_NE(lower, nullptr);
        auto* form = dynamic_cast<MirelCardTypeForm*>(Manager().CurrentForm());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->List() != nullptr; }));
        EXPECT_EQ(form->GetItemCount(0), 3);
        EXPECT_TRUE(Shows("Quillcard"));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*form->List(), 0, 2), E_SUCCESS);
        EXPECT_TRUE(ClosedWith(*lower, 1050, 7060));
        EXPECT_EQ(lower->Value(100092), "VX");
        EXPECT_EQ(lower->Value(100093), "Vantex");
    }), E_SUCCESS);
}

TEST_F(CardEntryFormsTest, NumberAndCodeFieldsLimitMaskAndRefuseEmpty)
{
    struct Case {
        int formId;
        int key;
        int value;
        bool masked;
        const char* emptyText;
        std::string kept;  // the longest value the field takes
    };
    const std::vector<Case> cases = {
        {1051, 100094, 7061, false, "IDS_DELMA_POP_INVALID_CARD_NUMBER", "1234567890123456789"},
        {1052, 100058, 7062, true, "IDS_DELMA_POP_INVALID_SECURITY_CODE", "9876"},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.formId);
            LowerForm* lower = Open(c.formId);
            ASSERT_NE(lower, nullptr);
            auto* form = dynamic_cast<MirelCardValueForm*>(Manager().CurrentForm());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Field()->IsPassword(), c.masked);
            Qel::Ui::UiDriver driver;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
            EXPECT_TRUE(Shows(Text(c.emptyText)));
            PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
            EXPECT_TRUE(form->Field()->IsKeypadOpen());
            ASSERT_EQ(driver.Type(*form->Field(), String(c.kept.c_str())), E_SUCCESS);
            EXPECT_NE(driver.Type(*form->Field(), String("5")), E_SUCCESS);  // one digit too many
            EXPECT_EQ(form->Field()->GetText().ToUtf8(), c.kept);
            if (c.masked) EXPECT_FALSE(Shows(c.kept));
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            EXPECT_TRUE(ClosedWith(*lower, c.formId, c.value));
            EXPECT_EQ(lower->Value(c.key), c.kept);
            Close();
            // Back writes nothing.
            lower = Open(c.formId);
            ASSERT_NE(lower, nullptr);
            form = dynamic_cast<MirelCardValueForm*>(Manager().CurrentForm());
            // The first back closes the keypad, the second the form.
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            if (TopFormId() == c.formId && !form->Field()->IsKeypadOpen()) ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            EXPECT_TRUE(ClosedWith(*lower, c.formId, 7000));
            EXPECT_EQ(lower->Value(c.key), "(none)");
            Close();
        }
    }), E_SUCCESS);
}

TEST_F(CardEntryFormsTest, ExpiryMonthIsKeptWithinTheYearAndBothValuesAreNeeded)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        LowerForm* lower = Open(1053);
        ASSERT_NE(lower, nullptr);
        auto* form = dynamic_cast<MirelExpireDate*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        for (const auto& m : std::vector<std::pair<std::string, std::string>>{{"00", "01"}, {"13", "12"}, {"7", "7"}}) {
            form->MonthField()->Clear();
            ASSERT_EQ(driver.Type(*form->MonthField(), String(m.first.c_str())), E_SUCCESS);
            EXPECT_EQ(form->MonthField()->GetText().ToUtf8(), m.second) << m.first;
        }
        // An empty year: the invalid-date box, then the year keypad.
        Qel::Ui::Controls::MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(form->YearField()->IsKeypadOpen());
        EXPECT_EQ(TopFormId(), 1053);
        ASSERT_EQ(driver.Type(*form->YearField(), String("2019")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(ClosedWith(*lower, 1053, 7063));
        EXPECT_EQ(lower->Value(100095), "2019");
        EXPECT_EQ(lower->Value(100096), "7");
    }), E_SUCCESS);
}

TEST_F(CardEntryFormsTest, PaymentInformationTakesTheCodeOrPinAndRefusesEmpty)
{
    struct Case {
        const char* country;
        const char* label;
        std::string longest;
    };
    const std::vector<Case> cases = {{"UKR", "IDS_DELMA_POP_ENTER_CVC_CODE", "4321"},
                                     {"IRN", "IDS_DELMA_HEADER_ENTER_PIN2_MEA", "12345678"}};
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.country);
            CMirelUtil::GetInstance()->Config()->SetLastCountryCode(String(c.country), false);
            LowerForm* lower = Open(1027);
            ASSERT_NE(lower, nullptr);
            auto* form = dynamic_cast<MirelPaymentInformationForm*>(Manager().CurrentForm());
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(Shows(Text(c.label)));
            EXPECT_TRUE(form->Field()->IsPassword());
            Qel::Ui::UiDriver driver;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
            // The code's message in every store.
            EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_ENTER_CVC_CODE")));
            PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
            ASSERT_EQ(driver.Type(*form->Field(), String(c.longest.c_str())), E_SUCCESS);
            EXPECT_FALSE(Shows(c.longest));
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            EXPECT_TRUE(ClosedWith(*lower, 1027, 7020));
            EXPECT_EQ(lower->Value(100058), c.longest);
            Close();
        }
    }), E_SUCCESS);
}
