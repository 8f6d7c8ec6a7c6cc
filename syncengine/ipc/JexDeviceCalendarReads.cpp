// Reading appointments and occurrences narrowed to a field mask, and the
// window query that expands recurring series into their occurrences and
// marks the appointments that overlap another.

#include <vector>

#include "JexClientSyncDatabase.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceCalendarSupport.h"
#include "JexError.h"
#include "JexLogger.h"

using jexcalendar::getServiceCalendarDatabase;
using jexcalendar::hashOf;
using jexcalendar::traceEnabled;

namespace {
// What a series read needs beside the caller's fields.
constexpr int32_t kSeriesKeys[] = {JEX_KEY_CALENDAR_START_TIME,      JEX_KEY_CALENDAR_END_TIME,
                                   JEX_KEY_CALENDAR_TIME_ZONE,       JEX_KEY_CALENDAR_RECURRING,
                                   JEX_KEY_CALENDAR_RECURRENCE_RULE, JEX_KEY_CALENDAR_RECURRENCE_DATES,
                                   JEX_KEY_CALENDAR_DELETED_OCCURRENCES, JEX_KEY_CALENDAR_EXCEPTIONS};

bool holds(const JexObject& mask, int32_t key) { return !mask.isNull() && JexIntArrayMap(mask).containsKey(key); }

// A copy of the mask (null stays null) with the keys added and conflict
// removed.
JexIntArrayMap readMaskOf(const JexObject& mask, std::initializer_list<int32_t> keys) {
  if (mask.isNull()) return JexIntArrayMap(JexObject());
  JexIntArrayMap copy = JexIntArrayMap(mask).deepClone();
  for (int32_t key : keys) copy.put(key, JexObject());
  copy.remove(JEX_KEY_CALENDAR_HAS_CONFLICT);
  return copy;
}

JexAppointment narrowed(const JexAppointment& appointment, const JexObject& mask) {
  if (mask.isNull() || appointment.isNull()) return appointment;
  return JexAppointment(appointment.applyKeyMask(JexIntArrayMap(mask)));
}

bool wantsConflict(const JexObject& mask) { return mask.isNull() || holds(mask, JEX_KEY_CALENDAR_HAS_CONFLICT); }

void warnReadFailed(JexResult r) {
  if (JexLogger* log = jexcalendar::log()) log->warning("get appointment failed. Err = %x", r);
}

// A stored record; null when the read fails or gives nothing.
JexAppointment readStored(JexClientService* service, JexSyncItemIdentifier* id, JexSyncFolderIdentifier* folder,
                          const JexIntArrayMap& readMask) {
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JexAppointment(JexObject());
  JexAppointment record;
  const JexResult r = db->getItem(folder, id, record, JexSyncItemData(readMask));
  if (JexFailed(r) || record.isNull() || record.getSize() == 0) {
    warnReadFailed(r);
    return JexAppointment(JexObject());
  }
  return record;
}

// Whether anything else of the folder overlaps [start, end) of the record.
void storeConflict(JexClientService* service, JexSyncFolderIdentifier* folder, JexAppointment& record) {
  if (!record.hasStartTime() || !record.hasEndTime()) return;
  JexObjectList scratch;
  const JexSyncItemIdentifierList overlapping = JexCalendarGetAppointmentSummaries(
      service, folder, record.getStartTime(), record.getEndTime(), scratch, JexIntArrayMap(), 1);
  record.putBoolean(JEX_KEY_CALENDAR_HAS_CONFLICT, overlapping.getCount() > 1);
}

bool before(const JexDateTime& a, const JexDateTime& b) { return a.getValue() < b.getValue(); }

JexDateTime startOf(const JexObject& summary) {
  if (summary.isNull()) return JexDateTime();
  return JexAppointment(summary).getStartTime();
}

// The rule's n-th occurrence from start, evaluated in the series' zone when
// it has one.
JexDateTime nthOccurrence(const JexRecurrenceRule& rule, const JexTimeZone& zone, const JexDateTime& start, uint32_t n,
                          bool* end) {
  if (zone.isNull() || start.isNull()) return rule.getNthOccurrence(start, n, end);
  const JexDateTime found = rule.getNthOccurrence(zone.convertFromUTC(start), n, end);
  return found.isNull() ? found : zone.convertToUTC(found);
}

struct Window {
  JexDateTime from, to;
  const JexObject& mask;
  uint32_t cap;
};

// Inserts the series' occurrences of the window into both lists, each after
// every summary that does not start later.
void expandSeries(const JexAppointment& series, JexSyncItemIdentifier* seriesId, const Window& window,
                  std::vector<JexSyncItemIdentifier*>& ids, JexObjectList& summaries) {
  uint32_t known = summaries.getSize();
  uint32_t k = 0;
  uint32_t count = 0;
  bool first = true;
  bool end = false;
  const JexDateTime seriesStart = series.getStartTime();
  const uint32_t duration = series.getDuration();
  const JexTimeZone zone = series.getTimeZone();
  const JexRecurrenceRule rule =
      series.hasRecurrenceRule() ? series.getRecurrenceRule() : JexRecurrenceRule();  // no fields: counts days
  const bool useDates = series.getNumberOfRecurrenceDates() > 0;
  if (!rule.isNull() && rule.hasUntil() && before(rule.getUntil(), window.from)) return;
  const uint32_t total = useDates ? series.getNumberOfRecurrenceDates() : rule.hasCount() ? rule.getCount() : 0xFFFFFFFFu;
  uint32_t n = 0;
  JexDateTime current = seriesStart;
  // Dates are walked from the first: the rule's estimate counts days, which
  // can pass sparse dates that lie in the window.
  if (!useDates) {
    const int32_t skipped = rule.getNumOccurencesBetween(seriesStart, window.from);
    n = skipped > 0 ? static_cast<uint32_t>(skipped) : 0;
    current = nthOccurrence(rule, zone, seriesStart, n + 1, &end);
  }
  int64_t previous = INT64_MIN;
  while (n < total) {
    if (useDates) {
      current = series.getRecurrenceDate(n);
    } else {
      current = nthOccurrence(rule, zone, current, first ? 1 : 2, &end);
      first = false;
    }
    if (end || current.isNull() || !before(current, window.to)) break;
    // A rule that stops advancing ends the series instead of looping.
    if (!useDates && current.getValue() <= previous) break;
    previous = current.getValue();
    if (before(current, window.from) &&
        before(JexDateTime(current.getValue() + (static_cast<int64_t>(duration) - 1) * 60000), window.from)) {
      ++n;
      continue;
    }
    if (series.isOccurrenceDeleted(current)) {
      ++n;
      continue;
    }
    JexAppointment instance = series.getRecurrenceInstance(current);
    if (instance.isNull()) {
      ++n;
      continue;
    }
    if (holds(window.mask, JEX_KEY_CALENDAR_RECURRING)) instance.setRecurring(true);
    if (traceEnabled())
      if (JexLogger* log = jexcalendar::log())
        log->info("found recurring appt '%ws' at %ws", instance.getSummary().c_str(), current.toString().c_str());
    const JexDateTime instanceStart = instance.getStartTime();
    while (k < known) {
      const JexDateTime other = startOf(summaries.getAt(k));
      if (!other.isNull() && !instanceStart.isNull() && before(instanceStart, other)) break;
      ++k;
    }
    ids.insert(ids.begin() + k, seriesId);
    summaries.insertAt(k, instance);
    if (++count == window.cap) break;
    ++known;
    ++n;
  }
}

// Flags every summary that overlaps a later one (and that later one), then
// narrows each to the caller's mask.
void markConflicts(JexObjectList& summaries, const JexObject& mask) {
  for (uint32_t i = 0; i < summaries.getSize(); ++i) {
    JexAppointment summary(summaries.getAt(i));
    if (summary.isNull() || !summary.hasEndTime()) continue;
    bool conflict = false;
    const JexDateTime end = summary.getEndTime();
    for (uint32_t j = i + 1; j < summaries.getSize(); ++j) {
      JexAppointment later(summaries.getAt(j));
      if (later.isNull() || !later.hasStartTime()) continue;
      if (!before(later.getStartTime(), end)) break;
      later.putBoolean(JEX_KEY_CALENDAR_HAS_CONFLICT, true);
      conflict = true;
    }
    if (!summary.containsKey(JEX_KEY_CALENDAR_HAS_CONFLICT)) summary.putBoolean(JEX_KEY_CALENDAR_HAS_CONFLICT, conflict);
    summaries.setAt(i, narrowed(summary, mask));
  }
}
}  // namespace

