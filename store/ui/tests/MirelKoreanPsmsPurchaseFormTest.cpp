// The phone-bill form through the UI driver: SIM mode with the phone's own
// number (a "+82" KT number in its national form, any other as it is), the
// switch to another number, verification mode with its code request, the
// Purchase item's conditions and the values handed to the form below.

#include "forms/MirelKoreanPsmsPurchaseForm.h"

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

class LowerForm : public MirelFormBase {
public:
    void OnUpperFormClosed(int formId, int value) override { closed.push_back({formId, value}); }
    std::string Value(int key)
    {
        String text;
        if (!IsFailed(ViewParam().GetParam(key, text))) return text.ToUtf8();
        bool flag = false;
        if (!IsFailed(ViewParam().GetParam(key, flag))) return flag ? "true" : "false";
        return "(none)";
    }
    std::vector<std::pair<int, int>> closed;
};

class PhoneBillFormTest : public MirelShellTest {
protected:
    static MirelKoreanPsmsPurchaseForm* Open(LowerForm*& lower)
    {
        lower = new LowerForm();
        if (IsFailed(StackTestForm(lower))) return nullptr;
        MirelViewParam params;
        params.AddParam(100003, String("P-1"));
        params.AddParam(100066, String("g.lantern"));
        if (IsFailed(Manager().StackForm(1056, &params)) || !WaitForTopForm(1056)) return nullptr;
        return dynamic_cast<MirelKoreanPsmsPurchaseForm*>(Manager().CurrentForm());
    }
    static bool PurchaseEnabled() { return Manager().CurrentForm()->GetFooter()->IsItemEnabled(0); }
    static void FillResidentAndAgree(MirelKoreanPsmsPurchaseForm& form)
    {
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form.ResidentFrontField(), String("80010")), E_SUCCESS);
        EXPECT_FALSE(PurchaseEnabled());
        ASSERT_EQ(driver.Type(*form.ResidentFrontField(), String("1")), E_SUCCESS);
        // The sixth digit moves on to the back field.
        EXPECT_TRUE(form.ResidentBackField()->IsKeypadOpen());
        ASSERT_EQ(driver.Type(*form.ResidentBackField(), String("123456")), E_SUCCESS);
        ASSERT_EQ(driver.Tap(*form.TermsCheck()), E_SUCCESS);
        EXPECT_FALSE(PurchaseEnabled());  // 6 back digits
        ASSERT_EQ(driver.Type(*form.ResidentBackField(), String("7")), E_SUCCESS);
    }
};

}  // namespace

TEST_F(PhoneBillFormTest, SimModeShowsTheOwnNumberAndHandsItDown)
{
    struct Case {
        const char* mnc;
        const char* msisdn;
        std::string shown, sent;
    };
    const std::vector<Case> cases = {{"08", "+821012345678", "01012345678(KT)", "01012345678"},
                                     {"08", "01011112222", "01011112222(KT)", "01011112222"},
                                     {"05", "+821098765432", "+821098765432(SKT)", "+821098765432"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SetProfile("sim.mcc", "450");
        SetProfile("sim.mnc", c.mnc);
        SetProfile("device.phone_number", c.msisdn);
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            LowerForm* lower = nullptr;
            MirelKoreanPsmsPurchaseForm* form = Open(lower);
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(form->VerificationMode());
            ASSERT_NE(form->OwnNumberButton(), nullptr);
            EXPECT_EQ(form->OwnNumberButton()->GetText().ToUtf8(), c.shown);
            EXPECT_FALSE(PurchaseEnabled());
            FillResidentAndAgree(*form);
            EXPECT_TRUE(PurchaseEnabled());
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !lower->closed.empty(); }));
            EXPECT_EQ(lower->closed.back(), std::make_pair(1056, 7070));
            EXPECT_EQ(lower->Value(100102), c.sent);
            EXPECT_EQ(lower->Value(100103), "8001011234567");
            EXPECT_EQ(lower->Value(100107), "false");
            EXPECT_EQ(lower->Value(100108), "(none)");
        }), E_SUCCESS);
    }
}

