// Mail folders, their sync settings and the account's mail features through
// the mail service's data store, sync map and settings.

#include "JexDeviceMailAPI.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexDeviceMailAPIShared.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexObjectList.h"
#include "JexSettingsMediator.h"
#include "JexSyncMap.h"

using namespace jexmailapi;

namespace {
// The settings mediator of the account's mail service, or null.
JexSettingsMediator* mailSettingsOf(JexClientAccount* account) {
  return account ? account->getSettingsMediator(JEX_CONTENT_ID_MAIL) : nullptr;
}

JexSettingsMediator* mailSettingsOf(JexClientService* service) {
  return mailSettingsOf(service ? service->getAccount() : nullptr);
}

// The server's id of the folder from the service's sync map.
bool folderServerId(JexClientService* service, JexSyncFolderIdentifier* folder, long& serverId) {
  JexSyncMap* map = syncMapOf(service);
  return map && folder && JexSucceeded(map->getSyncFolderIdFromNativeFolderId(folder, &serverId));
}

JexObject readFolderSetting(JexSettingsMediator* settings, long serverId, uint32_t property) {
  return settings->getLatestValue(static_cast<uint32_t>(serverId), property, nullptr, nullptr);
}

// Sets a per-folder property and commits it to the server.
JexResult setFolderProperty(JexClientService* service, JexSyncFolderIdentifier* folder, uint32_t property,
                            const JexObject& value) {
  long serverId = 0;
  if (!folderServerId(service, folder, serverId)) return JEX_E_NOT_FOUND;
  JexSettingsMediator* settings = mailSettingsOf(service);
  if (!settings) return JEX_E_FAILED;
  const JexResult r = settings->setValue(static_cast<uint32_t>(serverId), property, value, false, false, false);
  if (r == JEX_S_OK) settings->commit();
  return r;
}

// Per-folder property reads: the folder's server id and the mediator, or
// the failure (the sync map is asked first).
JexResult folderSettingsFor(JexClientService* service, JexSyncFolderIdentifier* folder, long& serverId,
                            JexSettingsMediator*& settings) {
  if (!folderServerId(service, folder, serverId)) return JEX_E_NOT_FOUND;
  settings = mailSettingsOf(service);
  return settings ? JEX_S_OK : JEX_E_FAILED;
}

// The child of the parent with exactly this name (read with the getter),
// with a reference; null when none has it.
JexSyncFolderIdentifier* folderByName(JexClientService* service, JexClientSyncDatabase* db, const JexString& name,
                                      JexSyncFolderIdentifier* parent, jexmailapi::FolderGetter getFolder) {
  const JexSyncItemIdentifierList children = db->getFolderList(parent);
  for (int32_t i = 0; i < children.getCount(); ++i) {
    auto* child = static_cast<JexSyncFolderIdentifier*>(children.getAt(i));
    const JexFolder folder = getFolder(service, child);
    if (!folder.isNull() && folder.getFolderName().equals(name)) return jexAddRef(child);
  }
  return nullptr;
}

// The special folders by their names in a path, in the order of matching.
const jexmailapi::SpecialFolderName kSpecialNames[] = {{u"", 0},          {u"Inbox", 1},  {u"DeletedItems", 3}, {u"Outbox", 2},
                                     {u"SentItems", 5}, {u"Drafts", 4}, {u"Junk E-mail", 6}};

// Takes the text up to the next "/" (removing that "/") or all of it.
JexString takeComponent(JexString& rest) {
  const long slash = rest.find(u'/', 0);
  if (slash < 0) {
    JexString all = rest;
    rest = JexString(u"");
    return all;
  }
  JexString component = rest.substring(0, static_cast<uint32_t>(slash));
  rest = rest.substring(static_cast<uint32_t>(slash) + 1, rest.getLength());
  return component;
}

// Whether the folder is the special folder of the number.
bool isSpecial(JexSyncFolderIdentifier* folder, JexSyncFolderIdentifier* special) {
  return folder && special && folder->equals(special);
}

// Whether the folder sync mode alone decides, and how, for modes 0 to 4.
bool syncedByMode(long mode, JexSyncFolderIdentifier* folder, JexSyncFolderIdentifier* inbox,
                  JexSyncFolderIdentifier* deleted, JexSyncFolderIdentifier* sent, bool& synced) {
  const bool isInbox = isSpecial(folder, inbox);
  const bool predefined = folder && folder->isFolderPredefined();
  switch (mode) {
    case 0:
    case 3:
      synced = isInbox;
      return true;
    case 1:
      synced = true;
      return isInbox;
    case 2:
      synced = !predefined || isInbox;
      return true;
    case 4:
      synced = !predefined || isInbox || isSpecial(folder, deleted) || isSpecial(folder, sent);
      return true;
    default:
      return false;
  }
}

// Decides the flag (and the stored state for the folder's own setting) as
// both getters need it.
JexResult folderSyncDecision(JexClientService* service, JexSyncFolderIdentifier* folder, bool& byMode, bool& synced,
                             JexObject* ownState) {
  JexSettingsMediator* settings = mailSettingsOf(service);
  if (!settings) return JEX_E_FAILED;
  const long mode = JexMailGetFolderSyncMode(service);
  JexSyncIdHolder inbox(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_INBOX));
  JexSyncIdHolder deleted(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_DELETED));
  JexSyncIdHolder sent(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_SENT));
  byMode = syncedByMode(mode, folder, static_cast<JexSyncFolderIdentifier*>(inbox.get()),
                        static_cast<JexSyncFolderIdentifier*>(deleted.get()),
                        static_cast<JexSyncFolderIdentifier*>(sent.get()), synced);
  if (byMode) return JEX_S_OK;
  long serverId = 0;
  if (!folderServerId(service, folder, serverId)) return JEX_E_NOT_FOUND;
  const JexObject flag = readFolderSetting(settings, serverId, JEX_MAIL_SETTING_FOLDER_SYNC_FLAG);
  synced = flag.getType() == JEX_TYPE_BOOLEAN && JexBoolean(flag).getValue();
  if (ownState) *ownState = readFolderSetting(settings, serverId, JEX_MAIL_SETTING_FOLDER_SYNC_STATE);
  return JEX_S_OK;
}

