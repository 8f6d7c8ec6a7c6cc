#pragma once
// Fans the client's connection events, notifications and finished tasks
// out to every registered observer, in the order they were added. The
// observers are not owned. Owned by the client context; main thread only.

#include <vector>

#include "JexClientObserver.h"
#include "JexResult.h"

class JexClientObserverManager : public JexClientObserver {
 public:
  JexClientObserverManager() = default;
  ~JexClientObserverManager() override { m_observers.clear(); }
  JexClientObserverManager(const JexClientObserverManager&) = delete;
  JexClientObserverManager& operator=(const JexClientObserverManager&) = delete;

  // 0; 0xC0020001 for a null observer or one already registered.
  JexResult addObserver(JexClientObserver* observer);
  // 0; 0xC0010005 when the observer is not registered.
  JexResult removeObserver(JexClientObserver* observer);
  size_t getObserverCount() const { return m_observers.size(); }

  void handleConnectionEvent(uint8_t state, uint8_t reason) override;
  void handleClientNotification(uint32_t id, const JexObject& value) override;
  void handleTaskCompletion(JexClientTask* task) override;

 private:
  // A copy, so that an observer may remove itself (or another) while told.
  std::vector<JexClientObserver*> snapshot() const { return m_observers; }
  bool isRegistered(const JexClientObserver* observer) const;

  std::vector<JexClientObserver*> m_observers;
};
