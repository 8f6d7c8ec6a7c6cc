// The XML RPC server on a loopback port, driven by the independent python
// client (xml_rpc_scenarios.py): documents split at each zero byte, routing
// by (account << 16) | content (an id out of range reaches nobody),
// malformed documents and requests nobody handles answered at once while
// the connection stays, a "Queued" answer with task id 150 and its final
// answer through the task map, and events; an event with no client to take
// it, and the context's own server. What a client leaves unread and a
// document that does not end are bounded while another client is served,
// as are the unended documents of many clients together,
// and the client core's adapter answers on such a server.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JexClientXMLAdapter.h"
#include "JexIPCServerTestSupport.h"
#include "JexXMLAsyncDeviceServer.h"
#include "JexXMLElement.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define JEX_TEST_ASAN 1
#endif
#endif

// Bytes the process holds on its heap now (what the sanitizer's allocator
// has handed out and not had back, freed blocks waiting in its quarantine
// not counted).
size_t heapInUse() {
#ifdef JEX_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Answers by command: 7 queued as task 150 (event 9 gives its final
// answer), 4 fails, 3 refuses an argument, 6 with a text of 4 MB, others
// at once; event 10 makes
// the server send event 42, event 11 asks for a flood of events.
class Handler : public JexXMLRPCHandler {
 public:
  JexResult requestReceived(uint8_t account, uint16_t content, uint32_t command, JexXMLPendingRequestState* state,
                            const JexXMLElement&) override {
    seen.push_back("req " + std::to_string(account) + "/" + std::to_string(content) + "/" + std::to_string(command));
    if (command == 4) return JEX_E_FAILED;
    if (command == 3) return JEX_E_INVALID_PARAMETER;
    JexXMLElement answer(JexString(u"answer"));
    if (command == 6) answer.addAttribute(JexString(u"text"), JexString(std::u16string(4 << 20, u'l').c_str()), false, true);
    server->sendResponse(account, content, command, command == 7 ? JEX_S_QUEUED : JEX_S_OK, command == 7 ? 150 : 0,
                         state, answer);
    return JEX_S_OK;
  }
  JexResult eventReceived(uint8_t account, uint16_t content, uint32_t command, const JexXMLElement&) override {
    seen.push_back("evt " + std::to_string(account) + "/" + std::to_string(content) + "/" + std::to_string(command));
    JexXMLElement element(JexString(u"x"));
    if (command == 9) finalResult = server->sendResponse(account, content, 7, JEX_S_OK, 150, nullptr, element);
    if (command == 10) eventResult = server->sendEvent(account, content, 42, element);
    if (command == 11) floodAsked = true;
    return JEX_S_OK;
  }
  JexXMLAsyncDeviceServer* server = nullptr;
  std::vector<std::string> seen;
  JexResult finalResult = JEX_E_FAILED;
  JexResult eventResult = JEX_E_FAILED;
  bool floodAsked = false;
};

// The largest heap growth over a baseline seen at each sample.
struct HeapWatch {
  size_t baseline = heapInUse();
  size_t peak = 0;
  void sample() { peak = std::max(peak, heapInUse() > baseline ? heapInUse() - baseline : 0); }
};

class XMLAsyncDeviceServerTest : public ipctest::IPCServerTest {
 protected:
  // Runs the server with the handler for account 1, content 258 on a loopback
  // port and the python client's scenario against it; after each turn of the
  // loop, step. The client's output and exit status.
  static int runOnServer(JexXMLAsyncDeviceServer& server, Handler& handler, const std::string& scenario,
                         std::string& output, const std::function<void()>& step = nullptr) {
    handler.server = &server;
    server.registerRPCHandler(1, 258, &handler);
    if (server.start(0) != JEX_S_OK || !qeltest::RunLoopUntil([&] { return server.isRunning(); })) return -1;
    const std::string script =
        std::string(JEX_IPC_PEER).replace(std::string(JEX_IPC_PEER).rfind("ipc_client.py"), 13, "xml_rpc_scenarios.py");
    const std::string command =
        "/usr/bin/python3 " + script + " " + std::to_string(server.getListeningPort()) + " " + scenario;
    return runPeer(command, output, step);
  }
};

TEST_F(XMLAsyncDeviceServerTest, DocumentsAreRoutedAnsweredAndQueuedOnALoopbackPort) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              ipctest::SocketContext context;
              JexXMLAsyncDeviceServer server(&context, 0);
              Handler account, global;
              account.server = global.server = &server;
              server.registerRPCHandler(1, 258, &account);
              server.registerRPCHandler(0, 258, &global);
              JexXMLElement nobody(JexString(u"x"));
              EXPECT_EQ(server.sendEvent(0, 0, 1, nobody), JEX_S_NOTHING_TO_DO);
              // Asked for every address, it listens on loopback alone.
              ASSERT_EQ(server.start(0), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return server.isRunning(); }));

              const std::string script = std::string(JEX_IPC_PEER).replace(std::string(JEX_IPC_PEER).rfind("ipc_client.py"),
                                                                           13, "xml_rpc_scenarios.py");
              const std::string command = "/usr/bin/python3 " + script + " " + std::to_string(server.getListeningPort());
              std::string output;
              const int status = runPeer(command, output);
              EXPECT_EQ(status, 0) << output;

              // Nothing whose ids read as account 1 or content 258 only
              // once cut to their low bits.
              const std::vector<std::string> routed = {"req 1/258/7", "req 1/258/4", "req 1/258/3", "req 1/258/8",
                                                       "evt 1/258/9", "evt 1/258/10"};
              EXPECT_EQ(account.seen, routed);
              EXPECT_EQ(global.seen, std::vector<std::string>{"req 0/258/5"});
              EXPECT_EQ(account.finalResult, JEX_S_OK);
              EXPECT_EQ(account.eventResult, JEX_S_OK);
              // Answered, the requests are no longer pending: task 150 is
              // not known any more and nothing is sent for it.
              EXPECT_EQ(server.getNumPendingRequests(), 0u);
              EXPECT_FALSE(server.isPendingXMLRequest(150));
              JexXMLElement again(JexString(u"x"));
              EXPECT_EQ(server.sendResponse(1, 258, 7, JEX_S_OK, 150, nullptr, again), JEX_E_INVALID_PARAMETER);
              // The client has gone: an event reaches nobody.
              ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                JexXMLElement event(JexString(u"x"));
                return server.sendEvent(1, 258, 43, event) == JEX_S_NOTHING_TO_DO;
              }));
              server.stop();
            }),
            E_SUCCESS);
}

