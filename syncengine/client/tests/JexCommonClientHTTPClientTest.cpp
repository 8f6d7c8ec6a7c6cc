// The HTTP client's queue with a scripted platform half: one transaction in
// flight at a time, completions to every listener, starts that fail, and
// cancellation of waiting and running transactions.

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "JexCommonClientHTTPClient.h"

namespace {
class ScriptedClient : public JexCommonClientHTTPClient {
 public:
  JexResult makeRequestPlat(const JexHTTPTransaction& transaction) override {
    started.push_back(transaction.getTransactionId());
    if (startResults.empty()) return JEX_S_OK;
    JexResult result = startResults.front();
    startResults.pop_front();
    return result;
  }
  JexResult cancelRequestPlat() override {
    ++aborts;
    return abortResult;
  }
  std::deque<JexResult> startResults;
  std::vector<int32_t> started;
  JexResult abortResult = JEX_S_OK;
  int aborts = 0;
};

struct Recorder : public JexCommonClientHTTPClientListener {
  void onHttpClientRequestComplete(const JexHTTPTransaction& transaction, JexResult result) override {
    done.push_back({transaction.getTransactionId(), result});
  }
  std::vector<std::pair<int32_t, JexResult>> done;
};

JexHTTPTransaction Txn(int32_t id) { return JexHTTPTransaction(id, JexString(u"http://127.0.0.1/x"), 0); }
using Done = std::vector<std::pair<int32_t, JexResult>>;
}  // namespace

TEST(JexCommonClientHTTPClientTest, RunsOneAtATimeAndTellsEveryListener) {
  ScriptedClient client;
  Recorder first, second;
  client.addListener(&first);
  client.addListener(&second);
  EXPECT_EQ(client.makeRequest(Txn(1)), JEX_S_OK);
  EXPECT_EQ(client.makeRequest(Txn(2)), JEX_S_OK);
  EXPECT_EQ(client.started, (std::vector<int32_t>{1}));
  EXPECT_TRUE(client.isBusy());
  client.onRequestComplete(JEX_S_OK);
  EXPECT_EQ(first.done, (Done{{1, JEX_S_OK}}));
  EXPECT_EQ(second.done, first.done);
  EXPECT_EQ(client.started, (std::vector<int32_t>{1, 2}));
  client.removeListener(&second);
  client.onRequestComplete(JEX_E_CANCELED);
  EXPECT_EQ(first.done, (Done{{1, JEX_S_OK}, {2, JEX_E_CANCELED}}));
  EXPECT_EQ(second.done.size(), 1u);
  EXPECT_FALSE(client.isBusy());
  // A completion with nothing queued is only logged.
  client.onRequestComplete(JEX_S_OK);
  EXPECT_EQ(first.done.size(), 2u);
}

TEST(JexCommonClientHTTPClientTest, ATransactionThatCannotStartEndsWithItsFailureAndTheQueueMovesOn) {
  ScriptedClient client;
  Recorder recorder;
  client.addListener(&recorder);
  client.startResults = {JEX_E_NO_CONNECTION};
  EXPECT_EQ(client.makeRequest(Txn(1)), JEX_E_NO_CONNECTION);
  EXPECT_EQ(recorder.done, (Done{{1, JEX_E_NO_CONNECTION}}));
  EXPECT_FALSE(client.isBusy());
  EXPECT_EQ(client.getQueueSize(), 0u);

  // Behind a running one: when it ends, the next fails to start and the
  // one after it runs.
  EXPECT_EQ(client.makeRequest(Txn(2)), JEX_S_OK);
  EXPECT_EQ(client.makeRequest(Txn(3)), JEX_S_OK);
  EXPECT_EQ(client.makeRequest(Txn(4)), JEX_S_OK);
  client.startResults = {JEX_E_FAILED};
  client.onRequestComplete(JEX_S_OK);
  EXPECT_EQ(recorder.done, (Done{{1, JEX_E_NO_CONNECTION}, {2, JEX_S_OK}, {3, JEX_E_FAILED}}));
  EXPECT_EQ(client.started, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(client.isBusy());
  EXPECT_EQ(client.getQueueSize(), 1u);
}

TEST(JexCommonClientHTTPClientTest, CancellingWaitingOrRunningTransactionsReportsNothing) {
  ScriptedClient client;
  Recorder recorder;
  client.addListener(&recorder);
  EXPECT_EQ(client.cancelRequest(Txn(1)), JEX_E_INVALID_STATE);  // nothing runs
  client.makeRequest(Txn(1));
  client.makeRequest(Txn(2));
  client.makeRequest(Txn(3));
  client.makeRequest(Txn(2));
  // Every waiting copy goes; the running one is untouched.
  EXPECT_EQ(client.cancelRequest(Txn(2)), JEX_S_OK);
  EXPECT_EQ(client.getQueueSize(), 2u);
  EXPECT_EQ(client.aborts, 0);
  EXPECT_EQ(client.cancelRequest(Txn(9)), JEX_S_OK);
  // The running one is aborted and the next starts.
  EXPECT_EQ(client.cancelRequest(Txn(1)), JEX_S_OK);
  EXPECT_EQ(client.aborts, 1);
  EXPECT_EQ(client.started, (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(client.isBusy());
  // An abort that fails still leaves the client idle, with its failure.
  client.makeRequest(Txn(4));
  client.abortResult = JEX_E_INVALID_STATE;
  EXPECT_EQ(client.cancelRequest(Txn(3)), JEX_E_INVALID_STATE);
  EXPECT_FALSE(client.isBusy());
  EXPECT_EQ(client.getQueueSize(), 1u);
  EXPECT_TRUE(recorder.done.empty());
}
