#pragma once
// The networking interfaces the engine is written against, implemented by
// the platform port: the network manager (data link, sockets, resolvers),
// the asynchronous socket whose operations complete through listener
// callbacks, and the host-name resolver; with the plain address values that
// cross them. Every callback arrives on the engine's event-loop thread.

#include "JexResult.h"
#include "JexString.h"
#include "JexPooled.h"

typedef int32_t JexAddressFamilyType;
constexpr JexAddressFamilyType JEX_AF_UNSPECIFIED = -1;
constexpr JexAddressFamilyType JEX_AF_INET = 2;

typedef int32_t JexSocketType;
constexpr JexSocketType JEX_SOCKET_STREAM = 1;
constexpr JexSocketType JEX_SOCKET_DATAGRAM = 2;

// Raw address bytes; an IPv4 address is its 32-bit value in the host's byte
// order. Owns its bytes.
class JexHostAddress {
 public:
  JexHostAddress() : m_bytes(nullptr), m_length(0) {}
  explicit JexHostAddress(uint32_t ipv4);
  JexHostAddress(const JexHostAddress& other);
  JexHostAddress& operator=(const JexHostAddress& other);
  ~JexHostAddress();

  // A copy of the bytes; left empty when the copy cannot be allocated.
  void setAddr(const uint8_t* bytes, uint32_t length);
  const uint8_t* getBytes() const { return m_bytes; }
  uint32_t getLength() const { return m_length; }

 private:
  uint8_t* m_bytes;
  uint32_t m_length;
};

class JexSockAddr {
 public:
  JexSockAddr() : m_family(JEX_AF_UNSPECIFIED) {}
  JexSockAddr(JexAddressFamilyType family, uint32_t ipv4) : m_family(family), m_address(ipv4) {}
  JexSockAddr(JexAddressFamilyType family, const JexHostAddress& address) : m_family(family), m_address(address) {}
  JexSockAddr(const JexSockAddr& other) = default;
  JexSockAddr& operator=(const JexSockAddr& other) = default;
  virtual ~JexSockAddr() {}

  void setAddr(const JexHostAddress& address) { m_address = address; }
  const JexHostAddress& getAddr() const { return m_address; }
  JexAddressFamilyType getFamily() const { return m_family; }

 protected:
  JexAddressFamilyType m_family;
  JexHostAddress m_address;
};

// IPv4 address and port; 127.0.0.1 is the value 0x7F000001.
class JexSockAddrIN : public JexSockAddr {
 public:
  JexSockAddrIN() : JexSockAddr(JEX_AF_INET, 0u), m_port(0) {}
  JexSockAddrIN(uint32_t ipv4, uint16_t port) : JexSockAddr(JEX_AF_INET, ipv4), m_port(port) {}
  JexSockAddrIN(const JexHostAddress& address, uint16_t port) : JexSockAddr(JEX_AF_INET, address), m_port(port) {}
  JexSockAddrIN(const JexSockAddr& address, uint16_t port) : JexSockAddr(address), m_port(port) {}
  JexSockAddrIN(const JexSockAddrIN& other) = default;
  JexSockAddrIN& operator=(const JexSockAddrIN& other) = default;

  void setIPAddr(uint32_t ipv4);
  // 0 when the address holds no 4 bytes.
  uint32_t getIPAddr() const;
  uint16_t getPort() const { return m_port; }
  void setPort(uint16_t port) { m_port = port; }
  bool isLoopback() const { return getIPAddr() == 0x7F000001u; }
  // Dotted text, most significant byte first; the port is not part of it.
  JexString ntoa() const;

 private:
  uint16_t m_port;
};

class JexAsyncSocket;

