#pragma once
// A list of observers of IPC connections that forwards each report to every
// observer in order; the connection, the server manager and the packet
// observer server derive from it. Observers are not owned.

#include <algorithm>
#include <vector>

class JexDeviceIPCConnection;
class JexDeviceIPCPacket;

class JexDeviceIPCConnectionObserver {
 public:
  virtual ~JexDeviceIPCConnectionObserver() {}
  void addObserver(JexDeviceIPCConnectionObserver* observer) { m_observers.push_back(observer); }
  // Removes every occurrence.
  void removeObserver(JexDeviceIPCConnectionObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
  }
  virtual void onPacketSent(JexDeviceIPCConnection* connection, const JexDeviceIPCPacket& packet) {
    for (JexDeviceIPCConnectionObserver* o : std::vector<JexDeviceIPCConnectionObserver*>(m_observers)) o->onPacketSent(connection, packet);
  }
  virtual void onPacketReceived(JexDeviceIPCConnection* connection, const JexDeviceIPCPacket& packet) {
    for (JexDeviceIPCConnectionObserver* o : std::vector<JexDeviceIPCConnectionObserver*>(m_observers)) o->onPacketReceived(connection, packet);
  }
  virtual void onConnect(JexDeviceIPCConnection* connection) {
    for (JexDeviceIPCConnectionObserver* o : std::vector<JexDeviceIPCConnectionObserver*>(m_observers)) o->onConnect(connection);
  }
  virtual void onDisconnect(JexDeviceIPCConnection* connection) {
    for (JexDeviceIPCConnectionObserver* o : std::vector<JexDeviceIPCConnectionObserver*>(m_observers)) o->onDisconnect(connection);
  }

 private:
  std::vector<JexDeviceIPCConnectionObserver*> m_observers;
};
