#pragma once
// What the calendar functions of the device API share: the calendar
// service's data store and database (looked up afresh on every call), the
// "qxapi.calendar" logger, identifiers as log numbers and the account's own
// address. Main thread only.

#include <cstdint>

#include "JexAppointment.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexString.h"

class JexClientAccount;
class JexClientService;
class JexClientSyncDataStore;
class JexClientSyncDatabase;
class JexLogger;
class JexSyncItemIdentifier;

namespace jexcalendar {
JexLogger* log();
// Whether the root logger writes trace lines.
bool traceEnabled();
JexClientAccount* accountOf(JexClientService* service);
// The account's e-mail address; null without an account.
JexString accountAddress(JexClientService* service);
// The calendar sync service's data store; null for any other service.
JexClientSyncDataStore* dataStoreOf(JexClientService* service);
// The store's database; null without a store or a database.
JexClientSyncDatabase* getServiceCalendarDatabase(JexClientService* service);
// Logs the warning (its %s the result's text) when the result is a failure.
void warnOnFailure(JexResult r, const char* format);
// An identifier in log lines: its hash code, 0 for null.
uint32_t hashOf(const JexSyncItemIdentifier* id);
// Removes, walking from the end, the entries without an address or with the
// account's own (letter case counts); only the first one met when once.
void dropOwnEntries(JexObjectList& list, const JexString& own, bool once);
// The attendees of a notice after a deletion: the organizer alone for
// recipient type 1, else every attendee but the account itself.
void narrowAttendeesForNotice(JexClientService* service, JexAppointment& appointment, uint8_t recipients);
}  // namespace jexcalendar
