// The store client on a phone without room, each test run twice: under a
// file-size limit (every write of the process beyond a file's limit fails)
// and on a really full disk (every write, extension and sync under the
// root's Home fails with ENOSPC, free space 0): a request that cannot be
// written ends at once in the box that says the phone lacks storage (never
// "Service unavailable"), nothing is sent, back leaves the screen, and once
// there is room the same step works: a product page, each tab, the search,
// a wish, a comment and a purchase. An answer there is no room for says
// storage too; a change's says it may have been done. (The store keeps its
// screens upright when the phone turns.)

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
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
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"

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

class MirelFullStorageTest : public MirelShellTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        if (GetParam() == qeltest::FullStorageKind::FULL_DISK) disk_ = std::make_unique<qeltest::FullDisk>(Root() + "/Home");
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
    // Room for a request's document (and what is logged beside it), not for
    // an answer of more than 8000 bytes.
    static constexpr rlim_t kRoomForARequest = 4000;

    // The phone without room while the object lives: under the file-size
    // limit `limit` bytes a file, on the full disk `room` bytes for every
    // file together.
    class Full {
    public:
        Full(qeltest::FullDisk* disk, rlim_t limit, unsigned long long room) : disk_(disk)
        {
            if (disk_ != nullptr) disk_->Fill(room);
            else limit_ = std::make_unique<qeltest::FileSizeLimit>(limit);
        }
        ~Full()
        {
            if (disk_ != nullptr) disk_->Empty();
        }
        Full(const Full&) = delete;
        Full& operator=(const Full&) = delete;

    private:
        qeltest::FullDisk* disk_;
        std::unique_ptr<qeltest::FileSizeLimit> limit_;
    };
    std::unique_ptr<Full> Fill(rlim_t limit = kBelowARequest, unsigned long long room = 0) const
    {
        return std::make_unique<Full>(disk_.get(), limit, room);
    }

    std::unique_ptr<qeltest::FullDisk> disk_;
};

TEST_P(MirelFullStorageTest, AProductPageSaysStorageBackLeavesItAndItOpensOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().CurrentForm()->ExpectedTransactionCount() == 0; }));
        const int before = SentToStore("productDetail");
        for (rlim_t limit : {kBelowARequest, rlim_t(0)}) {
            SCOPED_TRACE(limit);
            auto full = Fill(limit);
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

TEST_P(MirelFullStorageTest, EachTabSaysStorageAndShowsItsListOnceThereIsRoom)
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
                auto full = Fill();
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
            auto full = Fill();
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1016));
        }
    }), E_SUCCESS);
}

TEST_P(MirelFullStorageTest, TheSearchSaysStorageBackLeavesItAndItFindsOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Manager().StackForm(1008), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1008));
        auto* search = dynamic_cast<MirelSearchListForm*>(Manager().CurrentForm());
        ASSERT_NE(search, nullptr);
        Qel::Ui::UiDriver driver;
        {
            auto full = Fill();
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

TEST_P(MirelFullStorageTest, AWishSaysStorageSendsNothingAndGoesOnceThereIsRoom)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("D-5");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->ExpectedTransactionCount() == 0; }));
        for (bool room : {false, true}) {
            SCOPED_TRACE(room ? "with room" : "full");
            std::unique_ptr<Full> full = room ? nullptr : Fill();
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

TEST_P(MirelFullStorageTest, ACommentSaysStorageKeepsItsTextAndIsSavedOnceThereIsRoom)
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
            auto full = Fill();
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

TEST_P(MirelFullStorageTest, APurchaseSaysStorageSendsNothingAndGoesOnceThereIsRoom)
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
            auto full = Fill();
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
TEST_P(MirelFullStorageTest, AnAnswerWithoutRoomSaysStorage)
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
        {
            auto full = Fill(kRoomForARequest, kRoomForARequest);
            ASSERT_NO_FATAL_FAILURE(Wish(*page));
            ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox("(0xff2e)", "IDS_DELMA_POP_NOT_ENOUGH_STORAGE_FOR_ANSWER"));
            // What the page showed may be wrong now, and there is no room to
            // read it: it offers Try again.
            EXPECT_NE(page->TryAgainButton(), nullptr);
            EXPECT_EQ(page->DownloadButton(), nullptr);
        }
        EXPECT_EQ(SentToStore("createWishList"), 1);
        // The page's pictures ended (on a full disk they would take the room
        // of the next request).
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Manager().EngInterface()->GetPendingCount() == 0; }));
        // A read: the product page of another product.
        auto full = Fill(kRoomForARequest, kRoomForARequest);
        MirelViewParam params;
        params.AddParam(100003, "D-2");
        ASSERT_EQ(Manager().StackForm(1009, &params), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(ExpectTheStorageBox());
        EXPECT_GE(SentToStore("productDetail"), 2);
        ASSERT_NO_FATAL_FAILURE(Back(1009));
    }), E_SUCCESS);
}

QELTEST_ON_EACH_FULL_STORAGE(MirelFullStorageTest);
