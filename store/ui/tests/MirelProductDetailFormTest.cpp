// The product page 1009 against the store server and download agent peers:
// the request it sends, the page it builds from the reply, the main button
// per product state, the free download to the agent with its progress, the
// age gates and the hand-over to the purchase screen.

#include <optional>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "agent/CMirelNetBdConnection.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelProductDetailForm.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "qeltest/Loopback.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

bool AgentGot(const QelPeer::DownloadAgentPeer& agent, const std::u16string& text)
{
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    for (const std::string& datagram : agent.Received())
        if (datagram.find(bytes) != std::string::npos) return true;
    return false;
}

}  // namespace

class MirelProductDetailFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        UseSecureStore();
        WriteFile("downloadui.txt", "widgets=5\nicons=5\n");
        SetProfile("storage.internal_free", std::to_string(500LL * 1048576));
        SetProfile("storage.external_free", "0");
    }
    MirelProductDetailForm* OpenPage(const char* productId = "P-1")
    {
        // A paying store (the demo country is a free one).
        Config().SetFreeStore(false);
        MirelViewParam params;
        params.AddParam(100003, productId);
        if (IsFailed(Manager().StackForm(1009, &params)) || !WaitForTopForm(1009)) return nullptr;
        auto* page = dynamic_cast<MirelProductDetailForm*>(Manager().CurrentForm());
        if (page == nullptr || !qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; })) return nullptr;
        return page;
    }
    // A reply on both the plain and the secure store.
    void Answer(const std::string& function, const std::string& document)
    {
        server.SetReply(function, document);
        secureServer->SetReply(function, document);
    }
    // The last document of the function that either store received.
    std::string LastDocument(const std::string& function) const
    {
        std::string body;
        for (const QelPeer::StoreServer* store : {static_cast<const QelPeer::StoreServer*>(&server), static_cast<const QelPeer::StoreServer*>(secureServer.get())})
            for (const auto& document : store->Documents())
                if (document.function == function) body = document.body;
        return body;
    }
    bool WaitForDocument(const std::string& function) const
    {
        return qeltest::RunLoopUntil([&] { return !LastDocument(function).empty(); });
    }
    void SignIn()
    {
        Config().SetLoggedIn(true);
        Config().SetLoginConfirmed(true);
    }
    // The free product P-1, whose order hands over its download address.
    void AnswerFreeProduct(const MirelValues& detail = {})
    {
        Answer("productDetail", MirelProductDetailFixtures::Detail(detail));
        Answer("EasybuyPurchase", Reply("EasybuyPurchase", {{"productID", "P-1"},
                                                                  {"orderID", "O-77"},
                                                                  {"downloadUri", "http://dl.example/p1.oap"}}));
    }
    // Its page once the store is up, the user signed in.
    MirelProductDetailForm* OpenSignedIn()
    {
        if (!WaitForTopForm(1003)) return nullptr;
        MirelProductDetailForm* page = OpenPage();
        SignIn();
        return page;
    }
};

