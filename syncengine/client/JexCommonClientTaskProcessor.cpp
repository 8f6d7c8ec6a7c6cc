// The platform task processor's frame and its jobs: the contacts reset,
// the deferred deletion of a message and the building of conversations.

#include "JexCommonClientTaskProcessor.h"

#include "JexClientAccount.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientPlatformContext.h"
#include "JexDateTime.h"
#include "JexDeviceAddressBook.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexSyncContentHandler.h"
#include "JexSyncTxLog.h"

namespace {
constexpr uint8_t kLocalAccount = 254;
constexpr uint16_t kMailService = 256;
constexpr uint32_t kResetStepDelayMs = 2000;
constexpr int64_t kResetStepBudgetMs = 200;
constexpr uint32_t kConversationStepDelayMs = 200;
constexpr uint32_t kSettingMergeDuplicatesOnServer = 0x10000029;
constexpr uint32_t kSettingSyncAddsFromClient = 0x1000002A;
constexpr uint32_t kContactsHoldServerUpdates = 4;
constexpr unsigned long kChangeFindDuplicate = 4;

JexLogger* commonLog() { return JexLogger::getLogger("qxapi.common"); }
const char* yesNo(bool value) { return value ? "true" : "false"; }

bool globalFlag(JexClientContext* context, uint32_t setting) {
  const JexObject value = context ? context->getGlobalSettingValue(setting) : JexObject();
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

// The account's active sync service of the content, or null.
JexClientSyncService* syncServiceOf(JexClientAccount* account, uint16_t content) {
  JexClientService* service = account ? account->getActiveServiceById(content) : nullptr;
  return service && service->getClientServiceType() == 1 ? static_cast<JexClientSyncService*>(service) : nullptr;
}

JexClientSyncDatabase* databaseOf(JexClientSyncService* service) {
  return service && service->getDataStore() ? service->getDataStore()->getDatabase() : nullptr;
}

// Whether a reset step's time is up.
class StepBudget {
 public:
  StepBudget() : m_start(JexDateTime::getTicks()) {}
  bool isUp() const { return JexDateTime::getTicks() - m_start > kResetStepBudgetMs; }

 private:
  int64_t m_start;
};
}  // namespace

JexCommonClientTaskProcessor::JexCommonClientTaskProcessor(JexClientContext* context)
    : m_context(context), m_lastTaskId(JEX_TASK_FIRST_ID) {}

JexCommonClientTaskProcessor::~JexCommonClientTaskProcessor() { releaseAllTasks(); }

uint32_t JexCommonClientTaskProcessor::getNextTaskId() {
  if (++m_lastTaskId == 0) m_lastTaskId = JEX_TASK_FIRST_ID;
  return m_lastTaskId;
}

JexResult JexCommonClientTaskProcessor::processTask(JexClientTask* task) {
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_NEW:
      switch (task->getTaskType()) {
        case JEX_TASK_TYPE_CONTACTS_RESET: return processContactsDataResetTask(task);
        case JEX_TASK_TYPE_MESSAGE_SOFT_DELETE: return processDeletedMessageTask(task);
        case JEX_TASK_TYPE_BUILD_MESSAGE_CONVERSATIONS: return processBuildMessageConversationTask(task);
        default: break;
      }
      break;
    case JEX_TASK_STATE_NOT_PROCESSED:
      break;
    case JEX_TASK_STATE_WAITING:
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      break;
    default:
      taskFinished(task, true);
      break;
  }
  return JEX_S_OK;
}

// ---- contacts reset ----

