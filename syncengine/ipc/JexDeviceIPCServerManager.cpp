#include "JexDeviceIPCServerManager.h"

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexDeviceIPCServer.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexSecurityUtils.h"

namespace {
constexpr uint32_t kLoopback = 0x7F000001u;
JexLogger* ipcServerLog() { return JexLogger::getLogger("ipc.server"); }
}  // namespace

JexDeviceIPCServerManager::~JexDeviceIPCServerManager() {
  stopServers();
  for (JexDeviceIPCServer* server : m_servers) delete server;
}

void JexDeviceIPCServerManager::addServer(JexDeviceIPCServer* server) {
  server->setManager(this);
  m_servers.push_back(server);
}

void JexDeviceIPCServerManager::removeServer(JexDeviceIPCServer* server) {
  auto it = std::find(m_servers.begin(), m_servers.end(), server);
  if (it != m_servers.end()) m_servers.erase(it);
}

uint32_t JexDeviceIPCServerManager::parseDottedAddress(const JexString& host) {
  uint32_t address = 0;
  const std::u16string text(host.c_str());
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    uint32_t value = 0;
    size_t i = start;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = (value * 10 + (text[i] - u'0')) % 1000000;
    address = (address << 8) | (value % 256);
    const size_t dot = text.find(u'.', start);
    if (dot == std::u16string::npos) break;
    start = dot + 1;
  }
  return address;
}

bool JexDeviceIPCServerManager::resolveHost(const JexString& host, uint32_t& address) {
  JexLogger* log = ipcServerLog();
  if (std::u16string(host.c_str()) == u"current") {
    if (log) log->debug("starting ipc server on current host ip");
    // On loopback unless the settings allow the network address.
    if (!m_policy.allowNonLoopbackHost) {
      address = kLoopback;
      return true;
    }
    JexNetManager* net = m_context ? m_context->getNetManager() : nullptr;
    JexHostAddress current;
    if (!net || JexFailed(net->getCurrentAddress(current))) {
      if (log) log->warning("failed to get current address - ignoring this ipc server");
      return false;
    }
    address = JexSockAddrIN(current, 0).getIPAddr();
    return true;
  }
  address = parseDottedAddress(host);
  if ((address >> 24) != 127 && !m_policy.allowNonLoopbackHost) {
    if (log) log->warning("ipc host %ws is not a loopback address - listening on 127.0.0.1", host.c_str());
    address = kLoopback;
  }
  return true;
}

JexResult JexDeviceIPCServerManager::startServers(const JexString& defaultHost, uint16_t port, const JexString& host) {
  JexResult result = JEX_S_OK;
  JexLogger* log = ipcServerLog();
  for (JexDeviceIPCServer* server : m_servers) {
    JexString serverHost = server->getHost();
    if (serverHost.isNull() || serverHost.isEmpty()) serverHost = defaultHost;
    const bool selected = port == 0 || port == server->getPort() ||
                          (!host.isNull() && std::u16string(serverHost.c_str()) == std::u16string(host.c_str()));
    if (!selected) continue;
    if (log) log->debug("starting ipc server on %ws:%d", serverHost.c_str(), static_cast<int>(server->getPort()));
    uint32_t address = 0;
    if (!resolveHost(serverHost, address)) continue;
    result = server->start(address);
  }
  return result;
}

JexResult JexDeviceIPCServerManager::restartServersHostedOnCurrentIp() {
  JexResult result = JEX_S_OK;
  // On loopback the address never changes: connections are kept.
  if (!m_policy.allowNonLoopbackHost) return result;
  for (JexDeviceIPCServer* server : m_servers) {
    if (std::u16string(server->getHost().c_str()) != u"current") continue;
    if (JexLogger* log = ipcServerLog()) log->debug("restarting ipc server on current host ip");
    server->stop();
    uint32_t address = 0;
    if (!resolveHost(server->getHost(), address)) continue;
    result = server->start(address);
  }
  return result;
}

JexResult JexDeviceIPCServerManager::stopServers() {
  for (JexDeviceIPCServer* server : m_servers) {
    const JexResult result = server->stop();
    if (JexFailed(result))
      if (JexLogger* log = ipcServerLog())
        log->warning("failed to stop async server listening on port %d. Err=%d", static_cast<int>(server->getPort()),
                     static_cast<int>(result));
  }
  return JEX_S_OK;
}

JexResult JexDeviceIPCServerManager::runStartTask(JexClientTask* task) {
  JexString defaultHost(u"127.0.0.1");
  if (m_context && m_context->getConfig()) defaultHost = m_context->getConfig()->getIPCServerHostAddr();
  uint16_t port = 0;
  JexString host;
  JexObjectList request(task ? task->getTaskRequestData() : JexObject());
  if (request.getType() == JEX_TYPE_LIST) {
    port = static_cast<uint16_t>(request.getShortAt(0, 0));
    if (request.getSize() > 1 && request.getAt(1).getType() == JEX_TYPE_STRING) host = JexString(request.getAt(1));
  }
  return startServers(defaultHost, port, host);
}

JexResult JexDeviceIPCServerManager::broadcastPacket(JexDeviceIPCPacket& packet) {
  // Nested, the ends of many clients met in one broadcast would each go a
  // level deeper: thousands ended at once overflowed the stack.
  if (m_broadcasting) {
    m_laterBroadcasts.push_back(packet);
    return JEX_S_OK;
  }
  m_broadcasting = true;
  for (JexDeviceIPCServer* server : m_servers) server->broadcastPacket(packet);
  while (!m_laterBroadcasts.empty()) {
    JexDeviceIPCPacket next = m_laterBroadcasts.front();
    m_laterBroadcasts.pop_front();
    for (JexDeviceIPCServer* server : m_servers) server->broadcastPacket(next);
  }
  m_broadcasting = false;
  return JEX_S_OK;
}

JexResult JexDeviceIPCServerManager::updatePendingResponsePacket(uint32_t taskId, const JexError& error, const JexObject& data) {
  for (JexDeviceIPCServer* server : m_servers) server->updatePendingResponsePacket(taskId, error, data);
  return JEX_S_OK;
}

void JexDeviceIPCServerManager::reapplyEventFilters() {
  for (JexDeviceIPCServer* server : m_servers) server->reapplyEventFilters();
}

uint32_t JexDeviceIPCServerManager::getIPCServerRetryInterval(int n) {
  uint8_t r = 0;
  JexSecurityUtils::getRandomBytes(&r, 1);
  if (n >= 1 && n <= 4) return 5000u * static_cast<uint32_t>(n) + (r % 10) * 1000u;
  if (n >= 5 && n <= 29) return 60000u * static_cast<uint32_t>(n) - 240000u + (r % 30) * 1000u;
  return 1800000u;
}
