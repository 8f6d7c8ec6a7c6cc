// The engine end to end against the loopback store server: store requests
// posted with their three header fields (over HTTPS when secure), decoded
// and handed to every callback on the main thread; the in-flight limit; the
// retry of an aborted request; the error completions; images fetched into
// the image folder and served from it afterwards, one fetch for askers of
// the same picture, pictures that never come ending within their own bound
// without holding a store request back; the request file removed
// whatever the outcome.

#include "CMirelEngInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "net/CMirelNetHttpConnection.h"
#include "net/CMirelNetThread.h"
#include "net/tests/MirelNetTestSupport.h"
#include "QelPeer/RefusingPort.h"
#include "protocol/CMirelReqImgBase.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "protocol/CMirelReqXmlMicroPurchase.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "QelPeer/StoreServer.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"
#include "qeltest/FullStorage.h"
#include "qeltest/QelTest.h"

#include "Qel/Host/EventLoop.h"
#include "Qel/Io/Directory.h"
#include "Qel/Net/NetConnectionHost.h"

using Qel::Base::String;
using QelPeer::StoreServer;

namespace {

const std::string kReplies = MIREL_STORE_REPLIES;

class EngineNetTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        WriteFile("Res/MirelConfig.ini", std::string(kShippedSettings) +
                                             "MirelC5=/Home/Img/\nMirelC6=/Home/App/\nMirelC8=/Home/Temp/\n");
        server.SetReplyFile("productDetail", kReplies + "/product-detail/product_detail.xml");
        server.SetReplyFile("login", kReplies + "/account/login.xml");
        server.SetImage("icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
        server.Start();
    }

    void TearDown() override {
        server.Stop();
        Qel::Net::NetConnectionHost::SetCaFile("");
        MirelRequestFixture::TearDown();
    }

    // Runs `body` on the main loop with a constructed engine pointed at the
    // store server; `record` callbacks are registered.
    void WithEngine(const std::function<void(CMirelEngInterface&)>& body, const std::string& hostAddr = "") {
        ASSERT_EQ(qeltest::RunOnMainLoop(&MirelNetTestApp::CreateInstance, [&] {
            Config().SetHostAddr(String::FromUtf8(hostAddr.empty() ? server.Url("/store") : hostAddr));
            CMirelEngInterface engine;
            ASSERT_EQ(engine.Construct(), E_SUCCESS);
            ASSERT_EQ(engine.AppendInterfaceCb(&first), E_SUCCESS);
            ASSERT_EQ(engine.AppendInterfaceCb(&second), E_SUCCESS);
            body(engine);
            // Nothing may stay queued for an engine that goes away.
            qeltest::RunLoopUntil([&] { return engine.GetPendingCount() == 0; });
            qeltest::RunLoopFor(std::chrono::milliseconds(50));
        }), E_SUCCESS);
    }

    int SendDetail(CMirelEngInterface& engine) {
        CMirelReqXmlProductDetails detail;
        detail.SetFunctionId(EMirelXmlFunction_productDetail);
        int tId = CMirelUtil::GetInstance()->GenerateUniqueTransactionId();
        detail.SetTransactionId(tId);
        EXPECT_EQ(engine.SendRequest(EMirelInterface_Xml, &detail), E_SUCCESS);
        return tId;
    }

    bool WaitForCompletions(std::size_t count) {
        return qeltest::RunLoopUntil([&] { return completions.size() >= count * 2; });
    }
    // Runs what was posted to the main loop so far, waiting for nothing.
    static void RunPosted() { Qel::Host::EventLoop::Current()->RunPending(); }

    bool RequestFileExists(int tId) {
        return std::ifstream(HostPath("Home/Doc/request_" + std::to_string(tId) + ".xml")).good();
    }
    bool DocFileExists(const std::string& name) { return std::ifstream(HostPath("Home/Doc/" + name)).good(); }

    StoreServer server;
    std::vector<MirelCompletion> completions;
    MirelRecordingCallback first{1, completions};
    MirelRecordingCallback second{2, completions};
};

TEST_F(EngineNetTest, StoreRequestIsPostedDecodedAndDeliveredToEveryCallbackInOrder) {
    int tId = 0;
    WithEngine([&](CMirelEngInterface& engine) {
        tId = SendDetail(engine);
        ASSERT_TRUE(WaitForCompletions(1));
        EXPECT_FALSE(RequestFileExists(tId));
        EXPECT_FALSE(DocFileExists("response_" + std::to_string(tId) + ".xml"));
    });
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].callback, 1);
    EXPECT_EQ(completions[1].callback, 2);
    for (const MirelCompletion& c : completions) {
        EXPECT_EQ(c.type, EMirelInterface_Xml);
        EXPECT_EQ(c.functionId, EMirelXmlFunction_productDetail);
        // The fixture echoes transactionId 7: the engine's own id routes.
        EXPECT_EQ(c.transactionId, tId);
    }
    std::vector<StoreServer::Document> documents = server.Documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].function, "productDetail");
    EXPECT_EQ(documents[0].transactionId, std::to_string(tId));
    EXPECT_EQ(documents[0].headerProblem, "");
    EXPECT_EQ(documents[0].body.rfind("<?xml", 0), 0u);
    std::vector<QelPeer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/store");
    EXPECT_EQ(requests[0].HeaderCount("User-Agent"), 0);
}