JexResult JexCommonClientTaskProcessor::startContactsResetTask(uint8_t accountId, bool deleteData,
                                                               bool startSyncWhenFinished) {
  if (JexLogger* log = commonLog())
    log->info("startContactsResetTask. accountId=%d, deleteData=%s, startSyncWhenFinished=%s", accountId,
              yesNo(deleteData), yesNo(startSyncWhenFinished));
  JexClientTask* pending = getTaskByType(JEX_TASK_TYPE_CONTACTS_RESET, JEX_TASK_STATE_ANY);
  JexCommonClientContactsResetTaskData record;
  if (pending && pending->getTaskRequestData().getType() == JEX_TYPE_INT_MAP) {
    record = JexCommonClientContactsResetTaskData(pending->getTaskRequestData());
  } else if (pending) {
    pending->setTaskRequestData(record);
  }
  if (accountId == kLocalAccount && record.isResetPendingForAccount(kLocalAccount)) return JEX_S_OK;
  // Starting again from the first step, which begins a transaction of its
  // own: one left open would hold every later change on the phone back.
  endResetTransaction(accountId);
  record.removeAccount(accountId);
  record.setState(accountId, JEX_CONTACTS_RESET_START);
  record.setDeleteData(accountId, deleteData);
  record.setStartSyncWhenFinished(accountId, startSyncWhenFinished);
  // The contacts the reset goes through are those of the moment it is asked
  // for: the sync that asks for it (a new server store) applies its own
  // contacts right after, and those are not to be sent back.
  if (accountId != kLocalAccount)
    record.setContactIdList(accountId, contactsToReset(accountId, deleteData, startSyncWhenFinished));
  if (!pending) addLocalAsyncTask(JEX_TASK_TYPE_CONTACTS_RESET, record, kResetStepDelayMs, true);
  return JEX_S_OK;
}

JexResult JexCommonClientTaskProcessor::processContactsDataResetTask(JexClientTask* task) {
  JexCommonClientContactsResetTaskData record(task->getTaskRequestData());
  if (record.getType() != JEX_TYPE_INT_MAP) record = JexCommonClientContactsResetTaskData();
  if (m_context && m_context->getNumAccounts(false) == 0) record.clear();
  if (!record.hasAccountPendingReset()) {
    sysTaskFinished(task, JEX_S_OK, true);
    return JEX_S_OK;
  }
  const uint8_t id = record.getNextAccountPendingReset();
  uint32_t delayMs = 0;
  if (!m_context || !m_context->getAccountById(id, false)) {
    record.removeAccount(id);
    m_openTransactions.erase(id);
  } else {
    if (JexLogger* log = commonLog())
      log->debug("processContactsResetTask: account=%d, state=%d", id, record.getState(id));
    if (id == kLocalAccount)
      processLocalContactsDataResetTask(record);
    else
      processRemoteContactsDataResetTask(record);
    delayMs = kResetStepDelayMs;
  }
  sysTaskFinished(task, JEX_S_OK, true);
  if (record.hasAccountPendingReset())
    addLocalAsyncTask(JEX_TASK_TYPE_CONTACTS_RESET, record, delayMs, true);
  return JEX_S_OK;
}

JexResult JexCommonClientTaskProcessor::processLocalContactsDataResetTask(JexCommonClientContactsResetTaskData& record) {
  const uint8_t id = kLocalAccount;
  JexClientAccount* account = m_context ? m_context->getAccountById(id, false) : nullptr;
  auto* platform = dynamic_cast<JexCommonClientPlatformContext*>(m_context);
  JexDeviceAddressBook* book = platform ? platform->getAddressBook(account) : nullptr;
  JexDeviceAddressBookMetaDataStore* meta = book ? book->getMetaDataStore() : nullptr;
  const StepBudget budget;
  switch (record.getState(id)) {
    case JEX_CONTACTS_RESET_START:
      if (meta) meta->dumpToLog();
      record.setContactIdList(id, JexObjectList());
      record.setTagMap(id, meta ? meta->getContactMap().deepClone() : JexArrayMap());
      record.setState(id, JEX_CONTACTS_RESET_PROCESSING);
      break;
    case JEX_CONTACTS_RESET_PROCESSING: {
      JexArrayMap tags = record.getTagMap(id);
      while (tags.getSize() > 0) {
        const JexObject key = tags.getKeyAt(0);
        if (book && key.getType() == JEX_TYPE_LONG) book->touchContact(JexLong(key).getValue());
        tags.removeAt(0);
        if (budget.isUp()) break;
      }
      if (tags.getSize() == 0) record.setState(id, JEX_CONTACTS_RESET_FINISHING);
      break;
    }
    case JEX_CONTACTS_RESET_FINISHING:
      if (JexLogger* log = commonLog()) log->info("contacts reset task for account %d complete", id);
      if (meta) meta->dumpToLog();
      record.removeAccount(id);
      break;
    default:
      break;
  }
  return JEX_S_OK;
}

