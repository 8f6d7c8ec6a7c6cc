// The card forms through the UI driver against the loopback store: the
// sign-up's card registration (rows filled through the entry forms, the
// number masked but for its last four digits, the code as stars, the
// missing-value messages, joinRegister with a two-digit month, the skip
// path, back to the consents and again with the values shown), the card
// change (creditCardRegister, deregistration) and the card with sign-in
// (login with the card) from a card purchase to the download.

#include "forms/MirelPaymentRegisterForm.h"

#include <map>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelCardEntryForms.h"
#include "forms/MirelIntegratedBillingForm.h"
#include "forms/MirelProductDetailForm.h"
#include "forms/MirelTermsForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"

using Qel::Base::String;

namespace {

// Drives the card forms 1025 (sign-up), 1028 (card change) and 1026 (card with sign-in) as a user
// would, then checks what reached the secure store. The fixture sets the account and scripts the
// replies, CardForm waits for a form to be ready, and EnterCard fills its rows through the entry
// forms. Screen and configuration checks run inside RunStore; most request checks follow it, on
// the bodies the secure server recorded. The configuration is shared by all forms, so tests give a
// flag the opposite value first when its change is the point.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// insert keeps the first value if a name occurs twice. Callers that use at() rely on the name
// being there: a missing one throws and fails the test.
std::map<std::string, std::string> Params(const std::string& document)
{
    std::map<std::string, std::string> values;
    for (const auto& value : MirelProductDetailFixtures::RequestParams(document)) values.insert(value);
    return values;
}

// The order of the companies matters: it is the row order of the card type list. Row 0 is Norpay
// with code NP and row 1 is Quillcard with code QC, and CardInput picks by that row.
std::string SearchCard()
{
    std::string lists;
    for (const auto& card : std::vector<std::pair<std::string, std::string>>{{"Norpay", "NP"}, {"Quillcard", "QC"}})
        lists += "<list numValue=\"2\">\n<value name=\"cardCompany\">" + card.first +
                 "</value>\n<value name=\"cardCompanyCode\">" + card.second + "</value>\n</list>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
           "<request id=\"2230\" name=\"searchCard\" numParam=\"0\"/>\n"
           "<response id=\"2230\" name=\"searchCard\" returnCode=\"0\" transactionId=\"1\">\n" +
           lists + "</response>\n</NorwendProtocol>\n";
}

// Holds < and &, which must be escaped in an XML request. Escaping twice, or not at all, would
// show up as a different password when the request is read back.
const char* const PASSWORD = "p<w&x";

// Describes a partial entry, so that a test can fill the card in steps. An empty number or code
// leaves its row alone, and an empty month skips the expiry date, the year included.
struct CardInput {
    int company;  // row of the card type list, -1 to leave it
    std::string number, code, month, year;
};

class MirelPaymentRegisterFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        UseSecureStore();
        SetProfile("account.login_id", "new@example.com");
        // Reaches every request escaped once: a reader of its own finds it as typed.
        SetProfile("account.password", PASSWORD);
        // Sign-up requests carry this date in parts: 19900601 gives year 1990, month 06 and day
        // 01.
        SetProfile("account.birth_date", "19900601");
        SetReplyText("countrySearchEx", Reply("countrySearchEx", {{"countryURL", "http://store.example/store"},
                                                                  {"countryCode", "GBR"},
                                                                  {"freeStoreClsf", "Y"}}));
        // The card type form needs companies to list, so every test gets the two from SearchCard.
        Answer("searchCard", SearchCard());
    }
    // Sets the same reply on the plain and the secure server, so it holds whichever link the
    // request takes. Call it after UseSecureStore, which provides secureServer.
    void Answer(const std::string& function, const std::string& document)
    {
        server.SetReply(function, document);
        secureServer->SetReply(function, document);
    }
    // Returns the last body sent for the function, or empty text if there was none. Where sending
    // once matters, pair it with SecureCount.
    std::string SecureDocument(const std::string& function) const
    {
        std::string body;
        for (const auto& document : secureServer->Documents())
            if (document.function == function) body = document.body;
        return body;
    }
    // Looks at the secure server alone. A request sent over the plain link would not be counted
    // here.
    int SecureCount(const std::string& function) const
    {
        int n = 0;
        for (const auto& document : secureServer->Documents()) n += document.function == function;
        return n;
    }
    // Returns null if the form does not come up, is of another class or has no list yet, so a
    // caller that has asserted on the pointer can use List() straight away.
    static MirelPaymentRegisterForm* CardForm(int formId)
    {
        if (!WaitForTopForm(formId)) return nullptr;
        auto* form = dynamic_cast<MirelPaymentRegisterForm*>(Manager().CurrentForm());
        return form != nullptr && form->List() != nullptr ? form : nullptr;
    }
    // Opens the row's entry form through the list and returns when it is on top.
    static bool OpenRow(MirelPaymentRegisterForm& form, int group, int item, int entryForm)
    {
        // The && keeps the order: the wait for the entry form starts only after the tap on the row
        // succeeded.
        return Qel::Ui::UiDriver().ChooseGroupedListItem(*form.List(), group, item) == E_SUCCESS &&
               WaitForTopForm(entryForm);
    }
    // Fills every row of `form` through its entry forms, as the user does.
    static void EnterCard(MirelPaymentRegisterForm& form, int formId, const CardInput& card)
    {
        // The assertions below return from this helper only, so after a failed step the calling
        // test still runs on. Failures that follow are then often just the consequence of the
        // first one.
        Qel::Ui::UiDriver driver;
        if (card.company >= 0) {
            ASSERT_TRUE(OpenRow(form, 0, 0, 1050));
            auto* types = dynamic_cast<MirelCardTypeForm*>(Manager().CurrentForm());
            // The company list is filled after the form has opened, so it has to exist before a
            // row is chosen.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return types->List() != nullptr; }));
            ASSERT_EQ(driver.ChooseGroupedListItem(*types->List(), 0, card.company), E_SUCCESS);
            // Choosing a company closes the type form by itself. The text forms below need a tap
            // on footer item 0 to take the value over.
            ASSERT_TRUE(WaitForTopForm(formId));
        }
        // Points at the strings of card instead of copying them, which is fine as card outlives
        // the loop.
        const std::vector<std::pair<int, const std::string*>> values = {{1051, &card.number}, {1052, &card.code}};
        for (const auto& [entry, text] : values) {
            if (text->empty()) continue;
            // The row follows from the entry form's id: 1051 - 1050 gives row 1, the number, and
            // 1052 gives row 2, the code.
            ASSERT_TRUE(OpenRow(form, 0, entry - 1050, entry));
            auto* value = dynamic_cast<MirelCardValueForm*>(Manager().CurrentForm());
            ASSERT_EQ(driver.Type(*value->Field(), String(text->c_str())), E_SUCCESS);
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(formId));
        }
        if (!card.month.empty()) {
            // The expiry date is a group of its own, with month and year entered on one form.
            ASSERT_TRUE(OpenRow(form, 1, 0, 1053));
            auto* expiry = dynamic_cast<MirelExpireDate*>(Manager().CurrentForm());
            ASSERT_EQ(driver.Type(*expiry->MonthField(), String(card.month.c_str())), E_SUCCESS);
            ASSERT_EQ(driver.Type(*expiry->YearField(), String(card.year.c_str())), E_SUCCESS);
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(formId));
        }
    }
    // Signs in against a "not yet a member" answer and gets through the consents to 1025.
    static MirelPaymentRegisterForm* SignUpToCardForm()
    {
        // Marks the login as confirmed before the request goes out. The test must have scripted
        // the login reply 3001, as this answer is what leads to the consents on form 1035.
        Config().SetLoginConfirmed(true);
        if (IsFailed(Manager().CurrentForm()->SendLoginRequest()) || !WaitForTopForm(1035)) return nullptr;
        TickConsents();
        if (Qel::Ui::UiDriver().TapFooterItem(0) != E_SUCCESS) return nullptr;
        return CardForm(1025);
    }
    // Call it only with form 1035 on top, since the result of the cast is used directly. The boxes
    // are set through the controls and not by taps.
    static void TickConsents()
    {
        auto* terms = dynamic_cast<MirelTermsForm*>(Manager().CurrentForm());
        terms->NewsletterCheck()->SetSelected(true);
        terms->AccountCheck()->SetSelected(true);
        terms->TermsCheck()->SetSelected(true);
        terms->PrivacyCheck()->SetSelected(true);
    }
};

}  // namespace

