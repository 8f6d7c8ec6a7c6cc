#include "JexAppointment.h"

#include <cstdio>

#include "JexConfidential.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSchemaCheck.h"
#include "JexSyncItemIdentifier.h"

namespace {
const char* const kLogger = "appcommon.appointment";
JexLogger* logger() { return JexLogger::getLogger(kLogger); }

JexObjectList listAt(const JexIntArrayMap& map, int32_t key) {
  JexObject value = map.get(key);
  return value.isNull() || value.getType() != JEX_TYPE_LIST ? JexObjectList(JexObject()) : JexObjectList(value);
}

// Each element of a present list is a non-null value of the type.
bool elementsAre(JexSchemaCheck& check, const JexIntArrayMap& map, int32_t key, JexObjectType type, const char* name) {
  JexObjectList list = listAt(map, key);
  if (!check.ok() || list.isNull()) return check.ok();
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexObject element = list.getAt(i);
    if (element.isNull() || !element.isCompatibleType(type)) {
      check.fail("The object '%s' is NULL or invalid type", name);
      return false;
    }
  }
  return true;
}

// The calendar fields that a complete update replaces.
bool replacedByCompleteUpdate(int32_t key) {
  return (key >= JEX_KEY_CALENDAR_SUMMARY && key <= JEX_KEY_CALENDAR_START_TIME) ||
         (key >= JEX_KEY_CALENDAR_PRIORITY && key <= JEX_KEY_CALENDAR_END_TIME);
}

// The date converted to UTC by the zone when there is one.
JexDateTime inZone(const JexDateTime& date, const JexTimeZone& zone) {
  return zone.isNull() || date.isNull() ? date : zone.convertToUTC(date);
}
}  // namespace

JexResult JexAppointment::setPriority(uint8_t priority) {
  putShort(JEX_KEY_CALENDAR_PRIORITY, priority);
  return JEX_S_OK;
}

JexResult JexAppointment::setReminderMinutes(int32_t minutes) {
  putInt(JEX_KEY_CALENDAR_REMINDER_MINUTES, minutes);
  return JEX_S_OK;
}

// ---- lists ----

JexObjectList JexAppointment::listFor(int32_t key) {
  JexObjectList list = listAt(*this, key);
  if (list.isNull()) {
    list = JexObjectList();
    put(key, list);
  }
  return list;
}

JexResult JexAppointment::clearList(int32_t key) {
  listFor(key).clear();
  return JEX_S_OK;
}

uint32_t JexAppointment::sizeOf(int32_t key) const {
  JexObjectList list = listAt(*this, key);
  return list.isNull() ? 0 : list.getSize();
}

JexDateTime JexAppointment::dateAt(int32_t key, uint32_t index) const {
  JexObjectList list = listAt(*this, key);
  return list.isNull() ? JexDateTime() : JexDateTime(list.getAt(index));
}

JexResult JexAppointment::addDate(int32_t key, const JexDateTime& date) {
  JexObjectList list = listFor(key);
  uint32_t at = list.getSortedIndexFor(date, true);
  if (at < list.getSize() && list.getAt(at).equals(date)) return JEX_S_OK;
  return at >= list.getSize() ? list.add(date) : list.insertAt(at, date);
}

JexResult JexAppointment::clearCategories() { return clearList(JEX_KEY_CALENDAR_CATEGORIES); }
JexResult JexAppointment::addCategory(const JexString& category) {
  return listFor(JEX_KEY_CALENDAR_CATEGORIES).insertSorted(category, true);
}
uint32_t JexAppointment::getNumberOfCategories() const { return sizeOf(JEX_KEY_CALENDAR_CATEGORIES); }
JexString JexAppointment::getCategory(uint32_t index) const {
  JexObjectList list = listAt(*this, JEX_KEY_CALENDAR_CATEGORIES);
  return list.isNull() ? JexString(JexObject()) : JexString(list.getAt(index));
}

JexResult JexAppointment::clearAttendees() { return clearList(JEX_KEY_CALENDAR_ATTENDEES); }
JexResult JexAppointment::addAttendee(const JexMeetingParticipant& attendee) {
  return listFor(JEX_KEY_CALENDAR_ATTENDEES).add(attendee);
}