JexObjectList JexCommonClientTaskProcessor::contactsToReset(uint8_t id, bool deleteData, bool startSync) {
  JexClientAccount* account = m_context ? m_context->getAccountById(id, false) : nullptr;
  auto* platform = dynamic_cast<JexCommonClientPlatformContext*>(m_context);
  JexDeviceAddressBook* book = platform ? platform->getAddressBook(account) : nullptr;
  JexDeviceAddressBookMetaDataStore* meta = book ? book->getMetaDataStore() : nullptr;
  JexObjectList ids;
  if (!deleteData && globalFlag(m_context, kSettingSyncAddsFromClient) && startSync) {
    const JexResult r = book ? book->getContactsList(ids) : JEX_E_INVALID_STATE;
    if (JexFailed(r))
      if (JexLogger* log = commonLog()) log->warning("failed to get contact list for contacts upload. Err=0x%8x", r);
  } else if (meta) {
    meta->getContactsForAccount(id, ids);
  }
  return ids;
}

JexResult JexCommonClientTaskProcessor::processRemoteContactsDataResetTask(JexCommonClientContactsResetTaskData& record) {
  const uint8_t id = record.getNextAccountPendingReset();
  JexClientAccount* account = m_context ? m_context->getAccountById(id, false) : nullptr;
  auto* platform = dynamic_cast<JexCommonClientPlatformContext*>(m_context);
  JexDeviceAddressBook* book = platform ? platform->getAddressBook(account) : nullptr;
  JexDeviceAddressBookMetaDataStore* meta = book ? book->getMetaDataStore() : nullptr;
  JexClientSyncService* service = syncServiceOf(account, JEX_CONTACTS_SERVICE_ID);
  auto* database = dynamic_cast<JexCommonClientSyncDatabase*>(databaseOf(service));
  JexSyncContentHandler* handler = service ? service->getSyncContentHandler() : nullptr;
  const bool mergeOnServer = globalFlag(m_context, kSettingMergeDuplicatesOnServer);
  const bool deleteData = record.getDeleteData(id);
  const bool startSync = record.getStartSyncWhenFinished(id);
  JexLogger* log = commonLog();
  const StepBudget budget;
  switch (record.getState(id)) {
    case JEX_CONTACTS_RESET_START: {
      if (meta) meta->dumpToLog();
      JexObjectList ids = record.getContactIdList(id);
      if (ids.isNull()) ids = contactsToReset(id, deleteData, startSync);
      record.setContactIdList(id, JexObjectList(ids.clone()));
      if (log) log->trace("starting processing of %d contacts", static_cast<int>(ids.getSize()));
      if (handler && startSync) {
        handler->beginSyncTransaction(-1);
        m_openTransactions.insert(id);
      }
      record.setState(id, JEX_CONTACTS_RESET_PROCESSING);
      break;
    }
    case JEX_CONTACTS_RESET_PROCESSING: {
      JexObjectList ids = record.getContactIdList(id);
      while (!ids.isNull() && ids.getSize() > 0) {
        const int64_t contact = ids.getLongAt(0);
        if (!startSync) {
          JexContactAccountTagMap tags = meta ? meta->getAccountTagMap(contact) : JexContactAccountTagMap();
          tags.removeAccount(id);
          if (meta && !tags.hasAnyAccount()) {
            if (deleteData) {
              if (book) book->removeContact(contact);
              meta->removeContactMetaData(contact);
            } else {
              tags.addAccount(kLocalAccount);
              meta->setAccountTagMap(contact, tags);
            }
          }
        } else {
          if (!database && log) log->warning("pDatabase is NULL!");
          if (!handler && log) log->warning("pSyncContentHandler is NULL!");
          if (database && handler) {
            JexSyncItemIdentifier* item = database->createItemIdentifier(contact);
            JexSyncItemChangeKey* key = database->createItemChangeKey();
            if (item)
              handler->itemChanged(nullptr, item, key, nullptr, JexSyncItemData(),
                                   mergeOnServer ? kChangeFindDuplicate : 0);
            if (meta) {
              JexContactAccountTagMap tags = meta->getAccountTagMap(contact);
              if (!tags.hasAccount(id)) {
                tags.addAccount(id);
                meta->setAccountTagMap(contact, tags);
              }
            }
            jexRelease(item);
            jexRelease(key);
          }
        }
        ids.removeAt(0);
        if (budget.isUp()) break;
      }
      if (ids.isNull() || ids.getSize() == 0) {
        endResetTransaction(id);
        record.setState(id, JEX_CONTACTS_RESET_FINISHING);
      }
      break;
    }
    case JEX_CONTACTS_RESET_FINISHING: {
      if (startSync) {
        JexSyncTxLog* txLog = handler ? handler->getTxLog() : nullptr;
        if (txLog && (txLog->hasChanges(0, JEX_SYNC_ITEM_STATE_PENDING) || txLog->hasChanges(0, static_cast<JexSyncItemState>(2))))
          return JEX_S_OK;
        if (JexSettingsMediator* settings = account ? account->getSettingsMediator(JEX_CONTACTS_SERVICE_ID) : nullptr) {
          settings->setValue(0, kContactsHoldServerUpdates, JexBoolean(false), false, false, false);
          settings->commit();
        }
      }
      if (log) log->info("contacts reset task for account %d complete", id);
      record.removeAccount(id);
      if (meta) meta->dumpToLog();
      break;
    }
    default:
      break;
  }
  return JEX_S_OK;
}