TEST_F(MirelProductDetailFormTest, ThePageAsksForTheProductAndShowsItsReply)
{
    server.SetImage("icon-p1.png", MirelProductDetailFixtures::ResourceBytes("default_icon_detail.png"));
    Answer("productDetail",
                 MirelProductDetailFixtures::Detail({{"productImgUrl", server.Url("/img/icon-p1.png")},
                                                     {"productCommentCnt", "7"},
                                                     {"discountFlag", "Y"},
                                                     {"sellingPrice", "2.00"},
                                                     {"reducePrice", "1.50"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(Shows("Lantern Keeper"));
        EXPECT_TRUE(Shows("Quiet Hill Games"));
        EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), Text("IDS_DELMA_BUTTON_BUY"));
        EXPECT_EQ(page->DownloadButton()->GetActionId(), 4000);
        EXPECT_TRUE(page->DownloadButton()->GetShowState());
        ASSERT_NE(page->PriceLabel(), nullptr);
        EXPECT_NE(page->PriceLabel()->GetText().ToUtf8().find("1.50"), std::string::npos);
        EXPECT_FALSE(page->ProgressPanel()->GetShowState());
        char comments[300];
        std::snprintf(comments, sizeof comments, Text("IDS_DELMA_BUTTON_PD_USER_COMMENTS").c_str(), 7);
        EXPECT_TRUE(Shows(comments));
        const std::string info = page->InfoBox()->GetText().ToUtf8();
        EXPECT_EQ(info, Text("IDS_DELMA_TAB_CATEGORY") + ": Games > Puzzle\n" + Text("IDS_DELMA_BODY_TYPE") + ": " +
                            Text("IDS_DELMA_BODY_APPLICATION") + "\n" + Text("IDS_DELMA_BODY_VERSION") + ": 1.1 (" +
                            MirelViewUtil::FormattedDateStringFromDateStringInResponse(String("20261201")).ToUtf8() +
                            ")\n" + Text("IDS_DELMA_BODY_COMPATIBLE_OS") + ": lumora 1.0\n" +
                            Text("IDS_DELMA_BODY_SIZE") + ": 2.5" + Text("IDS_DELMA_BODY_MB") + "\n" +
                            Text("IDS_DELMA_BODY_AGE") + ": " + Text("IDS_DELMA_BODY_FOR_ALL_AGES") + "\n" +
                            Text("IDS_DELMA_BODY_LANGUAGE") + ": -");
        // The footer offers the wish list; the icon arrives from the image server.
        EXPECT_EQ(page->GetFooter()->GetItemCount(), 1);
        EXPECT_EQ(page->GetFooter()->GetItemActionId(0), 4082);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !page->ImagePathAt(0).IsEmpty(); }));
        MirelProductDetailFixtures::SaveScreen("product-page.png");
    }), E_SUCCESS);
    MirelProductDetailFixtures::ExpectRequestValues(LastDocument("productDetail"), {{"productID", "P-1"},
                                                           {"productImgWidth", "256"},
                                                           {"productImgHeight", "256"},
                                                           {"screenImgWidth", "480"},
                                                           {"screenImgHeight", "800"},
                                                           {"imei", ""}});
}

TEST_F(MirelProductDetailFormTest, AFreeProductIsFetchedAndItsDownloadProgressShown)
{
    AnswerFreeProduct({{"productImgUrl", server.Url("/img/p1.png")}});
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailForm* page = OpenSignedIn();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), Text("IDS_DELMA_BUTTON_GET"));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForDocument("EasybuyPurchase"));
        // The purchase is recorded on the page and the product goes to the agent.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return AgentGot(*agent, u"http://dl.example/p1.oap"); }));
        EXPECT_TRUE(page->ProductDetail()->GetAleadyPurchased());
        EXPECT_EQ(page->OrderId().ToUtf8(), "O-77");
        EXPECT_EQ(page->GetFooter()->GetItemCount(), 0);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->ProgressPanel()->GetShowState(); }));
        EXPECT_FALSE(page->DownloadButton()->IsEnabled());
        agent->Send(QelPeer::DownloadAgentPeer::Progress(0, u"P-1", 35));
        const std::string downloading = Text("IDS_DELMA_BODY_DOWNLOADING_ING") + "(35%)";
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->ProgressLabel()->GetText().ToUtf8() == downloading; }));
        MirelProductDetailFixtures::SaveScreen("product-page-downloading.png");
        // The download ends: the panel hides and the controls below move back up.
        const int infoY = page->InfoBox()->GetY();
        Manager().RemoveAllProductIdByTransactionId();
        page->Refresh();
        EXPECT_FALSE(page->ProgressPanel()->GetShowState());
        EXPECT_EQ(page->InfoBox()->GetY(), infoY - page->ProgressPanel()->GetHeight() - 24);
    }), E_SUCCESS);
    MirelProductDetailFixtures::ExpectRequestValues(
        LastDocument("EasybuyPurchase"), {{"productID", "P-1"}, {"guid", "g.lantern"}, {"paymentAmountPrice", "0.00"}});
}

