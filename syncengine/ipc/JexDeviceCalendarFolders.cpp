// Calendar triggers, folders, folder sync flags and the identifier queries
// (lists by condition, appointments of a day, look-ups by summary and start).

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexConfidential.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceCalendarSupport.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexSyncContentHandler.h"
#include "JexSyncMap.h"

using jexcalendar::getServiceCalendarDatabase;
using jexcalendar::hashOf;
using jexcalendar::warnOnFailure;

namespace {
constexpr uint16_t kCalendarContent = 257;
constexpr uint32_t kReloadTask = 800;
constexpr uint32_t kNotStarted = 2;

JexMutex* globalLock(JexClientService* service) {
  JexClientContext* context = service ? service->getContext() : nullptr;
  return context ? context->getGlobalLockPtr() : nullptr;
}

JexSettingsMediator* calendarSettings(JexClientService* service) {
  JexClientAccount* account = jexcalendar::accountOf(service);
  return account ? account->getSettingsMediator(kCalendarContent) : nullptr;
}

// A setting's number; none for a value that is not one.
bool numberOf(const JexObject& value, int64_t& out) {
  switch (value.getType()) {
    case JEX_TYPE_SHORT: out = JexShort(value).getValue(); return true;
    case JEX_TYPE_INT: out = JexInteger(value).getValue(); return true;
    case JEX_TYPE_LONG: out = JexLong(value).getValue(); return true;
    default: return false;
  }
}

void traceEntry(const char* format, uint32_t hash) {
  if (JexLogger* log = jexcalendar::log()) log->trace(format, hash);
}

// The folder's server sync id from the content handler's sync map.
JexResult folderSyncId(JexClientService* service, JexSyncFolderIdentifier* folder, long& syncId) {
  JexSyncContentHandler* handler =
      jexcalendar::dataStoreOf(service) ? static_cast<JexClientSyncService*>(service)->getSyncContentHandler() : nullptr;
  JexSyncMap* map = handler ? handler->getSyncMap() : nullptr;
  if (!map || !folder) return JEX_E_NOT_FOUND;
  const JexResult r = map->getSyncFolderIdFromNativeFolderId(folder, &syncId);
  return JexFailed(r) ? JEX_E_NOT_FOUND : JEX_S_OK;
}

bool sameFolder(JexSyncFolderIdentifier* a, JexSyncFolderIdentifier* b) { return a && b && a->equals(b); }

// Both lookups: every readable appointment of the folder with exactly the
// summary and the start to the second; stops at the first when asked.
JexSyncItemIdentifierList matchSummaryAndStart(JexClientService* service, JexSyncFolderIdentifier* folder,
                                               const JexString& summary, const JexDateTime& start, bool firstOnly) {
  JexSyncItemIdentifierList matches;
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db || start.isNull()) return matches;
  const JexSyncItemIdentifierList ids = db->getItemList(folder);
  for (int32_t i = 0; i < ids.getCount(); ++i) {
    JexAppointment record;
    if (JexFailed(db->getItem(folder, ids.getAt(i), record, JexSyncItemData(JexObject()))) || record.isNull() ||
        record.getSize() == 0)
      continue;
    if (!record.hasStartTime() || !record.hasSummary()) continue;
    const JexDateTime at = record.getStartTime();
    const JexString text = record.getSummary();
    if (at.isNull() || text.isNull() || !text.equals(summary)) continue;
    if (at.getYear() != start.getYear() || at.getMonth() != start.getMonth() || at.getDay() != start.getDay() ||
        at.getHour() != start.getHour() || at.getMinute() != start.getMinute() || at.getSecond() != start.getSecond())
      continue;
    matches.add(ids.getAt(i));
    if (firstOnly) break;
  }
  return matches;
}
}  // namespace

uint32_t JexCalendarReload(JexClientService* service) {
  JexLock lock(globalLock(service));
  return service ? service->startLocalBlockingTask(kReloadTask, JexObject()) : kNotStarted;
}

uint32_t JexCalendarGetUpdates(JexClientService* service) {
  JexLock lock(globalLock(service));
  if (!service || service->getClientServiceType() != 1) return kNotStarted;
  return static_cast<JexClientSyncService*>(service)->getUpdates();
}

JexSyncItemIdentifierList JexCalendarGetFolderList(JexClientService* service, JexSyncFolderIdentifier* parent) {
  traceEntry("JexCalendarGetFolderList; parent folder Id=0x%08x", hashOf(parent));
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  return db ? db->getFolderList(parent) : JexSyncItemIdentifierList();
}

