// The engine's HTTP client against the loopback HTTP peer, inside a client
// platform context: status, headers, bodies in parts, the queue, aborts,
// cut bodies, HTTPS with the test CA and a refused certificate, and the
// bearer choice and the single sending of number validation.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "JexClientTaskProcessor.h"
#include "JexDwmHTTPClient.h"
#include "JexLoopbackPeer.h"
#include "JexEngineApi.h"
#include "JexLogger.h"
#include "JexTestContext.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "QelPeer/HttpPeer.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/QelTest.h"

namespace {
// Sends transactions through the client of a real context and compares two views of each exchange:
// what the listener was told and what the peer received. WithClient builds the context on the main
// loop, attaches a Recorder, runs the test body and takes everything down again. makeRequest only
// queues, so a body has to turn the loop with RunLoopUntil before it looks at results. The
// Recorder appends in order of completion, which lets the tests use the index in done as the order
// in which transactions ended.
struct Completion {
  JexHTTPTransaction transaction;
  JexResult result;
};

// Keeps a copy of each completed transaction with its result. It lives on the stack of WithClient,
// so it must be removed from the client before it goes out of scope.
struct Recorder : public JexCommonClientHTTPClientListener {
  std::vector<Completion> done;
  void onHttpClientRequestComplete(const JexHTTPTransaction& transaction, JexResult result) override {
    done.push_back({transaction, result});
  }
};

// Keeps the low byte of each UTF-16 unit, the reverse of reading bytes as Latin-1: U+00E9 turns
// back into the byte E9. Characters above U+00FF would lose their high byte.
std::string narrow(const JexString& text) {
  std::string out;
  for (uint32_t i = 0; i < text.getLength(); ++i) out += static_cast<char>(text.c_str()[i] & 0xFF);
  return out;
}

class JexDwmHTTPClientTest : public JexNetworkTest {
 protected:
  // Runs the body with a started client context and its HTTP client.
  void WithClient(const std::function<void(JexClientContext*, JexDwmHTTPClient*, Recorder&)>& body) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                JexClientContext* context = jextest::NewContext();
                // Leaves only this lambda when it fails, so nothing below runs without a context.
                ASSERT_NE(context, nullptr);
                auto* client = static_cast<JexDwmHTTPClient*>(context->getHttpClient());
                Recorder recorder;
                client->addListener(&recorder);
                // A failed ASSERT in the body returns from the body alone; the listener is still
                // removed and the context still destroyed.
                body(context, client, recorder);
                // Comes before the context is destroyed, so that nothing that ends during the
                // teardown is reported to the recorder.
                client->removeListener(&recorder);
                JexContextDestroy(context);
              }),
              E_SUCCESS);
  }
  // The transaction is registered with the context, which gives it its id. The task number ties it
  // to an engine task; the default 0 is for transactions that belong to none. The number
  // validation tests pass a real task, because the client treats those transactions differently.
  static JexHTTPTransaction Transaction(JexClientContext* context, const std::string& url, unsigned long task = 0) {
    return context->addNewHTTPTransaction(JexString(url.c_str(), static_cast<int32_t>(url.size()), JexStringEncoding::UTF8),
                                          task);
  }
};
}  // namespace

TEST_F(JexDwmHTTPClientTest, StatusHeadersAndBodyReachTheTransaction) {
  QelPeer::HttpServer server;
  server.Route("/info", QelPeer::Text(201, "hello",
                                      {{"X-One", "a"}, {"X-Two", "ab"}, {"X-Empty", ""}, {"Set-Cookie", "a=1"},
                                       {"Set-Cookie", "b=2"}}));
  server.Start();
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    JexHTTPTransaction transaction = Transaction(context, server.Url("/info?x=1&key=s3cret"));
    transaction.getRequest().addHTTPHeader(JexString(u"X-Client"), JexString(u"jex"));
    // JEX_S_OK means accepted, not answered; the outcome arrives through the listener while the
    // loop runs.
    ASSERT_EQ(client->makeRequest(transaction), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.done.empty(); }));
    EXPECT_EQ(recorder.done[0].result, JEX_S_OK);
    JexHTTPResponse response = recorder.done[0].transaction.getResponse();
    ASSERT_FALSE(response.isNull());
    EXPECT_EQ(response.getResponseStatusCode(), 201);
    EXPECT_EQ(narrow(response.getMessageBody()), "hello");
    // The peer sent "X-One", so the lookup must ignore case.
    EXPECT_EQ(narrow(response.getHeader(JexString(u"x-one")).getValue()), "a");
    EXPECT_EQ(narrow(response.getHeader(JexString(u"X-Two")).getValue()), "ab");
    // A header sent with an empty value counts as absent.
    EXPECT_TRUE(response.getHeader(JexString(u"X-Empty")).isNull());
    // Repeated headers are joined with ";" in the order received, so one lookup returns both
    // cookies.
    EXPECT_EQ(narrow(response.getHeader(JexString(u"Set-Cookie")).getValue()), "a=1;b=2");
    EXPECT_EQ(recorder.done[0].transaction.getResultCode(), JEX_S_OK);
  });
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  // The query has to reach the peer unchanged, including the part that looks like a key.
  EXPECT_EQ(server.Requests()[0].target, "/info?x=1&key=s3cret");
  EXPECT_EQ(server.Requests()[0].Header("X-Client"), "jex");
}