namespace {

int DownloadsOf(const QelPeer::DownloadAgentPeer& agent, const std::u16string& productId)
{
    int count = 0;
    for (const std::string& datagram : agent.Received())
        count += QelPeer::DownloadAgentPeer::DownloadProductId(datagram) == productId;
    return count;
}

}  // namespace

// A free product whose download the agent never takes: within the agent
// link's watchdog periods the page shows the failure, the download state
// goes and the main button offers the download again.
TEST_F(MirelProductDetailFormTest, ADownloadTheAgentNeverTakesEndsInAnErrorBoxAndGetComesBack)
{
    AnswerFreeProduct();
    agent->SetMode(QelPeer::DownloadAgentPeer::Mode::Silent);
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailForm* page = OpenSignedIn();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->DownloadButton(), nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return DownloadsOf(*agent, u"P-1") == 1; }));
        ASSERT_NE(page->ProgressPanel(), nullptr);
        ASSERT_TRUE(page->ProgressPanel()->GetShowState());
        EXPECT_FALSE(page->DownloadButton()->IsEnabled());
        // Two watchdog periods of the link, with room for a loaded machine.
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR, std::chrono::seconds(30)));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_DOWNLOAD_FAILED_TRY_LATER")));
        MirelProductDetailFixtures::SaveScreen("product-page-download-failed.png");
        EXPECT_EQ(Manager().RequestStatus(MIString("P-1")), -1);
        EXPECT_FALSE(page->ProgressPanel()->GetShowState());
        EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), Text("IDS_DELMA_BUTTON_GET"));
        EXPECT_TRUE(page->DownloadButton()->IsEnabled());
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), 7000);
        // It can be asked for again (the page reads the product afresh first).
        agent->SetMode(QelPeer::DownloadAgentPeer::Mode::Answering);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return DownloadsOf(*agent, u"P-1") == 2; }));
    }), E_SUCCESS);
}

// A download the agent took and then went quiet about (progress and then
// nothing, an acknowledgement and then only garbage, the agent gone): once
// nothing has been heard of it for the quiet time the agent's pending jobs
// are asked for, and as it does not list the download the page ends in the
// box with Get back; Get then sends exactly one download request.
TEST_F(MirelProductDetailFormTest, ADownloadNothingIsHeardOfEndsInTheBoxAndGetComesBack)
{
    enum class Shape { ProgressThenSilence, AckThenGarbage, AgentGone };
    const struct {
        const char* name;
        Shape shape;
    } cases[] = {{"progress, then silence", Shape::ProgressThenSilence},
                 {"acknowledged, then garbage", Shape::AckThenGarbage},
                 {"the agent gone", Shape::AgentGone}};
    const auto quiet = std::chrono::milliseconds(2000);
    CMirelNetBdConnection::SetDownloadQuietBound(quiet.count());
    AnswerFreeProduct();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        agent.reset(new QelPeer::DownloadAgentPeer(0, 0));
        const int agentPort = agent->Port();
        MirelViewManager::SetAgentLinkPorts(0, agentPort);
        ASSERT_EQ(RunStore([&] {
            MirelProductDetailForm* page = OpenSignedIn();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; }));
            // The quiet time runs from the last word heard of the download,
            // which comes after the mark: the box comes no sooner than it.
            std::optional<qeltest::TimerMark> quietTime;
            quietTime.emplace(quiet);
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return DownloadsOf(*agent, u"P-1") == 1; }));
            if (c.shape == Shape::ProgressThenSilence) {
                quietTime.emplace(quiet);
                agent->Send(QelPeer::DownloadAgentPeer::Progress(0, u"P-1", 40));
            }
            if (c.shape == Shape::AgentGone) agent.reset();
            auto failed = [] { return CurrentPopupId() == MIREL_POPUP_ERROR; };
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                if (c.shape == Shape::AckThenGarbage) agent->Send(std::string("\x05\x01garbage", 9));
                return qeltest::RunLoopUntil(failed, std::chrono::milliseconds(100));
            }, quiet + std::chrono::seconds(15)));
            // Read as the box came: the waits ran no turn since.
            EXPECT_TRUE(quietTime->Passed()) << "failed before the quiet time";
            EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_DOWNLOAD_FAILED_TRY_LATER")));
            EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), Text("IDS_DELMA_BUTTON_GET"));
            EXPECT_TRUE(page->DownloadButton()->IsEnabled());
            EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), 7000);
            if (!agent) agent.reset(new QelPeer::DownloadAgentPeer(agentPort, 0));
            agent->ClearReceived();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; }));
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return DownloadsOf(*agent, u"P-1") == 1; }));
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
            EXPECT_EQ(DownloadsOf(*agent, u"P-1"), 1);
        }), E_SUCCESS);
    }
    CMirelNetBdConnection::SetDownloadQuietBound(0);
}