TEST(MirelPaymentRegisterFormMask, TheNumberShowsOnlyItsLastFourDigits)
{
    // Up to four digits there is nothing to hide, so the text comes back unchanged. From the fifth
    // on, each digit before the last four becomes one star, so the length is kept: 12345 gives
    // *2345, and 16 digits give 12 stars and four digits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"123", "123"}, {"1234", "1234"}, {"12345", "*2345"}, {"4111111111111111", "************1111"},
        {"1234567890123456789", "***************6789"}};
    for (const auto& c : cases)
        EXPECT_EQ(MirelPaymentRegisterForm::MaskedCardNumber(String(c.first.c_str())).ToUtf8(), c.second) << c.first;
}

TEST_F(MirelPaymentRegisterFormTest, SignUpWithACardShowsItMaskedAndSendsTheMonthInTwoDigits)
{
    // Code 3001 says that the account is not yet a member, and it still brings a user id. That U-7
    // has to travel through the consents and the card form into joinRegister.
    secureServer->SetReply("login", Reply("login", {{"userID", "U-7"}}, 3001));
    Answer("joinRegister", Reply("joinRegister", {{"userID", "U-7"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Starts as needed, so the false expected at the end shows that the registration cleared
        // it.
        Config().SetCreditCardInfoNeeded(true);
        MirelPaymentRegisterForm* form = SignUpToCardForm();
        ASSERT_NE(form, nullptr);
        // The card form is the second of two steps here. The card change shows no such count.
        EXPECT_TRUE(Shows(Text("IDS_DELMA_HEADER_JOIN_M_SIGN_IN") + " 2/2"));
        Qel::Ui::UiDriver driver;
        // Nothing entered: the card is not recognised; nothing is sent.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_CREDIT_CARD_NOT_RECOGNISED_PLEASE_CHECK_ENTERED_CARD_DETAILS_OR_USE_ANOTHER_ONE")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // Number and code without a card type: the same message.
        EnterCard(*form, 1025, {-1, "4111111111111111", "123", "", ""});
        // The rows hold display text, not the values to be sent: the number is masked and the code
        // is one star per digit. The screen must not show the full number either.
        EXPECT_EQ(form->RowValue(0, 1).ToUtf8(), "************1111");
        EXPECT_EQ(form->RowValue(0, 2).ToUtf8(), "***");
        EXPECT_TRUE(Shows("************1111"));
        EXPECT_FALSE(Shows("4111111111111111"));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // With the type but no expiry date: enter the expiry date.
        EnterCard(*form, 1025, {1, "", "", "", ""});
        EXPECT_EQ(form->RowValue(0, 0).ToUtf8(), "Quillcard");
        // Choosing the company must not have touched the expiry row, which is what the next
        // refusal is about.
        EXPECT_EQ(form->RowValue(1, 0).ToUtf8(), "");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_ENTER_EXPIRY_DATE")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // An entry form left with back changes nothing.
        ASSERT_TRUE(OpenRow(*form, 0, 1, 1051));
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        // The first back may leave the entry form on top. The second is pressed only in that case,
        // because on form 1025 it would leave the registration.
        if (TopFormId() == 1051) ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1025));
        EXPECT_EQ(form->RowValue(0, 1).ToUtf8(), "************1111");
        EnterCard(*form, 1025, {-1, "", "", "3", "2015"});
        // The row shows the month as typed, 3, while the request below carries 03. The two digits
        // belong to sending, not to the display.
        EXPECT_EQ(form->RowValue(1, 0).ToUtf8(), "3/2015");
        MirelProductDetailFixtures::SaveScreen("card-registration.png");
        // Three attempts have been refused so far, and none of them may have reached the store.
        EXPECT_EQ(SecureCount("joinRegister"), 0);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_NORWEN_APPS_SIGNED_IN_SUCESSFULLY_MSG")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // The value with which the success message closed, checked before the return to the start
        // screen.
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7014);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_TRUE(Config().GetLoggedIn());
        EXPECT_FALSE(Config().GetCreditCardInfoNeeded());
        // A completed sign-up also signs the user in and turns on automatic login.
        EXPECT_TRUE(Config().GetAutoLogin());
        EXPECT_EQ(Config().GetUserId(), String("U-7"));
    }), E_SUCCESS);
    // Asserted before the body is read: with no request at all, at() below would throw for want of
    // a password.
    ASSERT_EQ(SecureCount("joinRegister"), 1);
    MirelProductDetailFixtures::ExpectRequestValues(SecureDocument("joinRegister"),
                                                    {{"emailID", "new@example.com"},
                                                     {"userID", "U-7"},
                                                     {"emailCheck", "Y"},
                                                     {"birthMonth", "06"},
                                                     {"cardType", "QC"},
                                                     {"cardNum", "4111111111111111"},
                                                     {"cvs", "123"},
                                                     {"expirationMonth", "03"},
                                                     {"expirationYear", "2015"}});
    const auto values = Params(SecureDocument("joinRegister"));
    // Both password fields must equal the text as typed, with < and & intact.
    EXPECT_EQ(values.at("password"), PASSWORD);
    EXPECT_EQ(values.at("rePassword"), PASSWORD);
}