TEST_F(EngineNetTest, SecureRequestTravelsOverHttps) {
    QelPeer::TestCa ca(Root());
    StoreServer tls(ca);
    tls.SetReplyFile("login", kReplies + "/account/login.xml");
    tls.Start();
    Qel::Net::NetConnectionHost::SetCaFile(ca.CaFile());
    // The configured address is http; the secure request turns it to https.
    std::string plain = "http://" + tls.BaseUrl().substr(8) + "/store";
    int tId = 0;
    WithEngine([&](CMirelEngInterface& engine) {
        CMirelReqXmlLogin login;
        login.SetFunctionId(EMirelXmlFunction_login);
        tId = 40;
        login.SetTransactionId(tId);
        ASSERT_TRUE(login.IsSecureConnection());
        ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &login), E_SUCCESS);
        ASSERT_TRUE(WaitForCompletions(1));
        EXPECT_FALSE(RequestFileExists(tId));
    }, plain);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].type, EMirelInterface_Xml);
    EXPECT_EQ(completions[0].functionId, EMirelXmlFunction_login);
    ASSERT_EQ(tls.Documents().size(), 1u);
    EXPECT_EQ(tls.Documents()[0].headerProblem, "");
}

TEST_F(EngineNetTest, AtMostFiveTransactionsRunAtOnceAndOneInSingleMode) {
    server.SetMode("productDetail", StoreServer::Mode::Slow);
    server.SetSlowDelay(std::chrono::milliseconds(150));
    WithEngine([&](CMirelEngInterface& engine) {
        for (int i = 0; i < 8; ++i) SendDetail(engine);
        ASSERT_TRUE(WaitForCompletions(8));
    });
    EXPECT_EQ(server.MaxConcurrent(), 5);
    EXPECT_EQ(server.Documents().size(), 8u);

    StoreServer single;
    single.SetReplyFile("productDetail", kReplies + "/product-detail/product_detail.xml");
    single.SetMode("productDetail", StoreServer::Mode::Slow);
    single.SetSlowDelay(std::chrono::milliseconds(60));
    single.Start();
    completions.clear();
    WithEngine([&](CMirelEngInterface& engine) {
        engine.EnableSingleTransactionMode(true);
        for (int i = 0; i < 4; ++i) SendDetail(engine);
        ASSERT_TRUE(WaitForCompletions(4));
    }, single.Url("/store"));
    EXPECT_EQ(single.MaxConcurrent(), 1);
}

TEST_F(EngineNetTest, AbortedStoreRequestIsRetriedOnce) {
    struct Case {
        int aborts;
        std::size_t posts;
        EMirelInterfaceType type;
    } cases[] = {{1, 2, EMirelInterface_Xml}, {0, 2, EMirelInterface_Error}};
    for (const Case& c : cases) {
        StoreServer peer;
        peer.SetReplyFile("productDetail", kReplies + "/product-detail/product_detail.xml");
        peer.SetMode("productDetail", StoreServer::Mode::AbortMidBody, c.aborts);
        peer.Start();
        completions.clear();
        int tId = 0;
        WithEngine([&](CMirelEngInterface& engine) {
            tId = SendDetail(engine);
            ASSERT_TRUE(WaitForCompletions(1));
            EXPECT_FALSE(RequestFileExists(tId));
        }, peer.Url("/store"));
        ASSERT_EQ(completions.size(), 2u) << c.aborts;
        EXPECT_EQ(completions[0].type, c.type) << c.aborts;
        if (c.type == EMirelInterface_Error) EXPECT_EQ(completions[0].errorCode, 0xFF02u);
        std::vector<StoreServer::Document> documents = peer.Documents();
        ASSERT_EQ(documents.size(), c.posts);
        // The retry carries the same document with the same transaction id.
        EXPECT_EQ(documents[0].body, documents[1].body);
        EXPECT_EQ(documents[1].transactionId, std::to_string(tId));
    }
}

TEST_F(EngineNetTest, LostPurchaseIsNeverSentAgain) {
    // A purchase whose answer was lost may have been carried out: one post,
    // then the unknown outcome, so that the sender verifies instead of
    // paying twice: the store cutting its answer, closing the link once it
    // read the purchase, or killed (stopped) while it held the answer.
    for (StoreServer::Mode mode : {StoreServer::Mode::AbortMidBody, StoreServer::Mode::Lost, StoreServer::Mode::Hold}) {
        StoreServer peer;
        peer.SetReply("MicroPurchase", "<NorwendProtocol/>");
        peer.SetMode("MicroPurchase", mode);
        peer.Start();
        completions.clear();
        WithEngine([&](CMirelEngInterface& engine) {
            CMirelReqXmlMicroPurchase purchase;
            purchase.SetFunctionId(EMirelXmlFunction_MicroPurchase);
            purchase.SetSecureConnection(false);  // the plain peer stands in for the secure host
            purchase.SetTransactionId(CMirelUtil::GetInstance()->GenerateUniqueTransactionId());
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &purchase), E_SUCCESS);
            if (mode == StoreServer::Mode::Hold) {
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !peer.Documents().empty(); }));
                peer.Stop();
            }
            ASSERT_TRUE(WaitForCompletions(1));
        }, peer.Url("/store"));
        ASSERT_EQ(completions.size(), 2u);
        EXPECT_EQ(completions[0].type, EMirelInterface_Error);
        EXPECT_EQ(completions[0].errorCode, 0xFF2Cu);
        EXPECT_EQ(peer.Documents().size(), 1u);
    }
}