bool listHoldsName(const JexObject& value, const JexString& name) {
  if (value.getType() != JEX_TYPE_LIST) return false;
  const JexObjectList list(value);
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    const JexObject element = list.getAt(i);
    if (element.getType() == JEX_TYPE_STRING && JexString(element).equals(name)) return true;
  }
  return false;
}

// Holds the context's global lock for a service operation.
JexMutex* globalLockOf(JexClientService* service) {
  JexClientContext* context = service ? service->getContext() : nullptr;
  return context ? context->getGlobalLockPtr() : nullptr;
}
}  // namespace

JexSyncItemIdentifierList jexmailapi::folderList(JexClientService* service, JexSyncFolderIdentifier* parent,
                                                 const char* traceLine) {
  trace(traceLine, hashOf(parent));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  return db ? db->getFolderList(parent) : JexSyncItemIdentifierList();
}

JexFolder jexmailapi::folderRecord(JexClientService* service, JexSyncFolderIdentifier* folder, const char* traceLine) {
  trace(traceLine, hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JexFolder(JexObject());
  JexFolder result;
  const JexResult r = db->getFolder(folder, result, JexFolder(JexObject()));
  if (JexFailed(r)) {
    warn("get folder failed. Err = %s", r);
    return JexFolder();
  }
  return result;
}

JexResult jexmailapi::addFolder(JexClientService* service, const JexString& name, JexSyncFolderIdentifier* parent,
                                JexSyncFolderIdentifier** newFolder, const char* traceLine) {
  trace(traceLine, 0);
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  JexFolder record;
  record.setFolderName(name);
  JexSyncFolderIdentifier* created = nullptr;
  const JexResult r = db->addFolder(parent, record, &created, nullptr);
  if (JexSucceeded(r)) handOut(created, newFolder);
  else jexRelease(created);
  return r;
}

JexResult jexmailapi::moveFolder(JexClientService* service, const JexFolder& record, JexSyncFolderIdentifier* folder,
                                 JexSyncFolderIdentifier* newParent, JexSyncFolderIdentifier** newFolder,
                                 const char* traceLine) {
  trace(traceLine, 0);
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  JexSyncFolderIdentifier* moved = nullptr;
  const JexResult r = db->updateFolder(folder, record, newParent, newFolder ? &moved : nullptr, nullptr);
  if (JexSucceeded(r)) handOut(moved, newFolder);
  else jexRelease(moved);
  return r;
}

JexResult jexmailapi::updateFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexFolder& record,
                                   const char* traceLine) {
  trace(traceLine, hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexResult r = db->updateFolder(folder, record, nullptr, nullptr, nullptr);
  if (JexFailed(r)) warn("update folder failed. Err = %s", r);
  return r;
}

JexResult jexmailapi::deleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const char* traceLine) {
  trace(traceLine, hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexResult r = db->deleteFolder(folder);
  if (JexFailed(r)) warn("delete folder failed. Err = %s", r);
  return r;
}

JexSyncFolderIdentifier* jexmailapi::specialFolder(JexClientService* service, long number) {
  JexClientSyncDataStore* store = dataStoreOf(service);
  if (!store) return nullptr;
  JexSyncFolderIdentifier* folder = nullptr;
  const JexResult r = store->getSpecialFolderIdentifier(number, &folder);
  if (JexFailed(r) || !folder) {
    if (JexLogger* log = mailLog())
      log->warning("failed to get special folder for id %d. Err= %s", static_cast<int>(number),
                   getJexErrorString(r).c_str());
    jexRelease(folder);
    return nullptr;
  }
  return folder;
}

JexSyncItemIdentifierList JexMailGetFolderList(JexClientService* service, JexSyncFolderIdentifier* parent) {
  return folderList(service, parent, "JexMailGetFolderList; parent folder Id=0x%08x");
}

JexFolder JexMailGetFolder(JexClientService* service, JexSyncFolderIdentifier* folder) {
  return folderRecord(service, folder, "JexMailGetFolder; folderId=0x%08x");
}

JexResult JexMailAddFolder(JexClientService* service, const JexString& name, JexSyncFolderIdentifier* parent,
                           JexSyncFolderIdentifier** newFolder) {
  return addFolder(service, name, parent, newFolder, "JexMailAddFolder");
}

JexResult JexMailMoveFolder(JexClientService* service, const JexFolder& record, JexSyncFolderIdentifier* folder,
                            JexSyncFolderIdentifier* newParent, JexSyncFolderIdentifier** newFolder) {
  return moveFolder(service, record, folder, newParent, newFolder, "JexMailMoveFolder");
}

JexResult JexMailUpdateFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexFolder& record) {
  return updateFolder(service, folder, record, "JexMailUpdateFolder; folderId=0x%08x");
}

