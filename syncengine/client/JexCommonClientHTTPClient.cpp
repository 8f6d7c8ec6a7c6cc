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
  for (uint32_t i = 0; i < m_queue.getSize(); ++i) {
    if (JexHTTPTransaction(m_queue.getAt(i)).getTransactionId() != transaction.getTransactionId()) continue;
    m_queue.removeAt(i);
    if (i != 0) return JEX_S_OK;
    JexResult result = cancelRequestPlat();
    m_busy = false;
    if (JexSucceeded(result)) startNext();
    return result;
  }
  return JEX_E_NOT_FOUND;
}

void JexCommonClientHTTPClient::onRequestComplete(JexResult result) {
  if (m_queue.getSize() == 0) {
    if (JexLogger* log = JexLogger::getLogger("comm.http"))
      log->warning("HTTP client onRequestComplete but there is no txn in the queue");
    return;
  }
  JexHTTPTransaction transaction(m_queue.removeAt(0));
  for (int32_t i = 0; i < m_listeners.getSize(); ++i) m_listeners.get(i)->onHttpClientRequestComplete(transaction, result);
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

JexResult JexCommonClientHTTPClient::startNext() {
  if (m_busy) return JEX_E_INVALID_STATE;
  while (m_queue.getSize() > 0) {
    JexResult result = makeRequestPlat(JexHTTPTransaction(m_queue.getAt(0)));
    if (JexSucceeded(result)) {
      m_busy = true;
      return result;
    }
    m_queue.removeAt(0);
    return result;
  }
  return JEX_S_OK;
}