JexResult JexAppointment::updateAttendee(const JexMeetingParticipant& attendee) {
  JexObjectList list = listFor(JEX_KEY_CALENDAR_ATTENDEES);
  JexString address = attendee.getEmailAddress();
  for (uint32_t i = 0; i < list.getSize() && !address.isNull(); ++i) {
    JexMeetingParticipant stored(list.getAt(i));
    // A stored attendee without an address matches nobody.
    if (stored.isNull() || stored.getEmailAddress().isNull()) continue;
    if (stored.getEmailAddress().equalsIgnoreCase(address)) return stored.applyUpdates(attendee);
  }
  return list.add(attendee);
}

uint32_t JexAppointment::getNumberOfAttendees() const { return sizeOf(JEX_KEY_CALENDAR_ATTENDEES); }
JexMeetingParticipant JexAppointment::getAttendee(uint32_t index) const {
  JexObjectList list = listAt(*this, JEX_KEY_CALENDAR_ATTENDEES);
  return list.isNull() ? JexMeetingParticipant(JexObject()) : JexMeetingParticipant(list.getAt(index));
}
JexObjectList JexAppointment::getAttendees() const { return listAt(*this, JEX_KEY_CALENDAR_ATTENDEES); }
JexResult JexAppointment::setAttendees(const JexObjectList& attendees) {
  put(JEX_KEY_CALENDAR_ATTENDEES, attendees);
  return JEX_S_OK;
}

bool JexAppointment::hasSameAttendees(const JexAppointment& other) const {
  if (!hasAttendees() || !other.hasAttendees()) return !hasAttendees() && !other.hasAttendees();
  if (getNumberOfAttendees() != other.getNumberOfAttendees()) return false;
  for (uint32_t i = 0; i < getNumberOfAttendees(); ++i)
    if (!getAttendee(i).equals(other.getAttendee(i))) return false;
  return true;
}

void JexAppointment::cropAttendeeList(uint32_t max) {
  JexObjectList list = getAttendees();
  if (list.isNull() || list.getSize() <= max) return;
  JexPartialSyncListInfo info;
  info.setStartIndex(0);
  info.setFullCount(static_cast<int32_t>(list.getSize()));
  setAttendeeInfo(info);
  while (list.getSize() > max) list.remove();
}

bool JexAppointment::isOccurrenceDeleted(const JexDateTime& date) const {
  JexObjectList list = listAt(*this, JEX_KEY_CALENDAR_DELETED_OCCURRENCES);
  if (list.isNull()) return false;
  uint32_t at = list.getSortedIndexFor(date, true);
  return at < list.getSize() && list.getAt(at).equals(date);
}

JexResult JexAppointment::removeDeletedOccurrence(const JexDateTime& date) {
  if (!isOccurrenceDeleted(date)) return JEX_E_NOT_FOUND;
  JexObjectList list = listAt(*this, JEX_KEY_CALENDAR_DELETED_OCCURRENCES);
  list.removeAt(list.getSortedIndexFor(date, true));
  return JEX_S_OK;
}

JexResult JexAppointment::clearExceptions() { return clearList(JEX_KEY_CALENDAR_EXCEPTIONS); }
JexResult JexAppointment::addException(const JexAppointment& exception) {
  return listFor(JEX_KEY_CALENDAR_EXCEPTIONS).insertSorted(exception, true);
}
JexAppointment JexAppointment::getException(uint32_t index) const {
  JexObjectList list = listAt(*this, JEX_KEY_CALENDAR_EXCEPTIONS);
  return list.isNull() ? JexAppointment(JexObject()) : JexAppointment(list.getAt(index));
}

JexAppointment JexAppointment::getException(const JexDateTime& date) const {
  JexObjectList list = listAt(*this, JEX_KEY_CALENDAR_EXCEPTIONS);
  if (list.isNull()) return JexAppointment(JexObject());
  JexAppointment probe;
  probe.setRecurrenceId(date);
  uint32_t at = list.getSortedIndexFor(probe, true);
  JexAppointment found(list.getAt(at));
  return !found.isNull() && found.equals(probe) ? found : JexAppointment(JexObject());
}

JexResult JexAppointment::deleteException(const JexDateTime& date) {
  JexObjectList list = listAt(*this, JEX_KEY_CALENDAR_EXCEPTIONS);
  if (list.isNull() || getException(date).isNull()) return JEX_E_NOT_FOUND;
  JexAppointment probe;
  probe.setRecurrenceId(date);
  list.removeAt(list.getSortedIndexFor(probe, true));
  return JEX_S_OK;
}

