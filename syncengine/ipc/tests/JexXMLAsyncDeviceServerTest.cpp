// The XML RPC server on a loopback port, driven by the independent python
// client (xml_rpc_scenarios.py): documents split at each zero byte, routing
// by (account << 16) | content, malformed documents and requests nobody
// handles answered at once while the connection stays, a "Queued" answer
// with task id 150 and its final answer through the task map, and events;
// an event with no client to take it, and the context's own server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexIPCServerTestSupport.h"
#include "JexXMLAsyncDeviceServer.h"
#include "JexXMLElement.h"

namespace {

// Answers by command: 7 queued as task 150 (event 9 gives its final
// answer), 4 fails, 3 refuses an argument, others at once; event 10 makes
// the server send event 42.
class Handler : public JexXMLRPCHandler {
 public:
  JexResult requestReceived(uint8_t account, uint16_t content, uint32_t command, JexXMLPendingRequestState* state,
                            const JexXMLElement&) override {
    seen.push_back("req " + std::to_string(account) + "/" + std::to_string(content) + "/" + std::to_string(command));
    if (command == 4) return JEX_E_FAILED;
    if (command == 3) return JEX_E_INVALID_PARAMETER;
    JexXMLElement answer(JexString(u"answer"));
    server->sendResponse(account, content, command, command == 7 ? JEX_S_QUEUED : JEX_S_OK, command == 7 ? 150 : 0,
                         state, answer);
    return JEX_S_OK;
  }
  JexResult eventReceived(uint8_t account, uint16_t content, uint32_t command, const JexXMLElement&) override {
    seen.push_back("evt " + std::to_string(account) + "/" + std::to_string(content) + "/" + std::to_string(command));
    JexXMLElement element(JexString(u"x"));
    if (command == 9) finalResult = server->sendResponse(account, content, 7, JEX_S_OK, 150, nullptr, element);
    if (command == 10) eventResult = server->sendEvent(account, content, 42, element);
    return JEX_S_OK;
  }
  JexXMLAsyncDeviceServer* server = nullptr;
  std::vector<std::string> seen;
  JexResult finalResult = JEX_E_FAILED;
  JexResult eventResult = JEX_E_FAILED;
};

class XMLAsyncDeviceServerTest : public ipctest::IPCServerTest {};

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

              const std::vector<std::string> routed = {"req 1/258/7", "req 1/258/4", "req 1/258/3", "evt 1/258/9",
                                                       "evt 1/258/10"};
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
