// The real-name verification 1055 within the age check of a product page
// in the Korean store: the refusal of an empty field, a verification that
// lets the purchase go on, the store's refusal for a user too young to be
// verified, and the number sent as one text over HTTPS and not kept.

#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelNameAuthForm.h"
#include "forms/MirelProductDetailForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/EditField.h"

using Qel::Base::String;

namespace {

// Checks, from the buy action on a product page, that the age check's verification form refuses
// incomplete input, sends a complete one over the secure link and acts on the store's answer.
// SetUp prepares a paid product that demands verification, OpenVerification walks from the start
// screen to form 1055, and Fill writes its four fields. Each test sets the store's reply to
// nameAuthSetting before RunStore, drives the screens inside the lambda, and reads the outcome
// from the form on top and the shared configuration. The accepted case also reads the request body
// after the store has ended.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

}  // namespace

class MirelNameAuthFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the secure server, the file and the profile values
        // below are added to what it sets up.
        MirelShellTest::SetUp();
        UseSecureStore();
        WriteFile("downloadui.txt", "widgets=5\nicons=5\n");
        SetProfile("storage.internal_free", std::to_string(500LL * 1048576));
        // The product needs both marks: an age limit of 12+ and nameAuthYN set to Y. The price of
        // 2.00 makes it a purchase, so an accepted check has the purchase screen 1043 to go on to.
        SetReplyText("productDetail", MirelProductDetailFixtures::Detail(
                                          {{"restrictedAge", "12+"}, {"nameAuthYN", "Y"}, {"sellingPrice", "2.00"},
                                           {"reducePrice", "2.00"}}));
    }
    // The product page's buy action up to the verification form.
    static MirelNameAuthForm* OpenVerification()
    {
        // The configuration is set here and not in SetUp because it belongs to the running store:
        // call this inside RunStore, once the start screen 1003 is on top.
        Config().SetLastCountryCode(String("KOR"), false);
        Config().SetFreeStore(false);
        Config().SetLoggedIn(true);
        Config().SetLoginConfirmed(true);
        // Starts with no verified age and no verified name, so the later checks of 15 and true can
        // only pass if the reply was taken in.
        Config().SetRealAge(-1);
        Config().SetNameAuth(false);
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        // Every failure on the way returns null instead of asserting, because a gtest ASSERT needs
        // a function that returns void. The caller asserts on the pointer.
        if (IsFailed(Manager().StackForm(1009, &params)) || !WaitForTopForm(1009)) return nullptr;
        auto* page = dynamic_cast<MirelProductDetailForm*>(Manager().CurrentForm());
        // The form can be on top before its content is there, so the buy action waits until the
        // info box exists.
        if (page == nullptr || !qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; })) return nullptr;
        page->HandleButtonAction(4000);
        if (!WaitForTopForm(1055)) return nullptr;
        return dynamic_cast<MirelNameAuthForm*>(Manager().CurrentForm());
    }
    // The number is entered in two parts, one and two, which go to fields 2 and 3. Empty text
    // clears a field, which is how the refusal case leaves out the first name.
    static void Fill(MirelNameAuthForm& form, const char* last, const char* first, const char* one, const char* two)
    {
        form.Field(0)->SetText(String(last));
        form.Field(1)->SetText(String(first));
        form.Field(2)->SetText(String(one));
        form.Field(3)->SetText(String(two));
    }
};

TEST_F(MirelNameAuthFormTest, AVerifiedAgeLetsThePurchaseGoOn)
{
    // The answered age of 15 lies above the product's limit of 12, so the check passes and the
    // purchase may go on.
    secureServer->SetReply("nameAuthSetting", Reply("nameAuthSetting", {{"realAge", "15"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelNameAuthForm* form = OpenVerification();
        ASSERT_NE(form, nullptr);
        // One empty field: refused on the form.
        Fill(*form, "Kim", "", "900101", "1234567");
        form->HandleButtonAction(4091);
        ASSERT_TRUE(WaitForPopup(2003));
        // Either the error code or the plain wording counts as the refusal. The code is written in
        // decimal here, as std::to_string gives it.
        EXPECT_TRUE(Shows(std::to_string(0xFF28)) || Shows("Unable to verify"));
        Manager().ClosePopup(2003);
        ASSERT_TRUE(WaitForTopForm(1055));
        Fill(*form, "Kim", "Mina", "900101", "1234567");
        form->HandleButtonAction(4091);
        // The number is gone from the form once sent.
        EXPECT_EQ(form->Field(2)->GetTextLength() + form->Field(3)->GetTextLength(), 0);
        ASSERT_TRUE(WaitForTopForm(1043));
        EXPECT_EQ(Config().GetRealAge(), 15);
        EXPECT_TRUE(Config().GetNameAuth());
    }), E_SUCCESS);
    // The last matching request wins, and the body stays empty if none was sent, which makes the
    // value check below fail.
    std::string body;
    for (const auto& document : secureServer->Documents())
        if (document.function == "nameAuthSetting") body = document.body;
    // The two parts must arrive joined without a separator: 900101 and 1234567 become the 13
    // digits 9001011234567.
    MirelProductDetailFixtures::ExpectRequestValues(body, {{"lastName", "Kim"}, {"firstName", "Mina"}, {"ssn", "9001011234567"}});
}

TEST_F(MirelNameAuthFormTest, TooYoungToVerifyIsToldAndNothingIsBought)
{
    // The refusal is a return code, 7281, with no values beside it, so there is no age to take
    // over.
    secureServer->SetReply("nameAuthSetting", Reply("nameAuthSetting", {}, 7281));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelNameAuthForm* form = OpenVerification();
        ASSERT_NE(form, nullptr);
        Fill(*form, "Kim", "Jun", "120101", "3234567");
        form->HandleButtonAction(4091);
        // The order matters: the verification form has to give way to the product page, and the
        // message then stands over that page.
        ASSERT_TRUE(WaitForTopForm(1009));
        ASSERT_TRUE(WaitForPopup(2003));
        char text[300];
        // The localized message serves as the format and 14 is the age put into it, so the check
        // follows whatever wording the resources hold.
        std::snprintf(text, sizeof text,
                      MirelViewUtil::LocalizedString("IDS_DELMA_POP_YOU_MUST_BE_OLDER_THAN_PD_TO_VERIFY_YOUR_REAL_NAME")
                          .ToUtf8()
                          .c_str(),
                      14);
        EXPECT_TRUE(Shows(text));
        EXPECT_FALSE(Config().GetNameAuth());
        auto* page = dynamic_cast<MirelProductDetailForm*>(Manager().CurrentForm());
        ASSERT_NE(page, nullptr);
        // The page must have let go of its age check after the refusal, so none is left pending.
        EXPECT_EQ(page->AgeChecker(), nullptr);
    }), E_SUCCESS);
}
