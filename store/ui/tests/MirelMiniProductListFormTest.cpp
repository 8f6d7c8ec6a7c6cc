// Mini mode against the demo store: the start asks as "unc" and opens the
// downloads list, which sets the store's badge to the count of
// applications needing an update or an installation, once per run.

#include <string>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelMiniProductListForm.h"
#include "response/CMirelRespXmlPurchaseProductElement.h"
#include "response/CMirelRespXmlPurchaseProductList.h"
#include "widget/MirelCustomListItem.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/NotificationManager.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"

namespace {

// Runs the store in mini mode against two canned servers and judges it from outside: by the top
// form, the phone's badge and the documents the servers received. The fixture prepares settings
// and replies before a test calls RunStore, whose lambda holds the steps made while the store is
// running. Since the form loads asynchronously, the steps wait on conditions with RunLoopUntil
// before they check a value. Count adds up requests over both servers, so a test need not know
// which one a function goes to.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

int Count(const QelPeer::StoreServer& plain, const QelPeer::StoreServer& secure, const std::string& function)
{
    // Each comparison yields 0 or 1, so one matching document on the plain server and one on the
    // secure server give 2.
    int n = 0;
    for (const auto& document : plain.Documents()) n += document.function == function;
    for (const auto& document : secure.Documents()) n += document.function == function;
    return n;
}

}  // namespace

// The demo store in mini mode.
class MirelMiniModeTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the settings and servers below build on it.
        MirelShellTest::SetUp();
        SetSetting(27, "1");
        UseSecureStore();
        UseDemoStore();
        SetReplyText("checkAppUpgrade", Reply("checkAppUpgrade", {{"upgrade", "0"},
                                                                  {"freeStoreClsf", "Y"},
                                                                  {"clientType", "unc"},
                                                                  {"disclaimerVer", "1.0"}}));
    }
};

TEST_F(MirelMiniModeTest, MiniModeOpensTheDownloadsListAndSetsTheBadgeOnce)
{
    // D-3 is installed older than the server's; D-1 at its version; D-6 is missing (load type 2).
    WriteFile("packages.txt", "demo.d-1|1|1.0.0|0\ndemo.d-3|1|1.0.0|0\nq4mz7rk2wd|1|2.1.0|0\n");
    // A failed ASSERT inside the lambda leaves only the lambda, so the check of the search request
    // after RunStore still runs.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1036));
        auto* form = dynamic_cast<MirelMiniProductListForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        // The count stays -1 until the form has worked it out, so reading it earlier would compare
        // against that placeholder.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->UpgradeCount() != -1; }));
        EXPECT_EQ(form->UpgradeCount(), 1);
        // The badge is read back through the platform's manager under the store's own application
        // id, which shows that the number left the form.
        Qel::App::NotificationManager notifications;
        ASSERT_EQ(notifications.Construct(), E_SUCCESS);
        EXPECT_EQ(notifications.GetBadgeNumber(Qel::App::AppId("q4mz7rk2wd")), 1);
        EXPECT_TRUE(CMirelUtil::GetInstance()->Config()->GetBadgeIsUpdated());
        // Loading again asks nothing more of the list of the phone's applications.
        ASSERT_EQ(form->Load(), E_SUCCESS);
        // The first purchaseListEx belongs to the opening of the form and the second to Load.
        // Waiting for both proves that the reload reached a server before the absence of another
        // request is checked.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Count(server, *secureServer, "purchaseListEx") >= 2; }));
        // A wrongly repeated getDownloadList could still be on its way, so the loop runs a little
        // longer before counting.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(Count(server, *secureServer, "getDownloadList"), 1);
    }), E_SUCCESS);
    // The loop keeps the body of the last countrySearchEx on the plain server. If none came, the
    // string stays empty and the check below fails.
    std::string search;
    for (const auto& document : server.Documents())
        if (document.function == "countrySearchEx") search = document.body;
    EXPECT_NE(search.find(">unc<"), std::string::npos) << search;
}

TEST_F(MirelMiniModeTest, MiniModeCustomRowsShowTheVersionLine)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1036));
        auto* form = dynamic_cast<MirelMiniProductListForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        // The first element of the list is taken further down, so at least one purchased row must
        // have arrived.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->PurchasedCount() > 0; }));
        ASSERT_EQ(form->CreateProductListItemFormat(), E_SUCCESS);
        const auto* normal = form->ProductItemFormat();
        const auto* update = form->UpdateItemFormat();
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(update, nullptr);
        EXPECT_NE(normal->Find(10002), nullptr);   // the version line in place of the rating
        EXPECT_EQ(normal->Find(10008), nullptr);
        EXPECT_EQ(normal->GetElement(10002).width, normal->GetElement(10001).width);
        // The failing id is printed, since one message serves six lookups.
        for (int id : {10000, 10001, 10002, 10006, 10007, 10009}) EXPECT_NE(update->Find(id), nullptr) << id;
        auto* element =
            static_cast<CMirelRespXmlPurchaseProductElement*>(form->PurchaseList()->GetList()->GetAt(0));
        // Both formats are filled from the same element, each in a fresh item, so text from the
        // first format can't satisfy the check of the second.
        for (const auto* format : {normal, update}) {
            MirelCustomListItem item;
            ASSERT_EQ(item.Construct(100), E_SUCCESS);
            ASSERT_EQ(item.SetItemFormat(*format), E_SUCCESS);
            ASSERT_EQ(form->SetProductListItemExtendedElements(element, &item), E_SUCCESS);
            ASSERT_NE(item.ElementById(10002), nullptr);
            // An element at version 1.0.0 must read "Version 1.0.0" in either format.
            EXPECT_EQ(item.ElementById(10002)->Text(), Qel::Base::String("Version ") + element->GetVersion());
        }
        // With a null element the call must return an error; which one is left open.
        MirelCustomListItem bare;
        EXPECT_NE(form->SetProductListItemExtendedElements(nullptr, &bare), E_SUCCESS);
    }), E_SUCCESS);
}
