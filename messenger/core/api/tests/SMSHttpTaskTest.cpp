/*
 * Sends real HTTP calls to the Python emulator and checks both what the server received and what
 * the requester was told. The fixture starts an emulator for each test and points the contact
 * addresses at it. OnMainLoop sets up the form manager and releases the queue, then runs the
 * test's body, which builds calls with Task, starts them with StartNet and turns the loop with
 * Until so that results can arrive. A call that fails without an HTTP reply reports its error code
 * in httpStatus, so the tests read both kinds of outcome from that field.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "ContentBeans.h"
#include "FormMgr.h"
#include "IHttpCallBack.h"
#include "MessengerApiEmulator.h"
#include "ParloTestApplication.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSConst.h"
#include "SMSHttpTask.h"
#include "SessionBeans.h"
#include "SingleTone.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {

// Collects the results it receives, in order; deletes their beans at the end.
class Requester : public IHttpCallBack {
public:
    // The beans are owned from OnReceiveNetN on, so tests may read them until the requester goes
    // out of scope, also after the main loop has ended.
    ~Requester() override {
        for (auto& r : results) delete r.second;
    }
    void OnReceiveNetN(long requestId, ResultBean* bean) override { results.emplace_back(requestId, bean); }
    std::vector<std::pair<long, ResultBean*>> results;
};

// A requester that owns itself until its answer, as a call nobody waits for.
class SelfOwned : public IHttpCallBack {
public:
    // Has to be created with new. Nothing may touch the object after its answer, because it is
    // gone by then.
    void OnReceiveNetN(long, ResultBean* bean) override {
        delete bean;
        delete this;
    }
};

// Runs the body on the main loop with the form manager in the frame and
// the emulator as every server.
class SMSHttpTaskTest : public qeltest::HostRootTest {
protected:
    // The order matters: the emulator's TLS directory lies under the test root, and the CA file
    // and the addresses are known only once the emulator has started.
    void SetUp() override {
        HostRootTest::SetUp();
        emulator_ = std::make_unique<parlotest::MessengerApiEmulator>(Root() + "/tls");
        ASSERT_TRUE(emulator_->Started());
        Qel::Net::NetConnectionHost::SetCaFile(emulator_->CaFile());
        SMSConst::CU_URL = String::FromUtf8(emulator_->HttpBase());
        SMSConst::CUS_URL = String::FromUtf8(emulator_->HttpsBase());
    }
    void TearDown() override {
        // The queue and its tasks go first, while the emulator they talk to is still running. The
        // addresses are then emptied, so that the next test does not start with ports that are
        // closed.
        SingleTone::DeleteSelf();
        SMSConst::CU_URL = SMSConst::CUS_URL = String();
        emulator_.reset();
        HostRootTest::TearDown();
    }
    // An ASSERT that fails inside the body only leaves the body, and the steps after it still run.
    void OnMainLoop(const std::function<void()>& body,
                    Qel::App::ApplicationInstanceFactory app = &qeltest::TestApplication::CreateInstance) {
        ASSERT_EQ(qeltest::RunOnMainLoop(app, [&] {
                      auto* manager = new FormMgr();
                      manager->Initialize();
                      Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->AddControl(*manager);
                      // Ordinary calls are held until the queue is released, so without this no
                      // task would start.
                      SingleTone::GetInstance()->StartQueue();
                      body();
                      // Deletes the tasks that are left while the application still exists, so
                      // none outlives the main loop it reports to.
                      SingleTone::DeleteSelf();
                  }),
                  E_SUCCESS);
    }
    // Builds a call without starting it. The address is put together here, so a later change of
    // CU_URL does not affect a task already built. The requester is passed by address and the bean
    // by pointer.
    SMSHttpTask* Task(const std::string& path, const String& method, IHttpCallBack& requester, ResultBean* bean,
                      long id, const char* kind = "") {
        auto* task = new SMSHttpTask(String(kind));
        task->SetUrl(SMSConst::CU_URL + String::FromUtf8(path));
        task->SetNType(method);
        task->SetType(bean);
        task->SetCallback(&requester);
        task->SetRequest(id);
        return task;
    }
    // Returns false if fewer than n results have come after 20 seconds, so a lost answer fails the
    // test and does not hang it.
    static bool Until(Requester& r, size_t n) {
        return qeltest::RunLoopUntil([&] { return r.results.size() >= n; }, std::chrono::seconds(20));
    }
    std::string Records() { return emulator_->Requests(); }
    std::unique_ptr<parlotest::MessengerApiEmulator> emulator_;
};

TEST_F(SMSHttpTaskTest, GetSendsEncodedArgumentsAndParsesTheXmlReply) {
    // The emulator is told beforehand what to answer for a path. Tests that call a path without
    // this step expect a plain 200.
    emulator_->Behave(R"({"path": "/reg", "body": "<r><uid>u-7</uid></r>"})");
    Requester requester;
    OnMainLoop([&] {
        SMSHttpTask* task = Task("/reg", SMSConst::NT_GET, requester, new RegistrationBean(), 41);
        task->AddArg(new String("r"), new String("12"));
        // Contains characters that have a meaning in a query: an & sent as it is would end the
        // value after "A".
        task->AddArg(new String("name"), new String("A&B c=d/\xc3\xa9"));
        ASSERT_EQ(task->StartNet(), E_SUCCESS);
        ASSERT_TRUE(Until(requester, 1));
    });
    ASSERT_EQ(requester.results.size(), 1u);
    EXPECT_EQ(requester.results[0].first, 41);
    auto* bean = dynamic_cast<RegistrationBean*>(requester.results[0].second);
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->httpStatus, 200);
    EXPECT_EQ(bean->uid.ToUtf8(), "u-7");
    std::string records = Records();
    EXPECT_NE(records.find("\"name\": [\"A&B c=d/\\u00e9\"]"), std::string::npos) << records;
    EXPECT_NE(records.find("\"method\": \"GET\""), std::string::npos);
}

TEST_F(SMSHttpTaskTest, PostBodiesAboveTheLimitGoDeflatedToTheContactServer) {
    Requester requester;
    // The wrapping tags and the line break take 31 bytes, which leaves 993 for the value. The body
    // is then exactly 1024 bytes with extra = 0 and 1025 with extra = 1, one on each side of the
    // limit.
    std::string small(1024 - std::string("<param><value></value></param>\n").size(), 'a');
    OnMainLoop([&] {
        for (int extra : {0, 1}) {
            // The list carries the name of the request first and the map of its parameters second.
            auto* list = new ArrayList();
            list->Add(new String("SetUserPrivacy"));
            auto* map = new HashMap();
            map->Add(new String("value"), new String(String::FromUtf8(small + std::string(extra, 'b'))));
            list->Add(map);
            SMSHttpTask* task = Task("/privacy", SMSConst::NT_POST, requester, new HttpCodeBean(), 1 + extra);
            task->SetXML(list);
            task->StartNet();
        }
        ASSERT_TRUE(Until(requester, 2));
    });
    std::string records = Records();
    // The search starts one character after the first match and so finds the second request. The
    // text before it belongs to the small body and the text from it on to the large one.
    size_t second = records.find("\"path\": \"/privacy\"", records.find("\"path\": \"/privacy\"") + 1);
    ASSERT_NE(second, std::string::npos) << records;
    EXPECT_NE(records.substr(0, second).find("\"deflated\": false"), std::string::npos) << records;
    EXPECT_NE(records.substr(second).find("\"deflated\": true"), std::string::npos) << records;
    // The value is found in plain form, so the record holds the body as inflated by the server.
    // The final b shows that nothing was cut off.
    EXPECT_NE(records.substr(second).find(std::string(small.size(), 'a') + "b"), std::string::npos);
    for (auto& r : requester.results) EXPECT_EQ(r.second->httpStatus, 200);
}

// A POST the server answers 307 or 308 (a peer that moved the call): the
// task follows it, the new place gets the whole body once, deflated as it
// went, and the requester is told it went through.
TEST_F(SMSHttpTaskTest, APostAnsweredWithARedirectGoesWholeToTheNewPlaceOnce) {
    // Well above the 1024 bytes from which the test before this one expects a deflated body.
    const std::string value(3000, 'v');
    for (int status : {307, 308}) {
        SCOPED_TRACE(status);
        emulator_->Behave("{\"path\": \"/privacy\", \"status\": " + std::to_string(status) +
                          ", \"location\": \"/moved/privacy\", \"body\": \"\"}");
        Requester requester;
        OnMainLoop([&] {
            auto* list = new ArrayList();
            list->Add(new String("SetUserPrivacy"));
            auto* map = new HashMap();
            map->Add(new String("value"), new String(String::FromUtf8(value)));
            list->Add(map);
            SMSHttpTask* task = Task("/privacy", SMSConst::NT_POST, requester, new HttpCodeBean(), 5);
            task->SetXML(list);
            ASSERT_EQ(task->StartNet(), E_SUCCESS);
            ASSERT_TRUE(Until(requester, 1));
        });
        ASSERT_EQ(requester.results.size(), 1u);
        EXPECT_EQ(requester.results[0].second->httpStatus, 200);
        const std::string file = Root() + "/records.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the shell command opens it.
        std::ofstream(file) << Records();
        // Prints one line for each recorded request. Comparing the whole output also proves the
        // number of requests: a second delivery to the new place would add a third line.
        EXPECT_EQ(qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                    "for r in json.load(open(sys.argv[1])):\n"
                                    "  print(r[\"method\"], r[\"path\"], r[\"deflated\"], sys.argv[2] in r[\"body\"])' " +
                                    file + " " + value),
                  "POST /privacy True True\nPOST /moved/privacy True True");
    }
}

TEST_F(SMSHttpTaskTest, FailedRepliesCarryStatusAndFaultCodeOnly) {
    // The error body has a uid as well, to show that a failed reply gives the bean its fault code
    // but none of its ordinary fields.
    emulator_->Behave(R"({"path": "/buddy", "status": 404, "body": "<error><code>KCV-25005</code><uid>x</uid></error>"})");
    emulator_->Behave(R"({"path": "/empty", "status": 204})");
    Requester requester;
    OnMainLoop([&] {
        Task("/buddy", SMSConst::NT_GET, requester, new RegistrationBean(), 1)->StartNet();
        Task("/empty", SMSConst::NT_GET, requester, new RegistrationBean(), 2)->StartNet();
        ASSERT_TRUE(Until(requester, 2));
    });
    // The queue runs one call at a time, so results come in the order of the StartNet calls and
    // can be read by index.
    auto* failed = dynamic_cast<RegistrationBean*>(requester.results[0].second);
    EXPECT_EQ(failed->httpStatus, 404);
    EXPECT_EQ(failed->faultCode.ToUtf8(), "KCV-25005");
    EXPECT_EQ(failed->uid.GetLength(), 0);
    EXPECT_EQ(requester.results[1].second->httpStatus, 204);
}

TEST_F(SMSHttpTaskTest, DeflatedRepliesInPartsAreInflatedWholeAndOversizedOnesFail) {
    // Deflated replies may arrive in several pieces, here five, and must be parsed only when
    // whole. The download address of 3000 characters would show a lost or repeated piece by its
    // length.
    const std::string key = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    std::string xml = "<r><key>" + key + "</key><downloadurl>" + std::string(3000, 'f') +
                      "</downloadurl><newversion>9</newversion></r>";
    // The raw string ends at the )" after the opening quote of the body value, so the XML is added
    // inside that quote and "\"}" closes the JSON.
    emulator_->Behave(R"({"path": "/version", "deflate": true, "parts": 5, "body": ")" + xml + "\"}");
    emulator_->Behave(R"({"path": "/big", "oversize": 1100000})");
    Requester requester;
    OnMainLoop([&] {
        Task("/version", SMSConst::NT_GET, requester, new GetVersionBean(), 1)->StartNet();
        Task("/big", SMSConst::NT_GET, requester, new GetVersionBean(), 2)->StartNet();
        ASSERT_TRUE(Until(requester, 2));
    });
    auto* version = dynamic_cast<GetVersionBean*>(requester.results[0].second);
    EXPECT_EQ(version->httpStatus, 200);
    EXPECT_EQ(version->key.ToUtf8(), key);
    EXPECT_EQ(version->downloadurl.GetLength(), 3000);
    EXPECT_EQ(version->newversion.ToUtf8(), "9");
    // The reply of 1100000 bytes is refused, and the error code takes the place of the HTTP
    // status.
    EXPECT_EQ(requester.results[1].second->httpStatus, static_cast<int>(E_OUT_OF_RANGE));
}

// A read whose whole answer trickles in, a byte every 0.3 s, longer than
// the reply time: it ends there as unanswered, nothing of it taken, and
// the next call is answered.
TEST_F(SMSHttpTaskTest, AnAnswerThatTricklesInEndsAtTheCallsBoundAndTheNextIsAnswered) {
    // The body alone has 21 bytes, which at 300 ms each take about 6.3 seconds.
    emulator_->Behave(R"({"path": "/buddies", "trickle": 300, "body": "<r><uid>u-7</uid></r>"})");
    Requester requester;
    OnMainLoop([&] {
        Task("/buddies", SMSConst::NT_GET, requester, new RegistrationBean(), 1)->StartNet();
        Task("/reg", SMSConst::NT_GET, requester, new HttpCodeBean(), 2)->StartNet();
        // Waits up to 60 seconds in place of Until's 20, since the second call starts only after
        // the first has run into its bound.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return requester.results.size() >= 2; }, std::chrono::seconds(60)));
    });
    ASSERT_EQ(requester.results.size(), 2u);
    EXPECT_EQ(requester.results[0].second->httpStatus, static_cast<int>(E_SYSTEM));
    EXPECT_EQ(dynamic_cast<RegistrationBean*>(requester.results[0].second)->uid.GetLength(), 0);
    EXPECT_EQ(requester.results[1].second->httpStatus, 200);
}

TEST_F(SMSHttpTaskTest, AConnectFailureSwitchesTheContactAddressAndAQueueAdvances) {
    // Nothing listens on the primary address: the call fails without an
    // HTTP status and the queue goes on with the next call.
    SMSConst::CU_URL = "http://127.0.0.1:1";
    Requester requester;
    OnMainLoop([&] {
        Task("/reg", SMSConst::NT_GET, requester, new HttpCodeBean(), 1)->StartNet();
        // The first task already has the dead address in its own URL, so this changes the target
        // of the second task only.
        SMSConst::CU_URL = String::FromUtf8(emulator_->HttpBase());
        Task("/reg", SMSConst::NT_GET, requester, new HttpCodeBean(), 2)->StartNet();
        ASSERT_TRUE(Until(requester, 2));
    });
    EXPECT_EQ(requester.results[0].second->httpStatus, static_cast<int>(E_CONNECTION_FAILED));
    EXPECT_EQ(requester.results[1].second->httpStatus, 200);
    // Exchanges the contact address for the other one: CU_URL goes from the HTTP to the HTTPS
    // base, and the second call below brings the HTTP base back.
    SMSHttpTask::SwitchAddress(SMSConst::UN_CONTACT);
    EXPECT_EQ(SMSConst::CU_URL.ToUtf8(), emulator_->HttpsBase());
    SMSHttpTask::SwitchAddress(String("contact"));
    EXPECT_EQ(SMSConst::CU_URL.ToUtf8(), emulator_->HttpBase());
}

TEST_F(SMSHttpTaskTest, HttpsWithTheTestCaAndAGoneRequesterIsNotCalled) {
    Requester kept;
    // On the heap, so that it can be deleted while its call is still pending.
    auto* gone = new Requester();
    OnMainLoop([&] {
        SMSHttpTask* secure = Task("/reg", SMSConst::NT_GET, kept, new HttpCodeBean(), 1);
        secure->SetUrl(SMSConst::CUS_URL + String("/reg"));
        secure->StartNet();
        Task("/reg", SMSConst::NT_GET, *gone, new HttpCodeBean(), 2)->StartNet();
        // The body has not turned the loop since the call was started, so no result can have been
        // delivered yet. When one comes, the requester no longer exists and must not be called.
        delete gone;
        Task("/reg", SMSConst::NT_GET, kept, new HttpCodeBean(), 3)->StartNet();
        // Results come in call order, so once the third call has answered, the second is over too
        // and a wrong delivery would have happened.
        ASSERT_TRUE(Until(kept, 2));
    });
    ASSERT_EQ(kept.results.size(), 2u);
    EXPECT_EQ(kept.results[0].second->httpStatus, 200);
    // The second result kept is that of call 3, so call 2 was not handed to another requester.
    EXPECT_EQ(kept.results[1].first, 3);
    EXPECT_NE(Records().find("\"tls\": true"), std::string::npos);
}

TEST_F(SMSHttpTaskTest, AResultStillQueuedWhenTheApplicationEndsGoesWithItsEvent) {
    // A requester of the test's own, and one that only the application's
    // end deletes, as the messenger's application does (it deletes every
    // requester left, so none of the test's own may be alive then).
    const struct {
        bool selfOwned;
        Qel::App::ApplicationInstanceFactory app;
    } cases[] = {{false, &qeltest::TestApplication::CreateInstance},
                 {true, &parlotest::ParloTestApplication::CreateInstance}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selfOwned ? "self-owned requester" : "requester of the test");
        // Both counts are taken before anything is created. Comparing with them afterwards finds a
        // bean or requester left behind, whatever else is alive in the process.
        const int beans = QMRSystemUtil::GetBeanCount();
        const int requesters = QMRSystemUtil::GetHttpCallbackCount();
        std::optional<Requester> kept;
        // The optional gives the requester the life of one round, so the self-owned case starts
        // with none of the test's own alive.
        if (!c.selfOwned) kept.emplace();
        OnMainLoop(
            [&] {
                IHttpCallBack& requester = kept ? static_cast<IHttpCallBack&>(*kept) : *new SelfOwned();
                SMSHttpTask* task = Task("/reg", SMSConst::NT_GET, requester, new HttpCodeBean(), 1);
                task->StartNet();
                // The main loop is held while the answer comes and the task
                // ends: its result event is still queued when the body returns.
                ASSERT_EQ(task->Join(), E_SUCCESS);
            },
            c.app);
        // The loop did not run again after the result was queued, so the requester must have heard
        // nothing.
        if (kept) EXPECT_TRUE(kept->results.empty());
        EXPECT_EQ(QMRSystemUtil::GetBeanCount(), beans);
        // The test's own requester is still alive here and accounts for the one extra. The
        // self-owned one must be gone although its answer never came.
        EXPECT_EQ(QMRSystemUtil::GetHttpCallbackCount(), requesters + (kept ? 1 : 0));
    }
}

}  // namespace