// Another program holds the store's end of the agent link: a download is
// refused with a box that says why, nothing goes out through another port,
// and once the port is free the download goes to the agent.
TEST_F(MirelProductDetailFormTest, AHeldAgentLinkSaysSoAndADownloadGoesOnceItIsFree)
{
    qeltest::HeldUdpPort other;   // another program on the store's end
    ASSERT_NE(other.Port(), 0);
    MirelViewManager::SetAgentLinkPorts(other.Port(), agent->Port());
    AnswerFreeProduct();
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailForm* page = OpenSignedIn();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_DOWNLOAD_SERVICE_LINK_BUSY")));
        MirelProductDetailFixtures::SaveScreen("product-page-agent-link-busy.png");
        EXPECT_EQ(DownloadsOf(*agent, u"P-1"), 0);
        EXPECT_FALSE(page->ProgressPanel()->GetShowState());
        EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), Text("IDS_DELMA_BUTTON_GET"));
        EXPECT_TRUE(page->DownloadButton()->IsEnabled());
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), 7000);
        other.Release();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return DownloadsOf(*agent, u"P-1") == 1; }));
    }), E_SUCCESS);
}

// A paid product with the agent link held: Buy is refused with the box
// before anything is bought, and once the port is free Buy goes on to the
// purchase screen.
TEST_F(MirelProductDetailFormTest, APaidProductIsNotBoughtWhileTheAgentLinkIsHeld)
{
    qeltest::HeldUdpPort other;   // another program on the store's end
    ASSERT_NE(other.Port(), 0);
    MirelViewManager::SetAgentLinkPorts(other.Port(), agent->Port());
    AnswerFreeProduct({{"sellingPrice", "2.99"}, {"reducePrice", "2.99"}});
    auto purchases = [&] {
        int count = 0;
        for (const QelPeer::StoreServer* store : {static_cast<const QelPeer::StoreServer*>(&server),
                                                  static_cast<const QelPeer::StoreServer*>(secureServer.get())})
            for (const auto& document : store->Documents())
                if (document.function.find("Purchase") != std::string::npos) ++count;
        return count;
    };
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailForm* page = OpenSignedIn();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_DOWNLOAD_SERVICE_LINK_BUSY")));
        EXPECT_EQ(TopFormId(), 1009);
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), 7000);
        other.Release();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(1043));
    }), E_SUCCESS);
    EXPECT_EQ(purchases(), 0);
}