// Each change, purchases too, through the fault proxy: taken by the store
// and never answered (hold), taken and then reset (reset), its answer cut
// before a byte or half-way (cut), or answered whole with a document that
// is not (pass: the store's reply ends inside its response): one request at
// the store, never a second, and the completion says the outcome is unknown.
TEST_F(EngineNetTest, ChangeWhoseAnswerIsLostIsSentOnceAndEndsUnconfirmed) {
    const EMirelXmlFunctionId changes[] = {
        EMirelXmlFunction_commentRegister,      EMirelXmlFunction_commentModify,
        EMirelXmlFunction_commentDelete,        EMirelXmlFunction_customerCouponRegister,
        EMirelXmlFunction_joinRegister,         EMirelXmlFunction_creditCardRegister,
        EMirelXmlFunction_reportAppDefect,      EMirelXmlFunction_EasybuyPurchase,
        EMirelXmlFunction_CyberCashPurchase,    EMirelXmlFunction_PrepaidCardPurchase,
        EMirelXmlFunction_MicroPurchase,        EMirelXmlFunction_registerPrepaidCard,
    };
    const struct {
        const char* mode;
        unsigned code;   // 0: the store's reply arrives
    } cases[] = {{"hold", 0xFF2C}, {"reset", 0xFF2C}, {"cut 0", 0xFF2C}, {"cut 100", 0xFF2C}, {"pass", 0xFF2C}};
    CMirelEngInterface::SetStoreRequestBound(2000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StoreServer peer;
        // Longer than what a cut lets through, and cut short by the store
        // itself: its response never ends.
        const std::string reply = "<NorwendProtocol version=\"0.9\"><response name=\"EasybuyPurchase\" returnCode=\"0\">"
                                  "<!--" + std::string(400, 'x') + "-->";
        for (EMirelXmlFunctionId f : changes) peer.SetReply(CMirelXmlAttrPicker::GetXmlFunctionName(f), reply);
        peer.Start();
        qeltest::FaultProxyOptions options;
        options.http = true;
        qeltest::FaultProxy proxy(peer.Port(), options);
        ASSERT_TRUE(proxy.Started());
        completions.clear();
        WithEngine([&](CMirelEngInterface& engine) {
            // Four at a time: each starts at once (a fifth running would
            // keep the others queued until their bound ran out).
            std::size_t sent = 0;
            for (EMirelXmlFunctionId f : changes) {
                // A refused connection is refused once per change.
                ASSERT_TRUE(std::string(c.mode) == "refuse" ? proxy.Next(1, "refuse") : proxy.Mode(c.mode));
                CMirelReqXmlProductDetails change;
                change.SetFunctionId(f);
                change.SetTransactionId(CMirelUtil::GetInstance()->GenerateUniqueTransactionId());
                ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &change), E_SUCCESS);
                ++sent;
                if (std::string(c.mode) == "refuse")
                    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return completions.size() >= sent * 2; }));
                if (sent % 4 != 0 && sent != std::size(changes)) continue;
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return completions.size() >= sent * 2; },
                                                  std::chrono::seconds(30)));
            }
        }, "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/store");
        for (const MirelCompletion& done : completions) EXPECT_EQ(done.errorCode == 0xFF2Cu, c.code != 0);
        std::map<std::string, int> sent;
        for (const StoreServer::Document& d : peer.Documents()) ++sent[d.function];
        for (EMirelXmlFunctionId f : changes)
            EXPECT_EQ(sent[CMirelXmlAttrPicker::GetXmlFunctionName(f)], 1) << CMirelXmlAttrPicker::GetXmlFunctionName(f);
        peer.Stop();
    }
    CMirelEngInterface::SetStoreRequestBound(0);
}

// Without room, under a file-size limit (`limit` bytes a file) and on a
// really full disk (`limit` bytes left for every file together): a request
// that cannot be written ends at once as storage, nothing sent and no file
// left; a request that fits whose answer does not is sent once and ends as
// storage (a read) or as possibly made (a change).
class EngineNetFullStorageTest : public EngineNetTest,
                                 public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(EngineNetFullStorageTest, WithoutRoomARequestEndsAtOnceAndAnAnswerSaysStorage) {
    std::unique_ptr<qeltest::FullDisk> disk;
    if (GetParam() == qeltest::FullStorageKind::FULL_DISK) disk = std::make_unique<qeltest::FullDisk>(Root() + "/Home");
    const std::string large = "<NorwendProtocol><!--" + std::string(8000, 'x') + "--></NorwendProtocol>";
    StoreServer peer;
    peer.SetReply("productDetail", large);
    peer.SetReply("commentRegister", large);
    peer.Start();
    struct Case {
        const char* what;
        rlim_t limit;
        EMirelXmlFunctionId function;
        unsigned code;
        std::size_t posts;
    } cases[] = {
        {"no room for the request", 200, EMirelXmlFunction_productDetail, 0xFF2D, 0},
        {"nothing can be written", 0, EMirelXmlFunction_commentRegister, 0xFF2D, 0},
        {"no room for a read's answer", 3000, EMirelXmlFunction_productDetail, 0xFF2D, 1},
        {"no room for a change's answer", 3000, EMirelXmlFunction_commentRegister, 0xFF2E, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peer.ClearDocuments();
        completions.clear();
        WithEngine([&](CMirelEngInterface& engine) {
            std::unique_ptr<qeltest::FileSizeLimit> limit;
            if (disk) disk->Fill(c.limit);
            else limit = std::make_unique<qeltest::FileSizeLimit>(c.limit);
            CMirelReqXmlProductDetails request;
            request.SetFunctionId(c.function);
            const int tId = CMirelUtil::GetInstance()->GenerateUniqueTransactionId();
            request.SetTransactionId(tId);
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &request), E_SUCCESS);
            if (c.posts == 0) {
                // At once: its end was posted before the call returned.
                RunPosted();
                EXPECT_EQ(completions.size(), 2u) << "not ended at once";
            }
            ASSERT_TRUE(WaitForCompletions(1));
            EXPECT_FALSE(RequestFileExists(tId));
            if (disk) disk->Empty();
        }, peer.Url("/store"));
        ASSERT_EQ(completions.size(), 2u);
        EXPECT_EQ(completions[0].type, EMirelInterface_Error);
        EXPECT_EQ(completions[0].errorCode, c.code);
        EXPECT_EQ(peer.Documents().size(), c.posts);
    }
    peer.Stop();
}

