// Which local calendar changes go to the relay.

#include "JexClientCalendarSyncDataStore.h"

#include "JexAppointment.h"
#include "JexClientAccount.h"
#include "JexClientService.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexSyncContentHandler.h"

namespace {
constexpr uint16_t kCalendarContent = 257;

JexLogger* calendarLog() { return JexLogger::getLogger("qxapi.calendar"); }

// A setting's number; -1 when it holds none.
int64_t numberOf(const JexObject& value) {
  switch (value.getType()) {
    case JEX_TYPE_SHORT: return JexShort(value).getValue();
    case JEX_TYPE_INT: return JexInteger(value).getValue();
    case JEX_TYPE_LONG: return JexLong(value).getValue();
    default: return -1;
  }
}

uint32_t hashOf(JexSyncItemIdentifier* id) { return id ? id->getHashCode() : 0xFFFFFFFFu; }
}  // namespace

JexString JexClientCalendarSyncDataStore::storedDataKey(const JexSyncItemData& data) {
  const JexAppointment appointment(data);
  if (appointment.isNull() || !appointment.hasStartTime() || appointment.getStartTime().isNull()) return JexString();
  const JexString summary = appointment.hasSummary() ? appointment.getSummary() : JexString(u"");
  JexString key(u"s:");
  key.append(jexCopyKeyPart(summary));
  key.formatAppend(u"|%lld|%lld", static_cast<long long>(appointment.getStartTime().getValue()),
                   static_cast<long long>(appointment.hasEndTime() && !appointment.getEndTime().isNull()
                                              ? appointment.getEndTime().getValue()
                                              : 0));
  return key;
}

bool JexClientCalendarSyncDataStore::isDefaultFolder(JexSyncFolderIdentifier* folder) {
  JexSyncFolderIdentifier* defaultFolder = getDefaultFolderIdentifier();
  return folder && defaultFolder && defaultFolder->equals(folder);
}

bool JexClientCalendarSyncDataStore::isFolderSynchronized(JexSyncFolderIdentifier* folder) {
  JexClientAccount* account = m_service ? m_service->getAccount() : nullptr;
  JexSettingsMediator* mediator = account ? account->getSettingsMediator(kCalendarContent) : nullptr;
  if (!folder || !mediator) return false;
  if (isDefaultFolder(folder)) return true;
  switch (numberOf(mediator->getLatestValue(0, JEX_CALENDAR_SETTING_FOLDER_SYNC_MODE, nullptr, nullptr))) {
    case 0:
      return false;
    case 1: {
      JexSyncMap* map = m_contentHandler ? m_contentHandler->getSyncMap() : nullptr;
      long syncId = 0;
      if (!map || JexFailed(map->getSyncFolderIdFromNativeFolderId(folder, &syncId))) return false;
      const JexObject mark =
          mediator->getLatestValue(static_cast<uint32_t>(syncId), JEX_CALENDAR_SETTING_FOLDER_MARK, nullptr, nullptr);
      return mark.getType() == JEX_TYPE_BOOLEAN && JexBoolean(mark).getValue();
    }
    case 2:
      return true;
    default:
      return false;
  }
}

bool JexClientCalendarSyncDataStore::isReadOnly(JexSyncItemIdentifier* item, JexSyncFolderIdentifier* folder) {
  if (!item || !folder) return false;
  JexCalendarFolder data;
  if (JexFailed(getFolder(folder, data, JexCalendarFolder()))) return false;
  const int64_t level = data.getAccessLevel();
  return level == 1 || level == 2;
}

bool JexClientCalendarSyncDataStore::onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item,
                                                        JexSyncFolderIdentifier* parentFolder,
                                                        JexSyncFolderIdentifier* folder, JexSyncOp op,
                                                        JexSyncItemChangeKey* changeKey, const JexSyncItemData* data) {
  if (!m_reflectChanges || item == jexAllItemsMarker() || folder == jexAllFoldersMarker()) return false;
  JexLogger* log = calendarLog();
  if (log) log->trace("onDataStoreChanged; changeType=%d", op);
  const bool syncFolder = !folder || isDefaultFolder(folder) || isFolderSynchronized(folder);
  const bool readOnly = isReadOnly(item, folder);
  if (JexLogger* root = JexLogger::getRootLogger(); root && root->isTraceEnabled() && log) {
    log->trace("onDataStoreChanged: parentFolder     0x%08x", hashOf(parentFolder));
    log->trace("onDataStoreChanged: folderIdentifier 0x%08x", hashOf(folder));
    log->trace("onDataStoreChanged: is sync folder       %d", syncFolder);
    log->trace("onDataStoreChanged: is read only         %d", readOnly);
  }
  if (!syncFolder || readOnly) {
    if (log) log->debug("update will not be sent to the server - folder is not sync'ed or read only");
    return false;
  }
  return JexClientSyncDataStore::onDataStoreChanged(service, item, parentFolder, folder, op, changeKey, data);
}