namespace {

// A product page that takes its detail from the test instead of the store.
class OfflineProductPage : public MirelProductDetailForm {
public:
    MIResult SendProductDetailsRequest() override { return E_SUCCESS; }
};

struct ProductState {
    const char* what;
    const char* guid;
    EMirelXmlContentTypeAttr type;
    int loadType;
    const char* price;
    bool bought;
    const char* title;  // text id; "" for an empty title
    int action;
};

CMirelRespXmlProductDetails DetailOf(const ProductState& c)
{
    CMirelRespXmlProductDetails detail;
    detail.SetFunctionId(EMirelXmlFunction_productDetail);
    detail.SetProductId(MIString("P-9"));
    detail.SetProductName(MIString("State"));
    detail.SetGuid(MIString(c.guid));
    detail.SetVersion(MIString("1.1"));
    detail.SetContentType(c.type);
    detail.SetLoadType(c.loadType);
    detail.SetSellingPrice(MIString(c.price));
    detail.SetCurrencyUnit(MIString("EUR"));
    detail.SetCreditcardYN(true);
    detail.SetAleadyPurchased(c.bought);
    return detail;
}

}  // namespace

TEST_F(MirelProductDetailFormTest, TheMainButtonFollowsTheProductState)
{
    WriteFile("packages.txt", std::string(MirelViewManager::DRAVIK_APP_ID) +
                                  "|1|9.9|0\n"
                                  "g.older|1|1.0|0\ng.newer|1|1.2|0\ng.widget|2|1.1|0\ng.theme|16|1.1|0\n"
                                  "g.font|256|1.1|0\ng.voice|256|1.1|0\n");
    const std::vector<ProductState> cases = {
        {"free", "g.none", EMirelXmlContentType_application, 2, "0.00", false, "IDS_DELMA_BUTTON_GET", 4000},
        {"paid", "g.none", EMirelXmlContentType_application, 2, "2.99", false, "IDS_DELMA_BUTTON_BUY", 4000},
        {"bought", "g.none", EMirelXmlContentType_application, 2, "2.99", true, "IDS_DELMA_BUTTON_GET", 4001},
        {"installed older", "g.older", EMirelXmlContentType_application, 2, "2.99", false, "IDS_DELMA_SK_UPDATE", 4000},
        {"installed older, bought", "g.older", EMirelXmlContentType_application, 2, "2.99", true,
         "IDS_DELMA_SK_UPDATE", 4001},
        {"installed newer", "g.newer", EMirelXmlContentType_application, 2, "2.99", false, "IDS_DELMA_SK_LAUNCH",
         4005},
        {"widget", "g.widget", EMirelXmlContentType_widget, 2, "0.00", false, "IDS_DELMA_BODY_INSTALLED_M_NOUN", -1},
        {"theme", "g.theme", EMirelXmlContentType_theme, 2, "0.00", false, "IDS_DELMA_SK_SET", 4006},
        {"font", "g.font", EMirelXmlContentType_font, 3, "0.00", false, "IDS_DELMA_SK_SET", 4006},
        {"text-to-speech pack", "g.voice", EMirelXmlContentType_tts, 3, "0.00", false, "IDS_DELMA_SK_SET", 4006},
        {"not from the store, load type 1", "g.none", EMirelXmlContentType_application, 1, "0.00", false,
         "IDS_DELMA_SK_UPDATE", 4000},
        {"not from the store, load type 0", "g.none", EMirelXmlContentType_application, 0, "0.00", false,
         "IDS_DELMA_BUTTON_GET", 4000},
        {"negative price", "g.none", EMirelXmlContentType_application, 2, "-1.00", false, "", -1},
        {"price no number", "g.none", EMirelXmlContentType_application, 2, "n/a", false, "IDS_DELMA_BUTTON_BUY", -1},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const ProductState& c : cases) {
            SCOPED_TRACE(c.what);
            auto* page = new OfflineProductPage();
            ASSERT_EQ(StackTestForm(page), E_SUCCESS);
            CMirelRespXmlProductDetails detail = DetailOf(c);
            ASSERT_EQ(page->FillForm(&detail), E_SUCCESS);
            ASSERT_NE(page->DownloadButton(), nullptr);
            EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), *c.title ? Text(c.title) : "");
            EXPECT_EQ(page->DownloadButton()->GetActionId(), c.action);
            EXPECT_EQ(page->DownloadButton()->IsEnabled(), c.action != -1);
            EXPECT_NE(page->InfoBox(), nullptr);  // the page built to its end
        }
    }), E_SUCCESS);
}

