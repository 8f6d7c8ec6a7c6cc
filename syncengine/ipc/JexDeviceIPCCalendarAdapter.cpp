#include "JexDeviceIPCCalendarAdapter.h"

#include "JexClientAccount.h"
#include "JexClientSyncService.h"
#include "JexClientTask.h"
#include "JexDeviceCalendarAPI.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexSyncItemIdentifier.h"

namespace {
constexpr uint16_t kCalendar = 257;
constexpr uint16_t kFolderType = 1;
constexpr uint16_t kItemType = 101;
constexpr uint32_t kRefreshTask = 505;
constexpr int32_t kSyncIdKey = 0x100C01;
constexpr int64_t kDayMillis = 86400000;

constexpr JexIPCParamDesc kShort{JEX_TYPE_SHORT, 0};
constexpr JexIPCParamDesc kStr{JEX_TYPE_STRING, 0};
constexpr JexIPCParamDesc kStrOpt{JEX_TYPE_STRING, 1};
constexpr JexIPCParamDesc kMap{JEX_TYPE_INT_MAP, 0};
constexpr JexIPCParamDesc kMapOpt{JEX_TYPE_INT_MAP, 1};
constexpr JexIPCParamDesc kList{JEX_TYPE_LIST, 0};
constexpr JexIPCParamDesc kDate{JEX_TYPE_DATE_TIME, 0};
constexpr JexIPCParamDesc kDateOpt{JEX_TYPE_DATE_TIME, 1};
constexpr JexIPCParamDesc kBool{JEX_TYPE_BOOLEAN, 0};
constexpr JexIPCParamDesc kBoolOpt{JEX_TYPE_BOOLEAN, 1};
constexpr JexIPCParamDesc kIntOpt{JEX_TYPE_INT, 1};

const JexIPCFunctionDesc g_calendarFunctionDefs[] = {
    {u"Reload", 1, {kShort}},
    {u"GetUpdates", 1, {kShort}},
    {u"GetFolderList", 2, {kShort, kStrOpt}},
    {u"GetFolder", 2, {kShort, kStr}},
    {u"GetFolderSummaries", 3, {kShort, kList, kMapOpt}},
    {u"CreateFolder", 3, {kShort, kStrOpt, kMap}},
    {u"DeleteFolder", 2, {kShort, kStr}},
    {u"UpdateFolder", 3, {kShort, kStr, kMap}},
    {u"GetFolderSyncFlag", 2, {kShort, kStr}},
    {u"SetFolderSyncFlag", 3, {kShort, kStr, kBool}},
    {u"GetAppointmentList", 1, {kShort}},
    {u"GetAppointmentSummaries", 3, {kShort, kList, kMapOpt}},
    {u"GetAppointmentSummariesByDate", 4, {kShort, kDate, kDate, kMapOpt}},
    {u"GetAppointment", 4, {kShort, kStr, kDateOpt, kMapOpt}},
    {u"CreateAppointment", 4, {kShort, kMap, kBoolOpt, kMapOpt}},
    {u"DeleteAppointment", 5, {kShort, kStr, kDateOpt, kIntOpt, kMapOpt}},
    {u"UpdateAppointment", 7, {kShort, kStr, kDateOpt, kMap, kBoolOpt, kIntOpt, kMapOpt}},
    {u"GetDayEventCounts", 3, {kShort, kDate, kDate}},
    {u"GetAppointmentListEx", 2, {kShort, kStr}},
    {u"GetAppointmentSummariesEx", 4, {kShort, kStr, kList, kMapOpt}},
    {u"GetAppointmentSummariesByDateEx", 5, {kShort, kStr, kDate, kDate, kMapOpt}},
    {u"GetAppointmentEx", 5, {kShort, kStr, kStr, kDateOpt, kMapOpt}},
    {u"CreateAppointmentEx", 5, {kShort, kStr, kMap, kBoolOpt, kMapOpt}},
    {u"DeleteAppointmentEx", 6, {kShort, kStr, kStr, kDateOpt, kIntOpt, kMapOpt}},
    {u"UpdateAppointmentEx", 8, {kShort, kStr, kStr, kDateOpt, kMap, kBoolOpt, kIntOpt, kMapOpt}},
    {u"GetDayEventCountsEx", 4, {kShort, kStr, kDate, kDate}},
};

JexLogger* adapterLog() { return JexLogger::getLogger("IPC.Calendar"); }

JexError error(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }
JexError noSuchFolder() { return error(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified folder does not exist"); }
JexError noNativeId() { return error(JEX_IPC_ERR_FAILED, JEX_E_OUT_OF_MEMORY, u"failed to create native identifier"); }

using Id = JexSyncIdHolder;

// A folder the store could not read comes back empty.
bool hasRecord(const JexCalendarFolder& folder) { return !folder.isNull() && folder.getSize() > 0; }

JexSyncFolderIdentifier* asFolder(const Id& id) { return static_cast<JexSyncFolderIdentifier*>(id.get()); }

// The identifier a text names; none for a null, empty or unusable text.
Id idOf(JexClientSyncService* service, const JexObject& text, uint16_t type) {
  if (text.getType() != JEX_TYPE_STRING || JexString(text).getLength() == 0) return Id();
  return Id(JexDeviceIPCServerAdapter::stringToSyncId(service, JexString(text), type));
}

JexString textOf(JexSyncItemIdentifier* id) { return JexDeviceIPCServerAdapter::syncIdToString(id); }

bool flagOr(const JexObject& value, bool fallback) {
  return value.getType() == JEX_TYPE_BOOLEAN ? JexBoolean(value).getValue() : fallback;
}

JexMeetingNoticeRecipientType recipientsOf(const JexObject& value) {
  if (value.getType() != JEX_TYPE_INT) return JEX_MEETING_NOTICE_ALL_ATTENDEES;
  return static_cast<JexMeetingNoticeRecipientType>(JexInteger(value).getValue());
}

JexMail mailOf(const JexObject& value) { return value.isNull() ? JexMail(JexObject()) : JexMail(value); }

// The local midnight of a UTC time's day (milliseconds kept), in UTC, days
// later.
JexDateTime localMidnight(const JexDateTime& utc, int32_t days) {
  JexDateTime local = JexTimeZone::convertUTCToCurrentTimeZone(utc);
  JexDateTime day(local.getValue());
  if (days) day.data()->addDays(days);
  day.data()->setHour(0);
  day.data()->setMinute(0);
  day.data()->setSecond(0);
  return JexTimeZone::convertCurrentTimeZoneToUTC(day);
}

// The appointment read with its exceptions only; null when it cannot be read.
JexAppointment exceptionsOf(JexClientSyncService* service, JexSyncItemIdentifier* id, JexSyncFolderIdentifier* folder) {
  JexIntArrayMap exceptionsOnly;
  exceptionsOnly.put(JEX_KEY_CALENDAR_EXCEPTIONS, JexObject());
  return JexCalendarGetAppointment(service, id, folder, exceptionsOnly);
}

// The days' index of a time from the origin, rounded toward zero.
int64_t dayIndex(const JexDateTime& at, const JexDateTime& origin) { return (at.getValue() - origin.getValue()) / kDayMillis; }
}  // namespace

const JexDeviceIPCCalendarAdapter::Request JexDeviceIPCCalendarAdapter::kRequests[] = {
    {u"Reload", &JexDeviceIPCCalendarAdapter::handleReload, false},
    {u"GetUpdates", &JexDeviceIPCCalendarAdapter::handleGetUpdates, false},
    {u"GetFolderList", &JexDeviceIPCCalendarAdapter::handleGetFolderList, false},
    {u"GetFolder", &JexDeviceIPCCalendarAdapter::handleGetFolder, false},
    {u"GetFolderSummaries", &JexDeviceIPCCalendarAdapter::handleGetFolderSummaries, false},
    {u"CreateFolder", &JexDeviceIPCCalendarAdapter::handleCreateFolder, false},
    {u"DeleteFolder", &JexDeviceIPCCalendarAdapter::handleDeleteFolder, false},
    {u"UpdateFolder", &JexDeviceIPCCalendarAdapter::handleUpdateFolder, false},
    {u"GetFolderSyncFlag", &JexDeviceIPCCalendarAdapter::handleGetFolderSyncFlag, false},
    {u"SetFolderSyncFlag", &JexDeviceIPCCalendarAdapter::handleSetFolderSyncFlag, false},
    {u"GetAppointmentList", &JexDeviceIPCCalendarAdapter::handleGetAppointmentListEx, true},
    {u"GetAppointmentSummaries", &JexDeviceIPCCalendarAdapter::handleGetAppointmentSummariesEx, true},
    {u"GetAppointmentSummariesByDate", &JexDeviceIPCCalendarAdapter::handleGetAppointmentSummariesByDateEx, true},
    {u"GetAppointment", &JexDeviceIPCCalendarAdapter::handleGetAppointmentEx, true},
    {u"CreateAppointment", &JexDeviceIPCCalendarAdapter::handleCreateAppointmentEx, true},
    {u"DeleteAppointment", &JexDeviceIPCCalendarAdapter::handleDeleteAppointmentEx, true},
    {u"UpdateAppointment", &JexDeviceIPCCalendarAdapter::handleUpdateAppointmentEx, true},
    {u"GetDayEventCounts", &JexDeviceIPCCalendarAdapter::handleGetDayEventCountsEx, true},
    {u"GetAppointmentListEx", &JexDeviceIPCCalendarAdapter::handleGetAppointmentListEx, false},
    {u"GetAppointmentSummariesEx", &JexDeviceIPCCalendarAdapter::handleGetAppointmentSummariesEx, false},
    {u"GetAppointmentSummariesByDateEx", &JexDeviceIPCCalendarAdapter::handleGetAppointmentSummariesByDateEx, false},
    {u"GetAppointmentEx", &JexDeviceIPCCalendarAdapter::handleGetAppointmentEx, false},
    {u"CreateAppointmentEx", &JexDeviceIPCCalendarAdapter::handleCreateAppointmentEx, false},
    {u"DeleteAppointmentEx", &JexDeviceIPCCalendarAdapter::handleDeleteAppointmentEx, false},
    {u"UpdateAppointmentEx", &JexDeviceIPCCalendarAdapter::handleUpdateAppointmentEx, false},
    {u"GetDayEventCountsEx", &JexDeviceIPCCalendarAdapter::handleGetDayEventCountsEx, false},
};

JexDeviceIPCCalendarAdapter::JexDeviceIPCCalendarAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Calendar")) {
  setFunctionTable(g_calendarFunctionDefs, sizeof g_calendarFunctionDefs / sizeof g_calendarFunctionDefs[0]);
}

JexError JexDeviceIPCCalendarAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                       JexObject& out) {
  const std::u16string name(function.isNull() ? u"" : function.c_str());
  for (const Request& request : kRequests) {
    if (name != request.name) continue;
    JexClientSyncService* service = nullptr;
    const JexError ready = isServiceReady(service, params.getShortAt(0, 0), kCalendar);
    if (ready.getCode() != 0 || ready.getResult() != 0) return ready;
    if (!request.plain) return (this->*request.handler)(service, params, out);
    JexObjectList withFolder = params.deepClone();
    withFolder.insertAt(1, JexString());
    return (this->*request.handler)(service, withFolder, out);
  }
  return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, out);
}

