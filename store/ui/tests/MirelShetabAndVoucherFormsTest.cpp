// The debit-card web registration against the payment page peer over
// HTTPS (registered, failed, an outcome from a page of another host ignored
// until that host is configured, back), the outcome rule on addresses, and
// the voucher registration against the store server (empty code, upper
// case, an ampersand sent once escaped, refusal kept, acceptance reloading
// the list below).

#include "forms/MirelCouponRegisterForm.h"
#include "forms/MirelShetabRegisterForm.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Web/Controls/Web.h"
#include "QelPeer/PaymentPage.h"

using Qel::Base::String;

namespace {

// These tests run the real application, stack a form of their own under the form being tested, and
// judge the result by what the lower form was told. The payment fixture serves its page from an
// HTTPS peer mapped to a host name, Open brings the web form up on it, and ClosedWith reads the
// close value. The address test does without the stack and passes addresses straight to the form.
// The voucher test runs on the plain shell fixture and inspects the store's received documents
// after the run. Manager and Config are called from inside a RunStore body.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// Stands in for the form that opened the one under test. The form stack owns it after
// StackTestForm, so a test may read it through its pointer until RemoveForm takes it off.
class Below : public MirelFormBase {
public:
    // StackTestForm already loads the form once, so a count of 1 means nothing has been reloaded;
    // a reload makes it 2.
    MIResult Load() override
    {
        ++loads;
        return E_SUCCESS;
    }
    // Keeps pairs of form id and close value in order of arrival: registration ended with Back
    // gives {1059, 7079}.
    void OnUpperFormClosed(int formId, int value) override { closed.push_back({formId, value}); }
    std::vector<std::pair<int, int>> closed;
    int loads = 0;
};

class MirelShetabRegisterFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the test CA is created under the host root.
        MirelShellTest::SetUp();
        ca = std::make_unique<QelPeer::TestCa>(Root(), "pay-ca", "pay.example");
        site = std::make_unique<QelPeer::HttpServer>(*ca);
        page.AddTo(*site);
        site->Start();
        Qel::Net::NetConnectionHost::MapEndpoint("pay.example", 443, site->Port());
        Qel::Net::NetConnectionHost::SetCaFile(ca->CaFile());
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, the page before the site. The server therefore
        // stops here, while the page it answers from still exists.
        site->Stop();
        MirelShellTest::TearDown();
    }
    // Stacks 1059 over a form of the test's and waits for the page.
    static MirelShetabRegisterForm* Open(Below*& below)
    {
        below = new Below();
        // The steps depend on each other from left to right; the first failure skips the rest and
        // gives null.
        if (IsFailed(StackTestForm(below)) || IsFailed(Manager().StackForm(1059)) || !WaitForTopForm(1059)) return nullptr;
        auto* form = dynamic_cast<MirelShetabRegisterForm*>(Manager().CurrentForm());
        // Both conditions are needed: an idle web control alone may not have begun to load, and
        // the text alone may show before loading has finished.
        if (form == nullptr || !qeltest::RunLoopUntil([&] {
                return Shows("Debit card registration") && !form->WebControl()->IsLoading();
            }))
            return nullptr;
        return form;
    }
    // Waits for a first close, then compares the latest one. Open makes a new Below for each
    // visit, so closes of an earlier visit cannot satisfy it. A timeout and a different value both
    // give false.
    static bool ClosedWith(Below& below, int value)
    {
        return qeltest::RunLoopUntil([&] { return !below.closed.empty(); }) &&
               below.closed.back() == std::make_pair(1059, value);
    }

    std::unique_ptr<QelPeer::TestCa> ca;
    std::unique_ptr<QelPeer::HttpServer> site;
    QelPeer::PaymentPage page;
};

}  // namespace