void JexCommonClientTaskProcessor::endResetTransaction(uint8_t accountId) {
  if (!m_openTransactions.erase(accountId)) return;
  JexClientAccount* account = m_context ? m_context->getAccountById(accountId, false) : nullptr;
  JexClientSyncService* service = syncServiceOf(account, JEX_CONTACTS_SERVICE_ID);
  if (JexSyncContentHandler* handler = service ? service->getSyncContentHandler() : nullptr)
    handler->endSyncTransaction(false);
}

// ---- mail ----

JexResult JexCommonClientTaskProcessor::processDeletedMessageTask(JexClientTask* task) {
  const JexObject data = task->getTaskRequestData();
  const JexIntArrayMap map = data.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(data) : JexIntArrayMap();
  JexClientAccount* account =
      m_context && map.getSize() > 0 ? m_context->getAccountById(map.getInt(0, -1), false) : nullptr;
  JexClientSyncService* service = syncServiceOf(account, kMailService);
  auto* database = dynamic_cast<JexCommonClientMailSyncDatabase*>(databaseOf(service));
  JexSyncItemIdentifier* item = database ? service->getDataStore()->createItemIdentifier() : nullptr;
  if (item && JexSucceeded(item->deserializeFromString(map.getString(1, JexString()))))
    database->processDeletedMessage(item);
  jexRelease(item);
  sysTaskFinished(task, JEX_S_OK, true);
  return JEX_S_OK;
}

JexResult JexCommonClientTaskProcessor::processBuildMessageConversationTask(JexClientTask* task) {
  JexCommonClientBuildMessageConversationTaskData data(task->getTaskRequestData());
  if (buildMessageConversations(data) == JEX_S_NOT_FINISHED) {
    if (m_context) m_context->scheduleCallback(task, kConversationStepDelayMs);
    return JEX_S_OK;
  }
  sysTaskFinished(task, JEX_S_OK, true);
  return JEX_S_OK;
}

JexResult JexCommonClientTaskProcessor::buildMessageConversations(JexCommonClientBuildMessageConversationTaskData& data) {
  if (data.isNull() || data.getType() != JEX_TYPE_INT_MAP) return JEX_S_OK;
  JexObjectList items = data.getList(1);
  if (items.isNull() || items.getSize() == 0) return JEX_S_OK;
  JexClientAccount* account = m_context ? m_context->getAccountById(data.getShort(0, -1), false) : nullptr;
  JexClientSyncService* service = syncServiceOf(account, kMailService);
  auto* database = dynamic_cast<JexCommonClientMailSyncDatabase*>(databaseOf(service));
  if (!database) return JEX_S_OK;
  const JexString first = JexString(items.removeAt(0));
  JexSyncItemIdentifier* item = database->createItemIdentifier();
  JexSyncContentHandler* handler = service->getSyncContentHandler();
  if (item && JexSucceeded(item->deserializeFromString(first)) && handler && handler->getSyncMap())
    if (JexSyncFolderIdentifier* folder = handler->getSyncMap()->getContainingFolder(item)) {
      database->buildMessageConversation(folder, item);
      folder->release();
    }
  jexRelease(item);
  return JEX_S_NOT_FINISHED;
}
