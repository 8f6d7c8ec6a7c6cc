/*
 * Checks the account page in its signed-out and signed-in states and the help entry that hands
 * over to a browser. Each test reaches the page through Open, which waits for the featured screen
 * first and then returns the live form. Account state is put straight into the shared DataManager,
 * so no sign-in request is needed, and it has to be there before the page opens. Rows are selected
 * by calling the form's list handler, while the buttons are tapped by name through the UI driver.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/MyPage/MyPageForm.h"
#include "Qel/App/AppManager.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"

using Qel::Base::String;

namespace {

// Null when the current form is of another type, so callers dereference it only after waiting for
// FORM_MY_PAGE.
MyPageForm* Shown() { return dynamic_cast<MyPageForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class MyPageFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // Uses EXPECT instead of ASSERT because the fatal macros can only be used in functions
    // returning void; a failed wait is recorded and the code goes on to the dereference at the
    // end.
    MyPageForm& Open(FormManager& forms) {
        EXPECT_TRUE(WaitFeatured());
        forms.SetCurrentForm(FORM_MY_PAGE, false, false);
        EXPECT_TRUE(WaitForm(FORM_MY_PAGE));
        Qel::Ui::UiDriver().Settle();
        return *Shown();
    }
    static bool Present(const char16_t* name) { return Qel::Ui::UiDriver().FindByName(String(name)) != nullptr; }
};

}  // namespace

// Signed out: the account entries are dimmed and do nothing; sign-in and
// sign-up lead to their screens; the basket counts read 0 and 0.
TEST_F(MyPageFormTest, SignedOutTheAccountEntriesAreDimmed) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MyPageForm& form = Open(forms);
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "My page");
        EXPECT_EQ(form.GetList()->GetItemCount(), 4);
        EXPECT_NE(form.GetList()->GetRowText(0).ToUtf8().find("0 albums 0 tracks"), std::string::npos)
            << form.GetList()->GetRowText(0).ToUtf8();
        EXPECT_FALSE(form.GetList()->IsItemEnabled(MyPageForm::kPurchasedEntry));
        EXPECT_FALSE(form.GetList()->IsItemEnabled(MyPageForm::kPaymentEntry));
        EXPECT_TRUE(Present(u"IDC_MY_PAGE_SIGN_IN") && Present(u"IDC_MY_PAGE_SIGN_UP"));
        EXPECT_EQ(form.GetEmailLabel(), nullptr);
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-my-page.png"), E_SUCCESS);   // an artifact
        for (int entry : {MyPageForm::kPurchasedEntry, MyPageForm::kPaymentEntry}) {
            // The handler is called directly, so the entry must ignore the event itself and not
            // just be drawn as disabled.
            form.OnListViewItemStateChanged(*form.GetList(), entry, -1, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            // Gives a form change that was merely queued the time to happen, so that the check
            // below would notice it.
            qeltest::RunLoopFor(std::chrono::milliseconds(100));
            EXPECT_EQ(ShownForm(), FORM_MY_PAGE) << entry;
        }
        struct Step { const char16_t* button; FormType to; } steps[] = {{u"IDC_MY_PAGE_SIGN_IN", FORM_SIGN_IN},
                                                                         {u"IDC_MY_PAGE_SIGN_UP", 57}};
        // Each round ends back on the page, because the next button can only be tapped there.
        for (const Step& s : steps) {
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(s.button)), E_SUCCESS);
            EXPECT_TRUE(WaitForm(s.to));
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_MY_PAGE));
        }
    });
}

// Signed in: the address and sign-out; sign-out dims the entries and
// brings the sign-in buttons in the same visit, keeps the address and
// drops password and tokens.
TEST_F(MyPageFormTest, SignOutInTheSameVisit) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        // Set before Open, so the page is built for a signed-in user from the start.
        Data().SetLoginId(String("listener@example.com"));
        Data().SetOauthAccessToken(String("token"));
        Data().SetSignedIn(true);
        // One release in the basket is what turns the row text into "1 album 0 tracks", with the
        // singular form for one.
        auto* item = new BasketItem();
        item->m_strID = String("i1");
        item->m_strType = String("release");
        Data().AddBasketItem(item);
        // Planted before the page opens: the count of 0 after Open shows that what was held
        // earlier is dropped.
        auto* purchased = new PurchasedAlbumInfo();
        Data().AddAlbumToPurchasedList(purchased);
        MyPageForm& form = Open(forms);
        EXPECT_EQ(Data().GetPurchasedAlbumCount(), 0);   // fetched again when opened
        EXPECT_NE(form.GetList()->GetRowText(0).ToUtf8().find("1 album 0 tracks"), std::string::npos)
            << form.GetList()->GetRowText(0).ToUtf8();
        EXPECT_TRUE(form.GetList()->IsItemEnabled(MyPageForm::kPurchasedEntry));
        ASSERT_NE(form.GetEmailLabel(), nullptr);
        EXPECT_EQ(form.GetEmailLabel()->GetText().ToUtf8(), "listener@example.com");
        EXPECT_FALSE(Present(u"IDC_MY_PAGE_SIGN_IN"));
        // No wait follows: the sign-out must have changed both the data and the page by the time
        // the tap returns. The same form reference stays in use, which is what ties the checks to
        // one visit.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(u"IDC_MY_PAGE_SIGN_OUT")), E_SUCCESS);
        EXPECT_FALSE(Data().IsSignedIn());
        EXPECT_TRUE(Data().GetOauthAccessToken().IsEmpty());
        EXPECT_EQ(Data().GetLoginId(), String("listener@example.com"));
        EXPECT_EQ(form.GetEmailLabel(), nullptr);
        EXPECT_FALSE(Present(u"IDC_MY_PAGE_SIGN_OUT"));
        EXPECT_TRUE(Present(u"IDC_MY_PAGE_SIGN_IN") && Present(u"IDC_MY_PAGE_SIGN_UP"));
        EXPECT_FALSE(form.GetList()->IsItemEnabled(MyPageForm::kPurchasedEntry));
        EXPECT_FALSE(form.GetList()->IsItemEnabled(MyPageForm::kPaymentEntry));
    });
}

// Help opens the help address in the browser, with "url:" before it; a
// phone without a browser does nothing.
TEST_F(MyPageFormTest, HelpGoesToTheBrowser) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MyPageForm& form = Open(forms);
        Qel::App::AppManager& apps = *Qel::App::AppManager::GetInstance();
        form.OnListViewItemStateChanged(*form.GetList(), MyPageForm::kHelpEntry, -1,
                                        Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);   // no browser yet
        EXPECT_TRUE(apps.GetStartedAppControls().empty());
        std::vector<std::string> urls;
        // The provider records every argument of every request, so the single entry expected below
        // proves one request with one argument, and that the earlier selection without a browser
        // was not kept for later.
        apps.RegisterAppControlProvider(String(L"qel.appcontrol.BROWSER"), String("*"),
                                        [&](const Qel::App::AppControlRequest& r) {
                                            for (const String& a : r.arguments) urls.push_back(a.ToUtf8());
                                            return Qel::App::AppControlAnswer();
                                        });
        form.OnListViewItemStateChanged(*form.GetList(), MyPageForm::kHelpEntry, -1,
                                        Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0], "url:" + Data().GetHelpUrl().ToUtf8());
        // The prefix "url:" is 4 characters long, so a greater length means that the help address
        // itself is not empty.
        EXPECT_GT(urls[0].size(), 4u);
        EXPECT_EQ(ShownForm(), FORM_MY_PAGE);
        // The manager is a singleton and the provider refers to the local urls, so it is reset
        // before that vector goes out of scope.
        apps.Reset();
    });
}
