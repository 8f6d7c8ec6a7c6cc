#pragma once
// The extension point through which an outside XML interface attaches to
// the engine: a client observer that the context, the accounts and the
// services ask to register for their content on the context's asynchronous
// XML server. This system has no such server, so registration does
// nothing; a subclass overrides what it serves. The context keeps adapters
// by content id (0: the global adapter) without owning them.

#include "JexClientObserver.h"
#include "JexResult.h"

class JexClientAccount;
class JexClientContext;
class JexClientService;
class JexClientSyncService;

class JexClientXMLAdapter : public JexClientObserver {
 public:
  // Adds itself to the context's client observers.
  explicit JexClientXMLAdapter(JexClientContext* context);
  ~JexClientXMLAdapter() override {}
  JexClientXMLAdapter(const JexClientXMLAdapter&) = delete;
  JexClientXMLAdapter& operator=(const JexClientXMLAdapter&) = delete;

  virtual void registerGlobalAsyncHandlers() {}
  virtual void unregisterGlobalAsyncHandlers() {}
  virtual void registerAccountAsyncHandlers(JexClientAccount* account) {}
  virtual void unregisterAccountAsyncHandlers(JexClientAccount* account) {}
  virtual void registerServiceHandlers(JexClientService* service) {}
  virtual void unregisterServiceHandlers(JexClientService* service) {}
  // A sync service's handlers: its service handlers (a null service is
  // logged and ignored).
  void registerSyncServiceHandlers(JexClientSyncService* service);
  void unregisterSyncServiceHandlers(JexClientSyncService* service);

  JexClientContext* getContext() const { return m_context; }

 private:
  JexClientContext* m_context;
};
