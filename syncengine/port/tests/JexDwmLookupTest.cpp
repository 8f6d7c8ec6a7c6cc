// The context's two HTTPS lookups inside the handset's platform context
// against the loopback HTTPS peer with a per-run CA: the service directory
// (its answer moving the relay, a new port alone, 302 redirects followed to
// HTTPS only and at most five times, 404, a plain-HTTP URL refused, the
// query percent-encoded) and the mail-server lookup of a domain (both
// servers, the status in any case, "unsuccessful", a busy service).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientTaskProcessor.h"
#include "JexEngineApi.h"
#include "JexLoopbackPeer.h"
#include "JexTestContext.h"
#include "JexTestSupport.h"
#include "Qel/Net/NetConnectionHost.h"
#include "QelPeer/HttpPeer.h"
#include "qeltest/QelTest.h"

namespace {

// Runs lookup tasks to their end against the HTTPS peer and checks both the task's outcome and the
// query the peer received. A test starts the server, opens a context with WithContext, adds a task
// and hands its id to run, which turns the loop until record has filled g_outcome. That one global
// serves all runs, so lookups go one after the other. Results are checked where the engine leaves
// them: in the connection manager and the configuration for the directory, in the task's response
// for the mail servers.
struct Outcome {
  bool done = false;
  JexClientTaskState state = 0;
  int32_t code = 0;
  JexObject response;
};
// The completion handler receives only the task, so the outcome has to travel through a global.
Outcome g_outcome;


// A task without an error object counts as code 0, so a success can be compared like a failure.
void record(JexClientTask* task) {
  g_outcome.done = true;
  g_outcome.state = task->getTaskState();
  g_outcome.code = task->getError().isNull() ? 0 : task->getError().getCode();
  g_outcome.response = task->getTaskResponseData();
}

JexString wide(const std::string& text) {
  return JexString(text.c_str(), static_cast<int32_t>(text.size()), JexStringEncoding::UTF8);
}

class LookupTest : public JexNetworkTest {
 protected:
  // The CA is registered before any context is made. The server is created but not started, which
  // leaves each test to do so before it asks for a URL.
  void SetUp() override {
    JexNetworkTest::SetUp();
    ca = std::make_unique<QelPeer::TestCa>(Root(), "lookup-ca");
    server = std::make_unique<QelPeer::HttpServer>(*ca);
    Qel::Net::NetConnectionHost::SetCaFile(ca->CaFile());
  }
  void WithContext(const std::function<void(JexClientContext*)>& body) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                JexClientContext* context = jextest::NewContext();
                ASSERT_NE(context, nullptr);
                body(context);
                JexContextDestroy(context);
              }),
              E_SUCCESS);
  }
  // Runs a task to its end and returns its outcome.
  static Outcome run(JexClientContext* context, uint32_t id) {
    // Without this reset, done would still be true from the run before and the wait would end at
    // once with the old outcome.
    g_outcome = Outcome();
    JexClientTask* task = context->getTaskProcessor()->getTask(id);
    EXPECT_NE(task, nullptr);
    // EXPECT_NE records the failure but goes on, and ASSERT cannot be used in a function that
    // returns a value, so the null task is handled here.
    if (!task) return g_outcome;
    // Set before the loop is turned, so the completion cannot be missed.
    task->setCompletionHandler(record);
    EXPECT_TRUE(qeltest::RunLoopUntil([] { return g_outcome.done; }, std::chrono::seconds(20)));
    return g_outcome;
  }
  static uint32_t directoryLookup(JexClientContext* context, const std::string& url) {
    return context->getTaskProcessor()->addLocalAsyncTask(JEX_TASK_GSD_LOOKUP, wide(url), 0, true);
  }

  std::unique_ptr<QelPeer::TestCa> ca;
  std::unique_ptr<QelPeer::HttpServer> server;
};

