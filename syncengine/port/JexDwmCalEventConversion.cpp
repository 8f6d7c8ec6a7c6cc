// The field tables between appointments and native calendar events.

#include "JexDwmCalEventConversion.h"

#include <memory>

#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "Qel/Base/Collection/IList.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;
using namespace Qel::Social;

namespace {
// The lookup can give null, so each caller tests the pointer before it logs; a conversion goes on
// in the same way without a logger.
JexLogger* log() { return JexLogger::getLogger("qel.cal"); }
constexpr int64_t kDayMillis = 86400000LL;

// Logs a refused platform call and gives its engine result.
JexResult refused(const char* text, result r) {
  if (JexLogger* l = log()) l->warning(text, static_cast<unsigned>(r), GetErrorMessage(r));
  return qelResultToJexResult(r);
}

// A text cut to the native limit: longer ones keep limit - 4 characters and "...".
String limited(const JexString& text, int limit) {
  // A null text, or one of exactly the limit, passes uncut. With a limit of 100, a text of 101
  // characters becomes 96 characters plus the three dots, 99 in all. The limit has to be at least
  // 4, because a smaller one would turn into a huge unsigned length in the cast below.
  if (text.isNull() || static_cast<int>(text.getLength()) <= limit) return jexStringToQelString(text);
  JexString cut = text.substring(0, static_cast<uint32_t>(limit - 4));
  cut.append(u"...");
  return jexStringToQelString(cut);
}

JexString textOr(const String& text) { return qelStringToJexString(text); }

void freeList(IList* list) {
  // Accepts null, so a caller can hand over whatever a released pointer held. The list is emptied
  // before it is deleted.
  if (!list) return;
  list->RemoveAll(true);
  delete list;
}

// The date's time of day is 00:00:00.000.
bool onMidnight(const JexDateTime& t) {
  int32_t h = 0, m = 0, s = 0, ms = 0;
  // The components are taken as the value holds them, with no zone applied; writeTimes relies on
  // that when it tests the times before any conversion.
  t.getDateComponents(nullptr, nullptr, nullptr, &h, &m, &s, &ms, nullptr);
  return h == 0 && m == 0 && s == 0 && ms == 0;
}

// Builds the engine's rule from a native recurrence. Native fields that hold 0 count as not set
// and are left out of the rule, so that the has...() tests in recurrenceFromRule skip them on the
// way back.
JexRecurrenceRule ruleFromRecurrence(const Recurrence& recurrence) {
  JexRecurrenceRule rule;
  const int frequency = recurrence.GetFrequency();
  // Native frequencies 0 to 3 carry over unchanged and higher ones are folded into 3, so the
  // engine's rule holds no frequency that recurrenceFromRule would reject as too high.
  rule.setFrequency(static_cast<uint8_t>(frequency > 3 ? 3 : frequency));
  int8_t firstDay = 0;
  // The native week start is a bit mask while the engine keeps a day index, so the lowest set bit
  // gives the day: mask 0x04 becomes 2. With no bit set the day stays 0.
  for (int bit = 0; bit < 8; ++bit)
    if (recurrence.GetWeekStart() & (1 << bit)) {
      firstDay = static_cast<int8_t>(bit);
      break;
    }
  rule.setFirstDayOfWeek(firstDay);
  rule.setInterval(static_cast<uint32_t>(recurrence.GetInterval()));
  if (recurrence.GetCounts() != 0) rule.setCount(static_cast<uint32_t>(recurrence.GetCounts()));
  if (recurrence.GetUntil()) rule.setUntil(qelDateTimeToJexDateTime(*recurrence.GetUntil()));
  if (recurrence.GetDayOfMonth() != 0) rule.setByMonthDay(static_cast<uint8_t>(recurrence.GetDayOfMonth()));
  if (recurrence.GetMonthOfYear() != 0) rule.setByMonth(static_cast<uint8_t>(recurrence.GetMonthOfYear()));
  if (recurrence.GetDayOfWeek() != 0) rule.setDayOfWeekMask(static_cast<uint8_t>(recurrence.GetDayOfWeek() & 0x7F));
  if (recurrence.GetWeekOfMonth() != 0) {
    const int week = recurrence.GetWeekOfMonth();
    // The last week of the month is -1 in the engine; other week numbers carry over as they are.
    // recurrenceFromRule turns -1 back into the platform constant.
    rule.setDayInstanceNumber(static_cast<int8_t>(week == LAST_WEEK_OF_MONTH ? -1 : week));
  }
  return rule;
}

// Fills a native recurrence from the engine's rule and stops at the first setter that fails. The
// recurrence may then be half filled, which does no harm to the event because the caller attaches
// it only after JEX_S_OK.
JexResult recurrenceFromRule(const JexRecurrenceRule& rule, Recurrence& recurrence) {
  const int frequency = rule.getFrequency();
  if (frequency <= 3) {
    recurrence.SetFrequency(static_cast<RecurFrequency>(frequency));
    if (JexLogger* l = log()) l->trace("jexAppointmentToQelCalEvent SetFrequency - %d", frequency);
  } else {
    // A frequency above 3 is not an error: the recurrence keeps the frequency it was constructed
    // with, and the remaining fields are still written.
    if (JexLogger* l = log()) l->warning("Unsupported event frequency: %d", frequency);
  }
  // The reverse of the bit search in ruleFromRecurrence: day 2 becomes mask 0x04. The & 7 keeps
  // the shift within the eight bits of the mask.
  result r = recurrence.SetWeekStart(static_cast<uint8_t>(1u << (rule.getFirstDayOfWeek() & 7)));
  if (IsFailed(r)) return refused("Recurrence::SetWeekStart failed! (result 0x%x, %s)", r);
  if (rule.hasInterval()) {
    r = recurrence.SetInterval(static_cast<int>(rule.getInterval()));
    if (IsFailed(r)) return refused("Recurrence::SetInterval failed! (result 0x%x, %s)", r);
  }
  if (rule.hasCount()) {
    r = recurrence.SetCounts(static_cast<int>(rule.getCount()));
    if (IsFailed(r)) return refused("Recurrence::SetCounts failed! (result 0x%x, %s)", r);
  } else {
    // A count takes precedence, so an end date is written only without one. A rule with neither
    // gets the latest date the platform can hold, which stands for a series without an end.
    const Qel::Base::DateTime until =
        rule.hasUntil() ? jexDateTimeToQelDateTime(rule.getUntil()) : Qel::Base::DateTime::GetMaxValue();
    r = recurrence.SetUntil(until);
    if (IsFailed(r)) return refused("Recurrence::SetUntil failed! (result 0x%x, %s)", r);
  }
  // The parts below depend on the frequency: the day of the month goes only with 2 and 3, the
  // month only with 3, and the weekday mask with anything but 0. A part that does not fit is
  // dropped without an error.
  if (rule.hasByMonthDay() && (frequency == 2 || frequency == 3)) {
    r = recurrence.SetDayOfMonth(rule.getByMonthDay());
    if (IsFailed(r)) return refused("Recurrence::SetDayOfMonth failed! (result 0x%x, %s)", r);
  }
  if (rule.hasByMonth() && frequency == 3) {
    r = recurrence.SetMonthOfYear(rule.getByMonth());
    if (IsFailed(r)) return refused("Recurrence::SetMonthOfYear failed! (result 0x%x, %s)", r);
  }
  if (rule.hasDayOfWeekMask() && frequency != 0 && rule.getDayOfWeekMask() != 0) {
    r = recurrence.SetDayOfWeek(rule.getDayOfWeekMask() & 0x7F);
    if (IsFailed(r)) return refused("Recurrence::SetDayOfWeek failed! (result 0x%x, %s)", r);
  }
  if (rule.hasDayInstanceNumber()) {
    const int instance = rule.getDayInstanceNumber();
    r = recurrence.SetWeekOfMonth(instance == -1 ? LAST_WEEK_OF_MONTH : instance);
    if (IsFailed(r)) return refused("Recurrence::SetWeekOfMonth failed! (result 0x%x, %s)", r);
  }
  return JEX_S_OK;
}

// Attendees of the native event into cal_attendees and cal_organizer; the
// number of attendees that are not organizers.
int readAttendees(const CalEvent& event, JexAppointment& appointment) {
  std::unique_ptr<IList> attendees(event.GetAllAttendeesN());
  // No list counts as no attendees, and the caller then takes the status from the event itself.
  if (!attendees) return 0;
  JexMeetingParticipant organizer;
  int others = 0;
  for (int i = 0; i < attendees->GetCount(); ++i) {
    const auto* attendee = static_cast<const Attendee*>(attendees->GetAt(i));
    if (!attendee) {
      const result r = GetLastResult();
      if (JexLogger* l = log()) l->warning("GetAllAttendeesN->GetAt(%d) failed! (result 0x%x, %s)", i, static_cast<unsigned>(r),
                     GetErrorMessage(r));
      // An entry that cannot be read costs only that attendee; readExceptions, by contrast, gives
      // up on such an entry.
      continue;
    }
    // The organizer joins the attendee list too but is left out of the count. The same object is
    // filled for each organizer found, so if there are several, the last one converted is the one
    // passed to setOrganizer.
    if (attendee->GetRole() == ATTENDEE_ROLE_ORGANIZER) {
      if (qelAttendeeToJexMeetingParticipant(*attendee, organizer) == JEX_S_OK) {
        appointment.addAttendee(organizer);
        if (JexLogger* l = log()) l->trace("qelCalEventToJexAppointment add organizer - %ws", organizer.getEmailAddress().c_str());
      }
      continue;
    }
    JexMeetingParticipant participant;
    if (qelAttendeeToJexMeetingParticipant(*attendee, participant) != JEX_S_OK) continue;
    appointment.addAttendee(participant);
    if (JexLogger* l = log()) l->trace("qelCalEventToJexAppointment add attendee - %ws", participant.getEmailAddress().c_str());
    ++others;
  }
  attendees->RemoveAll(true);
  // An organizer alone does not make a meeting: the organizer field is set only when at least one
  // other participant was converted. An event with just its organizer therefore returns 0 and is
  // treated as a plain appointment.
  if (organizer.getSize() > 0 && others > 0) appointment.setOrganizer(organizer);
  return others;
}

// Reads the exceptions of a series in two passes: removed dates become deleted occurrences, and
// each changed date is looked up as an instance and converted to an appointment of its own. A null
// list is taken as no exceptions. Appointments and dates added before a failure stay in the
// result.
JexResult readExceptions(const CalEvent& event, JexAppointment& appointment) {
  if (JexLogger* l = log()) l->debug("qelCalEventToJexAppointment dealing with qel exceptions...");
  std::unique_ptr<IList> removed(event.GetRecurrenceExceptionsN(RECURRENCE_EXCEPTION_REMOVED));
  for (int i = 0; removed && i < removed->GetCount(); ++i) {
    const auto* date = static_cast<const Qel::Base::DateTime*>(removed->GetAt(i));
    if (!date) {
      // The error is fetched before the list is freed, so that the value logged belongs to GetAt
      // and not to a later platform call.
      const result r = GetLastResult();
      // This return bypasses the RemoveAll after the loop, so the list is released from its
      // pointer and emptied here. The second pass instead leaves its loop with an outcome and
      // shares one cleanup.
      freeList(removed.release());
      return refused("GetRecurrenceExceptionsN(EXDATE)->GetAt(%d) failed! (result 0x%x, %s)", r);
    }
    appointment.addDeletedOccurrence(qelDateTimeToJexDateTime(*date));
  }
  if (removed) removed->RemoveAll(true);
  std::unique_ptr<IList> changed(event.GetRecurrenceExceptionsN(RECURRENCE_EXCEPTION_CHANGED));
  JexResult outcome = JEX_S_OK;
  for (int i = 0; changed && i < changed->GetCount() && outcome == JEX_S_OK; ++i) {
    const auto* date = static_cast<const Qel::Base::DateTime*>(changed->GetAt(i));
    if (!date) {
      outcome = refused("GetRecurrenceExceptionsN(CHANGE)->GetAt(%d) failed! (result 0x%x, %s)", GetLastResult());
      break;
    }
    std::unique_ptr<CalEvent> instance(event.GetInstanceN(*date));
    if (!instance) {
      outcome = refused("CalEvent::GetInstanceN failed! (result 0x%x, %s)", GetLastResult());
      break;
    }
    JexAppointment exception;
    // The true is required: with false the conversion refuses an instance with JEX_E_UNSUPPORTED,
    // and that would end this loop. The call comes back to readExceptions for the instance, and
    // the recursion ends where an instance lists no changed dates.
    outcome = qelCalEventToJexAppointment(*instance, exception, true);
    if (outcome == JEX_S_OK) appointment.addException(exception);
  }
  if (changed) changed->RemoveAll(true);
  return outcome;
}
}  // namespace

