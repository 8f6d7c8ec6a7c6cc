// The store client against the whole demo store that tools/run starts:
// browse the featured, top and category tabs, open a product, download a
// free one to the agent stand-in and watch its progress, go back and open the
// my page; update one product and install another, which land in the
// platform's package list and stay installed after a restart; the wish and
// the update the user signed in for go on, with no box, when the store's
// answer to the registration that follows the sign-in is lost. Each screen
// is saved as a PNG in <build>/test-artifacts/store/demo-*.

#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelProductDetailFormBase.h"
#include "forms/MirelFeaturedListForm.h"
#include "forms/MirelLoginConfirmForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"
#include "webota/MirelSignInFollowUp.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

class MirelDemoStoreTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
        WriteFile("downloadui.txt", "icons=40\nwidgets=10\n");
    }
    static bool TapText(const std::string& text)
    {
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* control = driver.FindByText(Qel::Base::String::FromUtf8(text));
        return control != nullptr && driver.Tap(*control) == E_SUCCESS;
    }
    static bool WaitForText(const std::string& text)
    {
        return qeltest::RunLoopUntil([&] { return Shows(text); });
    }
    // Opens the product of the featured list named `name` and waits for its page.
    static MirelProductDetailFormBase* OpenFromFeatured(const std::string& name)
    {
        Qel::Ui::Control* list = Qel::Ui::UiDriver().FindByName(Qel::Base::String("IDC_STORE_LIST"));
        if (list == nullptr || !WaitForText(name) ||
            Qel::Ui::UiDriver().ChooseListItemByText(*list, Qel::Base::String::FromUtf8(name)) != E_SUCCESS ||
            !WaitForTopForm(1009))
            return nullptr;
        auto* page = dynamic_cast<MirelProductDetailFormBase*>(Manager().CurrentForm());
        if (page == nullptr || !qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; })) return nullptr;
        return page;
    }
    static std::string ButtonText(MirelProductDetailFormBase& page)
    {
        return page.DownloadButton() ? page.DownloadButton()->GetText().ToUtf8() : "";
    }
    static MirelFeaturedListForm* Featured()
    {
        return dynamic_cast<MirelFeaturedListForm*>(Manager().CurrentForm());
    }
    // The login confirmation the first sign-in asks for, given the password.
    static void ConfirmPassword()
    {
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*confirm->PasswordField(), Qel::Base::String("demo")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
    }
    // The registration that follows a sign-in reaches the store, and the
    // link is reset before its answer; once it has, no box is up.
    void WaitForTheLostRegistration(int count)
    {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return SentToStore("registerWebOTAService") >= count; },
                                          std::chrono::seconds(20)));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().SignInFollowUp()->Pending() == 0; },
                                          std::chrono::seconds(20)));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_NE(CurrentPopupId(), 2003) << Qel::Ui::UiDriver().DumpTree();
    }
};

}  // namespace

TEST_F(MirelDemoStoreTest, BrowsesOpensAProductDownloadsItAndGoesToMyPage)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(WaitForText("Lantern Keeper"));
        MirelProductDetailFixtures::SaveScreen("demo-featured.png");

        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1004));
        ASSERT_TRUE(WaitForText("Tide Clock"));
        MirelProductDetailFixtures::SaveScreen("demo-top.png");

        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(2), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1005));
        ASSERT_TRUE(WaitForText("Lifestyle"));
        MirelProductDetailFixtures::SaveScreen("demo-categories.png");

        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(WaitForText("Lantern Keeper"));
        Qel::Ui::Control* list = Qel::Ui::UiDriver().FindByType("ListView");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItemByText(*list, Qel::Base::String("Lantern Keeper")), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        ASSERT_TRUE(WaitForText("Guide the lantern"));
        auto* page = dynamic_cast<MirelProductDetailFormBase*>(Manager().CurrentForm());
        ASSERT_NE(page, nullptr);
        MirelProductDetailFixtures::SaveScreen("demo-product.png");

        // Get asks for the platform account's password first; after the
        // sign-in the free product goes to the agent stand-in, which reports
        // its progress until it is installed.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*confirm->PasswordField(), Qel::Base::String("demo")), E_SUCCESS);
        MirelProductDetailFixtures::SaveScreen("demo-login-confirm.png");
        ASSERT_EQ(confirm->PasswordField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT),
                  E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return CMirelUtil::GetInstance()->Config()->GetLoggedIn(); }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (const auto& document : secureServer->Documents())
                if (document.function == "EasybuyPurchase") return true;
            return false;
        }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->ProgressPanel()->GetShowState(); }));
        ASSERT_TRUE(qeltest::RunLoopUntil(
            [&] { return page->ProgressLabel()->GetText().ToUtf8().find("%)") != std::string::npos; }));
        MirelProductDetailFixtures::SaveScreen("demo-downloading.png");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !page->ProgressPanel()->GetShowState(); }));

        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003)) << Qel::Ui::UiDriver().DumpTree();
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1016));
        MirelProductDetailFixtures::SaveScreen("demo-my-page.png");
    }), E_SUCCESS);
    int downloads = 0;
    for (const std::string& datagram : agent->Received())
        downloads += QelPeer::DownloadAgentPeer::DownloadProductId(datagram) == u"D-1";
    EXPECT_EQ(downloads, 1);
}