JexResult JexMailRenameFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexString& name) {
  JexFolder record;
  record.setFolderName(name);
  return JexMailUpdateFolder(service, folder, record);
}

JexResult JexMailDeleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder) {
  return deleteFolder(service, folder, "JexMailDeleteFolder; folderId=0x%08x");
}

JexSyncFolderIdentifier* JexMailGetSpecialFolderIdentifier(JexClientService* service, long number) {
  return specialFolder(service, number);
}

JexResult JexMailGetFolderIdByPath(JexClientService* service, const JexString& path, JexSyncFolderIdentifier** out) {
  if (JexLogger* log = mailLog()) log->trace("JexMailGetFolderIdByPath; folder=%ws", path.isNull() ? u"" : path.c_str());
  return folderIdByPath(service, path, out, kSpecialNames, sizeof(kSpecialNames) / sizeof(kSpecialNames[0]),
                        JexMailGetFolder, JexMailGetSpecialFolderIdentifier);
}

JexResult jexmailapi::folderIdByPath(JexClientService* service, const JexString& path, JexSyncFolderIdentifier** out,
                                     const SpecialFolderName* names, size_t count, FolderGetter getFolder,
                                     SpecialGetter getSpecial) {
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (path.isNull() || path.isEmpty() || !db || !out) return JEX_E_NOT_FOUND;
  // The part before the first "/" does not count.
  JexString rest(path.c_str());
  const long first = rest.find(u'/', 0);
  rest = first < 0 ? JexString(u"") : rest.substring(static_cast<uint32_t>(first) + 1, rest.getLength());
  if (rest.getLength() > 0 && rest.c_str()[0] == u'/') return JEX_E_INVALID_PARAMETER;
  const JexString head = takeComponent(rest);
  JexSyncFolderIdentifier* current = nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (!head.equals(JexString(names[i].name))) continue;
    current = getSpecial(service, names[i].number);
    break;
  }
  if (!current) {
    JexSyncIdHolder root(getSpecial(service, 0));
    current = folderByName(service, db, head, static_cast<JexSyncFolderIdentifier*>(root.get()), getFolder);
    if (!current) return JEX_E_NOT_FOUND;
  }
  while (rest.getLength() > 0) {
    if (rest.c_str()[0] == u'/') {
      jexRelease(current);
      return JEX_E_INVALID_PARAMETER;
    }
    const JexString name = takeComponent(rest);
    JexSyncFolderIdentifier* child = folderByName(service, db, name, current, getFolder);
    jexRelease(current);
    if (!child) return JEX_E_NOT_FOUND;
    current = child;
  }
  *out = current;
  return JEX_S_OK;
}

