#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/Base/SignInForm.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

class SignInFormTest : public sonaratest::CatalogueAppTest {
protected:
    static void SignIn(const char* login, const char* password) {
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(String(u"IDC_SIGN_IN_LOGIN"), String(login)), E_SUCCESS);
        ASSERT_EQ(driver.Type(String(u"IDC_SIGN_IN_PASSWORD"), String(password)), E_SUCCESS);
        ASSERT_EQ(driver.Tap(String(u"IDC_SIGN_IN")), E_SUCCESS);
    }
};

}  // namespace

TEST_F(SignInFormTest, TheTokenChainSignsInAndGoesBack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return dynamic_cast<SignInForm*>(forms.m_pFrame->GetCurrentForm()); }));
        SignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        EXPECT_TRUE(DataManager::ms_this->IsSignedIn());
        EXPECT_EQ(DataManager::ms_this->GetOauthAccessToken().GetLength(), 16);
        EXPECT_TRUE(DataManager::ms_this->GetLoginPassword().IsEmpty());   // forgotten once used
        EXPECT_EQ(Hits("/1.2/oauth/requesttoken"), 1);
        EXPECT_EQ(Hits("/1.2/oauth/requestToken/authorise"), 1);
        EXPECT_EQ(Hits("/1.2/oauth/accesstoken"), 1);
        EXPECT_EQ(Emulator().Requests().find("\"verified\": false"), std::string::npos);
    });
}

TEST_F(SignInFormTest, AWrongPasswordStaysWithTheStoresMessage) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return dynamic_cast<SignInForm*>(forms.m_pFrame->GetCurrentForm()); }));
        BoxAnswerer boxes;
        SignIn("listener@example.com", "wrong %s%n");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
        EXPECT_NE(boxes.texts[0].find("Invalid user name or password"), std::string::npos) << boxes.texts[0];
        EXPECT_FALSE(DataManager::ms_this->IsSignedIn());
        EXPECT_NE(dynamic_cast<SignInForm*>(forms.m_pFrame->GetCurrentForm()), nullptr);
        EXPECT_EQ(Hits("/1.2/oauth/accesstoken"), 0);
        EXPECT_EQ(Qel::Ui::UiDriver().DumpTree().find("wrong"), std::string::npos);   // the password is not shown
    });
}

TEST_F(SignInFormTest, AskedForThePurchasedListItGoesThere) {
    Launch({"PurchasedList"}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return dynamic_cast<SignInForm*>(forms.m_pFrame->GetCurrentForm()); }));
        EXPECT_TRUE(forms.m_bShowPurchasedList);
        SignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        EXPECT_FALSE(forms.m_bShowPurchasedList);
        EXPECT_EQ(forms.GetHistoryCount(), 0);   // the purchased list took the sign-in's place
    });
}
