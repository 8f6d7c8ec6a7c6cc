// Look-ups shared by the calendar functions of the device API.

#include "JexDeviceCalendarSupport.h"

#include "JexClientAccount.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexDeviceCalendarAPI.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexMeetingParticipant.h"
#include "JexSyncItemIdentifier.h"

namespace jexcalendar {
JexLogger* log() { return JexLogger::getLogger("qxapi.calendar"); }

bool traceEnabled() {
  JexLogger* root = JexLogger::getRootLogger();
  return root && root->isTraceEnabled();
}

JexClientAccount* accountOf(JexClientService* service) { return service ? service->getAccount() : nullptr; }

JexString accountAddress(JexClientService* service) {
  JexClientAccount* account = accountOf(service);
  return account ? account->getEmail() : JexString();
}

JexClientSyncDataStore* dataStoreOf(JexClientService* service) {
  if (!service || service->getClientServiceType() != 1) return nullptr;
  return static_cast<JexClientSyncService*>(service)->getDataStore();
}

JexClientSyncDatabase* getServiceCalendarDatabase(JexClientService* service) {
  JexClientSyncDataStore* store = dataStoreOf(service);
  return store ? store->getDatabase() : nullptr;
}

void warnOnFailure(JexResult r, const char* format) {
  if (JexFailed(r))
    if (JexLogger* logger = log()) logger->warning(format, getJexErrorString(r).c_str());
}

uint32_t hashOf(const JexSyncItemIdentifier* id) { return id ? id->getHashCode() : 0; }

void dropOwnEntries(JexObjectList& list, const JexString& own, bool once) {
  if (list.isNull()) return;
  for (uint32_t i = list.getSize(); i-- > 0;) {
    const JexMeetingParticipant entry(list.getAt(i));
    const JexString address = entry.isNull() ? JexString() : entry.getEmailAddress();
    if (address.isNull() || address.equals(own)) {
      list.removeAt(i);
      if (once) return;
    }
  }
}

void narrowAttendeesForNotice(JexClientService* service, JexAppointment& appointment, uint8_t recipients) {
  if (recipients == JEX_MEETING_NOTICE_ORGANIZER) {
    JexObjectList only;
    only.add(JexCalendarGetMeetingOrganizer(service, appointment));
    appointment.setAttendees(only);
    return;
  }
  JexObjectList attendees = appointment.getAttendees();
  dropOwnEntries(attendees, accountAddress(service), false);
}
}  // namespace jexcalendar