JexResult JexCalendarAddFolder(JexClientService* service, const JexCalendarFolder& folder,
                               JexSyncFolderIdentifier* parent, JexSyncFolderIdentifier** newId) {
  if (JexLogger* log = jexcalendar::log()) log->trace("JexCalendarAddFolder");
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  JexCalendarFolder record(folder);
  record.setCompleteObject();
  JexSyncFolderIdentifier* id = nullptr;
  const JexResult r = db->addFolder(parent, record, &id, nullptr);
  if (r == JEX_S_OK && newId) {
    *newId = id;
  } else if (id) {
    id->release();
  }
  return r;
}

JexCalendarFolder JexCalendarGetFolder(JexClientService* service, JexSyncFolderIdentifier* folder) {
  traceEntry("JexCalendarGetFolder; folderId=0x%08x", hashOf(folder));
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JexCalendarFolder(JexObject());
  JexCalendarFolder record;
  warnOnFailure(db->getFolder(folder, record, JexCalendarFolder(JexObject())), "get folder failed. Err = %s");
  return record;
}

JexResult JexCalendarUpdateFolder(JexClientService* service, JexSyncFolderIdentifier* folder,
                                  const JexCalendarFolder& update) {
  traceEntry("JexCalendarUpdateFolder; folderId=0x%08x", hashOf(folder));
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexResult r = db->updateFolder(folder, update, nullptr, nullptr, nullptr);
  warnOnFailure(r, "update folder failed. Err = %s");
  return r;
}

JexResult JexCalendarDeleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder) {
  traceEntry("JexCalendarDeleteFolder; folderId=0x%08x", hashOf(folder));
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexResult r = db->deleteFolder(folder);
  warnOnFailure(r, "delete folder failed. Err = %s");
  return r;
}

JexSyncFolderIdentifier* JexCalendarGetDefaultFolderIdentifier(JexClientService* service) {
  JexClientSyncDataStore* store = jexcalendar::dataStoreOf(service);
  if (!store) return nullptr;
  JexSyncFolderIdentifier* folder = nullptr;
  const JexResult r = store->getSpecialFolderIdentifier(0, &folder);
  if (JexFailed(r)) {
    warnOnFailure(r, "failed to get default folder for. Err= %s");
    if (folder) folder->release();
    return nullptr;
  }
  return folder;
}

uint32_t JexCalendarGetFolderSyncMode(JexClientService* service) {
  JexSettingsMediator* settings = calendarSettings(service);
  int64_t mode = 0;
  if (!settings || !numberOf(settings->getLatestValue(0, JEX_CALENDAR_SETTING_SYNC_MODE, nullptr, nullptr), mode))
    return 0;
  return static_cast<uint32_t>(mode);
}

JexResult JexCalendarGetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool& flag) {
  JexSettingsMediator* settings = calendarSettings(service);
  if (!settings) return JEX_E_FAILED;
  const uint32_t mode = JexCalendarGetFolderSyncMode(service);
  JexSyncFolderIdentifier* defaultFolder = JexCalendarGetDefaultFolderIdentifier(service);
  const bool isDefault = sameFolder(folder, defaultFolder);
  if (defaultFolder) defaultFolder->release();
  if (mode == 2) {
    flag = true;
    return JEX_S_OK;
  }
  if (mode == 0 || (mode == 1 && isDefault)) {
    flag = isDefault;
    return JEX_S_OK;
  }
  long syncId = 0;
  if (JexFailed(folderSyncId(service, folder, syncId))) return JEX_E_NOT_FOUND;
  flag = false;
  const JexObject mark =
      settings->getLatestValue(static_cast<uint32_t>(syncId), JEX_CALENDAR_SETTING_SYNC_FOLDER, nullptr, nullptr);
  if (mark.getType() == JEX_TYPE_BOOLEAN) flag = JexBoolean(mark).getValue();
  return JEX_S_OK;
}

JexResult JexCalendarSetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool flag) {
  long syncId = 0;
  if (JexFailed(folderSyncId(service, folder, syncId))) return JEX_E_NOT_FOUND;
  JexSettingsMediator* settings = calendarSettings(service);
  if (!settings) return JEX_E_FAILED;
  const JexResult r = settings->setValue(static_cast<uint32_t>(syncId), JEX_CALENDAR_SETTING_SYNC_FOLDER,
                                         JexBoolean(flag), false, false, false);
  if (r == JEX_S_OK) settings->commit();
  return r;
}