TEST_F(MirelShetabRegisterFormTest, TheOutcomeIsTheLastStatusOfATrustedAddress)
{
    struct Case {
        const char* url;
        bool succeeded, failed;
    };
    // The host is compared without regard to case but as a whole, so pay.example.shop.example
    // fails although it begins with the right name. The value is case-sensitive and has to end the
    // address: FAIL followed by AUTHORIZED succeeds, while AUTHORIZED&more=1 counts as no outcome
    // at all, neither success nor failure.
    const std::vector<Case> cases = {
        {"https://pay.example/result?ref=1&Status=AUTHORIZED", true, false},
        {"https://PAY.example/result?Status=FAIL", false, true},
        {"https://pay.example/a?Status=FAIL&Status=AUTHORIZED", true, false},
        {"https://pay.example/a?Status=authorized", false, false},
        {"https://pay.example/a?Status=AUTHORIZED&more=1", false, false},
        {"https://pay.example/a?Status=", false, false},
        {"https://pay.example/a?state=AUTHORIZED", false, false},
        // Not the payment side: another host, or not over TLS.
        {"https://shop.example/result?Status=AUTHORIZED", false, false},
        {"http://pay.example/result?Status=AUTHORIZED", false, false},
        {"https://pay.example.shop.example/result?Status=AUTHORIZED", false, false},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetPaymentHosts(String("pay.example"), false);
        for (const Case& c : cases) {
            // A new form for each address keeps the outcome of one case from carrying over into
            // the next.
            MirelShetabRegisterForm form;
            form.OnLoadingRequested(String(c.url), Qel::Web::Controls::WEB_NAVIGATION_OTHER);
            EXPECT_EQ(form.Succeeded(), c.succeeded) << c.url;
            EXPECT_EQ(form.Failed(), c.failed) << c.url;
        }
        // User name, password, query and fragment are dropped while the port stays, so neither
        // "pw" nor the card value gets into the logged address.
        EXPECT_EQ(MirelShetabRegisterForm::LoggedUrl(String("https://u:pw@pay.example:8443/r?card=1#x")).ToUtf8(),
                  "https://pay.example:8443/r");
    }), E_SUCCESS);
}

