#pragma once
// The engine's HTTP client: a first-in, first-out queue of transactions run
// one at a time by the platform half (makeRequestPlat, cancelRequestPlat),
// whose completion (onRequestComplete) goes to every registered listener;
// so does the failure of a transaction that could not start. Cancelled
// transactions are not reported.
// Owned by the client context; main thread only.

#include "JexDynamicArray.h"
#include "JexHTTPTransaction.h"
#include "JexObjectList.h"
#include "JexResult.h"

class JexCommonClientHTTPClientListener {
 public:
  virtual void onHttpClientRequestComplete(const JexHTTPTransaction& transaction, JexResult result) = 0;

 protected:
  ~JexCommonClientHTTPClientListener() {}
};

class JexCommonClientHTTPClient {
 public:
  JexCommonClientHTTPClient() : m_busy(false) {}
  virtual ~JexCommonClientHTTPClient() {}
  JexCommonClientHTTPClient(const JexCommonClientHTTPClient&) = delete;
  JexCommonClientHTTPClient& operator=(const JexCommonClientHTTPClient&) = delete;

  // Appends; starts the head when idle. A transaction that cannot start ends
  // at once with its failure to the listeners, and the next one starts.
  virtual JexResult makeRequest(const JexHTTPTransaction& transaction);
  virtual JexResult cancelRequest(const JexHTTPTransaction& transaction);
  virtual void onRequestComplete(JexResult result);
  virtual JexResult makeRequestPlat(const JexHTTPTransaction& transaction) = 0;
  virtual JexResult cancelRequestPlat() = 0;

  void addListener(JexCommonClientHTTPClientListener* listener) { m_listeners.add(listener); }
  void removeListener(JexCommonClientHTTPClientListener* listener);
  uint32_t getQueueSize() const { return m_queue.getSize(); }
  bool isBusy() const { return m_busy; }

 protected:
  JexResult startNext();
  void notifyListeners(const JexHTTPTransaction& transaction, JexResult result);

  JexObjectList m_queue;
  bool m_busy;
  JexDynamicArray<JexCommonClientHTTPClientListener*> m_listeners;
};
