// Sharing a product from its page: the sharing row by the store's
// capability; the flow through the SNS gateway stand-in (signed in, signed
// in only after authentication, the free store going straight to
// authentication, a signed-out paying store signing in first) to the
// status-update form 1042 and the post; the form's
// counter, its prepared text, empty and too long texts, and leaving it.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelLoginConfirmForm.h"
#include "forms/MirelProductDetailForm.h"
#include "forms/MirelSNSUpdateForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Social::Services::SnsGateway;

namespace {

// The manager exists only while the store runs, so this and Config() belong inside a RunStore
// body.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }
// The address the form adds after the user's text. Its 41 characters, and one more for the space
// before it, are taken off the provider's limit.
const std::string LINK = "http://www.norwendapps.example/t.as?o=P-1";

}  // namespace

class MirelSharingTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        SetReplyText("productDetail", MirelProductDetailFixtures::Detail({}));
    }
    void TearDown() override
    {
        // The gateway's state is static and outlives the test. An unused failure or a sign-in left
        // behind would change the flow of the next test.
        SnsGateway::FailNextRequest(E_SUCCESS);
        SnsGateway::SetSignedIn("facebook", false);
        SnsGateway::SetSignedIn("twitter", false);
        MirelShellTest::TearDown();
    }
    // The page in a paying store, signed in, with the sharing capability `mask`.
    static MirelProductDetailForm* OpenPage(int mask, bool freeStore = false)
    {
        // The flags are set before the form is stacked, so the page is built with them. Tests that
        // need another state, such as signed out, change it after this returns.
        Config().SetFreeStore(freeStore);
        Config().SetLoggedIn(true);
        Config().SetLoginConfirmed(true);
        // Bit 2 gives the Facebook button and bit 4 the Twitter button, so 6 gives both and 0
        // leaves the row out.
        Config().SetSnsServiceCapability(mask, false);
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        // Null stands for each way the page can fail to come up, so callers assert on the pointer
        // before using it.
        if (IsFailed(Manager().StackForm(1009, &params)) || !WaitForTopForm(1009)) return nullptr;
        auto* page = dynamic_cast<MirelProductDetailForm*>(Manager().CurrentForm());
        // The form is on top before its content is there. The info box marks that the content has
        // been built, and the buttons can be looked up from then on.
        if (page == nullptr || !qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; })) return nullptr;
        return page;
    }
    static MirelSNSUpdateForm* WaitForUpdateForm()
    {
        if (!WaitForTopForm(1042)) return nullptr;
        return dynamic_cast<MirelSNSUpdateForm*>(Manager().CurrentForm());
    }
    // Gives -1 when no popup is open, which lets a test compare "no box" and "box with this code"
    // in one expression.
    static int PopupCode()
    {
        int code = -1;
        if (Manager().CurrentPopup() != nullptr) Manager().CurrentPopup()->ViewParam().GetParam(100041, code);
        return code;
    }
    // Does nothing without a popup, so a loop can call it after cases that open a box and after
    // cases that don't.
    static void ClosePopup(int value = -1)
    {
        if (Manager().CurrentPopup() == nullptr) return;
        // The value is stored first because the popup is no longer there to take it once the
        // manager has closed it.
        Manager().CurrentPopup()->SetReturnValue(static_cast<MirelReturnValueId>(value));
        Manager().ClosePopup(2003);
    }
};

TEST_F(MirelSharingTest, TheRowFollowsTheCapability)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage(0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->FacebookButton(), nullptr);
        EXPECT_EQ(page->TwitterButton(), nullptr);
        // The baseline without a sharing row. With a row the same box must lie exactly 96 lower,
        // whether or not the row is full.
        const int bottomWithout = page->InfoBox()->GetY();
        // The pointer is not used after this. The next mask is tried on a page built anew, after
        // the store is back on form 1003.
        Manager().RemoveForm(false);
        ASSERT_TRUE(WaitForTopForm(1003));
        page = OpenPage(4);  // Twitter only
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->FacebookButton(), nullptr);
        ASSERT_NE(page->TwitterButton(), nullptr);
        // Twitter alone moves up to the first place, x 24, which Facebook takes when both are
        // shown.
        EXPECT_EQ(page->TwitterButton()->GetX(), 24);
        EXPECT_EQ(page->InfoBox()->GetY(), bottomWithout + 96);
        Manager().RemoveForm(false);
        ASSERT_TRUE(WaitForTopForm(1003));
        page = OpenPage(6);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->FacebookButton(), nullptr);
        EXPECT_EQ(page->FacebookButton()->GetX(), 24);
        EXPECT_GT(page->TwitterButton()->GetX(), page->FacebookButton()->GetX());
    }), E_SUCCESS);
}

