// The platform context's local IPC interfaces: the server manager with the
// binary, XML and packet observer servers, the dispatcher and the adapters,
// made when the context initialises and started by the start task. The
// debug settings' "ipc" section may allow further users, change the packet
// limit and the ports (0: any free port), allow a network address and switch
// the packet observer on. The ports the servers listen on are written to
// Home/jexports.ini while they run, so that clients of this host root find
// them whatever was configured.

#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"

#include "JexClientTask.h"
#include "JexDeviceIPCApplicationAdapter.h"
#include "JexDeviceIPCCalendarAdapter.h"
#include "JexDeviceIPCContactsAdapter.h"
#include "JexDeviceIPCDeviceAdapter.h"
#include "JexDeviceIPCDispatcher.h"
#include "JexDeviceIPCEventAdapter.h"
#include "JexDeviceIPCInstantMessagingAdapter.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexDeviceIPCPacketObserverServer.h"
#include "JexDeviceIPCPingAdapter.h"
#include "JexDeviceIPCResourceAdapter.h"
#include "JexDeviceIPCProvisionAdapter.h"
#include "JexDeviceIPCServer.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDeviceIPCSettingsAdapter.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmDebugConfig.h"

namespace {
const char16_t kPortsFile[] = u"/Home/jexports.ini";
const char16_t kPortsTemp[] = u"/Home/jexports.tmp";

// The configured port; 0 asks for any free one (the server keeps the one
// it took).
uint16_t configuredPort(const char16_t* key, uint16_t fallback) {
  int port = fallback;
  JexDwmDebugConfig::getInt(u"ipc", key, port);
  return port >= 0 && port < 65536 ? static_cast<uint16_t>(port) : fallback;
}

// "1000, 1001": the user ids whose clients are admitted besides the engine's own.
void readAllowedUids(JexDeviceIPCPolicy& policy) {
  JexString text;
  if (!JexDwmDebugConfig::getString(u"ipc", u"allowed_uids", text)) return;
  int64_t value = -1;
  for (const char16_t* c = text.c_str(); c; ++c) {
    if (*c >= u'0' && *c <= u'9') {
      value = (value < 0 ? 0 : value * 10) + (*c - u'0');
      if (value > 0xFFFFFFFFll) value = 0xFFFFFFFFll;
    } else {
      if (value >= 0) policy.allowedUids.push_back(value);
      value = -1;
    }
    if (!*c) break;
  }
}

// Calls the operation with the service on every adapter that serves the
// engine, in the dispatcher's order.
void eachServerAdapter(JexDeviceIPCDispatcher* dispatcher, void (JexDeviceIPCServerAdapter::*operation)(JexClientSyncService*),
                       JexClientSyncService* service) {
  JexDeviceIPCAdapter* adapter = nullptr;
  for (long i = 0; dispatcher && dispatcher->enumAdapter(i, adapter);)
    if (auto* serverAdapter = dynamic_cast<JexDeviceIPCServerAdapter*>(adapter)) (serverAdapter->*operation)(service);
}
}  // namespace

void JexDwmClientPlatformContext::initPlatformIPCInterfaces() {
  if (m_ipcManager) return;
  m_ipcManager.reset(new JexDeviceIPCServerManager(this));
  JexDeviceIPCPolicy& policy = m_ipcManager->getPolicy();
  readAllowedUids(policy);
  int maxBytes = 0;
  if (JexDwmDebugConfig::getInt(u"ipc", u"max_packet_bytes", maxBytes) && maxBytes > 0)
    policy.maxPacketBytes = static_cast<uint32_t>(maxBytes);
  JexDwmDebugConfig::getBool(u"ipc", u"packet_observer", policy.observerEnabled);
  JexDwmDebugConfig::getBool(u"ipc", u"allow_network_address", policy.allowNonLoopbackHost);
  m_ipcDispatcher.reset(new JexDeviceIPCDispatcher(this, false));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCProvisionAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCMailAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCCalendarAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCContactsAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCInstantMessagingAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCEventAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCSettingsAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCApplicationAdapter(this));
  auto* device = new JexDeviceIPCDeviceAdapter(this);
  JexString roots;
  // "/Media, /Storagecard/Media": the folders whose files clients may reach.
  if (JexDwmDebugConfig::getString(u"ipc", u"file_roots", roots)) {
    std::vector<std::u16string> list;
    std::u16string text(roots.c_str()), current;
    for (char16_t c : text + u",") {
      if (c == u',') {
        if (!current.empty()) list.push_back(current);
        current.clear();
      } else if (c != u' ') {
        current += c;
      }
    }
    device->setAllowedRoots(list);
  }
  m_ipcDispatcher->addAdapter(device);
  m_ipcDispatcher->addAdapter(new JexDeviceIPCPingAdapter(this));
  m_ipcDispatcher->addAdapter(new JexDeviceIPCResourceAdapter(this));
  m_ipcManager->addServer(new JexDeviceIPCBinaryObjectServer(this, m_ipcDispatcher.get(), configuredPort(u"binary_port", 4005)));
  m_ipcManager->addServer(new JexDeviceIPCXMLObjectServer(this, m_ipcDispatcher.get(), configuredPort(u"xml_port", 4006)));
  m_ipcManager->addServer(
      new JexDeviceIPCPacketObserverServer(this, m_ipcDispatcher.get(), configuredPort(u"observer_port", 4050)));
  setIPCServerManager(m_ipcManager.get());
}

void JexDwmClientPlatformContext::unInitPlatformIPCInterfaces() {
  // The servers close their connections before the adapters go.
  setIPCServerManager(nullptr);
  m_ipcManager.reset();
  m_ipcDispatcher.reset();
  std::unique_ptr<JexAbstractFile> ports(JexAbstractFile::instantiate(kPortsFile));
  if (ports && ports->exists()) ports->deleteFile(false);
}

void JexDwmClientPlatformContext::writeIPCPorts() {
  if (!m_ipcManager) return;
  const std::vector<JexDeviceIPCServer*>& servers = m_ipcManager->getServers();
  const char16_t* const keys[] = {u"binary_port", u"xml_port", u"observer_port"};
  JexString text(u"[ipc]\n");
  for (size_t i = 0; i < servers.size() && i < 3; ++i)
    text.formatAppend(u"%ls=%d\n", keys[i], static_cast<int>(servers[i]->getListeningPort()));
  writeWholeFile(kPortsFile, kPortsTemp, text);
}

JexResult JexDwmClientPlatformContext::startPlatformIPCServers(JexClientTask* task) {
  return m_ipcManager ? m_ipcManager->runStartTask(task) : JEX_E_INVALID_STATE;
}

JexResult JexDwmClientPlatformContext::broadcastIPCEvent(const JexString& name, const JexObject& record) {
  auto* events =
      m_ipcDispatcher ? dynamic_cast<JexDeviceIPCServerAdapter*>(m_ipcDispatcher->getAdapter(JexString(u"Event"))) : nullptr;
  if (!events) return JEX_S_OK;
  events->broadcastEvent(name, record);
  return JEX_S_OK;
}

void JexDwmClientPlatformContext::registerIPCSyncServiceAdapter(JexClientSyncService* service) {
  eachServerAdapter(m_ipcDispatcher.get(), &JexDeviceIPCServerAdapter::registerIPCSyncServiceAdapter, service);
}

void JexDwmClientPlatformContext::unregisterIPCSyncServiceAdapter(JexClientSyncService* service) {
  eachServerAdapter(m_ipcDispatcher.get(), &JexDeviceIPCServerAdapter::unregisterIPCSyncServiceAdapter, service);
}