class JexAsyncSocketListener {
 public:
  virtual void bindCompleted(JexAsyncSocket* socket, JexResult result) = 0;
  virtual void connectCompleted(JexAsyncSocket* socket, JexResult result) = 0;
  // The bytes are valid only during the call.
  virtual void dataReceived(JexAsyncSocket* socket, JexResult result, const uint8_t* data, uint32_t length) = 0;
  virtual void dataSent(JexAsyncSocket* socket, JexResult result) = 0;
  virtual void closeIssued(JexAsyncSocket* socket, JexResult result) = 0;
  virtual void closeCompleted(JexAsyncSocket* socket, JexResult result) = 0;
  virtual void listenCompleted(JexAsyncSocket* socket, JexResult result) = 0;
  // The accepted socket belongs to the receiver.
  virtual void acceptCompleted(JexAsyncSocket* socket, JexResult result, JexAsyncSocket* accepted) = 0;
  // The connections a listening socket took in one turn, in their order
  // (each belongs to the receiver); by default each is handed over alone.
  virtual void acceptsCompleted(JexAsyncSocket* socket, JexAsyncSocket* const* accepted, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) acceptCompleted(socket, JEX_S_OK, accepted[i]);
  }

 protected:
  ~JexAsyncSocketListener() {}
};

// Each operation starts an action and returns at once; its outcome arrives
// through the listener.
class JexAsyncSocket {
 public:
  JEX_POOLED_ALLOCATION
  JexAsyncSocket() : m_listener(nullptr) {}
  virtual ~JexAsyncSocket() {}
  virtual JexResult bind(const JexSockAddr& address) = 0;
  virtual JexResult connect(const JexSockAddr& address) = 0;
  virtual JexResult send(const uint8_t* data, uint32_t length) = 0;
  virtual JexResult close(bool graceful) = 0;
  virtual JexResult getSocketAddress(JexSockAddr& address) = 0;
  virtual JexResult getSocketPeerAddress(JexSockAddr& address) = 0;
  virtual JexResult listen(const JexSockAddr& address, int32_t backlog) = 0;
  virtual JexResult accept() = 0;
  virtual bool isConnected() = 0;
  // Returns the listener stored before.
  virtual JexAsyncSocketListener* setAsyncSocketListener(JexAsyncSocketListener* listener) {
    JexAsyncSocketListener* old = m_listener;
    m_listener = listener;
    return old;
  }
  virtual void closeInput() {}
  // The most bytes one received block may bring: the listener's free room.
  // 0 holds receiving (the bytes wait in the system) until it is raised.
  virtual void setReceiveLimit(uint32_t) {}
  JexAsyncSocketListener* getAsyncSocketListener() const { return m_listener; }

 protected:
  JexAsyncSocketListener* m_listener;
};

class JexHostResolver;

class JexHostResolverListener {
 public:
  virtual void hostNameResolved(JexHostResolver* resolver, JexResult result) = 0;

 protected:
  ~JexHostResolverListener() {}
};

class JexHostResolver {
 public:
  JexHostResolver() : m_listener(nullptr) {}
  virtual ~JexHostResolver() {}
  JexHostResolverListener* setHostResolverListener(JexHostResolverListener* listener) {
    JexHostResolverListener* old = m_listener;
    m_listener = listener;
    return old;
  }
  // On success the listener is told and out holds the address.
  virtual JexResult getByName(const JexString& name, JexHostAddress* out) = 0;
  virtual void cancelGetByName() = 0;

 protected:
  JexHostResolverListener* m_listener;
};

class JexNetManager;

class JexNetManagerListener {
 public:
  virtual void netManagerResumed(JexNetManager* manager, JexResult result) = 0;

 protected:
  ~JexNetManagerListener() {}
};

class JexNetManager {
 public:
  JexNetManager() : m_listener(nullptr), m_shuttingDown(false) {}
  virtual ~JexNetManager() {}
  JexNetManagerListener* setNetManagerListener(JexNetManagerListener* listener) {
    JexNetManagerListener* old = m_listener;
    m_listener = listener;
    return old;
  }
  virtual JexResult resume() = 0;
  virtual void cancelResume() = 0;
  // New objects owned by the caller, or null.
  virtual JexHostResolver* newResolver() = 0;
  virtual JexAsyncSocket* newSocket(JexSocketType type) = 0;
  virtual void beginShutdown() { m_shuttingDown = true; }
  virtual bool isShuttingDown() { return m_shuttingDown; }
  virtual JexResult getCurrentAddress(JexHostAddress&) { return JEX_E_UNSUPPORTED; }

 protected:
  JexNetManagerListener* m_listener;
  bool m_shuttingDown;
};