QELTEST_ON_EACH_FULL_STORAGE(EngineNetFullStorageTest);

// The user stops waiting: the request is cancelled and ends at once (well
// within its bound) as a read, or, a change the store has, as possibly
// made; nothing is sent again and no other completion follows.
TEST_F(EngineNetTest, AnAbandonedRequestEndsAtOnceAsCancelledOrPossiblyMade) {
    StoreServer peer;
    peer.SetReplyFile("productDetail", kReplies + "/product-detail/product_detail.xml");
    peer.SetReplyFile("commentRegister", kReplies + "/product-detail/product_detail.xml");
    peer.SetMode("productDetail", StoreServer::Mode::Hold);
    peer.SetMode("commentRegister", StoreServer::Mode::Hold);
    peer.Start();
    CMirelEngInterface::SetStoreRequestBound(60000);
    for (const auto& c : {std::pair{EMirelXmlFunction_productDetail, 0xFF2Fu},
                          std::pair{EMirelXmlFunction_commentRegister, 0xFF30u}}) {
        const EMirelXmlFunctionId function = c.first;
        const unsigned code = c.second;
        SCOPED_TRACE(code);
        peer.ClearDocuments();
        completions.clear();
        WithEngine([&](CMirelEngInterface& engine) {
            CMirelReqXmlProductDetails request;
            request.SetFunctionId(function);
            const int tId = CMirelUtil::GetInstance()->GenerateUniqueTransactionId();
            request.SetTransactionId(tId);
            EXPECT_EQ(engine.AbandonRequest(tId), E_OBJ_NOT_FOUND);
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &request), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return peer.Documents().size() == 1; }));
            ASSERT_EQ(engine.AbandonRequest(tId), E_SUCCESS);
            // At once: its end was posted before the call returned.
            RunPosted();
            EXPECT_EQ(completions.size(), 2u) << "not ended at once";
            EXPECT_FALSE(RequestFileExists(tId));
            EXPECT_EQ(engine.GetPendingCount(), 0);
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
        }, peer.Url("/store"));
        ASSERT_EQ(completions.size(), 2u);
        EXPECT_EQ(completions[0].type, EMirelInterface_Error);
        EXPECT_EQ(completions[0].errorCode, code);
        EXPECT_EQ(peer.Documents().size(), 1u);
    }
    CMirelEngInterface::SetStoreRequestBound(0);
    peer.Stop();
}

// A store request's whole wait, a read's retry included, stays within the
// request's bound (it ends within the 30-s wait, which lies between the
// bound and the default minute, and after a timer mark of the bound started
// before it was sent); a read the store never answers ends saying so, a
// purchase never answered is sent once and ends as possibly carried out.
TEST_F(EngineNetTest, StoreRequestEndsWithinItsBoundRetriesIncluded) {
    struct Case {
        const char* name;
        EMirelXmlFunctionId function;
        StoreServer::Mode first, then;
        std::size_t posts;
        unsigned code;
        bool waitsTheBound;
    } cases[] = {
        {"never answered", EMirelXmlFunction_productDetail, StoreServer::Mode::Hold, StoreServer::Mode::Hold, 1, 0xFF2B,
         true},
        {"cut, then never answered", EMirelXmlFunction_productDetail, StoreServer::Mode::Lost, StoreServer::Mode::Hold,
         2, 0xFF2B, true},
        {"cut twice", EMirelXmlFunction_productDetail, StoreServer::Mode::Lost, StoreServer::Mode::Lost, 2, 0xFF02,
         false},
        {"a purchase never answered", EMirelXmlFunction_EasybuyPurchase, StoreServer::Mode::Hold,
         StoreServer::Mode::Hold, 1, 0xFF2C, true},
    };
    const auto bound = std::chrono::milliseconds(3000);
    CMirelEngInterface::SetStoreRequestBound(bound.count());
    for (const Case& c : cases) {
        const std::string function = CMirelXmlAttrPicker::GetXmlFunctionName(c.function);
        StoreServer peer;
        peer.SetReplyFile(function, kReplies + "/product-detail/product_detail.xml");
        peer.SetMode(function, c.first, 1);
        peer.Start();
        completions.clear();
        bool pastTheBound = false;
        WithEngine([&](CMirelEngInterface& engine) {
            qeltest::TimerMark mark{bound};
            CMirelReqXmlProductDetails request;
            request.SetFunctionId(c.function);
            request.SetTransactionId(CMirelUtil::GetInstance()->GenerateUniqueTransactionId());
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &request), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !peer.Documents().empty(); }));
            peer.SetMode(function, c.then);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return completions.size() >= 2; }, std::chrono::seconds(30)));
            pastTheBound = mark.Passed();   // as the completion came: the wait ran no turn since
        }, peer.Url("/store"));
        ASSERT_EQ(completions.size(), 2u) << c.name;
        EXPECT_EQ(completions[0].errorCode, c.code) << c.name;
        EXPECT_EQ(peer.Documents().size(), c.posts) << c.name;
        if (c.waitsTheBound) EXPECT_TRUE(pastTheBound) << c.name << ": ended before the bound";
        peer.Stop();
    }
    CMirelEngInterface::SetStoreRequestBound(0);
}

