// The transaction queue of the HTTP client.

#include "JexCommonClientHTTPClient.h"

#include "JexLogger.h"

JexResult JexCommonClientHTTPClient::makeRequest(const JexHTTPTransaction& transaction) {
  JexResult result = m_queue.add(transaction);
  if (JexFailed(result)) return result;
  return m_busy ? JEX_S_OK : startNext();
}

JexResult JexCommonClientHTTPClient::cancelRequest(const JexHTTPTransaction& transaction) {
  if (!m_busy) return JEX_E_INVALID_STATE;
  // Every queued copy goes; only the head is running.
  bool headRemoved = false;
  for (uint32_t i = m_queue.getSize(); i-- > 0;) {
    if (JexHTTPTransaction(m_queue.getAt(i)).getTransactionId() != transaction.getTransactionId()) continue;
    m_queue.removeAt(i);
    if (i == 0) headRemoved = true;
  }
  if (!headRemoved) return JEX_S_OK;
  JexResult result = cancelRequestPlat();
  m_busy = false;
  return JexSucceeded(result) ? startNext() : result;
}

void JexCommonClientHTTPClient::onRequestComplete(JexResult result) {
  if (m_queue.getSize() == 0) {
    if (JexLogger* log = JexLogger::getLogger("comm.http"))
      log->error("HTTP client onRequestComplete but there is no txn in the queue");
    return;
  }
  JexHTTPTransaction transaction(m_queue.removeAt(0));
  notifyListeners(transaction, result);
  m_busy = false;
  startNext();
}

void JexCommonClientHTTPClient::removeListener(JexCommonClientHTTPClientListener* listener) {
  for (int32_t i = 0; i < m_listeners.getSize(); ++i)
    if (m_listeners.get(i) == listener) {
      m_listeners.remove(i);
      return;
    }
}

void JexCommonClientHTTPClient::notifyListeners(const JexHTTPTransaction& transaction, JexResult result) {
  for (int32_t i = 0; i < m_listeners.getSize(); ++i)
    if (JexCommonClientHTTPClientListener* listener = m_listeners.get(i))
      listener->onHttpClientRequestComplete(transaction, result);
}

JexResult JexCommonClientHTTPClient::startNext() {
  if (m_busy) return JEX_E_INVALID_STATE;
  JexResult first = JEX_S_OK;
  while (m_queue.getSize() > 0 && !m_busy) {
    JexHTTPTransaction head(m_queue.getAt(0));
    JexResult result = makeRequestPlat(head);
    if (JexSucceeded(result)) {
      m_busy = true;
      return JexFailed(first) ? first : result;
    }
    // A transaction that cannot start ends with its failure, as a finished
    // one would, and the queue moves on.
    m_queue.removeAt(0);
    if (JexSucceeded(first)) first = result;
    notifyListeners(head, result);
  }
  return first;
}