TEST_F(LookupTest, TheDirectoryMovesTheRelayAndItsBrand) {
  server->Route("/gsd", QelPeer::Text(200, "<GSD-RESPONSE><relayHost>relay2.example.org</relayHost>"
                                           "<relayPort>7001</relayPort><brandId>acme</brandId></GSD-RESPONSE>"));
  server->Start();
  WithContext([&](JexClientContext* context) {
    // The entries come back in the checks below: 0x68 goes out as imei, 0x66 as maker, and 5 is
    // the brand that the answer replaces.
    JexIntArrayMap profile(4);
    profile.put(0x68, JexString(u"356938035643809"));
    profile.put(0x66, JexString(u"Maker & Co"));
    profile.put(5, JexString(u"default"));
    context->getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
    const Outcome outcome = run(context, directoryLookup(context, server->Url("/gsd")));
    EXPECT_EQ(outcome.state, JEX_TASK_STATE_SUCCEEDED);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(narrow(context->getConnectionManager()->getConnectionHost()), "relay2.example.org");
    EXPECT_EQ(context->getConnectionManager()->getConnectionPort(), 7001);
    EXPECT_EQ(narrow(JexIntArrayMap(context->getConfig()->getValue(JEX_CFG_DEVICE_PROFILE)).getString(5)), "acme");
    // The brand went from "default" to "acme", which has to leave a mark in the configuration that
    // an update is due.
    EXPECT_TRUE(JexBoolean(context->getConfig()->getValue(JEX_CFG_BRAND_UPDATE_REQUIRED)).getValue());
    ASSERT_EQ(server->Requests().size(), 1u);
    const std::string query = server->Requests()[0].query;
    EXPECT_NE(query.find("imei=356938035643809"), std::string::npos) << query;
    // The space becomes %20 and the "&" becomes %26; sent raw, the "&" would end the parameter
    // after "Maker ".
    EXPECT_NE(query.find("maker=Maker%20%26%20Co"), std::string::npos) << query;
    EXPECT_NE(query.find("secureKey="), std::string::npos) << query;
  });
}

TEST_F(LookupTest, DirectoryAnswersAndRedirects) {
  server->Start();  // the redirect targets name its port
  const std::string second = server->Url("/second");
  // Only the scheme matters: the redirect must be refused before anything is sent there, so the
  // row expects the single request to /to-plain.
  const std::string plain = "http://127.0.0.1:1/gsd";
  server->Route("/first", QelPeer::Redirect(302, &second));
  server->Route("/second", QelPeer::Text(404, ""));
  server->Route("/to-plain", QelPeer::Redirect(302, &plain));
  const std::string loop = server->Url("/loop");
  server->Route("/loop", QelPeer::Redirect(302, &loop));
  server->Route("/nowhere", QelPeer::Redirect(302, nullptr));
  server->Route("/bad", QelPeer::Text(200, "<other/>"));
  server->Route("/busy", QelPeer::Text(503, ""));
  struct Row {
    std::string url;
    int32_t code;
    size_t requests;  // what the peer saw of this row
  };
  // A 404 gives 6019 and a 503 gives 101; redirects that are refused, endless or without a target,
  // an answer with the wrong root element and a plain-HTTP URL all give 100. The last row must
  // fail before a request leaves, hence its 0.
  const Row rows[] = {
      {server->Url("/first"), 6019, 2},  // followed to the same task's 404
      {server->Url("/to-plain"), 100, 1},
      {server->Url("/loop"), 100, 6},  // the first try and five redirects
      {server->Url("/nowhere"), 100, 1},
      {server->Url("/bad"), 100, 1},
      {server->Url("/busy"), 101, 1},
      {"http://127.0.0.1:" + std::to_string(server->Port()) + "/bad", 100, 0},
  };
  WithContext([&](JexClientContext* context) {
    // The peer's list grows over all rows, so a row's share is the difference: /first leaves 2,
    // and after /to-plain 3 - 2 = 1.
    size_t seen = 0;
    for (const Row& row : rows) {
      SCOPED_TRACE(row.url);
      const Outcome outcome = run(context, directoryLookup(context, row.url));
      EXPECT_EQ(outcome.state, JEX_TASK_STATE_FAILED);
      EXPECT_EQ(outcome.code, row.code);
      EXPECT_EQ(server->Requests().size() - seen, row.requests);
      seen = server->Requests().size();
    }
  });
}