JexSyncItemIdentifierList JexCalendarGetAppointmentList(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                        unsigned long sortKey, bool ascending,
                                                        JexCondition* conditions) {
  traceEntry("JexCalendarGetAppointmentList: folderId=%08x", hashOf(folder));
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JexSyncItemIdentifierList();
  return db->getItemList(folder, static_cast<uint32_t>(sortKey), ascending, conditions, 0, -1);
}

JexSyncItemIdentifierList JexCalendarGetAppointmentList(JexClientService* service, unsigned long sortKey,
                                                        bool ascending, JexCondition* conditions) {
  return JexCalendarGetAppointmentList(service, nullptr, sortKey, ascending, conditions);
}

JexSyncItemIdentifierList JexCalendarGetAppointmentsByDate(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                           JexDateTime localDate) {
  if (JexLogger* log = jexcalendar::log())
    log->trace("JexCalendarGetAppointmentsByDate: folderId=%08x, localDate=%ws", hashOf(folder),
               localDate.toString().c_str());
  if (localDate.isNull()) return JexSyncItemIdentifierList();
  const JexDateTime midnight(localDate.getYear(), localDate.getMonth(), localDate.getDay(), 0, 0, 0, 0);
  const JexDateTime nextMidnight(midnight.getValue() + 24LL * 3600000);
  const JexDateTime dayStart = JexTimeZone::convertCurrentTimeZoneToUTC(midnight);
  const JexDateTime dayEnd = JexTimeZone::convertCurrentTimeZoneToUTC(nextMidnight);
  JexCondition chain[] = {
      {JexKeyPath(static_cast<uint32_t>(JEX_KEY_CALENDAR_START_TIME)), JEX_COMPARE_LESS, dayEnd, JEX_LOGICAL_AND},
      {JexKeyPath(static_cast<uint32_t>(JEX_KEY_CALENDAR_END_TIME)), JEX_COMPARE_GREATER_OR_EQUAL, dayStart,
       JEX_LOGICAL_NONE},
  };
  return JexCalendarGetAppointmentList(service, folder, JEX_KEY_CALENDAR_START_TIME, false, chain);
}

JexSyncItemIdentifierList JexCalendarGetAppointmentsByDate(JexClientService* service, JexDateTime localDate) {
  return JexCalendarGetAppointmentsByDate(service, nullptr, localDate);
}

JexSyncItemIdentifierList JexCalendarGetAppointmentsBySummaryAndStartTime(JexClientService* service,
                                                                          JexSyncFolderIdentifier* folder,
                                                                          JexString summary, JexDateTime start) {
  if (JexLogger* log = jexcalendar::log()) log->trace("JexCalendarGetAppointmentBySummaryAndStartTime");
  return matchSummaryAndStart(service, folder, summary, start, false);
}

JexSyncItemIdentifierList JexCalendarGetAppointmentsBySummaryAndStartTime(JexClientService* service,
                                                                          JexString summary, JexDateTime start) {
  return JexCalendarGetAppointmentsBySummaryAndStartTime(service, nullptr, summary, start);
}

JexResult JexCalendarGetAppointmentBySummaryAndStartTime(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                         JexString summary, JexDateTime start,
                                                         JexSyncItemIdentifier** id) {
  if (JexLogger* log = jexcalendar::log())
    log->trace("JexCalendarGetAppointmentBySummaryAndStartTime: folderId=%08x, summary=%ws, start=%ws",
               hashOf(folder), JexgetConfidentialAppointmentSummary(summary, 8, 1).c_str(),
               start.toString().c_str());
  if (id) *id = nullptr;
  if (!getServiceCalendarDatabase(service)) return JEX_E_FAILED;
  const JexSyncItemIdentifierList found = matchSummaryAndStart(service, folder, summary, start, true);
  if (found.getCount() == 0) return JEX_E_NOT_FOUND;
  if (id) {
    *id = found.getAt(0);
    (*id)->addRef();
  }
  return JEX_S_OK;
}

JexResult JexCalendarGetAppointmentBySummaryAndStartTime(JexClientService* service, JexString summary,
                                                         JexDateTime start, JexSyncItemIdentifier** id) {
  return JexCalendarGetAppointmentBySummaryAndStartTime(service, nullptr, summary, start, id);
}