TEST_F(MirelPaymentRegisterFormTest, BackToTheConsentsAndAgainShowsTheCardThatWillBeSent)
{
    secureServer->SetReply("login", Reply("login", {{"userID", "U-7"}}, 3001));
    Answer("joinRegister", Reply("joinRegister", {{"userID", "U-7"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelPaymentRegisterForm* form = SignUpToCardForm();
        ASSERT_NE(form, nullptr);
        // A four-digit code and a two-digit month this time: the code row must show four stars,
        // and 11 must stay 11 without a further zero.
        EnterCard(*form, 1025, {0, "5500000000000004", "4321", "11", "2031"});
        // Leaves the card form after everything was entered but before anything was sent, so the
        // values have to be kept outside the form.
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1035));
        // The consents are ticked again, as form 1035 has to be passed once more.
        TickConsents();
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // The pointer is fetched anew, because the earlier one belongs to the form that back has
        // closed.
        form = CardForm(1025);
        ASSERT_NE(form, nullptr);
        // The kept values are in the rows again, as they will be sent.
        EXPECT_EQ(form->RowValue(0, 0).ToUtf8(), "Norpay");
        EXPECT_EQ(form->RowValue(0, 1).ToUtf8(), "************0004");
        EXPECT_EQ(form->RowValue(0, 2).ToUtf8(), "****");
        EXPECT_EQ(form->RowValue(1, 0).ToUtf8(), "11/2031");
        EXPECT_TRUE(Shows("11/2031"));
        // Sent without typing anything again, so the request checked below can only hold the kept
        // values, with the full number behind the mask.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7014);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    MirelProductDetailFixtures::ExpectRequestValues(SecureDocument("joinRegister"), {{"cardType", "NP"},
                                                                                     {"cardNum", "5500000000000004"},
                                                                                     {"cvs", "4321"},
                                                                                     {"expirationMonth", "11"},
                                                                                     {"expirationYear", "2031"}});
}