TEST_F(XMLAsyncDeviceServerTest, AClientThatReadsNothingIsCutOffWhileEventsFlowToTheOthers) {
  // 120,000 events of some 400 bytes (48 MB) as fast as the client that
  // reads takes them (a batch whenever some client has less than 256 KB
  // waiting), then the flood's end (event 12).
  constexpr int kEvents = 120000;
  constexpr int kBatch = 500;
  constexpr uint32_t kRefill = 256 * 1024;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              ipctest::SocketContext context;
              JexXMLAsyncDeviceServer server(&context, 0);
              Handler handler;
              HeapWatch heap;
              int sent = 0;
              // The fewest bytes some connected client has waiting.
              const auto leastWaiting = [&] {
                uint32_t least = UINT32_MAX;
                for (JexAsyncDeviceConnection* connection : server.getConnections())
                  if (connection->isConnected())
                    least = std::min(least, connection->getStream().getQueuedOutputBytes());
                return least;
              };
              const JexString text(std::u16string(300, u'e').c_str());
              std::string output;
              const int status = runOnServer(server, handler, "unread", output, [&] {
                heap.sample();
                if (!handler.floodAsked || sent > kEvents || leastWaiting() > kRefill) return;
                for (int i = 0; i < kBatch && sent < kEvents; ++i, ++sent) {
                  JexXMLElement event(JexString(u"x"));
                  event.addAttribute(JexString(u"text"), text, false, true);
                  server.sendEvent(1, 258, 13, event);
                }
                if (sent == kEvents) {
                  JexXMLElement end(JexString(u"x"));
                  server.sendEvent(1, 258, 12, end);
                  ++sent;
                }
              });
              EXPECT_EQ(status, 0) << output;
              EXPECT_GT(sent, kEvents);
              // What waited for the client that read nothing was let go
              // with it: the heap never held the flood.
              EXPECT_LT(heap.peak, 24u << 20) << "heap growth " << heap.peak;
              server.stop();
            }),
            E_SUCCESS);
}

TEST_F(XMLAsyncDeviceServerTest, ALongAnswerBeingReadIsNotCutByTheEventsBehindIt) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              ipctest::SocketContext context;
              JexXMLAsyncDeviceServer server(&context, 0);
              Handler handler;
              std::string output;
              EXPECT_EQ(runOnServer(server, handler, "long", output), 0) << output;
              server.stop();
            }),
            E_SUCCESS);
}