TEST_F(MirelSharingTest, ASignedInProviderGetsTheEditedTextAndTheLink)
{
    // With the provider signed in already, the tap leads to the form without an authentication
    // step.
    SnsGateway::SetSignedIn("facebook", true);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage(6);
        ASSERT_NE(page, nullptr);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(*page->FacebookButton()), E_SUCCESS);
        MirelSNSUpdateForm* form = WaitForUpdateForm();
        ASSERT_NE(form, nullptr);
        // 420 less one space and the 41 characters of the link leaves 378 for the user's text.
        const int limit = 420 - 1 - static_cast<int>(LINK.size());
        EXPECT_EQ(form->TextLimit(), limit);
        EXPECT_EQ(form->TextArea()->GetText(), String("[Lantern Keeper]"));
        // The prepared "[Lantern Keeper]" is 16 characters with its brackets, so the counter
        // starts at 378 - 16 = 362.
        EXPECT_EQ(form->CounterLabel()->GetText().ToUtf8(), std::to_string(limit - 16));
        EXPECT_TRUE(Shows(LINK));
        ASSERT_EQ(driver.Type(*form->TextArea(), String(" is calm")), E_SUCCESS);
        // Eight more characters were typed, so 24 are used and 354 remain. The counter follows
        // each edit, not just the prepared text.
        EXPECT_EQ(form->CounterLabel()->GetText().ToUtf8(), std::to_string(limit - 24));
        MirelProductDetailFixtures::SaveScreen("share-status.png");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // The form closes first and the result box then opens over the product page, so the two
        // waits come in this order.
        ASSERT_TRUE(WaitForTopForm(1009));
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_EQ(PopupCode(), 0);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_SENT_SUCCESSFULLY")));
        // A finished flow must leave neither a pending share nor its manager behind, or the page
        // would still count as sharing.
        EXPECT_FALSE(page->SharePending());
        EXPECT_FALSE(page->HasSnsManager());
    }), E_SUCCESS);
    // The cursor starts at the front: the typed words come first.
    EXPECT_EQ(ReadFile("sns-posts.log"), "facebook\t is calm[Lantern Keeper] " + LINK + "\n");
}

TEST_F(MirelSharingTest, WithoutASignInTheProviderSignsInFirstAndTheFreeStoreGoesStraightThere)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (bool freeStore : {false, true}) {
            // The first pass leaves the provider signed in. Without this reset the second pass
            // would skip the authentication it is there to test.
            SnsGateway::SetSignedIn("twitter", false);
            MirelProductDetailForm* page = OpenPage(4, freeStore);
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->TwitterButton()), E_SUCCESS);
            MirelSNSUpdateForm* form = WaitForUpdateForm();
            ASSERT_NE(form, nullptr) << freeStore;
            // Nothing in the test signs in after the reset, so this state can only come from the
            // flow itself.
            EXPECT_TRUE(SnsGateway::IsSignedIn("twitter"));
            // Twitter's 140 less the space and the 41 characters of the link leaves 98.
            EXPECT_EQ(form->TextLimit(), 140 - 1 - static_cast<int>(LINK.size()));
            // Back leaves without a post and ends the flow.
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterBackButton(), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1009));
            EXPECT_FALSE(page->SharePending());
            EXPECT_FALSE(page->HasSnsManager());
            Manager().RemoveForm(false);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
    // Read after both passes: signing in and leaving with Back posted nothing in either store.
    EXPECT_EQ(ReadFile("sns-posts.log"), "");
}

// A paying store signed out: the share button signs in to the store first,
// and the flow goes on to the provider once the store's answer is in.
TEST_F(MirelSharingTest, SignedOutThePayingStoreSignsInBeforeTheProvider)
{
    SetProfile("account.login_id", "buyer@example.com");
    SetProfile("account.password", "p<w&x");
    // Makes secureServer, which is null until then, so the login reply can only be set after it.
    // The password above holds characters that are markup in XML.
    UseSecureStore();
    secureServer->SetReply("login", Reply("login", {{"userID", "U-7"}, {"realAge", "30"}, {"gender", "1"}}));
    SnsGateway::SetSignedIn("twitter", true);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage(4);
        ASSERT_NE(page, nullptr);
        // OpenPage signs in for the page's own loading, so the sign-out has to come after it.
        Config().SetLoggedIn(false);
        // The page's own requests are finished before the tap, so what follows belongs to the
        // share flow.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->ExpectedTransactionCount() == 0; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->TwitterButton()), E_SUCCESS);
        // The store asks for the password before it signs in.
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*confirm->PasswordField(), String("p<w&x")), E_SUCCESS);
        // The keypad's left command button confirms the password, and the flow then goes on by
        // itself to the update form.
        ASSERT_EQ(confirm->PasswordField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT),
                  E_SUCCESS);
        MirelSNSUpdateForm* form = WaitForUpdateForm();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(Config().GetLoggedIn());
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        EXPECT_FALSE(page->SharePending());
    }), E_SUCCESS);
    // Each comparison adds 0 or 1. Exactly one login must have reached the store: the flow neither
    // skips it nor repeats it.
    int logins = 0;
    for (const auto& document : secureServer->Documents()) logins += document.function == "login";
    EXPECT_EQ(logins, 1);
}