TEST_F(MirelPaymentRegisterFormTest, SkippingTheCardSignsUpWithoutOneAndRecordsThatItIsNeeded)
{
    // The user id is empty here, and the sign-up must then leave userID out of its request
    // altogether. The loop at the end checks that together with the card names.
    secureServer->SetReply("login", Reply("login", {{"userID", ""}}, 3001));
    Answer("joinRegister", Reply("joinRegister", {{"userID", "U-8"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Starts as not needed, so the true expected later shows that skipping recorded it.
        Config().SetCreditCardInfoNeeded(false);
        MirelPaymentRegisterForm* form = SignUpToCardForm();
        ASSERT_NE(form, nullptr);
        // No, then yes.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*form->List(), 2, 0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2006));
        // Answering No closes the question with 7026 and leaves the form in place with nothing
        // sent. Yes closes it with 7025 and sends the sign-up.
        PressPopupButton(2006, Text("IDS_DELMA_SK_NO_ABB").c_str());
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7026);
        EXPECT_EQ(TopFormId(), 1025);
        EXPECT_EQ(SecureCount("joinRegister"), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*form->List(), 2, 0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2006));
        PressPopupButton(2006, Text("IDS_DELMA_SK_YES_ABB").c_str());
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7025);
        // The message after the sign-up is a second popup of another id, so it has to be waited
        // for and closed separately.
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7014);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_TRUE(Config().GetCreditCardInfoNeeded());
        // The id comes from the joinRegister reply, since the login reply had none.
        EXPECT_EQ(Config().GetUserId(), String("U-8"));
    }), E_SUCCESS);
    const auto values = Params(SecureDocument("joinRegister"));
    EXPECT_EQ(values.at("emailID"), "new@example.com");
    EXPECT_EQ(values.at("password"), PASSWORD);
    EXPECT_EQ(values.at("rePassword"), PASSWORD);
    // None of these names may be present, not even with an empty value.
    for (const char* card : {"cardType", "cardNum", "cvs", "expirationMonth", "expirationYear", "userID"})
        EXPECT_EQ(values.count(card), 0u) << card;
}

