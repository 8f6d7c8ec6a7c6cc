// The store client on a phone without room, as a file-size limit makes it:
// a request that cannot be written ends at once in the box that says the
// phone lacks storage (never "Service unavailable"), nothing is sent, back
// leaves the screen, and once there is room the same step works: a product
// page, each tab, the search, a wish, a comment and a purchase. An answer
// there is no room for says storage too; a change's says it may have been
// done. (The store keeps its screens upright when the phone turns.)

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelProductDetailFormBase.h"
#include "forms/MirelCommentRegisterForm.h"
#include "forms/MirelIntegratedBillingForm.h"
#include "forms/MirelSearchListForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewManager.h"
#include "widget/MirelRatingPicker.h"

#include "QelPeer/DemoStore.h"
#include "qeltest/FileSizeLimit.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/SearchBar.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

}  // namespace

class MirelFullStorageTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
        SetProfile("storage.internal_free", std::to_string(500LL * 1048576));
        SetProfile("storage.external_free", "0");
        WriteFile("downloadui.txt", "icons=40\nwidgets=10\n");
    }
    // The storage box comes at once (within a few seconds on a loaded
    // machine, never the request's minute) and says storage; OK closes it.
    static void ExpectTheStorageBox(const char* code = "(0xff2d)", const char* text = "IDS_DELMA_POP_NOT_ENOUGH_STORAGE")
    {
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR, std::chrono::seconds(5))) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_TRUE(Shows(Text(text))) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_TRUE(Shows(code));
        EXPECT_FALSE(Shows(Text("IDS_DELMA_POP_SERVICE_UNAVAILABLE")));
        EXPECT_NE(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), -1);
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
    }
    // The page's wish-list button, answered Yes.
    static void Wish(MirelProductDetailFormBase& page)
    {
        page.HandleButtonAction(4082);
        ASSERT_TRUE(WaitForPopup(2009));
        EXPECT_NE(PressPopupButton(2009, Text("IDS_DELMA_SK_YES_ABB").c_str()), -2);
    }
    static void Back(int expectedForm)
    {
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(expectedForm)) << Qel::Ui::UiDriver().DumpTree();
    }

    static constexpr rlim_t kBelowARequest = 200;
};

TEST_F(MirelFullStorageTest, AProductPageSaysStorageBackLeavesItAndItOpensOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().CurrentForm()->ExpectedTransactionCount() == 0; }));
        const int before = SentToStore("productDetail");
        for (rlim_t limit : {kBelowARequest, rlim_t(0)}) {
            SCOPED_TRACE(limit);
            qeltest::FileSizeLimit full(limit);
            MirelViewParam params;
            params.AddParam(100003, "D-2");
            ASSERT_EQ(Manager().StackForm(1009, &params), E_SUCCESS);
            ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
            EXPECT_EQ(TopFormId(), 1009);
            ASSERT_NO_FATAL_FAILURE(Back(1003));
        }
        EXPECT_EQ(SentToStore("productDetail"), before);
        MirelProductDetailFormBase* page = OpenProduct("D-2");
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return Shows("Paper Orchard"); }));
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
}

TEST_F(MirelFullStorageTest, EachTabSaysStorageAndShowsItsListOnceThereIsRoom)
{
    struct Tab {
        int footer, form;
        const char* shows;   // a row of its list
    };
    const std::vector<Tab> tabs = {{1, 1004, "1. Tide Clock"}, {2, 1005, "Lifestyle"}, {0, 1003, "Lantern Keeper"}};
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Tab& tab : tabs) {
            SCOPED_TRACE(tab.form);
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().CurrentForm()->ExpectedTransactionCount() == 0; }));
            {
                qeltest::FileSizeLimit full(kBelowARequest);
                ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(tab.footer), E_SUCCESS);
                ASSERT_TRUE(WaitForTopForm(tab.form));
                ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
                EXPECT_FALSE(Shows(tab.shows));
            }
            // Shown again with room, it reads its list.
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(tab.footer == 0 ? 1 : 0), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(tab.footer == 0 ? 1004 : 1003));
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(tab.footer), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(tab.form));
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Shows(tab.shows); }, std::chrono::seconds(10)))
                << Qel::Ui::UiDriver().DumpTree();
            EXPECT_EQ(CurrentPopupId(), -1);
        }
        // My page asks for nothing: it opens as ever.
        {
            qeltest::FileSizeLimit full(kBelowARequest);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1016));
        }
    }), E_SUCCESS);
}

TEST_F(MirelFullStorageTest, TheSearchSaysStorageBackLeavesItAndItFindsOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Manager().StackForm(1008), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1008));
        auto* search = dynamic_cast<MirelSearchListForm*>(Manager().CurrentForm());
        ASSERT_NE(search, nullptr);
        Qel::Ui::UiDriver driver;
        {
            qeltest::FileSizeLimit full(kBelowARequest);
            ASSERT_EQ(driver.Type(*search->SearchBar(), String("Tide")), E_SUCCESS);
            ASSERT_EQ(driver.PressKeypadAction(*search->SearchBar()), E_SUCCESS);
            ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
            EXPECT_EQ(search->SearchBar()->GetText(), String("Tide"));
            ASSERT_NO_FATAL_FAILURE(Back(1003));
        }
        EXPECT_EQ(SentToStore("searchProductList"), 0);
        ASSERT_EQ(Manager().StackForm(1008), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1008));
        search = dynamic_cast<MirelSearchListForm*>(Manager().CurrentForm());
        ASSERT_EQ(driver.Type(*search->SearchBar(), String("Tide")), E_SUCCESS);
        ASSERT_EQ(driver.PressKeypadAction(*search->SearchBar()), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return Shows("Tide Clock"); })) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_EQ(SentToStore("searchProductList"), 1);
    }), E_SUCCESS);
}