JexResult JexAppointment::updateException(const JexAppointment& exception) {
  JexObjectList list = listFor(JEX_KEY_CALENDAR_EXCEPTIONS);
  uint32_t at = list.getSortedIndexFor(exception, true);
  if (at >= list.getSize()) return list.add(exception);
  JexAppointment stored(list.getAt(at));
  if (!stored.isNull() && stored.equals(exception)) return stored.applyUpdates(exception);
  return list.insertAt(at, exception);
}

// ---- derived ----

uint32_t JexAppointment::getDuration() const {
  JexDateTime start = getStartTime(), end = getEndTime();
  if (!hasDuration() || start.isNull() || end.isNull()) return 0;
  int64_t minutes = (end.getValue() - start.getValue()) / 60000;
  return minutes < 0 ? 0 : static_cast<uint32_t>(minutes);
}

JexResult JexAppointment::setDuration(uint32_t minutes) {
  JexDateTime start = getStartTime();
  if (start.isNull()) return JEX_E_INVALID_STATE;
  return setEndTime(JexDateTime(start.getValue() + int64_t{minutes} * 60000));
}

int32_t JexAppointment::compare(const JexObject& object) const {
  JexAppointment other(object);
  if (!isNull() && !other.isNull() && hasRecurrenceId() && other.hasRecurrenceId())
    return getRecurrenceId().compare(other.getRecurrenceId());
  return JexSyncItemData::compare(object);
}

JexAppointment JexAppointment::getRecurrenceInstance(const JexDateTime& date) const {
  if (!isRecurring()) return JexAppointment(JexObject());
  JexAppointment exception = getException(date);
  if (!exception.isNull()) return exception;
  JexDateTime start = getStartTime(), end = getEndTime();
  // Without both times the occurrence has no length: there is none.
  if (start.isNull() || end.isNull() || date.isNull()) return JexAppointment(JexObject());
  JexAppointment copy(deepClone());
  for (int32_t key : {JEX_KEY_CALENDAR_RECURRENCE_DATES, JEX_KEY_CALENDAR_DELETED_OCCURRENCES,
                      JEX_KEY_CALENDAR_RECURRENCE_RULE, JEX_KEY_CALENDAR_EXCEPTIONS, JEX_KEY_CALENDAR_RECURRING,
                      JEX_KEY_CALENDAR_GLOBAL_MEETING_ID, JEX_KEY_CALENDAR_TIME_ZONE, JEX_KEY_CALENDAR_CRITICAL_TIME})
    copy.remove(key);
  copy.setStartTime(date);
  copy.setEndTime(JexDateTime(date.getValue() + (end.getValue() - start.getValue())));
  copy.setRecurrenceId(date);
  return copy;
}

bool JexAppointment::isDuplicate(const JexAppointment& other) const {
  if (other.isNull() || isRecurring() != other.isRecurring() || getDuration() != other.getDuration()) return false;
  // Two appointments without summaries are not taken for one event.
  JexString summary = getSummary(), otherSummary = other.getSummary();
  if (summary.isNull() || otherSummary.isNull() || !summary.equals(otherSummary)) return false;
  JexString location = getLocation(), otherLocation = other.getLocation();
  if (!location.isNull() && !otherLocation.isNull() && !location.isEmpty() && !otherLocation.isEmpty() &&
      !location.equals(otherLocation))
    return false;
  JexTimeZone zone = getTimeZone(), otherZone = other.getTimeZone();
  if (!isRecurring()) return inZone(getStartTime(), zone).equals(inZone(other.getStartTime(), otherZone));
  if (hasRecurrenceDates() && other.hasRecurrenceDates()) {
    auto atStartTime = [](JexDateTime date, const JexDateTime& start) {
      if (date.isNull()) return date;
      JexDateTime copy(date.getValue());
      copy.setDate(date.getYear(), date.getMonth(), date.getDay(), start.isNull() ? 0 : start.getHour(),
                   start.isNull() ? 0 : start.getMinute(), start.isNull() ? 0 : start.getSecond(), 0);
      return copy;
    };
    for (uint32_t i = 0; i < other.getNumberOfRecurrenceDates(); ++i) {
      JexDateTime mine = inZone(atStartTime(getRecurrenceDate(i), getStartTime()), zone);
      JexDateTime theirs = inZone(atStartTime(other.getRecurrenceDate(i), other.getStartTime()), otherZone);
      if (!mine.equals(theirs)) return false;
    }
    return true;
  }
  if (hasRecurrenceRule() && other.hasRecurrenceRule()) {
    JexRecurrenceRule rule = getRecurrenceRule(), otherRule = other.getRecurrenceRule();
    if (rule.isNull() || otherRule.isNull() || !otherRule.equalsIgnoreWeekStartAndLength(rule)) return false;
    JexDateTime first = inZone(rule.getNthOccurrence(getStartTime(), 1, nullptr), zone);
    JexDateTime otherFirst = inZone(otherRule.getNthOccurrence(other.getStartTime(), 1, nullptr), otherZone);
    return first.equals(otherFirst);
  }
  return false;
}

