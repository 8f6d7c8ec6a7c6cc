// Fan-out of native record changes and the one-shot clear completion.

#include "JexDwmRecordEventListener.h"

#include <algorithm>

#include "JexLogger.h"
#include "Qel/Base/Collection/IList.h"

// Passes native record and volume changes on to the registered receivers in the order they were
// added, and carries the end of an asynchronous clear back to its notifier. The manager lends the
// record and the change lists to the receivers and frees the lists afterwards. Running clears are
// kept in one static list, which instance fills, the destructor empties and forgetNotifier walks;
// a notifier has to call forgetNotifier before it dies.
void JexDwmRecordEventListenerManager::removeListener(JexDwmRecordEventListener* listener) {
  // Walks backwards, so that an erase does not shift the entries still to be checked.
  for (size_t i = m_listeners.size(); i-- > 0;)
    if (m_listeners[i] == listener) m_listeners.erase(m_listeners.begin() + static_cast<long>(i));
}

void JexDwmRecordEventListenerManager::OnRecordChangedN(Qel::Social::RecordEventType eventType,
                                                        Qel::Social::RecordType recordType,
                                                        Qel::Social::Record& record,
                                                        Qel::Base::Collection::IList* pList1,
                                                        Qel::Base::Collection::IList* pList2) {
  if (JexLogger* log = JexLogger::getLogger("event.listener"))
    log->debug("JexDwmRecordEventListenerManager::OnRecordChangedN(), eventType = %d, recordType = %d",
               static_cast<int>(eventType), static_cast<int>(recordType));
  // The count is taken up front, so a receiver added during the fan-out waits for the next change;
  // the second bound of the loop keeps the index valid when receivers remove themselves.
  const size_t count = m_listeners.size();
  const long long recordId = record.GetRecordId();
  for (size_t i = 0; i < count && i < m_listeners.size(); ++i) {
    JexDwmRecordEventListener* listener = m_listeners[i];
    switch (eventType) {
      case Qel::Social::RECORD_ADDED: listener->onRecordAdded(recordId, record, nullptr); break;
      case Qel::Social::RECORD_UPDATED: listener->onRecordUpdated(recordId, record, pList1, pList2, nullptr); break;
      case Qel::Social::RECORD_REMOVED: listener->onRecordRemoved(recordId, record, nullptr); break;
      default: break;
    }
  }
  // Reached for unknown event types too, so the lists are freed whatever the event was.
  freeChangeLists(pList1, pList2);
}

void JexDwmRecordEventListenerManager::OnVolumeChanged() const {
  // A copy is walked because a receiver that registers or unregisters during the call would
  // invalidate iterators into m_listeners.
  const std::vector<JexDwmRecordEventListener*> listeners = m_listeners;
  for (JexDwmRecordEventListener* listener : listeners) listener->onVolumeChanged();
}

void JexDwmRecordEventListenerManager::freeChangeLists(Qel::Base::Collection::IList* list1,
                                                       Qel::Base::Collection::IList* list2) {
  for (Qel::Base::Collection::IList* list : {list1, list2}) {
    if (!list) continue;
    list->RemoveAll(true);
    delete list;
  }
}

namespace {
// The listeners whose clear has not completed yet (main thread only).
std::vector<JexDwmRecordsClearedListener*>& pendingClears() {
  static std::vector<JexDwmRecordsClearedListener*> pending;
  return pending;
}
}  // namespace

JexDwmRecordsClearedListener* JexDwmRecordsClearedListener::instance(unsigned char accountId,
                                                                     unsigned short contentId,
                                                                     JexDwmRecordsClearedNotifier* notifier) {
  auto* listener = new JexDwmRecordsClearedListener(accountId, contentId, notifier);
  pendingClears().push_back(listener);
  return listener;
}

JexDwmRecordsClearedListener::~JexDwmRecordsClearedListener() {
  std::vector<JexDwmRecordsClearedListener*>& pending = pendingClears();
  // Also runs when a caller deletes the listener of a refused request, so forgetNotifier meets no
  // dangling pointer.
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

void JexDwmRecordsClearedListener::forgetNotifier(JexDwmRecordsClearedNotifier* notifier) {
  for (JexDwmRecordsClearedListener* listener : pendingClears())
    if (listener->m_notifier == notifier) listener->m_notifier = nullptr;
}

void JexDwmRecordsClearedListener::OnAllRecordsCleared(Qel::Social::RecordType, unsigned long) {
  if (m_notifier) m_notifier->notifyAllRecordsCleared(m_accountId, m_contentId);
  // Must stay the last statement: no member may be touched after it.
  delete this;
}