// Converts one native attendee. The address is the one required field: without it the call fails
// before the participant is touched, and readAttendees leaves that attendee out. A role or status
// without a case below stays unset rather than failing the conversion.
JexResult qelAttendeeToJexMeetingParticipant(const Attendee& attendee, JexMeetingParticipant& participant) {
  const JexString email = qelStringToJexString(attendee.GetEmail());
  if (email.isNull() || email.isEmpty()) {
    if (JexLogger* l = log()) l->warning("Qel::Social::Attendee::GetEmail returns empty email address!");
    return JEX_E_FAILED;
  }
  participant.setEmailAddress(email);
  const JexString name = qelStringToJexString(attendee.GetName());
  // Without a name the address is shown in its place, so the display name is set on each
  // successful conversion.
  participant.setDisplayName(name.isNull() || name.isEmpty() ? email : name);
  switch (attendee.GetRole()) {
    case ATTENDEE_ROLE_ORGANIZER: participant.setRole(0); break;
    case ATTENDEE_ROLE_REQUIRED_ATTENDEE: participant.setRole(1); break;
    case ATTENDEE_ROLE_ATTENDEE: participant.setRole(2); break;
    default: break;
  }
  // Replies keep their meaning: engine 1 accepted, 2 declined, 3 tentative,
  // 4 a state without a reply (here: delegated).
  switch (attendee.GetStatus()) {
    case ATTENDEE_STATUS_NONE: participant.setStatus(0); break;
    case ATTENDEE_STATUS_ACCEPTED: participant.setStatus(1); break;
    case ATTENDEE_STATUS_DECLINED: participant.setStatus(2); break;
    case ATTENDEE_STATUS_TENTATIVE: participant.setStatus(3); break;
    case ATTENDEE_STATUS_DELEGATED: participant.setStatus(4); break;
    default: break;
  }
  participant.setParticipantType(0);
  participant.setAddressType(0);
  return JEX_S_OK;
}

