#pragma once
// The XML RPC server, an older local interface of the engine: local clients
// send small XML documents, each ended by a zero byte ("req" asks, "evt"
// tells), which are routed by (account id << 16) | content id to the
// handlers registered for them; answers ("resp") and events ("evt") go back
// the same way. A request stays pending, under its state, until its final
// answer: a "Queued" answer tells the client the task id and keeps it open,
// and the final answer for that task finds it through the task map. The
// server listens on the loopback address only and admits only peers on the
// device itself. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "JexAsyncDeviceServer.h"
#include "JexString.h"
#include "JexXMLAsyncDeviceConnection.h"
#include "JexXMLRPCHandler.h"

class JexXMLAsyncDeviceServer;
class JexXMLElement;

// The port the client context gives the server.
constexpr uint16_t JEX_XML_RPC_SERVER_PORT = 40001;

class JexXMLServerAsyncDeviceConnection;

// A request awaiting its final answer: the connection it came on, its
// token text (none when it had none: its answers carry none) and its
// command id.
class JexXMLPendingRequestState {
 public:
  JexXMLPendingRequestState(JexXMLServerAsyncDeviceConnection* connection, const JexString* token, uint32_t command)
      : m_connection(connection), m_token(token ? *token : JexString()), m_hasToken(token), m_command(command) {}
  JexXMLServerAsyncDeviceConnection* getConnection() const { return m_connection; }
  bool hasToken() const { return m_hasToken; }
  const JexString& getToken() const { return m_token; }
  uint32_t getCommand() const { return m_command; }

 private:
  JexXMLServerAsyncDeviceConnection* m_connection;
  JexString m_token;
  bool m_hasToken;
  uint32_t m_command;
};

// One client of the server: its documents go to the server's dataReceived,
// and what the server sends goes out as the declaration, the element and a
// zero byte. A document longer than the connection takes is answered 5001
// and skipped; a client that leaves kMaxUnsolicitedOutputBytes of events
// unread while it takes nothing for kUnreadStallMillis, or
// kMaxUnsolicitedBacklogBytes in any case, is cut off at the next event
// (answers it asked for do not count, and its requests are no longer read
// once kMaxQueuedOutputBytes wait).
class JexXMLServerAsyncDeviceConnection : public JexXMLAsyncDeviceConnection {
 public:
  JexXMLServerAsyncDeviceConnection(JexAsyncSocket* socket, JexXMLAsyncDeviceServer* server, JexClientContext* context)
      : JexXMLAsyncDeviceConnection(socket), m_server(server), m_context(context) {}

  // Nothing is sent (and 0 returned) without a connected socket; an event
  // for a client that far behind closes it instead (0xC0030007).
  virtual JexResult sendData(JexXMLElement& element, bool event = false);
  void OnConnect(JexResult result) override;
  void OnDisconnect() override;

 protected:
  JexResult OnCommandReceived(JexInputStream& document) override;
  JexResult OnDocumentTooLong() override;

 private:
  // 0 when the element may be routed, else 0xC0010008.
  JexResult isXMLValidRequest(const JexXMLElement& root) const;
  void answerAtOnce(const JexXMLElement* root, JexResult result);

  JexXMLAsyncDeviceServer* m_server;
  JexClientContext* m_context;
};

class JexXMLAsyncDeviceServer : public JexAsyncDeviceServer {
 public:
  JexXMLAsyncDeviceServer(JexClientContext* context, uint16_t port);
  ~JexXMLAsyncDeviceServer() override;

  // Listens on the loopback address whatever address is asked for: the
  // server is for clients on the device, and every other address would
  // open it to the network.
  JexResult start(uint32_t address) override;
  // As for every device server, but a dead connection that still has a
  // pending request stays (its answer is written to nobody when it comes).
  void cleanupDeadConnections() override;

  // The listener's dataReceived (the listening socket's) stays as it is.
  using JexAsyncDeviceServer::dataReceived;
  // Routes a document of a connection; 0 when a handler answers it, else
  // the result the connection answers with.
  virtual JexResult dataReceived(JexXMLServerAsyncDeviceConnection* connection, const JexXMLElement& element);
  // Answers a pending request (found through the task map without a state
  // and with a task id above 99); a "Queued" result keeps it open under
  // the task id. 0xC0010002 when the request is not pending.
  virtual JexResult sendResponse(uint8_t account, uint16_t content, uint32_t command, JexResult result,
                                 uint32_t taskId, JexXMLPendingRequestState* state, JexXMLElement& element);
  // Sends the element as event eventId to every connected client;
  // 0x00010001 when no client took it.
  virtual JexResult sendEvent(uint8_t account, uint16_t content, uint32_t eventId, JexXMLElement& element);
  virtual void registerRPCHandler(uint8_t account, uint16_t content, JexXMLRPCHandler* handler);
  virtual void unregisterRPCHandler(uint8_t account, uint16_t content);

  bool isPendingXMLRequest(uint32_t taskId) const { return m_tasks.count(taskId) != 0; }
  JexXMLPendingRequestState* getPendingXMLRequestState(uint32_t taskId) const;
  // 1 when the old task id was known (its state now under the new one).
  int updatePendingXMLRequestTaskId(uint32_t oldTaskId, uint32_t newTaskId);
  uint32_t getNumPendingRequests() const { return static_cast<uint32_t>(m_pending.size()); }

 protected:
  JexAsyncDeviceConnection* CreateConnectionContext(JexAsyncSocket* socket) override;
  // Queues the start task again in 3000 ms unless one is waiting.
  void handleSocketError(JexResult result) override;
  bool admitPeer(JexAsyncSocket* socket) override;

 private:
  static uint32_t routeOf(uint8_t account, uint16_t content) { return (static_cast<uint32_t>(account) << 16) | content; }
  void forget(JexXMLPendingRequestState* state);

  std::unordered_map<uint32_t, JexXMLRPCHandler*> m_handlers;
  std::unordered_set<JexXMLPendingRequestState*> m_pending;
  std::unordered_map<uint32_t, JexXMLPendingRequestState*> m_tasks;
  uint32_t m_eventCounter = 0;
};