// ---- updates ----

void JexAppointment::applyDescription(const JexAppointment& update) {
  JexPartialSyncDataInfo info = update.getDescriptionInfo();
  JexString current = getDescription();
  if (update.hasDescriptionInfo() && !info.isNull() && hasDescription() && !current.isNull()) {
    logger()->debug("Updating existing appointment description info with partial data.");
    JexString piece = update.getDescription();
    uint32_t start = static_cast<uint32_t>(info.getStartPosition());
    JexString merged;
    if (start < current.getLength()) {
      merged = current.substring(0, start);
    } else {
      merged = current.substring(0, current.getLength());
      if (start > current.getLength()) {
        logger()->warning("Found hole in partial message description data update, filling with spaces");
        for (uint32_t i = current.getLength(); i < start; ++i) merged.append(u' ');
      }
    }
    if (!piece.isNull()) merged.append(piece);
    setDescription(merged);
    if (merged.getLength() == static_cast<uint32_t>(info.getFullSize())) {
      remove(JEX_KEY_CALENDAR_DESCRIPTION_INFO);
    } else {
      JexPartialSyncDataInfo remaining;
      remaining.setFullSize(info.getFullSize());
      setDescriptionInfo(remaining);
    }
    return;
  }
  put(JEX_KEY_CALENDAR_DESCRIPTION, update.get(JEX_KEY_CALENDAR_DESCRIPTION));
  if (update.hasDescriptionInfo() && !info.isNull())
    setDescriptionInfo(info);
  else
    remove(JEX_KEY_CALENDAR_DESCRIPTION_INFO);
}

JexResult JexAppointment::applyUpdates(const JexSyncItemData& data) {
  logger()->trace("Entering JexAppointment::applyUpdates().");
  JexAppointment update(data);
  if (update.isNull() || isNull()) return JEX_S_OK;
  const bool complete = update.isCompleteObject();
  for (int32_t i = 0; i < update.getSize(); ++i) {
    int32_t key = update.getKeyAt(i);
    JexObject value = update.getAt(i);
    if (value.isNull()) {
      logger()->trace("applyUpdates: Removing element (key %d)", key);
      remove(key);
    } else if (key == JEX_KEY_CALENDAR_DESCRIPTION_INFO) {
      // Travels with the description.
    } else if (key == JEX_KEY_CALENDAR_DESCRIPTION) {
      applyDescription(update);
    } else if ((key == JEX_KEY_CALENDAR_ATTENDEES || key == JEX_KEY_CALENDAR_EXCEPTIONS) && !complete &&
               value.getType() == JEX_TYPE_LIST) {
      JexObjectList list(value);
      for (uint32_t j = 0; j < list.getSize(); ++j) {
        JexObject element = list.getAt(j);
        if (element.isNull()) continue;
        if (key == JEX_KEY_CALENDAR_ATTENDEES)
          updateAttendee(JexMeetingParticipant(element));
        else
          updateException(JexAppointment(element));
      }
    } else {
      put(key, value);
    }
  }
  if (complete) {
    for (int32_t key = JEX_KEY_CALENDAR_SUMMARY; key <= JEX_KEY_CALENDAR_END_TIME; ++key)
      if (replacedByCompleteUpdate(key) && !update.containsKey(key)) remove(key);
  }
  return JEX_S_OK;
}

// ---- schema and text ----

