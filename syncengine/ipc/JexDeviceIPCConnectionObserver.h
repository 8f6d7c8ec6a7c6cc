#pragma once
// A list of observers of IPC connections that forwards each report to every
// observer in order; the connection, the server manager and the packet
// observer server derive from it. Observers are not owned.

#include <algorithm>
#include <cstddef>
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
    forEach([&](JexDeviceIPCConnectionObserver* o) { o->onPacketSent(connection, packet); });
  }
  virtual void onPacketReceived(JexDeviceIPCConnection* connection, const JexDeviceIPCPacket& packet) {
    forEach([&](JexDeviceIPCConnectionObserver* o) { o->onPacketReceived(connection, packet); });
  }
  virtual void onConnect(JexDeviceIPCConnection* connection) {
    forEach([&](JexDeviceIPCConnectionObserver* o) { o->onConnect(connection); });
  }
  virtual void onDisconnect(JexDeviceIPCConnection* connection) {
    forEach([&](JexDeviceIPCConnectionObserver* o) { o->onDisconnect(connection); });
  }

 private:
  // A report goes to the observers listed when it starts, every one of them
  // even when an earlier one adds or removes observers. The usual few are
  // copied on the stack (a report comes with every packet sent and received).
  template <typename Report>
  void forEach(Report report) const {
    constexpr size_t kOnStack = 8;
    const size_t count = m_observers.size();
    if (count > kOnStack) {
      for (JexDeviceIPCConnectionObserver* o : std::vector<JexDeviceIPCConnectionObserver*>(m_observers)) report(o);
      return;
    }
    JexDeviceIPCConnectionObserver* listed[kOnStack];
    std::copy(m_observers.begin(), m_observers.end(), listed);
    for (size_t i = 0; i < count; ++i) report(listed[i]);
  }

  std::vector<JexDeviceIPCConnectionObserver*> m_observers;
};