TEST_F(JexDwmHTTPClientTest, ABodyInPartsIsKeptWholeAndReadAsLatin1) {
  QelPeer::HttpServer server;
  server.Route("/chunked", QelPeer::Chunked({"part1-", "part2-", "\xE9nd"}, std::chrono::milliseconds(30)));
  server.Start();
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/chunked"))), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.done.empty(); }));
    EXPECT_EQ(recorder.done[0].result, JEX_S_OK);
    JexString body = recorder.done[0].transaction.getResponse().getMessageBody();
    // 6 + 6 + 3 bytes, one character for each byte. The byte E9 is the first of the third part, at
    // index 12, and becomes U+00E9. Read as UTF-8 it would not survive, because "n" cannot follow
    // it there.
    EXPECT_EQ(body.getLength(), 15u);
    EXPECT_EQ(narrow(body), "part1-part2-\xE9nd");
    EXPECT_EQ(body.c_str()[12], u'\u00E9');
    // The headers of the answer stay with the body.
    EXPECT_FALSE(recorder.done[0].transaction.getResponse().getHeader(JexString(u"Transfer-Encoding")).isNull());
  });
}

TEST_F(JexDwmHTTPClientTest, QueuedTransactionsRunInTurnOnOneConnection) {
  QelPeer::HttpServer server;
  // The slow answer belongs to the first transaction on purpose: if both ran side by side,
  // "second" would be recorded first and the order checks would fail.
  server.Route("/slow", QelPeer::Slow(std::chrono::milliseconds(100), QelPeer::Text(200, "first")));
  server.Route("/fast", QelPeer::Text(200, "second"));
  server.Start();
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/slow"))), JEX_S_OK);
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/fast"))), JEX_S_OK);
    // The running transaction counts as part of the queue, so two requests give 2, not 1.
    EXPECT_EQ(client->getQueueSize(), 2u);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 2; }));
    EXPECT_EQ(narrow(recorder.done[0].transaction.getResponse().getMessageBody()), "first");
    EXPECT_EQ(narrow(recorder.done[1].transaction.getResponse().getMessageBody()), "second");
    // Ids count up from 0 in a fresh context, in the order the transactions were created.
    EXPECT_EQ(recorder.done[0].transaction.getTransactionId(), 0);
    EXPECT_EQ(recorder.done[1].transaction.getTransactionId(), 1);
    // The data connection stays up after the last transaction.
    EXPECT_TRUE(client->hasConnection());
  });
}