// A request that waited for a place (five others held by the store) still
// has its whole bound once it goes out, and is answered.
TEST_F(EngineNetTest, ARequestThatWaitedForAPlaceHasItsWholeBoundOnTheWire) {
    const auto bound = std::chrono::milliseconds(3000);
    CMirelEngInterface::SetStoreRequestBound(bound.count());
    server.SetMode("productDetail", StoreServer::Mode::Hold, 5);
    WithEngine([&](CMirelEngInterface& engine) {
        // Which one waits is the dispatcher's to choose: the oldest when the
        // six are queued together (the newest go first), the last when the
        // first was taken before the others came.
        for (int i = 0; i < 6; ++i) SendDetail(engine);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return completions.size() >= 12; }, std::chrono::seconds(30)));
    });
    CMirelEngInterface::SetStoreRequestBound(0);
    ASSERT_EQ(completions.size(), 12u);
    EXPECT_EQ(server.Documents().size(), 6u);
    // The five held end at the bound; the one that waited goes out once a
    // place is free and is answered within a bound of its own.
    std::set<int> answered;
    int answers = 0;
    std::size_t firstAnswer = completions.size(), firstEnded = completions.size();
    for (std::size_t i = 0; i < completions.size(); ++i) {
        const MirelCompletion& c = completions[i];
        if (c.type == EMirelInterface_Xml) {
            answered.insert(c.transactionId);
            ++answers;
            firstAnswer = std::min(firstAnswer, i);
        } else {
            EXPECT_EQ(c.errorCode, 0xFF2Bu);
            firstEnded = std::min(firstEnded, i);
        }
    }
    EXPECT_EQ(answered.size(), 1u);
    EXPECT_EQ(answers, 2);   // one answer, to each of the two callbacks
    EXPECT_LT(firstEnded, firstAnswer) << "the answered one went out only once a held one had ended";
}

// An engine that lets a test act when the connection reports a transaction
// ended, before the engine itself handles it.
class WatchedEngine : public CMirelEngInterface {
public:
    std::function<void(EMirelHttpStatus)> onCompleted;
    void MirelTransactionCompleted(EMirelHttpStatus status, TransactionId tId) override {
        if (onCompleted) onCompleted(status);
        CMirelEngInterface::MirelTransactionCompleted(status, tId);
    }
};

// A request whose connection was refused never left: a write as well as a
// read is sent once more, and reaches the store exactly once; refused again,
// it ends in the network error (0xFF02) with nothing at the store.
TEST_F(EngineNetTest, ARequestWhoseConnectionWasRefusedIsSentOnceMore) {
    struct Case {
        const char* name;
        EMirelXmlFunctionId function;
        const char* reply;
        bool refusedAgain;
    } cases[] = {
        {"a write, then taken", EMirelXmlFunction_commentModify, "/account/comment_modify.xml", false},
        {"a read, then taken", EMirelXmlFunction_productDetail, "/product-detail/product_detail.xml", false},
        {"a write, refused again", EMirelXmlFunction_commentModify, "/account/comment_modify.xml", true},
        {"a read, refused again", EMirelXmlFunction_productDetail, "/product-detail/product_detail.xml", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string function = CMirelXmlAttrPicker::GetXmlFunctionName(c.function);
        StoreServer peer;
        peer.SetReplyFile(function, kReplies + c.reply);
        peer.Start();
        QelPeer::RefusingPort port;
        ASSERT_GT(port.Port(), 0);
        completions.clear();
        std::vector<EMirelHttpStatus> ended;
        ASSERT_EQ(qeltest::RunOnMainLoop(&MirelNetTestApp::CreateInstance, [&] {
            Config().SetHostAddr(String::FromUtf8("http://127.0.0.1:" + std::to_string(port.Port()) + "/store"));
            WatchedEngine engine;
            ASSERT_EQ(engine.Construct(), E_SUCCESS);
            ASSERT_EQ(engine.AppendInterfaceCb(&first), E_SUCCESS);
            // The first refusal opens the port, unless it is to refuse again.
            engine.onCompleted = [&](EMirelHttpStatus status) {
                ended.push_back(status);
                if (ended.size() == 1 && !c.refusedAgain) EXPECT_TRUE(port.Open(peer.Port()));
            };
            CMirelReqXmlProductDetails request;
            request.SetFunctionId(c.function);
            request.SetTransactionId(CMirelUtil::GetInstance()->GenerateUniqueTransactionId());
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &request), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !completions.empty(); }, std::chrono::seconds(30)));
            qeltest::RunLoopUntil([&] { return engine.GetPendingCount() == 0; });
        }), E_SUCCESS);
        ASSERT_EQ(completions.size(), 1u);
        ASSERT_EQ(ended.size(), 2u);
        EXPECT_EQ(ended[0], EMirelHttpStatus_NotConnected);
        if (c.refusedAgain) {
            EXPECT_EQ(ended[1], EMirelHttpStatus_NotConnected);
            EXPECT_EQ(completions[0].type, EMirelInterface_Error);
            EXPECT_EQ(completions[0].errorCode, 0xFF02u);
            EXPECT_TRUE(peer.Documents().empty());
        } else {
            EXPECT_EQ(ended[1], EMirelHttpStatus_Success);
            EXPECT_EQ(completions[0].type, EMirelInterface_Xml);
            EXPECT_EQ(completions[0].functionId, static_cast<int>(c.function));
            ASSERT_EQ(peer.Documents().size(), 1u);
            EXPECT_EQ(peer.Documents()[0].function, function);
        }
        peer.Stop();
    }
}

