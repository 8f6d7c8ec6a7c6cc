#pragma once
// The extension point through which an outside XML remote-procedure
// interface attaches to the engine: a client observer that answers XML
// requests for an account or a service, hears data-store changes and
// data-transfer receptions, and registers itself for a service's content on
// the context's XML RPC server when the context has one. The handset's
// context has none, so there a registration does nothing and requests
// fail. On a server, RPC 95 cancels the task its "tid" names and is
// answered once that task has ended (0 when it ended cancelled,
// 0xC0010007 when it ended otherwise, 0xC0010005 at once for a task that is
// not running); every other RPC is answered "Unsupported" (0xC0010003). A
// subclass answers more. The context keeps adapters by content id (0: the
// global adapter) without owning them.

#include <cstdint>
#include <vector>

#include "JexAutomatedDataTransferService.h"
#include "JexClientObserver.h"
#include "JexDataStoreNotificationHandler.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexXMLRPCHandler.h"

class JexClientAccount;
class JexClientContext;
class JexClientService;
class JexClientSyncService;
class JexXMLElement;
class JexXMLAsyncDeviceServer;
class JexXMLPendingRequestState;

class JexClientXMLAdapter : public JexClientObserver,
                            public JexDataStoreNotificationHandler,
                            public JexDataTransferReceptionObserver,
                            public JexXMLRPCHandler {
 public:
  // Adds itself to the context's client observers.
  explicit JexClientXMLAdapter(JexClientContext* context);
  // Leaves the context's client observers.
  ~JexClientXMLAdapter() override;
  JexClientXMLAdapter(const JexClientXMLAdapter&) = delete;
  JexClientXMLAdapter& operator=(const JexClientXMLAdapter&) = delete;

  // The RPC that cancels a task.
  static constexpr uint32_t kCancelTaskRpc = 95;

  // The end of a task a cancel request waits for.
  void handleTaskCompletion(JexClientTask* task) override;
  // A request from the server; without a server it fails.
  JexResult requestReceived(uint8_t instance, uint16_t contentId, uint32_t rpc, JexXMLPendingRequestState* state,
                            const JexXMLElement& element) override;
  JexResult eventReceived(uint8_t, uint16_t, uint32_t, const JexXMLElement&) override { return JEX_S_OK; }
  bool onDataStoreChanged(JexClientService*, JexSyncItemIdentifier*, JexSyncFolderIdentifier*,
                          JexSyncFolderIdentifier*, JexSyncOp, JexSyncItemChangeKey*, const JexSyncItemData*) override {
    return false;
  }
  void receptionStarted(const JexObject&, const JexObject&, long, bool*) override {}
  void receptionProgressed(const JexObject&, const JexObject&, long, long) override {}
  void receptionCanceled(const JexObject&, const JexObject&) override {}
  void receptionFinished(const JexObject&, const JexObject&) override {}
  void receptionFailed(const JexObject&, const JexObject&, const JexError&) override {}
  void receptionStalled(const JexObject&, const JexObject&, JexResult) override {}

  // Instance 0, content 0 on the server.
  virtual void registerGlobalAsyncHandlers() { registerOnServer(0, 0, true); }
  virtual void unregisterGlobalAsyncHandlers() { registerOnServer(0, 0, false); }
  // Instance = the account id, content 0.
  virtual void registerAccountAsyncHandlers(JexClientAccount* account);
  virtual void unregisterAccountAsyncHandlers(JexClientAccount* account);
  // Instance = the service's account id, content = its content id; a null
  // service is logged and ignored.
  virtual void registerServiceHandlers(JexClientService* service);
  virtual void unregisterServiceHandlers(JexClientService* service);
  // The service handlers, plus this adapter as change handler of the
  // service's sync database and as reception observer of the transfer
  // service for its content (each when there is one).
  void registerSyncServiceHandlers(JexClientSyncService* service);
  void unregisterSyncServiceHandlers(JexClientSyncService* service);

  // An identifier's string form (null for a null identifier), and back:
  // type 101 an item, type 1 a folder ("%08X" of a number below 257 names
  // a special folder); other types give null. The result is the caller's.
  static JexString syncIdToString(JexSyncItemIdentifier* id);
  static JexSyncItemIdentifier* stringToSyncId(JexClientSyncService* service, const JexString& text, uint16_t type);

  JexClientContext* getContext() const { return m_context; }

 private:
  // A cancel request waiting for its task's end.
  struct PendingCancel {
    uint32_t taskId;
    uint8_t instance;
    uint16_t contentId;
    JexXMLPendingRequestState* state;
  };
  // The code an unsupported RPC is answered with.
  static constexpr uint32_t kUnsupportedCode = 3;

  JexXMLAsyncDeviceServer* server() const;
  JexResult cancelRequested(uint8_t instance, uint16_t contentId, JexXMLPendingRequestState* state,
                            const JexXMLElement& element);
  JexAutomatedDataTransferService* transferServiceOf(JexClientSyncService* service) const;
  // Registers (or unregisters) this adapter on the context's XML RPC
  // server, when there is one.
  void registerOnServer(uint8_t instance, uint16_t content, bool add);

  JexClientContext* m_context;
  std::vector<PendingCancel> m_cancels;
};