JexResult JexMailSetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool flag) {
  return setFolderProperty(service, folder, JEX_MAIL_SETTING_FOLDER_SYNC_FLAG, JexBoolean(flag));
}

JexResult JexMailSetFolderSyncState(JexClientService* service, JexSyncFolderIdentifier* folder, const JexInteger& state) {
  return setFolderProperty(service, folder, JEX_MAIL_SETTING_FOLDER_SYNC_STATE, state);
}

JexResult JexMailSetFolderSyncType(JexClientService* service, JexSyncFolderIdentifier* folder, JexFolderSyncType type) {
  return setFolderProperty(service, folder, JEX_MAIL_SETTING_FOLDER_SYNC_TYPE, JexInteger(type));
}

JexResult JexMailSetFolderNumMessages(JexClientService* service, JexSyncFolderIdentifier* folder, long count) {
  return setFolderProperty(service, folder, JEX_MAIL_SETTING_FOLDER_NUM_MESSAGES, JexInteger(static_cast<int32_t>(count)));
}

JexResult JexMailSetFolderLastLoadTS(JexClientService* service, JexSyncFolderIdentifier* folder, const JexDateTime& time) {
  return setFolderProperty(service, folder, JEX_MAIL_SETTING_FOLDER_LAST_LOAD, time);
}

JexResult JexMailGetFolderSyncType(JexClientService* service, JexSyncFolderIdentifier* folder, JexFolderSyncType& type) {
  // The mediator is asked first here.
  JexSettingsMediator* settings = mailSettingsOf(service);
  if (!settings) return JEX_E_FAILED;
  long serverId = 0;
  if (!folderServerId(service, folder, serverId)) return JEX_E_NOT_FOUND;
  const JexObject value = readFolderSetting(settings, serverId, JEX_MAIL_SETTING_FOLDER_SYNC_TYPE);
  type = static_cast<JexFolderSyncType>(value.getType() == JEX_TYPE_INT ? JexInteger(value).getValue() & 0xFF : 0);
  return JEX_S_OK;
}

JexResult JexMailGetFolderNumMessages(JexClientService* service, JexSyncFolderIdentifier* folder, JexInteger& count) {
  long serverId = 0;
  JexSettingsMediator* settings = nullptr;
  const JexResult r = folderSettingsFor(service, folder, serverId, settings);
  if (JexFailed(r)) return r;
  const JexObject type = readFolderSetting(settings, serverId, JEX_MAIL_SETTING_FOLDER_SYNC_TYPE);
  if (type.getType() != JEX_TYPE_INT || (JexInteger(type).getValue() & 0xFF) != JEX_FOLDER_SYNC_TYPE_MESSAGE_COUNT)
    return JEX_E_NOT_FOUND;
  const JexObject value = readFolderSetting(settings, serverId, JEX_MAIL_SETTING_FOLDER_NUM_MESSAGES);
  if (value.getType() != JEX_TYPE_INT) return JEX_E_NOT_FOUND;
  count = JexInteger(value);
  return JEX_S_OK;
}

JexResult JexMailGetFolderLastLoadTS(JexClientService* service, JexSyncFolderIdentifier* folder, JexDateTime& time) {
  long serverId = 0;
  JexSettingsMediator* settings = nullptr;
  const JexResult r = folderSettingsFor(service, folder, serverId, settings);
  if (JexFailed(r)) return r;
  const JexObject value = readFolderSetting(settings, serverId, JEX_MAIL_SETTING_FOLDER_LAST_LOAD);
  if (value.getType() != JEX_TYPE_DATE_TIME) return JEX_E_NOT_FOUND;
  time = JexDateTime(value);
  return JEX_S_OK;
}