TEST_F(MirelSharingTest, AFailedPostShowsTheMappedErrorsOnly)
{
    SnsGateway::SetSignedIn("facebook", true);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage(2);
        ASSERT_NE(page, nullptr);
        // Pairs a gateway result with the code in the error box. Two results share 0xFF1F, and
        // E_FAILURE has no code of its own, so -1 there means that no box may appear.
        const std::vector<std::pair<result, int>> failures = {
            {0xA0000516, 0xFF1E}, {0xA0000B56, 0xFF1F}, {0xA0000A29, 0xFF1F}, {E_FAILURE, -1}};
        for (const auto& [failure, code] : failures) {
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->FacebookButton()), E_SUCCESS);
            MirelSNSUpdateForm* form = WaitForUpdateForm();
            ASSERT_NE(form, nullptr);
            // Armed once the form is open, so that the failure hits the post and not an earlier
            // step of the flow.
            SnsGateway::FailNextRequest(failure);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1009));
            // The manager's end marks the end of the flow, which works for the failures with a box
            // and for the one without.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !page->HasSnsManager(); }));
            // The absence of a box can't be waited for, so the loop runs a little longer to give a
            // wrong one time to show.
            qeltest::RunLoopFor(std::chrono::milliseconds(100));
            EXPECT_EQ(CurrentPopupId() == 2003 ? PopupCode() : -1, code) << std::hex << failure;
            // The box has to go before the next round, which taps the button on the page beneath
            // it.
            ClosePopup();
        }
    }), E_SUCCESS);
}

TEST_F(MirelSharingTest, TheFormRefusesAnEmptyText)
{
    SnsGateway::SetSignedIn("facebook", true);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage(2);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->FacebookButton()), E_SUCCESS);
        MirelSNSUpdateForm* form = WaitForUpdateForm();
        ASSERT_NE(form, nullptr);
        form->TextArea()->SetText(String());
        // The action is called directly, not through the footer, so that its result can be checked
        // as well as the box.
        EXPECT_EQ(form->LeftSoftKeyAction(), E_FAILURE);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_EQ(PopupCode(), 0xFF18);
        ClosePopup();
        // The refusal keeps the user on the form, where the text can still be corrected.
        EXPECT_EQ(TopFormId(), 1042);
    }), E_SUCCESS);
}

// These functions are static and are called here without a running store.
TEST(MirelSNSUpdateFormTextTest, ThePreparedTextFitsItsLimit)
{
    EXPECT_EQ(MirelSNSUpdateForm::PostLimit(String("facebook")), 420);
    EXPECT_EQ(MirelSNSUpdateForm::PostLimit(String("twitter")), 140);
    // An unknown provider gives -1, which can't be mistaken for a limit.
    EXPECT_EQ(MirelSNSUpdateForm::PostLimit(String("other")), -1);
    EXPECT_EQ(MirelSNSUpdateForm::PreparedText(String("Lamp"), 99), String("[Lamp]"));
    // The brackets and the two dots count towards the limit: 12 - 4 leaves 8 characters of the
    // name, "A very l".
    const String cut = MirelSNSUpdateForm::PreparedText(String("A very long product name indeed"), 12);
    EXPECT_EQ(cut.GetLength(), 12);
    EXPECT_EQ(cut, String("[A very l..]"));
    // A link that leaves no room: the text starts empty.
    EXPECT_EQ(MirelSNSUpdateForm::PreparedText(String("Lamp"), 0), String());
    // The smallest cut text: "[Lamp]" needs 6, and with 4 the brackets and dots use up all the
    // room, leaving 4 - 4 = 0 characters of the name.
    EXPECT_EQ(MirelSNSUpdateForm::PreparedText(String("Lamp"), 4), String("[..]"));
}