TEST_F(EngineNetTest, FailedTransactionsCompleteWithTheirErrorCodes) {
    struct Case {
        const char* name;
        StoreServer::Mode mode;
        std::string reply;
        unsigned code;
        std::string content;
    } cases[] = {
        // The redirect's Location reaches the completion for the browser.
        {"redirect with Location", StoreServer::Mode::RedirectWithLocation, "", 0xFF16, "https://pay.example/go?o=1"},
        {"redirect without Location", StoreServer::Mode::RedirectWithoutLocation, "", 0xFF00, ""},
        {"404", StoreServer::Mode::NotFound, "", 0xFF00, ""},
        {"500", StoreServer::Mode::ServerError, "", 0xFF00, ""},
        {"undecodable reply", StoreServer::Mode::Reply, StoreServer::ReadFile(kReplies + "/errors/not_xml.xml"), 0xFF03,
         ""},
    };
    server.SetRedirectTarget("https://pay.example/go?o=1");
    for (const Case& c : cases) {
        server.SetMode("productDetail", c.mode);
        if (!c.reply.empty()) server.SetReply("productDetail", c.reply);
        completions.clear();
        int tId = 0;
        WithEngine([&](CMirelEngInterface& engine) {
            tId = SendDetail(engine);
            ASSERT_TRUE(WaitForCompletions(1)) << c.name;
        });
        ASSERT_EQ(completions.size(), 2u) << c.name;
        EXPECT_EQ(completions[0].type, EMirelInterface_Error) << c.name;
        EXPECT_EQ(completions[0].errorCode, c.code) << c.name;
        EXPECT_EQ(completions[0].transactionId, tId) << c.name;
        EXPECT_EQ(completions[0].errorContent, c.content) << c.name;
        EXPECT_FALSE(RequestFileExists(tId)) << c.name;
        // No failed answer is left as a response or in the temporary folder.
        EXPECT_FALSE(DocFileExists("response_" + std::to_string(tId) + ".xml")) << c.name;
    }
}

TEST_F(EngineNetTest, SendFailureCompletesWithFF01) {
    WithEngine([&](CMirelEngInterface& engine) {
        SendDetail(engine);
        ASSERT_TRUE(WaitForCompletions(1));
    }, "not a url");
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].type, EMirelInterface_Error);
    EXPECT_TRUE(completions[0].errorCode == 0xFF01u || completions[0].errorCode == 0xFF02u);
}

TEST_F(EngineNetTest, ImageIsFetchedOnceAndThenServedFromTheImageFolder) {
    WithEngine([&](CMirelEngInterface& engine) {
        for (int round = 0; round < 2; ++round) {
            CMirelReqImgBase image;
            String url = String::FromUtf8(server.Url("/img/icon.png"));
            image.SetImgUrl(url);
            image.SetTransactionId(100 + round);
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_SUCCESS);
            ASSERT_TRUE(WaitForCompletions(round + 1));
        }
    });
    ASSERT_EQ(completions.size(), 4u);
    EXPECT_EQ(completions[0].type, EMirelInterface_Img);
    EXPECT_EQ(completions[0].imagePath, "/Home/Img/icon.png");
    EXPECT_EQ(completions[2].transactionId, 101);
    EXPECT_EQ(ReadFile("Home/Img/icon.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(EngineNetTest, APictureAskedTwiceAtOnceIsFetchedOnce) {
    server.SetImageDelay(std::chrono::milliseconds(300));
    auto ask = [&](CMirelEngInterface& engine, int tId) {
        CMirelReqImgBase image;
        String url = String::FromUtf8(server.Url("/img/icon.png"));
        image.SetImgUrl(url);
        image.SetTransactionId(tId);
        ASSERT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_SUCCESS);
    };
    WithEngine([&](CMirelEngInterface& engine) {
        ask(engine, 300);
        ask(engine, 301);
        ASSERT_TRUE(WaitForCompletions(2));
        // The asker whose fetch runs leaves: the other one still gets it.
        std::filesystem::remove(HostPath("Home/Img/icon.png"));
        ask(engine, 302);
        ask(engine, 303);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return server.Requests().size() == 2; }));
        EXPECT_EQ(engine.CancelRequest(302), E_SUCCESS);
        ASSERT_TRUE(WaitForCompletions(3));
        qeltest::RunLoopFor(std::chrono::milliseconds(400));
    });
    ASSERT_EQ(completions.size(), 6u);
    std::vector<int> answered;
    for (const MirelCompletion& c : completions) {
        EXPECT_EQ(c.type, EMirelInterface_Img);
        EXPECT_EQ(c.imagePath, "/Home/Img/icon.png");
        if (c.callback == 1) answered.push_back(c.transactionId);
    }
    EXPECT_EQ(answered, (std::vector<int>{300, 301, 303}));
    // Once for the two askers, and again for the one left after the cancel.
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(ReadFile("Home/Img/icon.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
}

// Pictures that are held open or trickle in a byte at a time take no place
// from a store request, and each ends within its own short bound: the first
// after a timer mark of the bound, the last (the sixth waited for a place)
// after a mark of two bounds, each within a 40-s wait, which lies between
// two bounds and some and the minute a held link is otherwise given.
TEST_F(EngineNetTest, PicturesThatDoNotComeHoldNoStoreRequestAndEndWithinTheirBound) {
    QelPeer::HttpServer pictures;
    pictures.SetFallback([](QelPeer::Exchange& exchange) {
        exchange.SendHead(200, {{"Content-Type", "image/png"}, {"Content-Length", "1000"}});
        const bool trickled = exchange.request.path.find("trickled") != std::string::npos;
        for (int i = 0; i < 1000; ++i) {
            if (trickled) exchange.WriteRaw("x");
            if (!exchange.Pause(std::chrono::milliseconds(trickled ? 1000 : 60000))) return;
        }
    });
    pictures.Start();
    const auto bound = std::chrono::milliseconds(3000);
    CMirelEngInterface::SetImageRequestBound(bound.count());
    bool firstPastTheBound = false, lastPastTwoBounds = false;
    WithEngine([&](CMirelEngInterface& engine) {
        qeltest::TimerMark oneBound{bound}, twoBounds{bound * 2};
        for (int i = 0; i < 6; ++i) {
            CMirelReqImgBase image;
            String url = String::FromUtf8(pictures.Url((i % 2 ? "/held" : "/trickled") + std::to_string(i) + ".png"));
            image.SetImgUrl(url);
            image.SetTransactionId(400 + i);
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_SUCCESS);
        }
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return pictures.Requests().size() >= 5; }));
        SendDetail(engine);
        ASSERT_TRUE(WaitForCompletions(1));
        EXPECT_EQ(completions[0].type, EMirelInterface_Xml);
        // Each read as its completion came: the waits run no turn after it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return completions.size() >= 4; }, std::chrono::seconds(40)));
        firstPastTheBound = oneBound.Passed();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return completions.size() == 14; }, std::chrono::seconds(40)));
        lastPastTwoBounds = twoBounds.Passed();
    });
    CMirelEngInterface::SetImageRequestBound(0);
    pictures.Stop();
    for (std::size_t i = 2; i < completions.size(); ++i) {
        EXPECT_EQ(completions[i].type, EMirelInterface_Error);
        EXPECT_EQ(completions[i].errorCode, 0xFF2Bu);
    }
    EXPECT_TRUE(firstPastTheBound) << "a picture ended before its bound";
    EXPECT_TRUE(lastPastTwoBounds) << "the sixth had no bound of its own once it had a place";
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(std::ifstream(HostPath("Home/Img/" + std::string(i % 2 ? "held" : "trickled") + std::to_string(i) + ".png")).good());
}

