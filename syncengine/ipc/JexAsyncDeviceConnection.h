#pragma once
// One accepted socket of a local device server, wrapped in a buffered
// stream: the socket's callbacks become data arrived, connected and
// disconnected for the subclass. The connection owns its socket. Main
// thread only.

#include "JexAsyncSocketSynchronizer.h"
#include "JexSocket.h"

class JexAsyncDeviceConnection : public JexAsyncSocketListener {
 public:
  // Takes the socket.
  explicit JexAsyncDeviceConnection(JexAsyncSocket* socket);
  virtual ~JexAsyncDeviceConnection();
  JexAsyncDeviceConnection(const JexAsyncDeviceConnection&) = delete;
  JexAsyncDeviceConnection& operator=(const JexAsyncDeviceConnection&) = delete;

  void bindCompleted(JexAsyncSocket*, JexResult) override {}
  void connectCompleted(JexAsyncSocket* socket, JexResult result) override;
  void dataReceived(JexAsyncSocket* socket, JexResult result, const uint8_t* data, uint32_t length) override;
  void dataSent(JexAsyncSocket* socket, JexResult result) override;
  void closeIssued(JexAsyncSocket* socket, JexResult result) override;
  void closeCompleted(JexAsyncSocket* socket, JexResult result) override;
  void listenCompleted(JexAsyncSocket*, JexResult) override {}
  void acceptCompleted(JexAsyncSocket*, JexResult, JexAsyncSocket* accepted) override;

  // Handles buffered bytes; 0 to be called again while bytes remain.
  virtual JexResult OnDataReceived() = 0;
  virtual void OnConnect(JexResult) {}
  virtual void OnDisconnect() {}

  JexAsyncSocket* getSocket() const { return m_socket; }
  bool isConnected() const { return m_socket && m_socket->isConnected(); }
  // Closes the socket; the disconnection is reported once.
  void closeConnection();
  JexAsyncSocketSynchronizer& getStream() { return m_stream; }

 protected:
  JexAsyncSocket* m_socket;
  JexAsyncSocketSynchronizer m_stream;

 private:
  void reportDisconnect();
  bool m_disconnectReported = false;
};