TEST_F(MirelProductDetailFormTest, TheAgeGatesComeBeforeTheBuyFlow)
{
    struct Case {
        const char* what;
        const char* age;
        bool korean, nameAuth;
        int realAge;     // -1: not verified
        int popup;       // after the main button
        bool checker;    // an age check still waits
        int topForm;     // -1: the page itself
    };
    const std::vector<Case> cases = {
        {"18+ everywhere", "18+", false, false, -1, 2019, false, -1},
        {"18+ in the Korean store with real name", "18+", true, true, -1, 2019, false, -1},
        {"12+ real name, not verified", "12+", true, true, -1, -1, true, 1055},
        {"12+ real name, verified 10", "12+", true, true, 10, 2003, false, -1},
        {"12+ real name, verified 15", "12+", true, true, 15, -1, false, 1043},
        {"11 goes straight on", "11", true, true, -1, -1, false, 1043},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignIn();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Config().SetLastCountryCode(String(c.korean ? "KOR" : "DEU"), false);
            Config().SetRealAge(c.realAge);
            Config().SetNameAuth(c.realAge >= 0);
            auto* page = new OfflineProductPage();
            ASSERT_EQ(StackTestForm(page), E_SUCCESS);
            ProductState state = {"", "g.none", EMirelXmlContentType_application, 2, "2.99", false, "", 0};
            CMirelRespXmlProductDetails detail = DetailOf(state);
            detail.SetRestrictedAge(MIString(c.age));
            detail.SetNameAuthYn(c.nameAuth);
            ASSERT_EQ(page->FillForm(&detail), E_SUCCESS);
            page->HandleButtonAction(4000);
            EXPECT_EQ(CurrentPopupId(), c.popup);
            EXPECT_EQ(page->AgeChecker() != nullptr, c.checker);
            if (c.topForm != -1) EXPECT_TRUE(WaitForTopForm(c.topForm));
            // The verification form is left with its back key.
            if (c.topForm == 1055) Manager().CurrentForm()->SetReturnValue(7064);
            if (c.popup == 2019) {
                // Going on after the warning continues the buy flow.
                EXPECT_EQ(PressPopupButton(2019, Text("IDS_DELMA_SK_YES_ABB").c_str()), 7073);
            }
            Manager().RemoveAllForms(1);
            ASSERT_TRUE(WaitForTopForm(1003));
            if (CurrentPopupId() != -1) Manager().ClosePopup(-1);
        }
    }), E_SUCCESS);
}

TEST_F(MirelProductDetailFormTest, AfterTheOtherStorageIsChosenTheSizeLimitIsStillAsked)
{
    // Only the memory card has room, and the download is over the limit off Wi-Fi.
    SetProfile("storage.external_free", std::to_string(500LL * 1048576));
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"realContentsSize", "5242880"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Set once started: the start itself needs 10 MiB free.
        SetProfile("storage.internal_free", std::to_string(1LL * 1048576));
        MirelProductDetailForm* page = OpenPage();
        ASSERT_NE(page, nullptr);
        SignIn();
        Config().SetUsingWifi(false);
        Config().SetSizeLimitation(1, false);
        page->HandleButtonAction(4000);
        ASSERT_TRUE(WaitForPopup(2018));
        // The user takes the card, then declines the large download: nothing is fetched.
        Qel::Ui::Controls::MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_NO);
        page->OnPopupClosed(2018, 7058);
        Manager().ClosePopup(2018);
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        Qel::Ui::Controls::MessageBox::ClearScriptedAnswers();
    }), E_SUCCESS);
    EXPECT_TRUE(LastDocument("EasybuyPurchase").empty());
}