TEST_F(PhoneBillFormTest, VerificationModeAsksForTheCodeAndHandsDownOperatorAndCode)
{
    // No SIM: the store starts on the country of the last start.
    SetProfile("sim.present", "false");
    SetSetting(22, "450");
    SetSetting(23, "05");
    UseSecureStore();  // the code request goes over HTTPS
    secureServer->SetReply("MicroPurchase", Reply("MicroPurchase", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        LowerForm* lower = nullptr;
        MirelKoreanPsmsPurchaseForm* form = Open(lower);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->VerificationMode());
        EXPECT_EQ(form->OperatorButton()->GetText().ToUtf8(), "SKT");
        Qel::Ui::UiDriver driver;
        // The carrier popup: KT chosen.
        ASSERT_EQ(driver.Tap(*form->OperatorButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2024));
        EXPECT_EQ(PressPopupButton(2024, "KT"), 7081);
        EXPECT_EQ(form->OperatorButton()->GetText().ToUtf8(), "KT");
        ASSERT_EQ(driver.Type(*form->PhoneField(), String("01055556666")), E_SUCCESS);
        ASSERT_EQ(driver.Type(*form->ResidentFrontField(), String("800101")), E_SUCCESS);
        ASSERT_EQ(driver.Type(*form->ResidentBackField(), String("1234567")), E_SUCCESS);
        // Cancelling the carrier choice keeps the operator.
        ASSERT_EQ(driver.Tap(*form->OperatorButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2024));
        PressPopupButton(2024, Text("IDS_DELMA_SK_CANCEL").c_str());
        EXPECT_EQ(form->OperatorButton()->GetText().ToUtf8(), "KT");
        // No code before the terms are accepted.
        form->HandleButtonAction(MirelKoreanPsmsPurchaseForm::ACTION_REQUEST_CODE);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_YOU_MUST_AGREE_TO_THE_TERMS_AND_CONDITIONS")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        ASSERT_EQ(driver.Tap(*form->TermsCheck()), E_SUCCESS);
        EXPECT_FALSE(PurchaseEnabled());  // no code yet
        form->HandleButtonAction(MirelKoreanPsmsPurchaseForm::ACTION_REQUEST_CODE);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_VERIFICATION_CODE_HAS_BEEN_SENT_CHECK_SMS_AND_ENTER_VERIFICATION_CODE")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        ASSERT_EQ(driver.Type(*form->CodeField(), String("482913")), E_SUCCESS);
        EXPECT_TRUE(PurchaseEnabled());
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !lower->closed.empty(); }));
        EXPECT_EQ(lower->Value(100102), "01055556666");
        EXPECT_EQ(lower->Value(100107), "true");
        EXPECT_EQ(lower->Value(100109), "KT");
        EXPECT_EQ(lower->Value(100108), "482913");
    }), E_SUCCESS);
    std::string request;
    for (const auto& document : server.Documents())
        if (document.function == "MicroPurchase") request = document.body;
    if (secureServer)
        for (const auto& document : secureServer->Documents())
            if (document.function == "MicroPurchase") request = document.body;
    MirelProductDetailFixtures::ExpectRequestValues(request, {{"typeCD", "A"}, {"usimCD", "K"}, {"carrier", "KT"},
                                                              {"authPNum", "01055556666"}, {"authNID", "8001011234567"}});
    EXPECT_EQ(request.find("otp"), std::string::npos);
}

TEST_F(PhoneBillFormTest, ChangingTheNumberSwitchesToVerificationModeKeepingWhatWasTyped)
{
    SetProfile("sim.mcc", "450");
    SetProfile("sim.mnc", "05");
    SetProfile("device.phone_number", "01098765432");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        LowerForm* lower = nullptr;
        MirelKoreanPsmsPurchaseForm* form = Open(lower);
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form->ResidentFrontField(), String("800101")), E_SUCCESS);
        for (const auto& answer : std::vector<std::pair<const char*, bool>>{{"IDS_DELMA_SK_NO_ABB", false},
                                                                            {"IDS_DELMA_SK_YES_ABB", true}}) {
            ASSERT_EQ(driver.Tap(*form->OwnNumberButton()), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(2007));
            PressPopupButton(2007, Text(answer.first).c_str());
            EXPECT_EQ(form->VerificationMode(), answer.second);
        }
        EXPECT_EQ(form->OwnNumberButton(), nullptr);
        ASSERT_NE(form->PhoneField(), nullptr);
        ASSERT_NE(form->CodeField(), nullptr);
        EXPECT_EQ(form->ResidentFrontField()->GetText().ToUtf8(), "800101");
    }), E_SUCCESS);
}
