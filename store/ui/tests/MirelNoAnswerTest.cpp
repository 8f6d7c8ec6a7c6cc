// A store that takes a request and never answers (held by the fault proxy,
// or by the store server itself for the featured tab's first request at
// start): the screen that asked ends in the box that says the store did not
// answer, within the request's bound (retries included), whatever asked:
// the featured tab at start, the product page, the password login; the
// store holds the request it had once when the box comes. A product page
// left so offers Try again and the way back. Pictures that
// never come hold no list back: the tabs open while every picture of the
// demo store is held.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "net/CMirelNetThread.h"
#include "form/MirelFormBase.h"
#include "form/MirelProductDetailFormBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "QelPeer/DemoStore.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/QelTest.h"

#include "Qel/Net/NetConnectionHost.h"

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

}  // namespace

class MirelNoAnswerTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        SetProfile("account.login_id", "buyer@example.com");
        SetProfile("account.password", "secret");
        SetProfile("account.birth_date", "19840215");
        UseSecureStore();
        qeltest::FaultProxyOptions http;
        http.http = true;
        plain = std::make_unique<qeltest::FaultProxy>(server.Port(), http);
        qeltest::FaultProxyOptions tls;
        tls.perConnection = true;
        secure = std::make_unique<qeltest::FaultProxy>(secureServer->Port(), tls);
        ASSERT_TRUE(plain->Started() && secure->Started());
        Qel::Net::NetConnectionHost::MapEndpoint("store.example", 80, plain->Port());
        Qel::Net::NetConnectionHost::MapEndpoint("store.example", 443, secure->Port());
        CMirelEngInterface::SetStoreRequestBound(kBound.count());
    }
    void TearDown() override
    {
        CMirelEngInterface::SetStoreRequestBound(0);
        // The later proxy first: its process holds the earlier one's stdin
        // (the pipe that ends it) too.
        secure.reset();
        plain.reset();
        MirelShellTest::TearDown();
    }

    static constexpr std::chrono::milliseconds kBound{3000};
    std::unique_ptr<qeltest::FaultProxy> plain, secure;
};

TEST_F(MirelNoAnswerTest, WhatTheStoreNeverAnswersEndsInTheBoxWithinTheBound)
{
    struct Case {
        const char* what;
        // Sets the proxies and asks.
        std::function<void()> ask;
        bool atStart;   // asked by the start itself
        // How many requests the store holds (the proxies' count of held
        // links for HTTPS, where the proxy sees no requests).
        std::function<int()> held;
    };
    const std::vector<Case> cases = {
        {"the featured tab at start",
         [this] {
             // The featured tab's list is taken and never answered.
             server.SetMode("featuredProductList", QelPeer::StoreServer::Mode::Hold);
         },
         true,
         [this] {
             int held = 0;
             for (const auto& document : server.Documents()) held += document.function == "featuredProductList";
             return held;
         }},
        {"the product page",
         [this] {
             ASSERT_TRUE(plain->Mode("hold"));
             MirelViewParam params;
             params.AddParam(100003, "P-1");
             ASSERT_EQ(Manager().StackForm(1009, &params), E_SUCCESS);
         },
         false, [this] { return plain->Stats().Requests("hold"); }},
        {"the password login",
         [this] {
             ASSERT_TRUE(secure->Mode("hold"));
             ASSERT_EQ(Manager().CurrentForm()->SendLoginRequest(), E_SUCCESS);
         },
         false, [this] { return secure->Stats().Connections("hold"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(plain->Mode("pass") && secure->Mode("pass"));
        server.SetMode("featuredProductList", QelPeer::StoreServer::Mode::Reply);
        server.ClearDocuments();
        ASSERT_TRUE(plain->ResetStats() && secure->ResetStats());
        if (c.atStart) c.ask();
        ASSERT_EQ(RunStore([&] {
            // Asked after the start: no sooner than a timer mark of the
            // bound started before it.
            std::optional<qeltest::TimerMark> bound;
            if (!c.atStart) {
                ASSERT_TRUE(WaitForTopForm(1003));
                MirelFormBase* featured = Manager().CurrentForm();
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return featured->ExpectedTransactionCount() == 0; }));
                if (CurrentPopupId() != -1) Manager().ClosePopup(-1);
                bound.emplace(kBound);
                c.ask();
            }
            // Within the wait, which lies between the bound (retries and the
            // link's own silence bound a second past it included) and the
            // default minute; read as the box came (the wait ran no turn since).
            ASSERT_TRUE(WaitForPopup(2003, std::chrono::seconds(20)));
            if (bound) EXPECT_TRUE(bound->Passed()) << "told before the bound";
            EXPECT_EQ(c.held(), 1) << "the store did not hold the request once";
            EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_STORE_DID_NOT_ANSWER")));
            EXPECT_TRUE(Shows("(0xff2b)"));
            EXPECT_FALSE(Shows(Text("IDS_DELMA_POP_NETWORK_UNAVAILABLE")));
        }), E_SUCCESS);
    }
}