TEST_F(MirelPaymentRegisterFormTest, ARefusedSignUpKeepsTheFormAndItsValues)
{
    secureServer->SetReply("login", Reply("login", {{"userID", ""}}, 3001));
    // The login goes as in the other sign-ups, and only joinRegister is refused, with code 5004.
    Answer("joinRegister", Reply("joinRegister", {}, 5004));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelPaymentRegisterForm* form = SignUpToCardForm();
        ASSERT_NE(form, nullptr);
        EnterCard(*form, 1025, {0, "4111111111111111", "123", "12", "2030"});
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // Closing the message must leave the user on the same form, which is why the pointer from
        // before can still be read. The entered values stay, ready for another attempt.
        EXPECT_EQ(TopFormId(), 1025);
        EXPECT_EQ(form->RowValue(1, 0).ToUtf8(), "12/2030");
        EXPECT_FALSE(Config().GetLoggedIn());
    }), E_SUCCESS);
    // A refusal must not make the form send the request again by itself.
    EXPECT_EQ(SecureCount("joinRegister"), 1);
}

TEST_F(MirelPaymentRegisterFormTest, TheCardChangeSendsTheNewCardAndDeregistersTheOld)
{
    Answer("creditCardRegister", Reply("creditCardRegister", {}));
    Answer("resetEasybuySetting", Reply("resetEasybuySetting", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLoggedIn(true);
        // The id that the deregistration request has to name, checked at the end of the test.
        Config().SetUserId(String("U-3"));
        Config().SetCreditCardInfoNeeded(false);
        // The card change is stacked directly on the start screen. It has no consents before it,
        // and the start screen is where it returns to.
        ASSERT_EQ(Manager().StackForm(1028), E_SUCCESS);
        MirelPaymentRegisterForm* form = CardForm(1028);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_CHANGE_CREDIT_CARD")));
        EXPECT_FALSE(Shows(" 2/2"));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BUTTON_DEREGISTER_CREDIT_CARD")));
        EnterCard(*form, 1028, {1, "4000000000000002", "999", "3", "2016"});
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // The form closes straight after the accepted change, without a message to confirm.
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_FALSE(Config().GetCreditCardInfoNeeded());
        // Deregistration: question, the popup's request, the message, closed.
        ASSERT_EQ(Manager().StackForm(1028), E_SUCCESS);
        form = CardForm(1028);
        ASSERT_NE(form, nullptr);
        // Group 2 holds the deregistration row here, at the place where the sign-up has its skip
        // row.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*form->List(), 2, 0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2008));
        PressPopupButton(2008, Text("IDS_DELMA_SK_YES_ABB").c_str());
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_CREDIT_CARD_DEREGISTERED")));
        // PressPopupButton hands back the value the popup closed with. It is 7041 for this
        // message, not the 7014 of a sign-up.
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), 7041);
        ASSERT_TRUE(WaitForTopForm(1003));
        // Without a card on the account one is needed again, the reverse of the state after the
        // change.
        EXPECT_TRUE(Config().GetCreditCardInfoNeeded());
        // Back sends nothing.
        ASSERT_EQ(Manager().StackForm(1028), E_SUCCESS);
        ASSERT_NE(CardForm(1028), nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    // The form was opened three times but sent one card: the deregistration uses a request of its
    // own, and the visit ended by back sends none.
    EXPECT_EQ(SecureCount("creditCardRegister"), 1);
    // The month goes in two digits here too.
    MirelProductDetailFixtures::ExpectRequestValues(SecureDocument("creditCardRegister"),
                                                    {{"cardType", "QC"},
                                                     {"cardNum", "4000000000000002"},
                                                     {"cvs", "999"},
                                                     {"expirationMonth", "03"},
                                                     {"expirationYear", "2016"}});
    MirelProductDetailFixtures::ExpectRequestValues(SecureDocument("resetEasybuySetting"), {{"userID", "U-3"}});
}

TEST_F(MirelPaymentRegisterFormTest, ACardPurchaseWithoutACardRegistersOneWithTheSignInAndBuys)
{
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"sellingPrice", "10.00"}, {"reducePrice", "10.00"}}));
    Answer("searchCard", SearchCard());
    // A successful answer without records: the user has no coupons, so the price stands as it is.
    Answer("purchaseCouponList", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
                                 "<request id=\"2231\" name=\"purchaseCouponList\" numParam=\"0\"/>\n"
                                 "<response id=\"2231\" name=\"purchaseCouponList\" returnCode=\"0\" "
                                 "transactionId=\"1\">\n</response>\n</NorwendProtocol>\n");
    // An ordinary success this time: the account is a member, so the sign-in with the card does
    // not lead to a sign-up.
    Answer("login", Reply("login", {{"userID", "U-5"}}));
    Answer("EasybuyPurchase", Reply("EasybuyPurchase", {{"productID", "P-1"},
                                                        {"orderID", "O-4"},
                                                        {"downloadUri", "http://dl.example/p1.oap"}}));
    WriteFile("downloadui.txt", "widgets=5\nicons=5\n");
    // 500 MB free inside and nothing outside, so there is room for the download in internal
    // storage.
    SetProfile("storage.internal_free", std::to_string(500LL * 1048576));
    SetProfile("storage.external_free", "0");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetFreeStore(false);
        Config().SetLoggedIn(true);
        Config().SetLoginConfirmed(true);
        // Together with the signed-in state this makes the case: the user is known, but the
        // account has no card to pay with.
        Config().SetCreditCardInfoNeeded(true);
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        ASSERT_EQ(Manager().StackForm(1009, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        auto* page = dynamic_cast<MirelProductDetailForm*>(Manager().CurrentForm());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1043));
        auto* screen = dynamic_cast<MirelIntegratedBillingForm*>(Manager().CurrentForm());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen->List() != nullptr; }));
        // The index of the payment group is asked from the screen, and its row 0 has to select
        // method 4065, which the next line makes sure of.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*screen->List(), screen->PaymentGroup(), 0), E_SUCCESS);
        ASSERT_EQ(screen->SelectedPaymentMethod(), 4065);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // No card on the account: the card with sign-in, two groups, no skip row.
        MirelPaymentRegisterForm* form = CardForm(1026);
        ASSERT_NE(form, nullptr);
        // The two groups are the card and its expiry date. The third group of forms 1025 and 1028,
        // with the row to skip or deregister, is absent.
        EXPECT_EQ(form->GetGroupCount(), 2);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_HEADER_REGISTER_CREDIT_CARD")));
        EXPECT_FALSE(Shows(Text("IDS_DELMA_OPT_SKIP_CREDIT_CARD_FOR_NOW")));
        // The purchase must wait for the card: confirming the payment has so far sent nothing to
        // buy the product.
        EXPECT_EQ(SecureCount("EasybuyPurchase"), 0);
        EnterCard(*form, 1026, {0, "4111111111111111", "737", "8", "2029"});
        EXPECT_EQ(form->RowValue(0, 1).ToUtf8(), "************1111");
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        // Signed in with the card: the purchase goes on and the download starts.
        ASSERT_TRUE(WaitForTopForm(1009));
        // The product page stayed on the stack below the payment forms, so the pointer from the
        // beginning is still good. The order id O-4 arrives with the purchase reply and shows that
        // the purchase went through.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->OrderId() == String("O-4"); }));
        EXPECT_FALSE(Config().GetCreditCardInfoNeeded());
    }), E_SUCCESS);
    // One sign-in and one purchase: going on after the card must not repeat either.
    EXPECT_EQ(SecureCount("login"), 1);
    EXPECT_EQ(SecureCount("EasybuyPurchase"), 1);
    // The card travels inside the login request, marked by reqCardInfoYn. The month typed as 8
    // goes out as 08, as on the other forms.
    MirelProductDetailFixtures::ExpectRequestValues(SecureDocument("login"), {{"emailID", "new@example.com"},
                                                                             {"reqCardInfoYn", "Y"},
                                                                             {"cardType", "NP"},
                                                                             {"cardNum", "4111111111111111"},
                                                                             {"cvs", "737"},
                                                                             {"expirationMonth", "08"},
                                                                             {"expirationYear", "2029"}});
    MirelProductDetailFixtures::ExpectRequestValues(SecureDocument("EasybuyPurchase"), {{"productID", "P-1"}});
    EXPECT_EQ(Params(SecureDocument("login")).at("password"), PASSWORD);
}