TEST_F(XMLAsyncDeviceServerTest, ADocumentThatDoesNotEndIsAnsweredAndSkippedWhileOthersAreServed) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              ipctest::SocketContext context;
              JexXMLAsyncDeviceServer server(&context, 0);
              Handler handler;
              HeapWatch heap;
              std::string output;
              const int status = runOnServer(server, handler, "unended", output, [&] { heap.sample(); });
              EXPECT_EQ(status, 0) << output;
              // 200 MB came; at most about a megabyte of it was held.
              EXPECT_LT(heap.peak, 64u << 20) << "heap growth " << heap.peak;
              server.stop();
            }),
            E_SUCCESS);
}

TEST_F(XMLAsyncDeviceServerTest, UnendedDocumentsOfManyClientsAreBoundTogetherWhileAllAreServed) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              ipctest::SocketContext context;
              JexXMLAsyncDeviceServer server(&context, 0);
              server.setInputBudget(8u << 20);
              Handler handler;
              HeapWatch heap;
              std::string output;
              const int status = runOnServer(server, handler, "shared", output, [&] { heap.sample(); });
              EXPECT_EQ(status, 0) << output;
              // 64 clients sent 1000 KB each of a document; held together,
              // they would have taken the heap past 64 MB.
              EXPECT_LT(heap.peak, 32u << 20) << "heap growth " << heap.peak;
              // Each client's share went back as its document ended or
              // it closed.
              EXPECT_TRUE(qeltest::RunLoopUntil([&] { return server.getHeldInputBytes() == 0; }));
              server.stop();
            }),
            E_SUCCESS);
}

TEST_F(XMLAsyncDeviceServerTest, TheClientAdapterCancelsTheTaskNamedAndCallsOtherCallsUnsupported) {
  // A context of the client core whose XML RPC server runs.
  struct ServingContext : ipctest::SocketContext {
    JexXMLAsyncDeviceServer* serve() {
      m_asyncServer.reset(new JexXMLAsyncDeviceServer(this, 0));
      return static_cast<JexXMLAsyncDeviceServer*>(m_asyncServer.get());
    }
    // Runs the tasks that are due.
    void runDue() {
      for (int guard = 0; guard < 1000 && timer->getSize() > 0 && timer->dueIn() == 0; ++guard) timer->onTimer();
    }
  };
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              ServingContext context;
              JexXMLAsyncDeviceServer* server = context.serve();
              JexClientXMLAdapter adapter(&context);
              adapter.registerGlobalAsyncHandlers();
              ASSERT_EQ(server->start(0), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return server->isRunning(); }));
              // A task that would wait ten minutes: the one the client cancels.
              const uint32_t waiting = context.addLocalAsyncTask(JEX_TASK_FIRST_CUSTOM, JexObject(), 600000, false);
              ASSERT_NE(context.getTask(waiting), nullptr);
              const std::string script = std::string(JEX_IPC_PEER).replace(std::string(JEX_IPC_PEER).rfind("ipc_client.py"),
                                                                           13, "xml_rpc_scenarios.py");
              const std::string command = "/usr/bin/python3 " + script + " " +
                                          std::to_string(server->getListeningPort()) + " adapter " +
                                          std::to_string(waiting);
              std::string output;
              const int status = runPeer(command, output, [&] { context.runDue(); });
              EXPECT_EQ(status, 0) << output;
              EXPECT_EQ(context.getTask(waiting), nullptr);
              EXPECT_EQ(server->getNumPendingRequests(), 0u);
              adapter.unregisterGlobalAsyncHandlers();
              server->stop();
            }),
            E_SUCCESS);
}

TEST_F(XMLAsyncDeviceServerTest, TheClientCoreMakesTheServerAndTheHandsetContextNone) {
  // A context of the client core alone makes the server on its port, not
  // started; the test contexts, as the handset's, make none.
  struct CoreContext : ipctest::SocketContext {
    JexAsyncDeviceServer* make() { return JexClientContext::createPlatformAsyncServer(); }
  } context;
  std::unique_ptr<JexAsyncDeviceServer> made(context.make());
  ASSERT_NE(dynamic_cast<JexXMLAsyncDeviceServer*>(made.get()), nullptr);
  EXPECT_EQ(made->getPort(), JEX_XML_RPC_SERVER_PORT);
  EXPECT_FALSE(made->isRunning());
  EXPECT_EQ(context.createPlatformAsyncServer(), nullptr);
}

}  // namespace