bool JexAppointment::isValidObject() const {
  if (!JexSyncItemData::isValidObject()) return false;
  JexSchemaCheck check(*this, kLogger);
  const bool complete = isCompleteObject();
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_START_TIME, JEX_TYPE_DATE_TIME, complete);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_END_TIME, JEX_TYPE_DATE_TIME, complete);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_SUMMARY, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_DESCRIPTION, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_DESCRIPTION_INFO, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_LOCATION, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_PRIORITY, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_CLASS, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_STATUS, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_BUSY_TYPE, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_REMINDER, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_REMINDER_MINUTES, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_ALL_DAY, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_ANNIVERSARY, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_CATEGORIES, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_ORGANIZER, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_ATTENDEES, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_ATTENDEE_INFO, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_GLOBAL_MEETING_ID, JEX_TYPE_BLOB);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_MEETING_STATUS, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_CRITICAL_TIME, JEX_TYPE_DATE_TIME);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RECURRENCE_ID, JEX_TYPE_DATE_TIME);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RECURRENCE_DATES, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_DELETED_OCCURRENCES, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RECURRENCE_RULE, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_EXCEPTIONS, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_TIME_ZONE, JEX_TYPE_TIME_ZONE);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RECURRING, JEX_TYPE_BOOLEAN);
  if (!check.ok()) return false;
  auto nested = [&](bool valid) {
    if (!valid) check.fail();
    return check.ok();
  };
  if (hasDescriptionInfo() && !nested(getDescriptionInfo().isValidObject())) return false;
  if (hasOrganizer() && !nested(getOrganizer().isValidObject())) return false;
  if (!elementsAre(check, *this, JEX_KEY_CALENDAR_ATTENDEES, JEX_TYPE_INT_MAP, "attendeeList.getAt(i)")) return false;
  for (uint32_t i = 0; i < getNumberOfAttendees(); ++i)
    if (!nested(getAttendee(i).isValidObject())) return false;
  if (hasAttendeeInfo() && !nested(getAttendeeInfo().isValidObject())) return false;
  if (!elementsAre(check, *this, JEX_KEY_CALENDAR_RECURRENCE_DATES, JEX_TYPE_DATE_TIME, "recurrenceDateList.getAt(i)"))
    return false;
  if (!elementsAre(check, *this, JEX_KEY_CALENDAR_DELETED_OCCURRENCES, JEX_TYPE_DATE_TIME,
                   "deletedOccurrences.getAt(i)"))
    return false;
  if (hasRecurrenceRule() && !nested(getRecurrenceRule().isValidObject())) return false;
  if (!elementsAre(check, *this, JEX_KEY_CALENDAR_EXCEPTIONS, JEX_TYPE_INT_MAP, "exceptions.getAt(i)")) return false;
  for (uint32_t i = 0; i < getNumberOfExceptions(); ++i)
    if (!nested(getException(i).isValidObject())) return false;
  return true;
}

JexString JexAppointment::toShortString(uint32_t head, uint32_t tail) const {
  JexString text;
  JexString summary = getSummary();
  if (summary.isNull())
    text.append(u"<no summary>");
  else
    text.append(summary.getLength() <= head + tail ? summary : JexgetConfidentialAppointmentSummary(summary, head, tail));
  char line[96];
  auto add = [&](const char* s) { text.append(s, -1, JexStringEncoding::UTF8); };
  if (hasStartTime()) {
    JexDateTime start = getStartTime();
    if (start.isNull()) {
      add("invalid start time");
    } else {
      snprintf(line, sizeof line, ", starts at %04d-%02d-%02d %02d:%02d", start.getYear(), start.getMonth(),
               start.getDay(), start.getHour(), start.getMinute());
      add(line);
    }
  }
  if (hasDuration()) {
    snprintf(line, sizeof line, ", duration %d min", static_cast<int>(getDuration()));
    add(line);
  }
  if (hasRecurring() && isRecurring()) {
    add(", recurring");
    if (hasRecurrenceRule()) {
      JexRecurrenceRule rule = getRecurrenceRule();
      static const char* const kNames[] = {" (daily)", " (weekly)", " (monthly)", " (yearly)"};
      if (rule.isNull())
        add(" (wrong rule)");
      else if (rule.getFrequency() <= JEX_RECUR_YEARLY)
        add(kNames[rule.getFrequency()]);
    }
  }
  return text;
}

JexString JexAppointment::toShortString(const JexSyncItem& item, uint32_t, uint32_t) {
  if (item.isNull() || item.getDataType() != JEX_SYNC_DATA_TYPE_ITEM) return JexString(JexObject());
  JexAppointment data(item.getItemData());
  return data.isNull() ? JexString(u"<null>") : data.toShortString(8, 1);
}

JexString JexSyncServiceCalendarInfo::toShortString(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == JEX_SYNC_DATA_TYPE_FOLDER) return JexFolder(data).toShortString();
  return JexAppointment(data).toShortString(8, 1);
}

bool JexSyncServiceCalendarInfo::isObjectValid(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == JEX_SYNC_DATA_TYPE_FOLDER) return JexFolder(data).isValidObject();
  return JexAppointment(data).isValidObject();
}