TEST_F(JexDwmHTTPClientTest, CutBodiesMissingAnswersAndCancelsNeverSucceed) {
  QelPeer::HttpServer server;
  // The connection closes after the 7 bytes of "partial", well short of 100. Such a body must not
  // be passed on as a complete answer.
  server.Route("/cut", QelPeer::CloseMidBody(100, "partial"));
  server.Route("/silent", [](QelPeer::Exchange& exchange) { exchange.CloseConnection(); });
  server.Route("/slow", QelPeer::Slow(std::chrono::milliseconds(3000), QelPeer::Text(200, "late")));
  server.Route("/ok", QelPeer::Text(200, "ok"));
  server.Start();
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/cut"))), JEX_S_OK);
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/silent"))), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 2; }));
    // A body that breaks off and a connection closed without any answer end with the same result.
    for (const Completion& c : recorder.done) EXPECT_EQ(c.result, JEX_E_CANCELED);
    // A cancelled transaction reports nothing; the next one runs.
    JexHTTPTransaction slow = Transaction(context, server.Url("/slow"));
    ASSERT_EQ(client->makeRequest(slow), JEX_S_OK);
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/ok"))), JEX_S_OK);
    // The third request at the peer is /slow, after /cut and /silent. Waiting for it makes sure
    // that the cancel hits a transaction already under way and not one still waiting in the queue.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return server.Requests().size() == 3; }));
    EXPECT_EQ(client->cancelRequest(slow), JEX_S_OK);
    // The third entry is /ok. Had the cancelled transaction been reported too, it would have taken
    // this place and the checks on index 2 would fail.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 3; }));
    EXPECT_EQ(recorder.done[2].result, JEX_S_OK);
    EXPECT_EQ(narrow(recorder.done[2].transaction.getResponse().getMessageBody()), "ok");
    // The client no longer holds the transaction, so cancelling it a second time is an invalid
    // state and not a silent success.
    EXPECT_EQ(client->cancelRequest(slow), JEX_E_INVALID_STATE);
  });
}

TEST_F(JexDwmHTTPClientTest, ATransactionTheContextForgetsIsCalledOff) {
  QelPeer::HttpServer server;
  server.Route("/slow", QelPeer::Slow(std::chrono::milliseconds(3000), QelPeer::Text(200, "late")));
  server.Route("/ok", QelPeer::Text(200, "ok"));
  server.Start();
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    JexHTTPTransaction slow = Transaction(context, server.Url("/slow"));
    ASSERT_EQ(client->makeRequest(slow), JEX_S_OK);
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/ok"))), JEX_S_OK);
    // One request at the peer shows that /slow is running, so the removal below meets a running
    // transaction while /ok still waits.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return server.Requests().size() == 1; }));
    // Forgetting the running transaction ends it without an answer; the
    // queued one runs.
    context->removeHTTPTransaction(slow.getTransactionId());
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 1; }));
    // The first entry is already /ok, so the forgotten transaction was not reported.
    EXPECT_EQ(narrow(recorder.done[0].transaction.getResponse().getMessageBody()), "ok");
    // Neither the forgotten transaction nor the finished one may stay behind, or the queue would
    // never run empty.
    EXPECT_EQ(client->getQueueSize(), 0u);
  });
}

TEST_F(JexDwmHTTPClientTest, ATransactionThatCannotStartEndsWithItsFailureAndTheNextRuns) {
  QelPeer::HttpServer server;
  server.Route("/ok", QelPeer::Text(200, "ok"));
  server.Route("/slow", QelPeer::Slow(std::chrono::milliseconds(300), QelPeer::Text(200, "late")));
  server.Start();
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    // The link is up after a first exchange; then a transaction without a
    // host fails to start behind a running one.
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/ok"))), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 1; }));
    // Its 300 ms keep the client busy while the next two are queued, so the broken one starts from
    // the queue and not directly from makeRequest.
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/slow"))), JEX_S_OK);
    JexHTTPTransaction broken = Transaction(context, "http://");
    // The missing host is not noticed here: the request is accepted, and the failure reaches the
    // listener when its turn comes.
    ASSERT_EQ(client->makeRequest(broken), JEX_S_OK);
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/ok"))), JEX_S_OK);
    // Four completions: /ok, /slow, the broken one and /ok again. If the failed start did not move
    // the queue on, the fourth would never arrive.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 4; }));
    EXPECT_EQ(recorder.done[1].result, JEX_S_OK);
    EXPECT_EQ(recorder.done[2].transaction.getTransactionId(), broken.getTransactionId());
    EXPECT_TRUE(JexFailed(recorder.done[2].result));
    EXPECT_EQ(recorder.done[3].result, JEX_S_OK);
    EXPECT_EQ(narrow(recorder.done[3].transaction.getResponse().getMessageBody()), "ok");
    // The two /ok and the one /slow; the broken transaction never reached the peer.
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_FALSE(client->isBusy());
  });
}