TEST_F(MirelFullStorageTest, AWishSaysStorageSendsNothingAndGoesOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("D-5");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->ExpectedTransactionCount() == 0; }));
        for (bool room : {false, true}) {
            SCOPED_TRACE(room ? "with room" : "full");
            std::unique_ptr<qeltest::FileSizeLimit> full(room ? nullptr : new qeltest::FileSizeLimit(kBelowARequest));
            ASSERT_NO_FATAL_FAILURE(Wish(*page));
            if (!room) {
                ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
                EXPECT_EQ(TopFormId(), 1009);
                EXPECT_EQ(SentToStore("createWishList"), 0);
            }
        }
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return SentToStore("createWishList") == 1 && page->ExpectedTransactionCount() == 0; }));
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_ADDED_TO_WISH_LIST")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        ASSERT_NO_FATAL_FAILURE(Back(1003));
    }), E_SUCCESS);
}

TEST_F(MirelFullStorageTest, ACommentSaysStorageKeepsItsTextAndIsSavedOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelViewParam params;
        params.AddParam(100003, "D-2");
        ASSERT_EQ(Manager().StackForm(1014, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1014));
        auto* form = dynamic_cast<MirelCommentRegisterForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->TextArea() != nullptr && form->ExpectedTransactionCount() == 0; }));
        ASSERT_NE(form->Picker(), nullptr);
        const int width = MirelResourceRepository::Instance()->BitmapById(MIREL_BITMAP_BIG_RATING_ON)->GetWidth();
        const Qel::Graphics::Rectangle at = form->Picker()->StarLabel()->GetAbsoluteBounds();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(at.x + 3 * (width + 12) + width / 2, at.y + width / 2)),
                  E_SUCCESS);
        form->TextArea()->SetText(String("Written on a full phone"));
        {
            qeltest::FileSizeLimit full(kBelowARequest);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
        }
        EXPECT_EQ(TopFormId(), 1014);
        EXPECT_EQ(form->TextArea()->GetText(), String("Written on a full phone"));
        EXPECT_EQ(SentToStore("commentRegister"), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(SentToStore("commentRegister"), 1);
    }), E_SUCCESS);
}

TEST_F(MirelFullStorageTest, APurchaseSaysStorageSendsNothingAndGoesOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("D-2");
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1043));
        auto* screen = dynamic_cast<MirelIntegratedBillingForm*>(Manager().CurrentForm());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen->List() != nullptr; }));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*screen->List(), screen->PaymentGroup(), 0), E_SUCCESS);
        {
            qeltest::FileSizeLimit full(kBelowARequest);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
        }
        EXPECT_EQ(SentToStore("EasybuyPurchase"), 0);
        // Nothing left: the purchase screen stays, Purchase on again.
        EXPECT_EQ(TopFormId(), 1043);
        EXPECT_TRUE(screen->PurchaseEnabled());
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return page->OrderId().ToUtf8() == "O-D-2"; }));
        EXPECT_EQ(SentToStore("EasybuyPurchase"), 1);
    }), E_SUCCESS);
}

// The request fits but the store's answer does not: a read says storage, a
// change that the store took may have been made.
TEST_F(MirelFullStorageTest, AnAnswerWithoutRoomSaysStorage)
{
    // Answers larger than any request document.
    const std::string replies = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo/replies/";
    auto large = [&](const std::string& file) {
        std::string document = QelPeer::DemoStore::ReadReply(replies + file, "http://store.example");
        return document.insert(document.rfind("</NorwendProtocol>"), "<!--" + std::string(8000, 'x') + "-->\n");
    };
    server.SetReply("createWishList", large("createWishList.xml"));
    server.SetReplyFor("productDetail", "productID", "D-2", large("productDetail@productID=D-2.xml"));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("D-5");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->ExpectedTransactionCount() == 0; }));
        qeltest::FileSizeLimit full(4000);
        ASSERT_NO_FATAL_FAILURE(Wish(*page));
        ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox("(0xff2e)", "IDS_DELMA_POP_NOT_ENOUGH_STORAGE_FOR_ANSWER"));
        EXPECT_EQ(SentToStore("createWishList"), 1);
        // A read: the product page of another product.
        MirelViewParam params;
        params.AddParam(100003, "D-2");
        ASSERT_EQ(Manager().StackForm(1009, &params), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
        EXPECT_GE(SentToStore("productDetail"), 2);
        ASSERT_NO_FATAL_FAILURE(Back(1009));
    }), E_SUCCESS);
}
