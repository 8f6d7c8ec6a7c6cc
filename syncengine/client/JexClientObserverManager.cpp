// Fan-out of client events to the registered observers.

#include "JexClientObserverManager.h"

#include <algorithm>

// Keeps plain observer pointers in one vector and passes every event to them in turn. The event
// methods walk a copy of the vector and ask isRegistered again before each call, so an observer
// removed earlier in the same round is skipped and its pointer is not used.
bool JexClientObserverManager::isRegistered(const JexClientObserver* observer) const {
  return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

JexResult JexClientObserverManager::addObserver(JexClientObserver* observer) {
  // Without the duplicate test an observer added twice would hear every event twice.
  if (!observer || isRegistered(observer)) return JEX_E_UTILITY_ERROR;
  m_observers.push_back(observer);
  return JEX_S_OK;
}

JexResult JexClientObserverManager::removeObserver(JexClientObserver* observer) {
  auto found = std::find(m_observers.begin(), m_observers.end(), observer);
  if (found == m_observers.end()) return JEX_E_NOT_FOUND;
  m_observers.erase(found);
  return JEX_S_OK;
}

void JexClientObserverManager::handleConnectionEvent(uint8_t state, uint8_t reason) {
  // An observer added during the round is not in the copy and first hears the next event.
  for (JexClientObserver* observer : snapshot())
    if (isRegistered(observer)) observer->handleConnectionEvent(state, reason);
}

void JexClientObserverManager::handleClientNotification(uint32_t id, const JexObject& value) {
  for (JexClientObserver* observer : snapshot())
    if (isRegistered(observer)) observer->handleClientNotification(id, value);
}

void JexClientObserverManager::handleTaskCompletion(JexClientTask* task) {
  for (JexClientObserver* observer : snapshot())
    if (isRegistered(observer)) observer->handleTaskCompletion(task);
}