TEST_F(EngineNetTest, MissingImageLeavesNoCacheEntry) {
    WithEngine([&](CMirelEngInterface& engine) {
        CMirelReqImgBase image;
        String url = String::FromUtf8(server.Url("/img/absent.png"));
        image.SetImgUrl(url);
        image.SetTransactionId(7);
        ASSERT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_SUCCESS);
        ASSERT_TRUE(WaitForCompletions(1));
        String unsafe = String::FromUtf8(server.Url("/img/.."));
        image.SetImgUrl(unsafe);
        EXPECT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_INVALID_ARG);
    });
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].type, EMirelInterface_Error);
    EXPECT_EQ(completions[0].errorCode, 0xFF00u);
    EXPECT_FALSE(std::ifstream(HostPath("Home/Img/absent.png")).good());
}

TEST_F(EngineNetTest, CancelledRequestGetsNoCompletion) {
    server.SetMode("productDetail", StoreServer::Mode::Slow);
    WithEngine([&](CMirelEngInterface& engine) {
        int queued = SendDetail(engine);
        EXPECT_EQ(engine.CancelRequest(queued), E_SUCCESS);
        EXPECT_FALSE(RequestFileExists(queued));
        int running = SendDetail(engine);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return server.Requests().size() == 1; }));
        EXPECT_EQ(engine.CancelRequest(running), E_SUCCESS);
        EXPECT_EQ(engine.CancelRequest(running), E_FAILURE);
        EXPECT_EQ(engine.GetHttpConnection()->GetRunningCount(), 0);
        qeltest::RunLoopFor(std::chrono::milliseconds(400));
    });
    EXPECT_TRUE(completions.empty());
}

// The thread has handed the request to the main loop, which has not yet
// started it: cancelling there succeeds and nothing is ever sent.
TEST_F(EngineNetTest, RequestCancelledOnItsWayToTheMainLoopIsNeverSent) {
    WithEngine([&](CMirelEngInterface& engine) {
        CMirelNetThread* thread = engine.GetHttpConnection()->GetThread();
        int posted = SendDetail(engine);
        // The main loop does not run while this waits, so the start event stays queued.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (thread->GetQueuedCount() != 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(thread->GetQueuedCount(), 0);
        EXPECT_EQ(engine.CancelRequest(posted), E_SUCCESS);
        qeltest::RunLoopFor(std::chrono::milliseconds(400));
        EXPECT_EQ(engine.GetHttpConnection()->GetRunningCount(), 0);
        EXPECT_EQ(thread->GetTransactionCount(), 0);
    });
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(completions.empty());
}

}  // namespace

namespace {

class RequestFileModeTest : public MirelRequestFixture {};

TEST_F(RequestFileModeTest, RequestFileIsReadableByTheOwnerOnly) {
    ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
    ASSERT_EQ(Qel::Io::Directory::Create(String("/Home/Doc"), true), E_SUCCESS);
    CMirelEngInterface engine;
    CMirelReqXmlLogin login;
    login.SetFunctionId(EMirelXmlFunction_login);
    login.SetTransactionId(12);
    ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &login), E_SUCCESS);
    std::filesystem::perms perms = std::filesystem::status(HostPath("Home/Doc/request_12.xml")).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace

