#pragma once
// The base of the adapters that serve requests against the engine: it is a
// client observer of the context, broadcasts events through the server
// manager, answers requests that started a task with "Queued" and completes
// them when the task ends, turns item and folder identifiers into their
// 16-digit strings and back, and turns the changes of the databases of the
// services it claims into "Event.DataChange". Main thread only.
//
// Handlers answer with JexError::ok() (the result object is the answer),
// with a failure (code class and result code; the result object stays
// null) or with createPendingTaskResponse (the answer follows when the task
// ends).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "JexAutomatedDataTransferService.h"
#include "JexClientObserver.h"
#include "JexDataStoreNotificationHandler.h"
#include "JexDeviceIPCAdapter.h"
#include "JexSyncItemIdentifierList.h"

class JexClientContext;
class JexClientService;
class JexClientSyncService;
class JexClientTask;
class JexDeviceIPCConnection;
class JexDeviceIPCServerManager;

// The error codes of the base's answers besides those of the plain adapter.
constexpr int32_t JEX_IPC_ERR_TIMED_OUT = 105;
constexpr int32_t JEX_IPC_ERR_NOT_ENABLED = 205;

class JexDeviceIPCServerAdapter : public JexDeviceIPCAdapter,
                                  public JexClientObserver,
                                  public JexDataStoreNotificationHandler,
                                  public JexDataTransferReceptionObserver {
 public:
  JexDeviceIPCServerAdapter(JexClientContext* context, const JexString& name);
  // Withdraws from the context's observers, the databases and the transfer
  // services it registered with.
  ~JexDeviceIPCServerAdapter() override;

  // Sends "Event.<name>" with the record to every connection that does not
  // filter it; 0 without a context.
  JexResult broadcastEvent(const JexString& name, const JexObject& record);
  // Task ids 1 and 2 (nothing started) are failures; any other id is kept
  // with the state and answered "Queued" with the id in the nested error.
  JexError createPendingTaskResponse(uint32_t taskId, const JexObject& state, JexObject& out);
  // Completes the held answer of a pending task with its error (or one
  // made from its final state) and its response data.
  void handleTaskCompletion(JexClientTask* task) override;
  void addPendingTaskId(uint32_t id, const JexObject& state) { m_pending[id] = state; }
  bool hasPendingTaskId(uint32_t id) const { return m_pending.count(id) != 0; }
  JexObject getPendingTaskRequestState(uint32_t id) const;
  // The state of the removed entry; null when there was none.
  JexObject removePendingTaskId(uint32_t id);
  // The answer a task's end gives: its own error, else one from its state
  // (completed: success; cancelled, timed out, failed: their errors; any
  // other state: null).
  static JexError taskCompletionError(JexClientTask* task);
  // Whether a task chain may go on after this answer: code 0 and a result
  // that is not a failure.
  static bool isRealSuccess(const JexError& error);

  // The account's active, initialised service (low 8 bits of the id).
  JexError isServiceReady(JexClientService*& service, int16_t accountId, uint16_t serviceId) const;
  JexError isServiceReady(JexClientSyncService*& service, int16_t accountId, uint16_t serviceId) const;
  // 205 unless the account's service can be enabled; the account must
  // exist.
  JexError isServiceInPossibleEnabledState(int16_t accountId, uint16_t serviceId) const;
  // Lets a request the user made bring the connection up (and lifts a
  // pause unless the user paused the engine); always 0.
  JexResult enableConnectivityForManualRequest();

  // The 16-digit string of an identifier; null for a null identifier.
  static JexString syncIdToString(JexSyncItemIdentifier* id);
  // The string of the native identifier the service's sync map keeps for a
  // sync id (type 1: a folder's); empty when it keeps none.
  static JexString syncIdToString(JexClientSyncService* service, uint16_t dataType, long syncId);
  // A new identifier read from its string (type 101 an item; type 1 a
  // folder, where 8 digits up to 256 name a special folder), released by
  // the caller; null when the text does not read as one.
  static JexSyncItemIdentifier* stringToSyncId(JexClientSyncService* service, const JexString& text,
                                               uint16_t dataType);
  // The sync map's id of the item the string names; 0xC0010001 when the
  // text does not read as an item.
  static JexResult stringToSyncId(JexClientSyncService* service, const JexString& text, uint16_t dataType,
                                  long& syncId);
  // Appends the identifier of each string; stops at the first that does
  // not read with 0xC0010002 (what was appended stays).
  static JexResult stringListToSyncIdList(JexClientSyncService* service, const JexObjectList& texts,
                                          uint16_t dataType, JexSyncItemIdentifierList& out);
  // One entry per string, in order; a null entry for one that does not
  // read, and the rest still converted.
  static std::vector<JexSyncIdHolder> stringListToSyncIdArray(JexClientSyncService* service, const JexObjectList& texts,
                                                              uint16_t dataType);
  static JexObjectList syncIdListToStringList(const JexSyncItemIdentifierList& ids);

  // The platform context offers every sync service when it is set up and
  // withdraws it when it goes; an adapter that claims its content id hears
  // its database's changes and its transfers' receptions.
  virtual void registerIPCSyncServiceAdapter(JexClientSyncService* service);
  virtual void unregisterIPCSyncServiceAdapter(JexClientSyncService* service);
  virtual bool isAdapterForContentId(uint16_t) const { return false; }
  // Broadcasts the change as "Event.DataChange"; always false, so later
  // handlers are told too.
  bool onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item,
                          JexSyncFolderIdentifier* parentFolder, JexSyncFolderIdentifier* folder, JexSyncOp op,
                          JexSyncItemChangeKey* changeKey, const JexSyncItemData* data) override;
  // What of a changed item's data the event carries; all of it here.
  virtual JexSyncItemData getDataStoreNotificationData(JexSyncOp op, const JexSyncItemData& data) { return data; }

  void receptionStarted(const JexObject&, const JexObject&, long, bool*) override {}
  void receptionProgressed(const JexObject&, const JexObject&, long, long) override {}
  void receptionCanceled(const JexObject&, const JexObject&) override {}
  void receptionFinished(const JexObject&, const JexObject&) override {}
  void receptionFailed(const JexObject&, const JexObject&, const JexError&) override {}
  void receptionStalled(const JexObject&, const JexObject&, JexResult) override {}

  JexClientContext* getContext() const { return m_context; }
  JexDeviceIPCServerManager* getServerManager() const;
  // The connection of the request being handled, or null.
  JexDeviceIPCConnection* getRequestConnection() const;
  // Whether the request being handled comes from the engine's own user.
  bool isTrustedRequest() const;
  // The answer to a function refused to a peer of another user.
  static JexError refusedToPeer();

 protected:
  JexClientContext* m_context;

 private:
  JexAutomatedDataTransferService* transferServiceOf(JexClientSyncService* service) const;

  std::map<uint32_t, JexObject> m_pending;
  std::vector<JexAutomatedDataTransferService*> m_transferServices;
};

// The keys of the "Event.DataChange" record.
constexpr int32_t JEX_IPC_KEY_DC_ACCOUNT_ID = 0x107018;
constexpr int32_t JEX_IPC_KEY_DC_CONTENT_ID = 0x107019;
constexpr int32_t JEX_IPC_KEY_DC_PARENT_FOLDER_ID = 0x10701A;
constexpr int32_t JEX_IPC_KEY_DC_FOLDER_ID = 0x10701B;
constexpr int32_t JEX_IPC_KEY_DC_ITEM_ID = 0x10701C;
constexpr int32_t JEX_IPC_KEY_DC_TYPE = 0x10701D;
constexpr int32_t JEX_IPC_KEY_DC_DATA = 0x10701E;