// On the special device families a sign-in that finds no store member stacks
// the card registration at once, with the platform account's data under the
// form base's keys: the sign-up completes with them (the password as typed)
// and the security code row starts empty (the birth year does not stand in
// for it).
class MirelSpecialFamilySignUpTest : public MirelPaymentRegisterFormTest,
                                     public ::testing::WithParamInterface<const char*> {};

// Runs once per device model. Differs from the plain sign-up in three ways: no consents come
// before the card form, no success message follows it, and a second joinRegister may be sent
// beside it.
TEST_P(MirelSpecialFamilySignUpTest, ASignInWithoutMembershipSignsUpThroughTheCardRegistration)
{
    // Has to be set before RunStore so that the store starts as this device.
    SetProfile("device.model_name", GetParam());
    secureServer->SetReply("login", Reply("login", {{"userID", "U-7"}}, 3001));
    Answer("joinRegister", Reply("joinRegister", {{"userID", "U-7"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLoginConfirmed(true);
        // The request is sent directly instead of through SignUpToCardForm, which would wait for
        // the consents on form 1035.
        ASSERT_EQ(Manager().CurrentForm()->SendLoginRequest(), E_SUCCESS);
        MirelPaymentRegisterForm* form = CardForm(1025);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_HEADER_JOIN_M_SIGN_IN")));
        // The sign-up data that opened the form includes the birth date, and none of it may turn
        // up in the code row.
        EXPECT_EQ(form->RowValue(0, 2).ToUtf8(), "");
        Qel::Ui::UiDriver driver;
        // Without a code the card is refused, whatever the sign-up data holds.
        EnterCard(*form, 1025, {0, "4111111111111111", "", "3", "2030"});
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_CREDIT_CARD_NOT_RECOGNISED_PLEASE_CHECK_ENTERED_CARD_DETAILS_OR_USE_ANOTHER_ONE")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // Only the code is added. The other rows keep what was entered before the refusal, as the
        // request below confirms.
        EnterCard(*form, 1025, {-1, "", "123", "", ""});
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // These families show no message: the form closes at once.
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_TRUE(Config().GetLoggedIn());
        EXPECT_EQ(Config().GetUserId(), String("U-7"));
    }), E_SUCCESS);
    // The automatic sign-in of these families may send its own sign-up
    // without a card beside it; the card registration's is the one with the card.
    std::vector<std::string> withCard;
    // Picks requests by the presence of cardNum, so a sign-up without a card does not disturb the
    // count. SecureDocument would return whichever came last.
    for (const auto& document : secureServer->Documents())
        if (document.function == "joinRegister" && Params(document.body).count("cardNum")) withCard.push_back(document.body);
    // Exactly one sign-up with a card: the attempt refused for its missing code must not have been
    // sent. It also guards the access to the first element.
    ASSERT_EQ(withCard.size(), 1u);
    // The birth date from the profile, 19900601, arrives in three parts, and the card month typed
    // as 3 arrives as 03.
    MirelProductDetailFixtures::ExpectRequestValues(withCard[0],
                                                    {{"emailID", "new@example.com"},
                                                     {"userID", "U-7"},
                                                     {"birthDay", "01"},
                                                     {"birthMonth", "06"},
                                                     {"birthYear", "1990"},
                                                     {"emailCheck", "Y"},
                                                     {"cardType", "NP"},
                                                     {"cardNum", "4111111111111111"},
                                                     {"cvs", "123"},
                                                     {"expirationMonth", "03"},
                                                     {"expirationYear", "2030"}});
    // The password reached this form by another way than through the consents, so its escaping is
    // checked here too.
    const auto values = Params(withCard[0]);
    EXPECT_EQ(values.at("password"), PASSWORD);
    EXPECT_EQ(values.at("rePassword"), PASSWORD);
}

// Each model name becomes a test of its own with a fresh fixture, so a failure on one does not
// hide the result of the other.
INSTANTIATE_TEST_SUITE_P(DeviceFamilies, MirelSpecialFamilySignUpTest, ::testing::Values("VK-T350X", "VKN-P220B"));