namespace {

TEST_F(EngineNetTest, DebugLevelDecidesWhetherTheResponseFileStays) {
    struct Case {
        int level;
        bool kept;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        completions.clear();
        int tId = 0;
        WithEngine([&](CMirelEngInterface& engine) {
            ASSERT_TRUE(Config().SetMirelDebugMode(c.level, false));
            tId = SendDetail(engine);
            ASSERT_TRUE(WaitForCompletions(1));
            EXPECT_EQ(DocFileExists("response_" + std::to_string(tId) + ".xml"), c.kept) << c.level;
            EXPECT_FALSE(RequestFileExists(tId)) << c.level;
        });
        ASSERT_TRUE(Config().SetMirelDebugMode(0, false));
    }
}

TEST_F(EngineNetTest, CompletionsForUnknownTransactions) {
    WithEngine([&](CMirelEngInterface& engine) {
        int tId = SendDetail(engine);
        engine.MirelTransactionCompleted(EMirelHttpStatus_Success, tId + 1000);   // nothing delivered
        engine.MirelBdTransactionCompleted(EMirelHttpStatus_Success, tId + 1001);
        ASSERT_TRUE(WaitForCompletions(2));
    });
    ASSERT_EQ(completions.size(), 4u);
    // The agent's completion of an unknown id is an error completion.
    EXPECT_EQ(completions[0].type, EMirelInterface_Error);
    EXPECT_EQ(completions[0].errorCode, 0xFFFFFFFFu);
    EXPECT_EQ(completions[2].type, EMirelInterface_Xml);
}

}  // namespace

namespace {

TEST_F(EngineNetTest, SingleModeTakesRunningImagesBackAndLetsTheStoreRequestFinish) {
    server.SetImage("a.png", "A");
    server.SetImage("b.png", "B");
    server.SetImageDelay(std::chrono::milliseconds(400));
    server.SetMode("productDetail", StoreServer::Mode::Slow);
    server.SetSlowDelay(std::chrono::milliseconds(400));
    WithEngine([&](CMirelEngInterface& engine) {
        int tId = 200;
        for (const char* name : {"a.png", "b.png"}) {
            CMirelReqImgBase image;
            String url = String::FromUtf8(server.Url(std::string("/img/") + name));
            image.SetImgUrl(url);
            image.SetTransactionId(tId++);
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_SUCCESS);
        }
        SendDetail(engine);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return engine.GetHttpConnection()->GetRunningCount() == 3; }));
        engine.EnableSingleTransactionMode(true);
        // The images went back to the queue; the store request runs on.
        EXPECT_EQ(engine.GetHttpConnection()->GetRunningCount(), 1);
        EXPECT_EQ(engine.GetHttpConnection()->GetThread()->GetQueuedCount(), 2);
        ASSERT_TRUE(WaitForCompletions(3));
    });
    ASSERT_EQ(completions.size(), 6u);
    EXPECT_EQ(completions[0].type, EMirelInterface_Xml);
    EXPECT_EQ(completions[2].type, EMirelInterface_Img);
    EXPECT_EQ(completions[4].type, EMirelInterface_Img);
    EXPECT_EQ(ReadFile("Home/Img/a.png"), "A");
    EXPECT_EQ(ReadFile("Home/Img/b.png"), "B");
}

// In single-transaction mode (an operator payment) a store request does not
// wait behind a picture whose host holds it: the picture, running or posted
// to the main loop to start, goes back behind the store request, which
// completes first; the picture is asked again once that request has ended
// and comes whole.
TEST_F(EngineNetTest, InSingleModeAStoreRequestGoesBeforeAPictureThatIsHeld) {
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "on its way to the main loop");
        completions.clear();
        QelPeer::HttpServer pictures;
        // Held until the test ends when asked before the store request has its answer.
        std::atomic<bool> answered{false};
        pictures.SetFallback([&](QelPeer::Exchange& exchange) {
            if (!answered && !exchange.Pause(std::chrono::seconds(60))) return;
            exchange.Respond(200, "PIXELS", {{"Content-Type", "image/png"}});
        });
        pictures.Start();
        WithEngine([&](CMirelEngInterface& engine) {
            CMirelNetThread* thread = engine.GetHttpConnection()->GetThread();
            engine.EnableSingleTransactionMode(true);
            CMirelReqImgBase image;
            String url = String::FromUtf8(pictures.Url("/held.png"));
            image.SetImgUrl(url);
            image.SetTransactionId(300);
            ASSERT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_SUCCESS);
            if (running) {
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return pictures.Requests().size() == 1; }));
            } else {
                // The main loop does not run while this waits: the start event stays queued.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (thread->GetQueuedCount() != 0 && std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ASSERT_EQ(thread->GetQueuedCount(), 0);
            }
            SendDetail(engine);
            ASSERT_TRUE(WaitForCompletions(1));
            answered = true;
            EXPECT_EQ(completions[0].type, EMirelInterface_Xml);
            ASSERT_TRUE(WaitForCompletions(2));
            EXPECT_EQ(completions[2].type, EMirelInterface_Img);
            engine.EnableSingleTransactionMode(false);
        });
        pictures.Stop();
        EXPECT_EQ(pictures.Requests().size(), running ? 2u : 1u);
        EXPECT_EQ(ReadFile("Home/Img/held.png"), "PIXELS");
        std::filesystem::remove(HostPath("Home/Img/held.png"));
    }
}

}  // namespace