TEST_F(JexDwmHTTPClientTest, HttpsWithTheTestCaAndARefusedCertificate) {
  QelPeer::TestCa trusted(Root(), "trusted-ca");
  QelPeer::TestCa stranger(Root(), "stranger-ca");
  // Each server presents a certificate from its own CA. Only the first CA is made known to the
  // client below, so the second server differs from the first in nothing but who signed for it.
  QelPeer::HttpServer good(trusted), bad(stranger);
  good.Route("/secure", QelPeer::Text(200, "secret"));
  bad.Route("/secure", QelPeer::Text(200, "never"));
  good.Start();
  bad.Start();
  // Set before the client context exists, so its connections are made with this CA in place.
  Qel::Net::NetConnectionHost::SetCaFile(trusted.CaFile());
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    ASSERT_EQ(client->makeRequest(Transaction(context, good.Url("/secure"))), JEX_S_OK);
    ASSERT_EQ(client->makeRequest(Transaction(context, bad.Url("/secure"))), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(recorder.done[0].result, JEX_S_OK);
    EXPECT_EQ(narrow(recorder.done[0].transaction.getResponse().getMessageBody()), "secret");
    // A refused certificate ends like a cut connection, and there is no response object, not even
    // one with an empty body.
    EXPECT_EQ(recorder.done[1].result, JEX_E_CANCELED);
    EXPECT_TRUE(recorder.done[1].transaction.getResponse().isNull());
  });
  // The connection is given up before any HTTP request goes out, so the refused server learns
  // neither path nor headers.
  EXPECT_EQ(bad.Requests().size(), 0u);
}

TEST_F(JexDwmHTTPClientTest, NumberValidationNeverTravelsOverWifi) {
  QelPeer::HttpServer server;
  server.Route("/v", QelPeer::Text(200, "v"));
  server.Start();
  // Wi-Fi is connected before the context starts, so the client really has a choice of bearer;
  // without it the check below would prove nothing.
  Qel::Net::Wifi::WifiHost::SetConnected(Qel::Base::String(u"home"));
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    // The device information constructs the Wi-Fi manager when it starts.
    JexOnAppStart(context);
    uint32_t validation =
        context->getTaskProcessor()->addLocalAsyncTask(JEX_TASK_SEND_MSISDN_VALIDATION, JexObject(), 600000, false);
    // The task id is what marks this transaction as a number validation; the URL is the same as in
    // the ordinary request further down.
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/v"), validation)), JEX_S_OK);
    // Read straight after makeRequest, before the loop turns: the bearer is already chosen at that
    // point.
    EXPECT_FALSE(client->isUsingWifi());
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 1; }));
    // An ordinary transaction after the validation must still go through, whichever bearer the
    // client now picks.
    ASSERT_EQ(client->makeRequest(Transaction(context, server.Url("/v"))), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 2; }));
    EXPECT_EQ(recorder.done[1].result, JEX_S_OK);
  });
}

// The operator records a number validation when it reads it: a link reset
// after it went out (a read answered just before) ends it failed, sent once.
TEST_F(JexDwmHTTPClientTest, ANumberValidationResetAfterItWentOutIsSentOnce) {
  QelPeer::HttpServer server;
  server.Route("/r", QelPeer::Text(200, "r"));
  server.Route("/v", QelPeer::Text(200, "v"));
  server.Start();
  // Sits between client and server: both requests go to the proxy's port, while the server's own
  // list shows what got through.
  qeltest::FaultProxy proxy(server.Port(), {.http = true});
  ASSERT_TRUE(proxy.Started());
  const std::string base = "http://127.0.0.1:" + std::to_string(proxy.Port());
  WithClient([&](JexClientContext* context, JexDwmHTTPClient* client, Recorder& recorder) {
    // A first exchange brings the link up, so the validation does not have to wait for a
    // connection.
    ASSERT_EQ(client->makeRequest(Transaction(context, base + "/r")), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 1; }));
    // Armed only after /r has completed; earlier, the reset could hit that request instead of the
    // validation.
    ASSERT_TRUE(proxy.Next(1, "reset"));
    const unsigned long validation =
        context->getTaskProcessor()->addLocalAsyncTask(JEX_TASK_SEND_MSISDN_VALIDATION, JexObject(), 600000, false);
    ASSERT_EQ(client->makeRequest(Transaction(context, base + "/v", validation)), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.done.size() == 2; }));
    EXPECT_FALSE(JexSucceeded(recorder.done[1].result));
    int sent = 0;
    // Counts by path, since /r is in the list as well. A count of 2 would mean that the client
    // sent the validation again after the reset.
    for (const QelPeer::Request& request : server.Requests()) sent += request.path == "/v";
    EXPECT_EQ(sent, 1);
    // Confirms that the armed reset took place, so the failure above was not due to something
    // else.
    EXPECT_EQ(proxy.Stats().Requests("reset"), 1);
  });
}
