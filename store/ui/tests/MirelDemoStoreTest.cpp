// The store client against the whole demo store that tools/run starts:
// browse the featured, top and category tabs, open a product, download a
// free one to the agent stand-in and watch its progress, go back and open the
// my page. Each screen is saved as a PNG in <build>/test-artifacts/store/demo-*.

#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelProductDetailFormBase.h"
#include "forms/MirelLoginConfirmForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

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