TEST_F(MirelShetabRegisterFormTest, ThePaymentPageRegistersOrFailsAndOnlyItsOwnHostsAreBelieved)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Starts as missing so that the flag tells the outcomes apart: it has to stay set after a
        // failure and be cleared by a registration.
        Config().SetCreditCardInfoNeeded(true);
        Config().SetIranDebitUrl(String("https://pay.example/register"));
        Qel::Ui::UiDriver driver;
        // A wrong card: the failure message, 7078; the card is still missing.
        Below* below = nullptr;
        MirelShetabRegisterForm* form = Open(below);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(driver.WebSetField(String("card"), String("1111")), E_SUCCESS);
        ASSERT_EQ(driver.WebSetField(String("pin"), String("12")), E_SUCCESS);
        ASSERT_EQ(driver.WebSubmit(), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_REGISTRATION_FAILED")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_TRUE(ClosedWith(*below, 7078));
        EXPECT_TRUE(Config().GetCreditCardInfoNeeded());
        // Takes the test's own form off, leaving the main form. The old pointer is finished with
        // here; the next Open sets it anew.
        Manager().RemoveForm(false);
        ASSERT_TRUE(WaitForTopForm(1003));
        // A page of another host claims success: ignored until that host is a payment host.
        page.SetElsewhereUrl("https://127.0.0.1:" + std::to_string(site->Port()) + "/result?Status=AUTHORIZED");
        form = Open(below);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(driver.WebFollowLink(String("Elsewhere")), E_SUCCESS);
        // Waits until the foreign page has loaded, so that the checks below come after its address
        // has been seen and not before.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows("Registration finished") && !form->WebControl()->IsLoading(); }));
        EXPECT_EQ(CurrentPopupId(), -1);
        EXPECT_FALSE(form->Succeeded());
        Config().SetPaymentHosts(String("other.example; 127.0.0.1"), false);
        ASSERT_EQ(form->WebControl()->LoadUrl(String("https://pay.example/register")), E_SUCCESS);
        // The previous page is idle too, so the title is checked as well to be sure that the
        // registration page has replaced it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return !form->WebControl()->IsLoading() && form->WebControl()->GetTitle() == String("Debit card registration");
        }));
        ASSERT_EQ(driver.WebFollowLink(String("Elsewhere")), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_TRUE(ClosedWith(*below, 7077));
        Manager().RemoveForm(false);
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetPaymentHosts(String(), false);
        // An accepted outcome clears this flag, so it is set again to give the next visit
        // something to clear.
        Config().SetCreditCardInfoNeeded(true);
        // The right card on the page itself: registered, 7077, no card missing any more.
        form = Open(below);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(driver.WebSetField(String("card"), String(QelPeer::PaymentPage::GoodCard())), E_SUCCESS);
        ASSERT_EQ(driver.WebSetField(String("pin"), String("1234")), E_SUCCESS);
        ASSERT_EQ(driver.WebSubmit(), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        // Success and failure use the same popup id; the text and the close value are what tell
        // them apart.
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_REGISTERED")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_TRUE(ClosedWith(*below, 7077));
        EXPECT_FALSE(Config().GetCreditCardInfoNeeded());
        Manager().RemoveForm(false);
        ASSERT_TRUE(WaitForTopForm(1003));
        // Back at any time: 7079.
        form = Open(below);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_TRUE(ClosedWith(*below, 7079));
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheVoucherCodeIsSentInUpperCaseAndAnAcceptanceReloadsTheList)
{
    // The replies are used in order: the first request is refused with 5600, the second accepted.
    // An extra request before the first would shift them.
    server.SetReplies("customerCouponRegister",
                      {Reply("customerCouponRegister", {}, 5600), Reply("customerCouponRegister", {})});
    // A failing ASSERT in the body leaves only the lambda, so it does not by itself stop the
    // checks that follow the run.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* below = new Below();
        ASSERT_EQ(StackTestForm(below), E_SUCCESS);
        ASSERT_EQ(Manager().StackForm(1023), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1023));
        auto* form = dynamic_cast<MirelCouponRegisterForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->CodeField()->IsKeypadOpen());
        Qel::Ui::UiDriver driver;
        // Empty: the message box, nothing sent.
        Qel::Ui::Controls::MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
        // The answer to the message box is scripted before this tap because the tap is what opens
        // the box. That nothing was sent shows in the final count.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_EQ(TopFormId(), 1023);
        ASSERT_EQ(driver.Type(*form->CodeField(), String("spring&go")), E_SUCCESS);
        // Refused: the server's message, the code kept.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_EQ(TopFormId(), 1023);
        // The field keeps the lower-case text as typed; the change to upper case applies to the
        // request alone.
        EXPECT_EQ(form->CodeField()->GetText().ToUtf8(), "spring&go");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(TEST_FORM_ID));
        // The first load came from stacking, so more than one proves that the acceptance made the
        // list load again.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return below->loads > 1; }));
    }), E_SUCCESS);
    int sent = 0;
    for (const auto& document : server.Documents()) {
        if (document.function != "customerCouponRegister") continue;
        ++sent;
        // Escaped once on the wire, the text itself as typed, in upper case.
        EXPECT_NE(document.body.find("SPRING&amp;GO"), std::string::npos);
        // Escaping twice would turn the ampersand into &amp;amp; on the wire, which the search
        // above would miss as a cause.
        EXPECT_EQ(document.body.find("&amp;amp;"), std::string::npos);
        MirelProductDetailFixtures::ExpectRequestValues(document.body, {{"couponCode", "SPRING&GO"}});
    }
    // Three taps, two requests: the refused and the accepted one. The tap with the empty field
    // must not have sent any.
    EXPECT_EQ(sent, 2);
}