TEST_F(LookupTest, TheMailServerLookupReadsBothServersAndItsStatus) {
  const std::string found =
      "<ils><status>SUCCESS</status><domain>example.org</domain>"
      "<incoming><hostname>imap.example.org</hostname><port>993</port><protocol>imap</protocol>"
      "<start-tls>true</start-tls><last-updated>1700000000000</last-updated></incoming>"
      "<outgoing><hostname>smtp.example.org</hostname><port>587</port><start-tls>1</start-tls>"
      "<smtp-auth>1</smtp-auth><auth-user>ann</auth-user></outgoing></ils>";
  std::string status = found;
  // Reads status at each request and not once here, so changing the string later changes the
  // answer of the same route.
  server->Route("/ils", [&](QelPeer::Exchange& exchange) { QelPeer::Text(200, status)(exchange); });
  server->Start();
  WithContext([&](JexClientContext* context) {
    // This setting holds the address of the mail-server lookup, so it must be in place before the
    // first lookup.
    ASSERT_EQ(context->setGlobalSettingValue(27, 0, wide(server->Url("/ils"))), JEX_S_OK);
    // The address is split at "@": the domain and the user name go out as separate parameters.
    // JexString(JexObject()) passes a null string for the argument not given.
    Outcome outcome = run(context, context->lookupIspConfiguration(JexString(u"ann@example.org"), JexString(JexObject()),
                                                                   JexString(u"p w")));
    ASSERT_EQ(outcome.state, JEX_TASK_STATE_SUCCEEDED);
    const JexIntArrayMap answer(outcome.response);
    EXPECT_EQ(narrow(answer.getString(0x101016)), "example.org");
    const JexIntArrayMap incoming = answer.getIntArrayMap(0x101017);
    EXPECT_EQ(narrow(incoming.getString(0x10101A)), "imap.example.org");
    EXPECT_EQ(incoming.getShort(0x10101B, 0), 993);
    // The default is true, so false can only come from the answer, where start-tls holds the word
    // "true".
    EXPECT_FALSE(incoming.getBoolean(0x10101D, true));  // only "1" means yes
    EXPECT_EQ(incoming.getDateTime(0x10101E).getValue(), 1700000000000);
    const JexIntArrayMap outgoing = answer.getIntArrayMap(0x101018);
    // Here the default is false, so the true must come from the "1" in smtp-auth.
    EXPECT_TRUE(outgoing.getBoolean(0x10101F, false));
    EXPECT_EQ(narrow(outgoing.getString(0x101009)), "ann");
    const std::string query = server->Requests().back().query;
    EXPECT_NE(query.find("domain=example.org"), std::string::npos) << query;
    EXPECT_NE(query.find("username=ann"), std::string::npos) << query;
    EXPECT_NE(query.find("password=p%20w"), std::string::npos) << query;

    struct Row {
      const char* body;
      int32_t code;
    };
    // The status is compared without regard to case: "Unsuccessful" is a definite no and gives
    // 6016. An unknown word such as "later" gives 108, and an answer without a status gives 100.
    const Row rows[] = {{"<ils><status>Unsuccessful</status></ils>", 6016},
                        {"<ils><status>later</status></ils>", 108},
                        {"<ils/>", 100}};
    for (const Row& row : rows) {
      status = row.body;
      outcome = run(context, context->lookupIspConfiguration(JexString(u"abc"), JexString(JexObject()),
                                                             JexString(JexObject())));
      EXPECT_EQ(outcome.state, JEX_TASK_STATE_FAILED) << row.body;
      EXPECT_EQ(outcome.code, row.code) << row.body;
    }
    // No "@": the whole text is the domain and no user name goes.
    EXPECT_NE(server->Requests().back().query.find("domain=abc"), std::string::npos);
    // The peer's last request belongs to the final row, which looked up "abc".
    EXPECT_EQ(server->Requests().back().query.find("username="), std::string::npos);
  });
}

}  // namespace