long JexMailGetFolderSyncMode(JexClientService* service) {
  JexSettingsMediator* settings = mailSettingsOf(service);
  if (!settings) return 0;
  const JexObject mode = settings->getLatestValue(0, JEX_MAIL_SETTING_FOLDER_SYNC_MODE, nullptr, nullptr);
  return mode.getType() == JEX_TYPE_INT ? JexInteger(mode).getValue() : 0;
}

JexResult JexMailGetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool& flag) {
  bool byMode = false, synced = false;
  const JexResult r = folderSyncDecision(service, folder, byMode, synced, nullptr);
  if (JexSucceeded(r)) flag = synced;
  return r;
}

JexResult JexMailGetFolderSyncState(JexClientService* service, JexSyncFolderIdentifier* folder, JexInteger& state) {
  bool byMode = false, synced = false;
  JexObject own;
  const JexResult r = folderSyncDecision(service, folder, byMode, synced, &own);
  if (JexFailed(r)) return r;
  state = byMode ? JexInteger(synced ? 1 : 0) : JexInteger(own);
  return JEX_S_OK;
}

bool JexMailFolderIsValidForMessageMove(JexClientService* service, JexSyncFolderIdentifier* folder) {
  bool synced = false;
  if (JexSucceeded(JexMailGetFolderSyncFlag(service, folder, synced)) && synced) return true;
  JexSyncIdHolder outbox(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_OUTBOX));
  if (isSpecial(folder, static_cast<JexSyncFolderIdentifier*>(outbox.get()))) return true;
  return JexMailGetFolderSyncMode(service) == 3 && folder && !folder->isFolderPredefined();
}

uint32_t jexmailapi::startBlockingTask(JexClientService* service, uint32_t type) {
  JexLock lock(globalLockOf(service));
  return service ? service->startLocalBlockingTask(type, JexObject()) : JEX_TASK_ID_NOT_ADDED;
}

uint32_t JexMailReload(JexClientService* service) { return startBlockingTask(service, JEX_TASK_MAIL_RELOAD); }

uint32_t jexmailapi::getUpdates(JexClientService* service) {
  JexLock lock(globalLockOf(service));
  JexClientSyncService* sync = syncServiceOf(service);
  return sync ? sync->getUpdates() : JEX_TASK_ID_NOT_ADDED;
}

uint32_t JexMailGetUpdates(JexClientService* service) { return getUpdates(service); }

uint32_t JexMailPurgeDeletedItems(JexClientService* service) {
  return startBlockingTask(service, JEX_TASK_MAIL_PURGE_DELETED_ITEMS);
}

bool JexMailConnectorExtraFeatureSupported(JexClientService* service, const JexString& feature) {
  JexSettingsMediator* settings = mailSettingsOf(service);
  return settings && listHoldsName(settings->getLatestValue(0, JEX_MAIL_SETTING_CONNECTOR_FEATURES, nullptr, nullptr), feature);
}

bool JexMailClientExtraFeatureSupported(JexClientAccount* account, const JexString& feature) {
  JexSettingsMediator* settings = mailSettingsOf(account);
  return settings && listHoldsName(settings->getLatestValue(0, JEX_MAIL_SETTING_CLIENT_FEATURES, nullptr, nullptr), feature);
}

JexResult JexMailAddClientExtraFeature(JexClientAccount* account, const JexString& feature, bool commit) {
  if (!account || feature.isNull() || feature.isEmpty()) return JEX_E_INVALID_PARAMETER;
  JexSettingsMediator* settings = mailSettingsOf(account);
  if (!settings) return JEX_E_FAILED;
  if (!JexMailClientExtraFeatureSupported(account, feature)) {
    const JexObject stored = settings->getLatestValue(0, JEX_MAIL_SETTING_CLIENT_FEATURES, nullptr, nullptr);
    JexObjectList list = stored.getType() == JEX_TYPE_LIST ? JexObjectList(stored.clone()) : JexObjectList();
    list.add(JexString(feature.c_str()));
    const JexResult r = settings->setValue(0, JEX_MAIL_SETTING_CLIENT_FEATURES, list, false, false, false);
    if (JexFailed(r)) return r;
  }
  if (commit) settings->commit();
  return JEX_S_OK;
}