TEST_F(MirelDemoStoreTest, AnUpdateAndAnInstallLandInThePackageListAndStayAfterARestart)
{
    // As tools/run lays the device out: the store itself and the account's
    // three applications, Tide Clock one version behind the store's.
    WriteFile("packages.txt", "q4mz7rk2wd|1|2.1.0|0\ndemo.d-1|1|1.0.0|0\ndemo.d-3|1|1.0.0|0\ndemo.d-6|1|1.0.0|0\n");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Featured()->UpdateRowShown(); }));
        EXPECT_EQ(Featured()->UpdateCount(), 1);
        MirelProductDetailFormBase* page = OpenFromFeatured("Tide Clock");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ButtonText(*page), "Update");
        // The first download asks for the platform account's password.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*confirm->PasswordField(), Qel::Base::String("demo")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == "Launch"; })) << ButtonText(*page);
        // Back on the featured tab the update is no longer counted.
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_FALSE(Featured()->UpdateRowShown());
        EXPECT_EQ(Featured()->UpdateCount(), 0);
        page = OpenProduct("D-7");   // Kettle Timer, free
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ButtonText(*page), "Get");
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == "Launch"; })) << ButtonText(*page);
        MirelProductDetailFixtures::SaveScreen("demo-installed.png");
    }), E_SUCCESS);
    // The platform's list, read as it is on disk: each package once, at the
    // store's version.
    const std::string packages = ReadFile("packages.txt");
    EXPECT_NE(packages.find("demo.d-3|1|1.1.0|0\n"), std::string::npos) << packages;
    EXPECT_EQ(packages.find("demo.d-3|1|1.0.0"), std::string::npos) << packages;
    EXPECT_NE(packages.find("demo.d-7|1|1.0.0|0\n"), std::string::npos) << packages;
    EXPECT_NE(packages.find("demo.d-1|1|1.0.0|0\n"), std::string::npos) << packages;

    server.ClearDocuments();
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(WaitForText("Tide Clock"));
        // Whether counted anew or taken from the badge, nothing is to update.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Featured()->ExpectedTransactionCount() == 0; }));
        EXPECT_FALSE(Featured()->UpdateRowShown());
        EXPECT_EQ(Featured()->UpdateCount(), 0);
        for (const char* id : {"D-3", "D-7"}) {
            MirelProductDetailFormBase* page = OpenProduct(id);
            ASSERT_NE(page, nullptr) << id;
            EXPECT_EQ(ButtonText(*page), "Launch") << id;
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}

TEST_F(MirelDemoStoreTest, TheWishGoesOnWhenTheSignInsRegistrationLosesItsAnswer)
{
    server.SetMode("registerWebOTAService", QelPeer::StoreServer::Mode::Lost);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailFormBase* page = OpenProduct("D-2");
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);   // Add to wish list
        ConfirmPassword();
        ASSERT_TRUE(WaitForPopup(2009));
        EXPECT_TRUE(Shows("Add to wish list?"));
        WaitForTheLostRegistration(1);
        ASSERT_EQ(CurrentPopupId(), 2009);
        EXPECT_TRUE(Shows("Add to wish list?"));
        ASSERT_TRUE(TapText("Yes"));
        ASSERT_TRUE(WaitForText("Added to wish list."));
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("createWishList"), 1);
    EXPECT_EQ(SentToStore("registerWebOTAService"), 1);
    // The next sign-in registers again, without a box either.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_NE(OpenProduct("D-5"), nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ConfirmPassword();
        WaitForTheLostRegistration(2);
        EXPECT_EQ(CurrentPopupId(), 2009);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("createWishList"), 1);
}

TEST_F(MirelDemoStoreTest, TheUpdateGoesOnWhenTheSignInsRegistrationLosesItsAnswer)
{
    WriteFile("packages.txt", "q4mz7rk2wd|1|2.1.0|0\ndemo.d-1|1|1.0.0|0\ndemo.d-3|1|1.0.0|0\ndemo.d-6|1|1.0.0|0\n");
    server.SetMode("registerWebOTAService", QelPeer::StoreServer::Mode::Lost);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailFormBase* page = OpenProduct("D-3");
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(ButtonText(*page), "Update");
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ConfirmPassword();
        WaitForTheLostRegistration(1);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == "Launch"; })) << ButtonText(*page);
        EXPECT_EQ(CurrentPopupId(), -1) << Qel::Ui::UiDriver().DumpTree();
    }), E_SUCCESS);
    EXPECT_NE(ReadFile("packages.txt").find("demo.d-3|1|1.1.0|0\n"), std::string::npos);
}