// Writes only the fields the participant carries, so absent ones keep what the native attendee
// already has. A refused address or name fails the call, and writeAttendees then skips the
// participant; an unknown role or status does not.
JexResult jexMeetingParticipantToQelAttendee(const JexMeetingParticipant& participant, Attendee& attendee) {
  if (participant.containsKey(JEX_KEY_CALENDAR_PART_EMAIL_ADDRESS)) {
    JexString email = participant.getEmailAddress();
    const int32_t prefix = email.isNull() ? -1 : email.find(u"mailto:", 0, false);
    // Drops the seven characters of the prefix and whatever stands before it. With the prefix at 0
    // in a text of 30 characters, the 23 characters from index 7 remain.
    if (prefix >= 0) email = email.substring(static_cast<uint32_t>(prefix + 7), email.getLength() - prefix - 7);
    const result r = attendee.SetEmail(jexStringToQelString(email));
    if (IsFailed(r)) {
      if (JexLogger* l = log()) l->warning("Qel::Social::Attendee::SetEmail failed! (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
      return qelResultToJexResult(r);
    }
  }
  if (participant.containsKey(JEX_KEY_CALENDAR_PART_DISPLAY_NAME)) {
    const result r = attendee.SetName(jexStringToQelString(participant.getDisplayName()));
    if (IsFailed(r)) {
      if (JexLogger* l = log()) l->warning("Qel::Social::Attendee::SetName failed! (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
      return qelResultToJexResult(r);
    }
  }
  if (participant.hasRole()) {
    switch (participant.getRole()) {
      case 0: attendee.SetRole(ATTENDEE_ROLE_ORGANIZER); break;
      case 1: attendee.SetRole(ATTENDEE_ROLE_REQUIRED_ATTENDEE); break;
      case 2: attendee.SetRole(ATTENDEE_ROLE_ATTENDEE); break;
      default:
        if (JexLogger* l = log()) l->warning("jexMeetingParticipantToQelAttendee : participant role 'other' is not supported at CalEvent");
    }
  }
  if (participant.hasStatus()) {
    switch (participant.getStatus()) {
      // State 4 means that there is no reply, so it is written like 0. A delegated attendee read
      // as 4 thus goes back as one without a status.
      case 0: case 4: attendee.SetStatus(ATTENDEE_STATUS_NONE); break;
      case 1: attendee.SetStatus(ATTENDEE_STATUS_ACCEPTED); break;
      case 2: attendee.SetStatus(ATTENDEE_STATUS_DECLINED); break;
      case 3: attendee.SetStatus(ATTENDEE_STATUS_TENTATIVE); break;
      default: break;
    }
  }
  return JEX_S_OK;
}

// Fills an appointment from a native event, field group by field group, and returns at the first
// hard failure. What was set up to then stays in the appointment, so a caller should use it only
// after JEX_S_OK.
JexResult qelCalEventToJexAppointment(const CalEvent& event, JexAppointment& appointment, bool syncExceptions) {
  if (JexLogger* l = log()) l->trace("qelCalEventToJexAppointment - enter");
  // The zone comes first because the times of an all-day event are converted with it further down.
  const JexTimeZone zone = qelTimeZoneToJexTimeZone(event.GetTimeZone());
  appointment.setTimeZone(zone);
  // A changed instance of a series is identified by its recurrence id, a whole event by its UID.
  // Only the second branch reads a UID, and an event without one is logged and still converted,
  // while a UID that fails to convert ends the call.
  if (event.IsInstance()) {
    if (!syncExceptions) {
      if (JexLogger* l = log()) l->trace("qelCalEventToJexAppointment - not sync exceptions because was configured as such.");
      return JEX_E_UNSUPPORTED;
    }
    appointment.setRecurrenceId(qelDateTimeToJexDateTime(event.GetRecurrenceId()));
  } else {
    std::unique_ptr<Qel::Base::ByteBuffer> uid(event.GetUIDN());
    if (!uid) {
      if (JexLogger* l = log()) l->warning("CalEvent (0x%x) doesn't contain UID!!!", static_cast<unsigned>(event.GetRecordId()));
    } else {
      JexBlob blob;
      const JexResult converted = qelByteBufferToJexBlob(*uid, blob);
      if (converted != JEX_S_OK) {
        if (JexLogger* l = log()) l->warning("CalEvent(0x%x) : failed to convert GID to UID", static_cast<unsigned>(event.GetRecordId()));
        return converted;
      }
      appointment.setGlobalMeetingId(blob);
    }
  }
  appointment.setAllDay(event.IsAllDayEvent());
  const JexDateTime stamp = qelDateTimeToJexDateTime(event.GetTimeStamp());
  appointment.setDateTimeStamp(stamp);
  // One native stamp serves both engine fields. On the way back the date-time stamp is preferred
  // and the critical time is the substitute.
  appointment.setCriticalTime(stamp);

  JexDateTime start = qelDateTimeToJexDateTime(event.GetStartTime());
  JexDateTime end = qelDateTimeToJexDateTime(event.GetEndTime());
  if (event.IsAllDayEvent()) {
    // All-day events are counted in whole days, at least one. From 10 March 00:00 to 12 March
    // 00:00 gives 2; ending at 23:59 on 10 March, the division gives 0, which is raised to 1 so
    // that the end falls after the start.
    int64_t days = (end.getValue() - start.getValue()) / kDayMillis;
    if (days == 0) days = 1;
    int32_t year = 0, month = 0, day = 0;
    start.getDateComponents(&year, &month, &day, nullptr, nullptr, nullptr, nullptr, nullptr);
    JexDateTime localStart(year, month, day, 0, 0, 0, 0);
    JexDateTime localEnd(year, month, day, 0, 0, 0, 0);
    // The sum can pass the end of the month, as day 31 plus 1 gives 32; it therefore goes through
    // setDate and not into the constructor.
    localEnd.setDate(year, month, day + static_cast<int32_t>(days), 0, 0, 0, 0);
    // The calendar date is what counts, so midnight is taken in the event's own zone and then
    // stored as UTC. In a zone two hours ahead, 10 March becomes 9 March 22:00; writeTimes undoes
    // this with convertFromUTC.
    start = zone.convertToUTC(localStart);
    end = zone.convertToUTC(localEnd);
  }
  appointment.setStartTime(start);
  appointment.setEndTime(end);

  appointment.setSummary(textOr(event.GetSubject()));
  appointment.setLocation(textOr(event.GetLocation()));
  appointment.setDescription(textOr(event.GetDescription()));
  const int sensitivity = event.GetSensitivity();
  // A sensitivity outside 0 to 2 leaves the class unset, and writeClassBusyPriority takes an unset
  // class as 0.
  if (sensitivity >= 0 && sensitivity <= 2) appointment.setClass(static_cast<uint8_t>(sensitivity));
  const int busy = event.GetBusyStatus();
  appointment.setBusyType(busy == 0 ? 2 : busy == 1 ? 0 : busy == 2 ? 1 : 3);
  // Three native levels stand for the engine's scale, on which a lower number is more urgent.
  // Going back, values below 5 are high and values above 5 low, so an engine priority of 3 is
  // written as high and then reads as 1.
  switch (event.GetPriority()) {
    case EVENT_PRIORITY_LOW: appointment.setPriority(9); break;
    case EVENT_PRIORITY_NORMAL: appointment.setPriority(5); break;
    case EVENT_PRIORITY_HIGH: appointment.setPriority(1); break;
    default: break;
  }
  appointment.setReminder(false);
  if (const Reminder* reminder = event.GetReminder()) {
    appointment.setReminder(true);
    appointment.setReminderMinutes(reminder->GetMinutesBefore());
  }
  appointment.setRecurring(false);
  if (const Recurrence* recurrence = event.GetRecurrence()) {
    appointment.setRecurring(true);
    appointment.setRecurrenceRule(ruleFromRecurrence(*recurrence));
  }
  // Only an event without participants besides the organizer takes its status from the native one;
  // for a meeting the field is left alone here. The values set are those writeStatus switches on:
  // 0 confirmed, 1 tentative, 2 cancelled.
  if (readAttendees(event, appointment) == 0) {
    const int status = event.GetStatus();
    appointment.setStatus(status <= 1 ? 0 : status == 2 ? 2 : 1);
  }
  if (syncExceptions) {
    const JexResult r = readExceptions(event, appointment);
    if (r != JEX_S_OK) return r;
  }
  if (JexLogger* l = log()) l->trace("qelCalEventToJexAppointment - leave");
  return JEX_S_OK;
}

namespace {
// Writes start and end together, since the platform takes them in one call. A missing or null
// start becomes time value 0, and a missing or null end becomes the start, which gives an event of
// no length.
JexResult writeTimes(const JexAppointment& appointment, CalEvent& event) {
  JexDateTime start = appointment.hasStartTime() ? appointment.getStartTime() : JexDateTime(int64_t(0));
  JexDateTime end = appointment.hasEndTime() ? appointment.getEndTime() : start;
  if (start.isNull()) start = JexDateTime(int64_t(0));
  if (end.isNull()) end = start;
  int32_t startDay = 0, endDay = 0;
  start.getDateComponents(nullptr, nullptr, &startDay, nullptr, nullptr, nullptr, nullptr, nullptr);
  end.getDateComponents(nullptr, nullptr, &endDay, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Times that are both at midnight with different day numbers make the event all-day even if the
  // appointment is not marked so, and they are written unconverted. Other all-day times are moved
  // into the appointment's zone first: 9 March 22:00 UTC becomes 10 March 00:00 in a zone two
  // hours ahead.
  if (onMidnight(start) && onMidnight(end) && startDay != endDay) {
    event.SetAllDayEvent(true);
  } else if (appointment.isAllDay() && appointment.hasTimeZone() && !appointment.getTimeZone().isNull()) {
    start = appointment.getTimeZone().convertFromUTC(start);
    end = appointment.getTimeZone().convertFromUTC(end);
  }
  const result r = event.SetStartAndEndTime(jexDateTimeToQelDateTime(start), jexDateTimeToQelDateTime(end));
  if (IsFailed(r)) return refused("CalEvent::SetStartAndEndTime failed! (result 0x%x, %s)", r);
  return JEX_S_OK;
}

// A text the appointment does not carry leaves the event's own text in place. Each text is cut to
// its own platform limit before it is set, and the first one refused ends the call.
JexResult writeTexts(const JexAppointment& appointment, CalEvent& event) {
  result r = E_SUCCESS;
  if (appointment.hasSummary()) {
    r = event.SetSubject(limited(appointment.getSummary(), MAX_EVENT_SUBJECT_LENGTH));
    if (IsFailed(r)) return refused("CalEvent::SetSubject failed! (result 0x%x, %s)", r);
  }
  if (appointment.hasLocation()) {
    r = event.SetLocation(limited(appointment.getLocation(), MAX_EVENT_LOCATION_LENGTH));
    if (IsFailed(r)) return refused("CalEvent::SetLocation failed! (result 0x%x, %s)", r);
  }
  if (appointment.hasDescription()) {
    r = event.SetDescription(limited(appointment.getDescription(), MAX_EVENT_DESCRIPTION_LENGTH));
    if (IsFailed(r)) return refused("CalEvent::SetDescription failed! (result 0x%x, %s)", r);
  }
  return JEX_S_OK;
}

void writeClassBusyPriority(const JexAppointment& appointment, CalEvent& event) {
  const int klass = appointment.hasClass() ? appointment.getClass() : 0;
  // A class above 2 has no native counterpart: it is logged and the event keeps its sensitivity.
  if (klass <= 2) event.SetSensitivity(static_cast<RecordSensitivity>(klass));
  else if (JexLogger* l = log()) l->warning("Unsupported event sensitivity: %d", klass);
  const int busy = appointment.hasBusyType() ? appointment.getBusyType() : 0;
  // The two sides number these states differently, so they are mapped by name. An appointment
  // without a busy type counts as 0 and is written as busy; values above 2 become tentative.
  event.SetBusyStatus(busy == 0 ? BUSY_STATUS_BUSY : busy == 1 ? BUSY_STATUS_UNAVAILABLE
                                                   : busy == 2 ? BUSY_STATUS_FREE : BUSY_STATUS_TENTATIVE);
  const int priority = appointment.hasPriority() ? appointment.getPriority() : 0;
  event.SetPriority(priority == 5 ? EVENT_PRIORITY_NORMAL : priority < 5 ? EVENT_PRIORITY_HIGH : EVENT_PRIORITY_LOW);
}

JexResult writeReminder(const JexAppointment& appointment, CalEvent& event) {
  if (!appointment.isReminderSet()) {
    // An event being updated may still have a reminder from before, so an appointment without one
    // clears it explicitly.
    const result r = event.SetReminder(nullptr);
    if (IsFailed(r)) return refused("CalEvent::SetReminder(NULL) failed! (result 0x%x, %s)", r);
    return JEX_S_OK;
  }
  int minutes = appointment.getReminderMinutes();
  // A reminder further ahead than the platform allows is moved to the longest allowed time instead
  // of being refused. A negative time writes nothing and is not reported as a failure.
  if (minutes > MAX_REMINDER_MINUTES) minutes = MAX_REMINDER_MINUTES;
  if (minutes < 0) return JEX_S_OK;
  const Reminder reminder(minutes);
  const result r = event.SetReminder(&reminder);
  if (IsFailed(r)) return refused("CalEvent::SetReminder failed! (result 0x%x, %s)", r);
  return JEX_S_OK;
}

// The participants of cal_attendees, and the organizer when none of them
// has the organizer's role; the number written.
int writeAttendees(const JexAppointment& appointment, CalEvent& event) {
  // The event's attendees are replaced, not merged: those present are removed first, then the
  // appointment's are added. A null list starts the loop at -1, so nothing is removed.
  std::unique_ptr<IList> existing(event.GetAllAttendeesN());
  for (int i = existing ? existing->GetCount() - 1 : -1; i >= 0; --i) {
    const auto* attendee = static_cast<const Attendee*>(existing->GetAt(i));
    if (!attendee) {
      const result r = GetLastResult();
      if (JexLogger* l = log()) l->warning("GetAllAttendeesN->GetAt(%d) failed! (result 0x%x, %s)", i, static_cast<unsigned>(r),
                     GetErrorMessage(r));
      continue;
    }
    event.RemoveAttendee(*attendee);
  }
  // Emptied only after the loop, because RemoveAttendee is given references to the entries of this
  // list.
  if (existing) existing->RemoveAll(true);
  int written = 0;
  bool organizerListed = false;
  for (uint32_t i = 0; i < appointment.getNumberOfAttendees(); ++i) {
    const JexMeetingParticipant participant = appointment.getAttendee(i);
    if (participant.isNull()) continue;
    // Remembered so that the separate organizer field below does not add a second organizer.
    if (participant.hasRole() && participant.getRole() == 0) organizerListed = true;
    Attendee attendee;
    if (jexMeetingParticipantToQelAttendee(participant, attendee) != JEX_S_OK) continue;
    // Participants that fail to convert or are refused are left out of the count, and the
    // conversion goes on without them.
    if (!IsFailed(event.AddAttendee(attendee))) ++written;
  }
  if (!organizerListed && appointment.hasOrganizer() && !appointment.getOrganizer().isNull()) {
    Attendee organizer;
    if (jexMeetingParticipantToQelAttendee(appointment.getOrganizer(), organizer) == JEX_S_OK &&
        !IsFailed(event.AddAttendee(organizer)))
      ++written;
  }
  return written;
}

// With no attendees written, the appointment's own status applies; otherwise the meeting status
// does. The count includes an organizer, unlike the number readAttendees returns. A value without
// a case leaves the event's status as it was.
void writeStatus(const JexAppointment& appointment, int attendees, CalEvent& event) {
  if (attendees == 0) {
    switch (appointment.getStatus()) {
      case 0: event.SetStatus(EVENT_STATUS_CONFIRMED); break;
      case 1: event.SetStatus(EVENT_STATUS_TENTATIVE); break;
      case 2: event.SetStatus(EVENT_STATUS_CANCELLED); break;
      default: break;
    }
    return;
  }
  switch (appointment.getMeetingStatus()) {
    case 0: case 1: case 2: event.SetStatus(EVENT_STATUS_NONE); break;
    case 3: case 4: event.SetStatus(EVENT_STATUS_CONFIRMED); break;
    case 5: event.SetStatus(EVENT_STATUS_TENTATIVE); break;
    case 6: event.SetStatus(EVENT_STATUS_CANCELLED); break;
    default: break;
  }
}

// Applies the deleted occurrences first and then the changed ones. It needs the recurrence to be
// set on the event already, since changed occurrences are looked up as instances of the series by
// their recurrence id.
JexResult writeExceptions(const JexAppointment& appointment, CalEvent& event) {
  if (JexLogger* l = log()) l->trace("jexAppointmentToQelCalEvent dealing with jex exceptions...");
  for (uint32_t i = 0; i < appointment.getNumberOfDeletedOccurrences(); ++i) {
    const result r = event.RemoveRecurrenceException(jexDateTimeToQelDateTime(appointment.getDeletedOccurrence(i)));
    if (IsFailed(r)) return refused("CalEvent::RemoveRecurrenceException failed! (result 0x%x, %s)", r);
  }
  for (uint32_t i = 0; i < appointment.getNumberOfExceptions(); ++i) {
    const JexAppointment exception = appointment.getException(i);
    std::unique_ptr<CalEvent> instance(event.GetInstanceN(jexDateTimeToQelDateTime(exception.getRecurrenceId())));
    if (!instance) return refused("CalEvent::GetInstanceN failed! (result 0x%x, %s)", GetLastResult());
    // The exception is written over a copy of the series' instance, so fields it does not carry,
    // such as a missing summary, keep the instance's values.
    CalEvent changed(*instance);
    instance.reset();
    jexAppointmentToQelCalEvent(exception, changed, true);
    const result r = event.AddRecurrenceException(changed);
    if (IsFailed(r)) return refused("CalEvent::AddRecurrenceException failed! (result 0x%x, %s)", r);
  }
  return JEX_S_OK;
}
}  // namespace

// Writes an appointment into a native event, new or existing. Steps run in a fixed order and the
// first hard failure returns at once; what was written before it is not undone, so the caller
// should not store the event after a failure.
JexResult jexAppointmentToQelCalEvent(const JexAppointment& appointment, CalEvent& event, bool syncExceptions) {
  if (JexLogger* l = log()) l->trace("jexAppointmentToQelCalEvent - enter");
  // Clears the old recurrence, so that an appointment without a rule turns a former series into a
  // single event. An instance is left as it is.
  if (!event.IsInstance()) event.SetRecurrence(nullptr);
  if (appointment.hasTimeZone() && !appointment.getTimeZone().isNull()) {
    const result r = event.SetTimeZone(jexTimeZoneToQelTimeZone(appointment.getTimeZone()));
    if (IsFailed(r)) return refused("CalEvent::SetTimeZone failed! (result 0x%x, %s)", r);
    if (JexLogger* l = log()) l->trace("jexAppointmentToQelCalEvent GetTimeZone - %ws",
                 qelStringToJexString(event.GetTimeZone().GetId()).c_str());
  }
  if (appointment.hasGlobalMeetingId() && !appointment.getGlobalMeetingId().isNull()) {
    Qel::Base::ByteBuffer uid;
    if (jexBlobToQelByteBuffer(appointment.getGlobalMeetingId(), uid) != JEX_S_OK) {
      if (JexLogger* l = log()) l->warning("Failed to convert GID to UID!!");
      return JEX_E_FAILED;
    }
    const result r = event.SetGlobalMeetingId(uid);
    if (IsFailed(r)) return refused("CalEvent::SetGlobalMeetingId failed! (result 0x%x, %s)", r);
  }
  // This has to come before writeTimes, which may still turn the flag on for times that run from
  // midnight to midnight.
  event.SetAllDayEvent(appointment.isAllDay());
  if (appointment.hasDateTimeStamp() && !appointment.getDateTimeStamp().isNull())
    event.SetTimeStamp(jexDateTimeToQelDateTime(appointment.getDateTimeStamp()));
  else if (appointment.hasCriticalTime() && !appointment.getCriticalTime().isNull())
    event.SetTimeStamp(jexDateTimeToQelDateTime(appointment.getCriticalTime()));
  JexResult r = writeTimes(appointment, event);
  if (r == JEX_S_OK) r = writeTexts(appointment, event);
  if (r != JEX_S_OK) return r;
  writeClassBusyPriority(appointment, event);
  r = writeReminder(appointment, event);
  if (r != JEX_S_OK) return r;
  if (appointment.hasRecurrenceRule() && !appointment.getRecurrenceRule().isNull()) {
    const JexRecurrenceRule rule = appointment.getRecurrenceRule();
    // An invalid rule is passed over without an error, and a whole event then stays without the
    // recurrence that was cleared at the start.
    if (rule.isValidObject()) {
      Recurrence recurrence;
      r = recurrenceFromRule(rule, recurrence);
      if (r != JEX_S_OK) return r;
      const result set = event.SetRecurrence(&recurrence);
      if (IsFailed(set)) return refused("CalEvent::SetRecurrence failed! (result 0x%x, %s)", set);
    }
  }
  // The attendees are written while the argument is evaluated, before writeStatus runs, because
  // their number decides which of the two status fields applies.
  writeStatus(appointment, writeAttendees(appointment, event), event);
  // Exceptions come last: they need the series with its start time and recurrence in place.
  if (syncExceptions) {
    r = writeExceptions(appointment, event);
    if (r != JEX_S_OK) return r;
  }
  if (JexLogger* l = log()) l->trace("jexAppointmentToQelCalEvent - leave");
  return JEX_S_OK;
}