TEST_F(MirelNoAnswerTest, TheTabsOpenWhileEveryPictureIsHeld)
{
    // The demo store with its pictures on a host of their own behind a
    // proxy that takes every picture request and never answers.
    UseDemoStore();
    const std::string base = "http://store.example", pictureBase = "http://pictures.example";
    const std::string replies = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo/replies/";
    for (const char* function : {"featuredProductList", "promotionBannerList", "categoryProductList", "categoryList"}) {
        std::string document = QelPeer::DemoStore::ReadReply(replies + function + ".xml", base);
        for (std::size_t at = document.find(base + "/img/"); at != std::string::npos; at = document.find(base + "/img/", at))
            document.replace(at, base.size(), pictureBase);
        server.SetReply(function, document);
    }
    qeltest::FaultProxyOptions http;
    http.http = true;
    qeltest::FaultProxy pictures(server.Port(), http);
    ASSERT_TRUE(pictures.Started() && pictures.Mode("hold"));
    Qel::Net::NetConnectionHost::MapEndpoint("pictures.example", 80, pictures.Port());
    // Store requests as usual; pictures no shorter than a held link's minute.
    CMirelEngInterface::SetStoreRequestBound(0);
    CMirelEngInterface::SetImageRequestBound(60000);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shows("Lantern Keeper"); }, std::chrono::seconds(20)));
        // The featured tab's pictures (more than the link's places) hold every
        // place a picture may take.
        const int places = CMirelNetThread::NORMAL_LIMIT;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return pictures.Stats().requestsTotal >= places; }));
        struct Tab {
            int footer, form;
            const char* shows;
        };
        for (const Tab& tab : {Tab{1, 1004, "1. Tide Clock"}, Tab{2, 1005, "Lifestyle"}}) {
            SCOPED_TRACE(tab.shows);
            // The waits end (at 20 and 30 s) before the held pictures' minute.
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(tab.footer), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(tab.form, std::chrono::seconds(20)));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows(tab.shows); }, std::chrono::seconds(30)));
            EXPECT_EQ(CurrentPopupId(), -1);
        }
        // The featured tab's pictures gave way: the others were asked for.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return pictures.Stats().requestsTotal > places; }));
        EXPECT_EQ(pictures.Stats().Requests("hold"), pictures.Stats().requestsTotal);
    }), E_SUCCESS);
    CMirelEngInterface::SetImageRequestBound(0);
}

// A product page the store did not answer: once the box's OK has closed it,
// the page says it could not be shown and offers Try again, which asks for
// the page again, beside the way back (the back key, the back arrow), each
// taken from the page the user had before.
TEST_F(MirelNoAnswerTest, AProductPageNotAnsweredOffersTryAgainAndTheWayBack)
{
    struct Case {
        const char* way;
        std::function<result()> take;
        int formAfter;
    };
    const std::vector<Case> cases = {
        {"Try again", [] { return Qel::Ui::UiDriver().Tap(Qel::Base::String("IDC_PRODUCT_TRY_AGAIN")); }, 1009},
        {"the back key", [] { return Qel::Ui::UiDriver().PressBack(); }, 1003},
        {"the back arrow", [] { return Qel::Ui::UiDriver().TapFooterBackButton(); }, 1003},
    };
    SetReplyText("productDetail", DemoReply("productDetail@productID=D-2.xml"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_TRUE(plain->Mode("pass"));
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            MirelFormBase* featured = Manager().CurrentForm();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return featured->ExpectedTransactionCount() == 0; }));
            if (CurrentPopupId() != -1) Manager().ClosePopup(-1);
            ASSERT_TRUE(plain->Mode("hold"));
            MirelViewParam params;
            params.AddParam(100003, "D-2");
            ASSERT_EQ(Manager().StackForm(1009, &params), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(2003, std::chrono::seconds(20)));
            EXPECT_TRUE(Shows("(0xff2b)"));
            EXPECT_EQ(PressPopupButton(2003, "OK"), static_cast<int>(MIREL_RETURN_DEFAULT));
            auto* page = dynamic_cast<MirelProductDetailFormBase*>(Manager().CurrentForm());
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->TryAgainButton() != nullptr; }));
            EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_PAGE_NOT_SHOWN")));
            // The page as it stands, judged.
            Qel::Ui::UiDriver().Settle();
            for (const Qel::Ui::TextFinding& f : Qel::Ui::UiDriver().TextReport())
                EXPECT_TRUE(f.IsReadable() && !f.ellipsis) << f.ToLine();
            MirelProductDetailFixtures::SaveScreen("product-page-not-shown.png");
            ASSERT_TRUE(plain->Mode("pass"));
            ASSERT_EQ(c.take(), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(c.formAfter));
            if (c.formAfter == 1009) {
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; }));
                EXPECT_EQ(page->TryAgainButton(), nullptr);
                EXPECT_FALSE(Shows(Text("IDS_DELMA_BODY_PAGE_NOT_SHOWN")));
            }
            EXPECT_EQ(CurrentPopupId(), -1);
        }), E_SUCCESS);
    }
}