JexError JexDeviceIPCCalendarAdapter::handleReload(JexClientSyncService* service, const JexObjectList& params,
                                                   JexObject& out) {
  const JexError enabled = isServiceInPossibleEnabledState(params.getShortAt(0, 0), kCalendar);
  if (enabled.getCode() != 0 || enabled.getResult() != 0) return enabled;
  return createPendingTaskResponse(JexCalendarReload(service), JexObject(), out);
}

JexError JexDeviceIPCCalendarAdapter::handleGetUpdates(JexClientSyncService* service, const JexObjectList&,
                                                       JexObject& out) {
  const JexClientTask* refresh = service->getTaskByType(kRefreshTask, JEX_TASK_STATE_ANY);
  if (refresh && refresh->getTaskState() < JEX_TASK_STATE_SUCCEEDED) {
    if (JexLogger* log = adapterLog()) log->info("GetUpdates already in progress so ignoring new request");
    return error(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"GetUpdates already in progress so ignoring new request");
  }
  return createPendingTaskResponse(JexCalendarGetUpdates(service), JexObject(), out);
}

JexError JexDeviceIPCCalendarAdapter::handleGetFolderList(JexClientSyncService* service, const JexObjectList& params,
                                                          JexObject& out) {
  Id parent;
  if (!params.getAt(1).isNull()) {
    parent = idOf(service, params.getAt(1), kFolderType);
    if (!parent) return noSuchFolder();
  }
  out = syncIdListToStringList(JexCalendarGetFolderList(service, asFolder(parent)));
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleGetFolder(JexClientSyncService* service, const JexObjectList& params,
                                                      JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  if (!folder) return noSuchFolder();
  JexCalendarFolder record = JexCalendarGetFolder(service, asFolder(folder));
  if (!hasRecord(record)) return noSuchFolder();
  record.put(kSyncIdKey, textOf(folder.get()));
  out = record;
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleGetFolderSummaries(JexClientSyncService* service,
                                                               const JexObjectList& params, JexObject& out) {
  const JexObjectList texts(params.getAt(1));
  const JexObject selection = params.getAt(2);
  JexObjectList records;
  for (uint32_t i = 0; i < texts.getSize(); ++i) {
    const Id folder = idOf(service, texts.getAt(i), kFolderType);
    if (!folder) return noSuchFolder();
    JexCalendarFolder record = JexCalendarGetFolder(service, asFolder(folder));
    if (!hasRecord(record)) continue;
    if (!selection.isNull()) record = JexCalendarFolder(record.applyKeyMask(JexIntArrayMap(selection)));
    record.put(kSyncIdKey, textOf(folder.get()));
    records.add(record);
  }
  out = records;
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleCreateFolder(JexClientSyncService* service, const JexObjectList& params,
                                                         JexObject& out) {
  JexCalendarFolder folder(params.getAt(2));
  const JexString name = folder.getFolderName();
  if (name.isNull() || name.getLength() == 0)
    return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"can not create a calendar with an empty name");
  folder.setAccessLevel(6);
  const Id parent = idOf(service, params.getAt(1), kFolderType);
  JexSyncFolderIdentifier* created = nullptr;
  const JexResult r = JexCalendarAddFolder(service, folder, asFolder(parent), &created);
  const Id holder(created);
  if (JexFailed(r)) return JexError::create(JEX_IPC_ERR_FAILED, r, u"failed to create folder");
  if (created) out = textOf(created);
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleDeleteFolder(JexClientSyncService* service, const JexObjectList& params,
                                                         JexObject&) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  if (!folder) return noSuchFolder();
  const JexResult r = JexCalendarDeleteFolder(service, asFolder(folder));
  if (JexFailed(r)) return JexError(JEX_IPC_ERR_IPC, r, JexString(u"failed to delete folder"));
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleUpdateFolder(JexClientSyncService* service, const JexObjectList& params,
                                                         JexObject&) {
  const JexCalendarFolder changes(params.getAt(2));
  if (changes.containsKey(JEX_KEY_SYNC_FOLDER_NAME) && changes.getFolderName().getLength() == 0)
    return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"can not update the calendar name to be empty");
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  if (!folder) return noSuchFolder();
  const JexResult r = JexCalendarUpdateFolder(service, asFolder(folder), changes);
  if (JexFailed(r)) return JexError(JEX_IPC_ERR_IPC, r, JexString(u"failed to update folder"));
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::checkFolderSyncMode(JexClientSyncService* service) const {
  JexClientAccount* account = service->getAccount();
  JexSettingsMediator* settings = account ? account->getSettingsMediator(kCalendar) : nullptr;
  const JexObject mode =
      settings ? settings->getLatestValue(0, JEX_CALENDAR_SETTING_SYNC_MODE, nullptr, nullptr) : JexObject();
  const int32_t value = mode.getType() == JEX_TYPE_INT ? JexInteger(mode).getValue() : 0;
  if (mode.getType() == JEX_TYPE_INT && value == 1) return JexError::ok();
  JexString text(u"");
  text.format(u"current calendar sync mode(%d) does not support this feature, please set the mode to (%d) first.", value, 1);
  return JexError(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, text);
}

JexError JexDeviceIPCCalendarAdapter::handleGetFolderSyncFlag(JexClientSyncService* service,
                                                              const JexObjectList& params, JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  if (!folder) return noSuchFolder();
  const JexError mode = checkFolderSyncMode(service);
  if (mode.getCode() != 0 || mode.getResult() != 0) return mode;
  bool flag = false;
  const JexResult r = JexCalendarGetFolderSyncFlag(service, asFolder(folder), flag);
  if (r == JEX_E_NOT_FOUND) return noSuchFolder();
  if (JexFailed(r)) return JexError(JEX_IPC_ERR_IPC, r, JexString(u"failed to get folder sync flag"));
  out = JexBoolean(flag);
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleSetFolderSyncFlag(JexClientSyncService* service,
                                                              const JexObjectList& params, JexObject&) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  if (!folder) return noSuchFolder();
  const JexError mode = checkFolderSyncMode(service);
  if (mode.getCode() != 0 || mode.getResult() != 0) return mode;
  const JexResult r = JexCalendarSetFolderSyncFlag(service, asFolder(folder), params.getBooleanAt(2, false));
  if (r == JEX_E_NOT_FOUND) return noSuchFolder();
  if (JexFailed(r)) return JexError(JEX_IPC_ERR_IPC, r, JexString(u"failed to set folder sync flag"));
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleGetAppointmentListEx(JexClientSyncService* service,
                                                                 const JexObjectList& params, JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  out = syncIdListToStringList(
      JexCalendarGetAppointmentList(service, asFolder(folder), JEX_KEY_CALENDAR_START_TIME, false, nullptr));
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleGetAppointmentSummariesEx(JexClientSyncService* service,
                                                                      const JexObjectList& params, JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  const JexObjectList texts(params.getAt(2));
  const JexObject selection = params.getAt(3);
  const std::vector<Id> ids = stringListToSyncIdArray(service, texts, kItemType);
  JexObjectList records;
  for (uint32_t i = 0; i < ids.size(); ++i) {
    JexAppointment record =
        ids[i] ? JexCalendarGetAppointment(service, ids[i].get(), asFolder(folder), selection) : JexAppointment(JexObject());
    if (record.isNull()) {
      if (JexLogger* log = adapterLog())
        log->info("failed to load appointment %ls", texts.getAt(i).getType() == JEX_TYPE_STRING
                                                         ? JexString(texts.getAt(i)).c_str()
                                                         : nullptr);
      continue;
    }
    record.put(kSyncIdKey, textOf(ids[i].get()));
    records.add(record);
  }
  out = records;
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleGetAppointmentSummariesByDateEx(JexClientSyncService* service,
                                                                            const JexObjectList& params,
                                                                            JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  JexObjectList records;
  JexIntArrayMap selection(params.getAt(4));
  const JexSyncItemIdentifierList ids = JexCalendarGetAppointmentSummaries(
      service, asFolder(folder), JexDateTime(params.getAt(2)), JexDateTime(params.getAt(3)), records,
      selection.isNull() ? JexIntArrayMap(JexObject()) : selection, 0xFFFFFFFF);
  for (uint32_t i = 0; i < records.getSize(); ++i) {
    JexAppointment record(records.getAt(i));
    if (record.isNull())
      return error(JEX_IPC_ERR_FAILED, JEX_E_OUT_OF_MEMORY, u"failed to get appointment summary");
    record.put(kSyncIdKey, textOf(ids.getAt(static_cast<int32_t>(i))));
  }
  out = records;
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleGetAppointmentEx(JexClientSyncService* service,
                                                             const JexObjectList& params, JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  const Id id = idOf(service, params.getAt(2), kItemType);
  if (!id) return noNativeId();
  const JexObject occurrence = params.getAt(3);
  JexAppointment record =
      occurrence.isNull()
          ? JexCalendarGetAppointment(service, id.get(), asFolder(folder), params.getAt(4))
          : JexCalendarGetAppointmentOccurrence(service, id.get(), asFolder(folder), JexDateTime(occurrence), params.getAt(4));
  if (record.isNull()) return error(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"appointment not found");
  record.put(kSyncIdKey, textOf(id.get()));
  out = record;
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleCreateAppointmentEx(JexClientSyncService* service,
                                                                const JexObjectList& params, JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  JexSyncItemIdentifier* created = nullptr;
  const JexResult r = JexCalendarCreateAppointment(service, asFolder(folder), JexAppointment(params.getAt(2)), &created,
                                                   flagOr(params.getAt(3), true), mailOf(params.getAt(4)));
  const Id holder(created);
  if (JexFailed(r)) return JexError::create(JEX_IPC_ERR_FAILED, r, u"failed to create appointment");
  if (created) out = textOf(created);
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleDeleteAppointmentEx(JexClientSyncService* service,
                                                                const JexObjectList& params, JexObject&) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  const Id id = idOf(service, params.getAt(2), kItemType);
  if (!id) return noNativeId();
  const JexObject occurrence = params.getAt(3);
  const JexMeetingNoticeRecipientType recipients = recipientsOf(params.getAt(4));
  const JexMail mail = mailOf(params.getAt(5));
  JexResult r;
  if (occurrence.isNull()) {
    r = JexCalendarDeleteAppointment(service, id.get(), asFolder(folder), recipients, mail);
  } else {
    const JexDateTime date(occurrence);
    const JexAppointment series = exceptionsOf(service, id.get(), asFolder(folder));
    r = series.isNull() ? JEX_E_NOT_FOUND : JEX_S_OK;
    if (JexSucceeded(r) && !series.getException(date).isNull())
      r = JexCalendarDeleteException(service, id.get(), asFolder(folder), date);
    if (JexSucceeded(r)) r = JexCalendarDeleteOccurrence(service, id.get(), asFolder(folder), date, recipients, mail);
  }
  if (JexFailed(r)) return JexError::create(JEX_IPC_ERR_FAILED, r, u"failed to delete appointment");
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleUpdateAppointmentEx(JexClientSyncService* service,
                                                                const JexObjectList& params, JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  const Id id = idOf(service, params.getAt(2), kItemType);
  if (!id) return noNativeId();
  const JexObject occurrence = params.getAt(3);
  JexAppointment changes(params.getAt(4));
  if (flagOr(params.getAt(5), true)) changes.setCompleteObject();
  const JexMeetingNoticeRecipientType recipients = recipientsOf(params.getAt(6));
  const JexMail mail = mailOf(params.getAt(7));
  JexResult r;
  JexSyncItemIdentifier* changed = nullptr;
  if (occurrence.isNull()) {
    r = JexCalendarUpdateAppointment(service, id.get(), asFolder(folder), changes, &changed, recipients, mail);
  } else {
    const JexDateTime date(occurrence);
    const JexAppointment series = exceptionsOf(service, id.get(), asFolder(folder));
    JexAppointment exception = series.isNull() ? JexAppointment(JexObject()) : series.getException(date);
    if (series.isNull()) {
      r = JEX_E_NOT_FOUND;
    } else if (exception.isNull()) {
      r = JexCalendarAddException(service, id.get(), asFolder(folder), date, changes, recipients, mail);
    } else {
      r = exception.applyUpdates(changes);
      if (JexSucceeded(r))
        r = JexCalendarUpdateException(service, id.get(), asFolder(folder), date, exception, recipients, mail);
    }
  }
  const Id holder(changed);
  if (JexFailed(r)) return JexError::create(JEX_IPC_ERR_FAILED, r, u"failed to update appointment");
  if (changed) out = textOf(changed);
  return JexError::ok();
}

JexError JexDeviceIPCCalendarAdapter::handleGetDayEventCountsEx(JexClientSyncService* service,
                                                                const JexObjectList& params, JexObject& out) {
  const Id folder = idOf(service, params.getAt(1), kFolderType);
  const JexDateTime from(params.getAt(2));
  const JexDateTime to(params.getAt(3));
  const JexDateTime origin = localMidnight(from, 0);
  const JexDateTime end = localMidnight(to, 1);
  // The whole days counted are fetched, so an appointment of the first day
  // that ends before the request's start counts as well.
  JexIntArrayMap selection;
  for (int32_t key : {JEX_KEY_CALENDAR_START_TIME, JEX_KEY_CALENDAR_END_TIME, JEX_KEY_CALENDAR_SUMMARY,
                      JEX_KEY_CALENDAR_ALL_DAY})
    selection.put(key, JexObject());
  JexObjectList records;
  JexCalendarGetAppointmentSummaries(service, asFolder(folder), origin, end, records, selection, 0xFFFFFFFF);
  int64_t days = dayIndex(end, origin);
  if (days < 1) days = 1;
  std::vector<int32_t> counts(static_cast<size_t>(days), 0);
  for (uint32_t i = 0; i < records.getSize(); ++i) {
    const JexAppointment record(records.getAt(i));
    if (record.isNull() || record.getStartTime().isNull() || record.getEndTime().isNull()) {
      if (JexLogger* log = adapterLog()) log->info("appt is missing a start or end time - skipping");
      continue;
    }
    int64_t first = dayIndex(record.getStartTime(), origin);
    int64_t last = dayIndex(record.getEndTime(), origin);
    if (first < 0) first = 0;
    if (last >= days) last = days - 1;
    if (record.isAllDay()) last = first;
    for (int64_t day = first; day <= last && day < days; ++day) ++counts[static_cast<size_t>(day)];
  }
  JexObjectList list;
  for (int32_t count : counts) list.add(JexInteger(count));
  out = list;
  return JexError::ok();
}