JexAppointment JexCalendarGetAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                         JexSyncFolderIdentifier* folder, const JexObject& mask) {
  if (JexLogger* log = jexcalendar::log())
    log->trace("JexCalendarGetAppointment: apptId=%08x, folderId=%08x", hashOf(id), hashOf(folder));
  const JexIntArrayMap readMask =
      holds(mask, JEX_KEY_CALENDAR_HAS_CONFLICT)
          ? readMaskOf(mask, {JEX_KEY_CALENDAR_START_TIME, JEX_KEY_CALENDAR_END_TIME})
          : readMaskOf(mask, {});
  JexAppointment record = readStored(service, id, folder, readMask);
  if (record.isNull()) return record;
  if (wantsConflict(mask)) storeConflict(service, folder, record);
  return narrowed(record, mask);
}

JexAppointment JexCalendarGetAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                         const JexObject& mask) {
  return JexCalendarGetAppointment(service, id, nullptr, mask);
}

JexAppointment JexCalendarGetAppointmentOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                                   JexSyncFolderIdentifier* folder,
                                                   const JexDateTime& recurrenceDate, const JexObject& mask) {
  if (JexLogger* log = jexcalendar::log())
    log->trace("JexCalendarGetAppointment: apptId=%08x, folderId=%08x", hashOf(id), hashOf(folder));
  JexIntArrayMap readMask = readMaskOf(mask, {});
  if (!readMask.isNull())
    for (int32_t key : kSeriesKeys) readMask.put(key, JexObject());
  const JexAppointment series = readStored(service, id, folder, readMask);
  if (series.isNull()) return series;
  JexAppointment instance = series.getRecurrenceInstance(recurrenceDate);
  if (instance.isNull()) return instance;
  if (wantsConflict(mask)) storeConflict(service, folder, instance);
  return narrowed(instance, mask);
}

JexAppointment JexCalendarGetAppointmentOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                                   const JexDateTime& recurrenceDate, const JexObject& mask) {
  return JexCalendarGetAppointmentOccurrence(service, id, nullptr, recurrenceDate, mask);
}

JexSyncItemIdentifierList JexCalendarGetAppointmentSummaries(JexClientService* service,
                                                             JexSyncFolderIdentifier* folder,
                                                             const JexDateTime& from, const JexDateTime& to,
                                                             JexObjectList& summaries, const JexObject& mask,
                                                             unsigned long maxOccurrencesPerSeries) {
  JexLogger* log = jexcalendar::log();
  const bool trace = traceEnabled() && log;
  if (trace)
    log->trace("JexCalendarGetAppointmentSummaries from %ws to %ws in folder %08x", from.toString().c_str(),
               to.toString().c_str(), hashOf(folder));
  JexCondition singles[] = {
      {JexKeyPath(static_cast<uint32_t>(JEX_KEY_CALENDAR_START_TIME)), JEX_COMPARE_LESS, to, JEX_LOGICAL_AND},
      {JexKeyPath(static_cast<uint32_t>(JEX_KEY_CALENDAR_END_TIME)), JEX_COMPARE_GREATER, from, JEX_LOGICAL_AND},
      {JexKeyPath(static_cast<uint32_t>(JEX_KEY_CALENDAR_RECURRING)), JEX_COMPARE_NOT_EQUAL, JexBoolean(true),
       JEX_LOGICAL_NONE},
  };
  const JexSyncItemIdentifierList singleIds =
      JexCalendarGetAppointmentList(service, folder, JEX_KEY_CALENDAR_START_TIME, true, singles);
  std::vector<JexSyncItemIdentifier*> ids;
  JexObjectList found;
  // A null mask keeps every field; conflicts are then not computed per read.
  // The conflict pass needs every summary's end, so it is read when asked
  // for (and narrowed away again by the pass).
  JexIntArrayMap working = holds(mask, JEX_KEY_CALENDAR_HAS_CONFLICT)
                               ? readMaskOf(mask, {JEX_KEY_CALENDAR_START_TIME, JEX_KEY_CALENDAR_END_TIME})
                               : readMaskOf(mask, {JEX_KEY_CALENDAR_START_TIME});
  for (int32_t i = 0; i < singleIds.getCount(); ++i) {
    const JexAppointment record = working.isNull() ? readStored(service, singleIds.getAt(i), folder, working)
                                                   : JexCalendarGetAppointment(service, singleIds.getAt(i), folder, working);
    ids.push_back(singleIds.getAt(i));
    found.add(record);
    if (trace && !record.isNull())
      log->trace("found appt '%ws' at %ws", record.getSummary().c_str(), record.getStartTime().toString().c_str());
  }
  JexCondition recurring[] = {
      {JexKeyPath(static_cast<uint32_t>(JEX_KEY_CALENDAR_RECURRING)), JEX_COMPARE_EQUAL, JexBoolean(true),
       JEX_LOGICAL_NONE},
  };
  const JexSyncItemIdentifierList seriesIds =
      JexCalendarGetAppointmentList(service, folder, JEX_KEY_CALENDAR_START_TIME, true, recurring);
  if (!working.isNull())
    for (int32_t key : kSeriesKeys) working.put(key, JexObject());
  const Window window{from, to, mask, static_cast<uint32_t>(maxOccurrencesPerSeries)};
  for (int32_t i = 0; i < seriesIds.getCount(); ++i) {
    JexSyncItemIdentifier* id = seriesIds.getAt(i);
    const JexAppointment series = working.isNull() ? readStored(service, id, folder, working)
                                                   : JexCalendarGetAppointment(service, id, folder, working);
    if (series.isNull()) {
      if (log) log->warning("JexClientXMLCalendarAdapter failed to load appt returned from query results");
      continue;
    }
    if (!series.hasRecurrenceRule() && series.getNumberOfRecurrenceDates() == 0) {
      if (log)
        log->warning("ignoring appt '%ws', which is marked as recurring but has no recurrence information!",
                     series.getSummary().c_str());
      continue;
    }
    expandSeries(series, id, window, ids, found);
  }
  if (holds(mask, JEX_KEY_CALENDAR_HAS_CONFLICT)) markConflicts(found, mask);
  summaries = found;
  if (log) log->trace("JexCalendarGetAppointmentSummaries returning %d summaries", static_cast<int>(found.getSize()));
  JexSyncItemIdentifierList out;
  for (JexSyncItemIdentifier* id : ids) out.add(id);
  return out;
}

JexSyncItemIdentifierList JexCalendarGetAppointmentSummaries(JexClientService* service, const JexDateTime& from,
                                                             const JexDateTime& to, JexObjectList& summaries,
                                                             const JexObject& mask,
                                                             unsigned long maxOccurrencesPerSeries) {
  return JexCalendarGetAppointmentSummaries(service, nullptr, from, to, summaries, mask, maxOccurrencesPerSeries);
}
