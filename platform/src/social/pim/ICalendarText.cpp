/*
 * Converts calendar events to iCalendar text and back, using libical for the syntax.
 * EventToICalendar writes a series and its changed instances as separate VEVENTs under one UID;
 * ParseICalendar reads each VEVENT through ReadEvent and then joins instances to their series by
 * that UID. Times are kept in UTC, or as plain dates for all-day events, and turn into zone times
 * only in the text. The enum tables in EventComponent and the mappings in ReadEvent mirror each
 * other, so a change on one side needs its counterpart.
 */
#include "social/pim/ICalendarText.h"

#include <libical/ical.h>
#include <map>

#include "Qel/Base/Collection/IList.h"
#include "social/pim/PimRecordAccess.h"
#include "social/pim/RecurrenceExpansion.h"
#include "social/pim/VCardText.h"

namespace Qel { namespace Social {

namespace {

// Seconds from the start of year 1 to the start of 1970, 719162 days of 86400 seconds. FromEpoch
// adds it to get from Unix time to the DateTime count.
constexpr long long kEpochSeconds = 62135596800LL;

// Copies the fields without naming a zone, so the result alone is a date or a floating time. For a
// date the time fields keep the zeros of the null time.
icaltimetype WallTime(const Base::DateTime& t, bool isDate) {
    icaltimetype out = icaltime_null_time();
    out.year = t.GetYear();
    out.month = t.GetMonth();
    out.day = t.GetDay();
    if (isDate) {
        out.is_date = 1;
    } else {
        out.hour = t.GetHour();
        out.minute = t.GetMinute();
        out.second = t.GetSecond();
    }
    return out;
}

icaltimetype UtcTime(const Base::DateTime& t) {
    icaltimetype out = WallTime(t, false);
    // The UTC zone is what makes libical write the time with a trailing "Z".
    out.zone = icaltimezone_get_utc_timezone();
    return out;
}

// Null means that times are to be written in UTC. That covers an empty id, GMT and UTC as well as
// ids libical does not know, for which the moment survives but the zone's name does not.
icaltimezone* KnownZone(const Locales::TimeZone& zone) {
    std::string id = zone.GetId().ToUtf8();
    if (id.empty() || id == "GMT" || id == "UTC") return nullptr;
    icaltimezone* z = icaltimezone_get_builtin_timezone(id.c_str());
    // A failed lookup leaves libical's error state set; it is cleared so that later calls do not
    // find it.
    icalerror_clear_errno();
    return z;
}

// A time of the event as written: a date, a TZID local time, or UTC.
icalproperty* TimeProperty(icalproperty* (*make)(icaltimetype), const Base::DateTime& utc, const CalEvent& event,
                           icaltimezone* zone) {
    // All-day events hold their local date already, so no zone conversion may take place: it could
    // move the date by a day.
    if (event.IsAllDayEvent()) return make(WallTime(utc, true));
    if (zone == nullptr) return make(UtcTime(utc));
    // Written without "Z", since the TZID parameter says how to read it. An event at 12:00 UTC in
    // a zone nine hours ahead is written as 21:00 with that zone's id.
    icaltimetype local = WallTime(UtcToZoneTime(utc, event.GetTimeZone()), false);
    icalproperty* p = make(local);
    icalproperty_add_parameter(p, icalparameter_new_tzid(icaltimezone_get_location(zone)));
    return p;
}

// Callers pass c_str() of the returned temporary straight to libical. That works because the
// temporary lives to the end of the full expression and libical makes its own copy of the text.
std::string Utf8(const Base::String& s) { return s.ToUtf8(); }

// A parameter value as written: the reader takes "^^" for "^" (the
// parameter-value escapes of RFC 6868) while the writer leaves a "^" as it
// is, so each one is doubled here to read back the same. The reader also
// takes a backslash for an escape of the character after it, so a name
// ending in one would swallow its closing quote or the colon before the
// address; a blank after it ends the text instead, and the import drops
// blanks at the ends of a name.
std::string ParameterText(const Base::String& s) {
    std::string out;
    // Going byte by byte is enough for UTF-8, as "^" never occurs inside a multi-byte character.
    // The name "a^b" is written as "a^^b".
    for (char c : s.ToUtf8()) {
        out += c;
        if (c == '^') out += '^';
    }
    if (!out.empty() && out.back() == '\\') out += ' ';
    return out;
}

// Gives the UID to write: the stored one if it is printable ASCII, one made from the record id if
// there is none, and otherwise the bytes of the stored one in hex.
std::string UidText(const CalEvent& event) {
    const std::string& uid = PimRecordAccess::Uid(event);
    bool printable = !uid.empty();
    // The unsigned type matters here and below: as negative chars, bytes from 0x80 up would give a
    // negative index into kHex.
    for (unsigned char c : uid) printable = printable && c >= 0x20 && c < 0x7f;
    if (printable) return uid;
    if (uid.empty()) return "qel-event-" + std::to_string(event.GetRecordId());
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : uid) {
        // High half first: the byte 0xC3 gives 12 and 3, written as "c3".
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    // As long as a UID read back may be.
    return hex.substr(0, MAX_UID_LENGTH);
}

// Builds one VEVENT for a single event, a series or a changed instance. Properties and the alarm
// belong to the component once they are added, and the component belongs to the caller until it is
// added to a calendar.
icalcomponent* EventComponent(const CalEvent& event, const std::string& uid, icaltimezone* zone) {
    icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(ev, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(UtcTime(event.GetTimeStamp())));
    icalcomponent_add_property(ev, TimeProperty(icalproperty_new_dtstart, event.GetStartTime(), event, zone));
    icalcomponent_add_property(ev, TimeProperty(icalproperty_new_dtend, event.GetEndTime(), event, zone));
    // RECURRENCE-ID names the occurrence that a changed instance replaces. It is also what tells
    // ReadEvent that this is an instance and not an event of its own.
    if (event.IsInstance()) {
        icalcomponent_add_property(ev, TimeProperty(icalproperty_new_recurrenceid, event.GetRecurrenceId(), event, zone));
    }
    if (!event.GetSubject().IsEmpty()) icalcomponent_add_property(ev, icalproperty_new_summary(Utf8(event.GetSubject()).c_str()));
    if (!event.GetLocation().IsEmpty()) {
        icalcomponent_add_property(ev, icalproperty_new_location(Utf8(event.GetLocation()).c_str()));
    }
    if (!event.GetDescription().IsEmpty()) {
        icalcomponent_add_property(ev, icalproperty_new_description(Utf8(event.GetDescription()).c_str()));
    }
    // Indexed by the sensitivity value, as the tables below are by theirs. The entries must stay
    // in the order of the enumerators.
    static const icalproperty_class kClasses[] = {ICAL_CLASS_PUBLIC, ICAL_CLASS_PRIVATE, ICAL_CLASS_CONFIDENTIAL};
    icalcomponent_add_property(ev, icalproperty_new_class(kClasses[event.GetSensitivity()]));
    // Low, normal and high. ReadEvent takes 6 to 9 as low, 1 to 4 as high and the rest as normal,
    // so 9, 5 and 1 each read back as the same level.
    static const int kPriorities[] = {9, 5, 1};
    icalcomponent_add_property(ev, icalproperty_new_priority(kPriorities[event.GetPriority()]));
    static const icalproperty_status kStatus[] = {ICAL_STATUS_NONE, ICAL_STATUS_CONFIRMED, ICAL_STATUS_CANCELLED,
                                                  ICAL_STATUS_TENTATIVE};
    // No status is expressed by leaving the property out; the first table entry only keeps the
    // indexes aligned.
    if (event.GetStatus() != EVENT_STATUS_NONE) {
        icalcomponent_add_property(ev, icalproperty_new_status(kStatus[event.GetStatus()]));
    }
    icalcomponent_add_property(ev, icalproperty_new_transp(event.GetBusyStatus() == BUSY_STATUS_FREE
                                                               ? ICAL_TRANSP_TRANSPARENT
                                                               : ICAL_TRANSP_OPAQUE));
    static const char* const kCategories[] = {"APPOINTMENT", "MEETING", "ANNIVERSARY"};
    icalcomponent_add_property(ev, icalproperty_new_categories(kCategories[event.GetCategory()]));
    // Removed dates make sense only for a series, so they are written under the same condition as
    // the rule, one EXDATE for each date. ReadEvent likewise skips EXDATE where it has no rule.
    if (event.GetRecurrence() != nullptr) {
        struct icalrecurrencetype rule = icalrecurrencetype_from_string(Utf8(event.GetRecurrence()->ToRuleText()).c_str());
        icalcomponent_add_property(ev, icalproperty_new_rrule(rule));
        for (const Base::DateTime& date : event.GetRemovedDates()) {
            icalcomponent_add_property(ev, TimeProperty(icalproperty_new_exdate, date, event, zone));
        }
    }
    // The list returned is the caller's to delete, which the unique_ptr does at the end of the
    // function.
    std::unique_ptr<Base::Collection::IList> attendees(event.GetAllAttendeesN());
    static const icalparameter_partstat kPartStat[] = {ICAL_PARTSTAT_NEEDSACTION, ICAL_PARTSTAT_ACCEPTED,
                                                       ICAL_PARTSTAT_DECLINED, ICAL_PARTSTAT_TENTATIVE,
                                                       ICAL_PARTSTAT_DELEGATED};
    for (int i = 0; i < attendees->GetCount(); ++i) {
        const auto* a = static_cast<const Attendee*>(attendees->GetAt(i));
        std::string address = "mailto:" + Utf8(a->GetEmail());
        icalproperty* p = a->GetRole() == ATTENDEE_ROLE_ORGANIZER ? icalproperty_new_organizer(address.c_str())
                                                                  : icalproperty_new_attendee(address.c_str());
        if (!a->GetName().IsEmpty()) icalproperty_add_parameter(p, icalparameter_new_cn(ParameterText(a->GetName()).c_str()));
        // The organizer is told apart by the property name itself and gets neither role nor
        // participation status; the reader does not look for them there either.
        if (a->GetRole() != ATTENDEE_ROLE_ORGANIZER) {
            // A plain attendee is written as optional and other roles as required. ReadEvent
            // reverses this, taking a missing or different role as required.
            icalproperty_add_parameter(p, icalparameter_new_role(a->GetRole() == ATTENDEE_ROLE_ATTENDEE
                                                                     ? ICAL_ROLE_OPTPARTICIPANT
                                                                     : ICAL_ROLE_REQPARTICIPANT));
            icalproperty_add_parameter(p, icalparameter_new_partstat(kPartStat[a->GetStatus()]));
        }
        icalcomponent_add_property(ev, p);
    }
    if (event.GetReminder() != nullptr) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_description("Reminder"));
        struct icaltriggertype trigger;
        // With a null time the trigger counts as relative. A reminder 15 minutes ahead becomes -60
        // * 15 = -900 seconds, and the negative sign puts it before the start.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(-60 * event.GetReminder()->GetMinutesBefore());
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(ev, alarm);
    }
    return ev;
}

// ---- Reading ----

Base::String Bounded(const char* text, int max) {
    // A null text counts as empty. Control characters are removed before the length is measured,
    // so they do not use up the limit.
    Base::String s = Base::String::FromUtf8(WithoutControls(text != nullptr ? text : ""));
    if (s.GetLength() > max) {
        Base::String cut;
        s.SubString(0, max, cut);
        s = cut;
    }
    // Blanks at either end do not survive a parser's line handling (a value
    // written with a leading tab reads back without it): dropped here.
    std::string clean = s.ToUtf8();
    while (!clean.empty() && (clean.back() == ' ' || clean.back() == '\t')) clean.pop_back();
    // Trimming comes after the cut because the cut can expose a blank: "ab cd" limited to 3 is "ab
    // ", and ends up as "ab". A text of blanks alone becomes empty.
    std::size_t first = clean.find_first_not_of(" \t");
    return Base::String::FromUtf8(first == std::string::npos ? std::string() : clean.substr(first));
}

// Takes seconds since 1970 and works in milliseconds since year 1. False means that DateTime did
// not accept the value.
bool FromEpoch(long long seconds, Base::DateTime& value) {
    return value.SetValue(Base::TimeSpan((seconds + kEpochSeconds) * 1000)) == E_SUCCESS;
}

// The zone a DTSTART names: the calendar's own VTIMEZONE, else a built-in.
icaltimezone* ZoneOfProperty(icalcomponent* calendar, icalproperty* p) {
    // Without a TZID, or with one that nobody knows, null comes back and ReadTime takes the time
    // as UTC.
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (tzid == nullptr) return nullptr;
    const char* id = icalparameter_get_tzid(tzid);
    if (id == nullptr) return nullptr;
    // Asked first, because a calendar may define a zone of its own under any id. The zone belongs
    // to the calendar, so it must not be used after the parsed tree is freed.
    icaltimezone* z = icalcomponent_get_timezone(calendar, id);
    if (z == nullptr) z = icaltimezone_get_builtin_timezone(id);
    icalerror_clear_errno();
    return z;
}

// A time value as the event keeps it: UTC, or the local date of an all-day event.
bool ReadTime(icalcomponent* calendar, icalproperty* p, icaltimetype t, Base::DateTime& out) {
    // Years outside 1900-2999 are taken for damage.
    if (icaltime_is_null_time(t) || t.year < 1900 || t.year > 2999) return false;
    // The fields go through DateTime even when a zone conversion follows, so values it refuses are
    // turned down before libical computes with them.
    Base::DateTime wall;
    if (wall.SetValue(t.year, t.month, t.day, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
                      t.is_date ? 0 : t.second) != E_SUCCESS) {
        return false;
    }
    // A date skips the zones altogether. For a time, the UTC mark is looked at before the TZID
    // parameter.
    icaltimezone* z = t.is_date ? nullptr : icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : ZoneOfProperty(calendar, p);
    if (z == nullptr) {
        out = wall;   // a date, or a floating time taken as UTC
        return true;
    }
    // Turns the local time into Unix time by the rules of its zone: 21:00 in a zone nine hours
    // ahead becomes 12:00 UTC.
    return FromEpoch(static_cast<long long>(icaltime_as_timet_with_zone(t, z)), out);
}

// Finds the zone to store with the event, in three steps: GMT without a TZID, then a zone the
// platform knows by that id, then a fixed offset under the id as given.
Locales::TimeZone EventZone(icalcomponent* calendar, icalproperty* dtstart) {
    icalparameter* tzid = dtstart != nullptr ? icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid == nullptr || icalparameter_get_tzid(tzid) == nullptr) return Locales::TimeZone::GetGmtTimeZone();
    std::string text = icalparameter_get_tzid(tzid);
    // Some writers prefix zoneinfo ids with "/<their domain>/".
    if (!text.empty() && text[0] == '/' && text.find('/', 1) != std::string::npos) text = text.substr(text.find('/', 1) + 1);
    // For "/x/Europe/Paris" the second slash is at index 2, so the text from index 3 on,
    // "Europe/Paris", is looked up.
    Base::String id = Base::String::FromUtf8(text);
    Locales::TimeZone zone;
    if (Locales::TimeZone::GetTimeZone(id, zone) == E_SUCCESS) return zone;
    // A zone only this file defines: keep its offset at the event's start.
    icaltimezone* z = ZoneOfProperty(calendar, dtstart);
    int offset = 0;
    if (z != nullptr) {
        icaltimetype t = icalproperty_get_dtstart(dtstart);
        int dst = 0;
        // libical gives seconds and TimeZone is given minutes: 19800 becomes 330. If the zone is
        // unknown the offset stays 0, in line with ReadTime, which took the start as UTC.
        offset = icaltimezone_get_utc_offset(z, &t, &dst) / 60;
    }
    return Locales::TimeZone(offset, id);
}

// Fills event from one VEVENT. Only a missing or unreadable DTSTART makes it fail; other values
// that cannot be used are left out or replaced, so one bad property does not lose the event. The
// UID and the recurrence id are also handed out separately, because the caller needs them to join
// instances to their series.
bool ReadEvent(icalcomponent* calendar, icalcomponent* ev, CalEvent& event, std::string& uid, bool& isInstance,
               Base::DateTime& recurrenceId) {
    icalproperty* dtstart = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (dtstart == nullptr) return false;
    icaltimetype startTime = icalproperty_get_dtstart(dtstart);
    Base::DateTime start;
    if (!ReadTime(calendar, dtstart, startTime, start)) return false;
    // Set early because the handling of EXDATE and RECURRENCE-ID further down asks the event
    // whether it is all-day.
    event.SetAllDayEvent(startTime.is_date != 0);
    event.SetTimeZone(EventZone(calendar, dtstart));
    // The start serves as the end wherever no usable end is found, giving an event of no length.
    Base::DateTime end = start;
    if (icalproperty* dtend = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
        if (!ReadTime(calendar, dtend, icalproperty_get_dtend(dtend), end)) end = start;
    } else if (icalproperty* duration = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
        int seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
        // Durations that are zero, negative or 366 days and longer are ignored. The upper bound
        // also limits what AddSeconds is asked to add.
        if (seconds > 0 && seconds < 366 * 86400) end.AddSeconds(seconds);
    } else if (startTime.is_date) {
        // A date without end or duration covers that one day, so its end is the following date.
        end.AddDays(1);
    }
    // An end before the start is pulled up to the start, so SetStartAndEndTime gets an ordered
    // pair.
    if (end < start) end = start;
    event.SetStartAndEndTime(start, end);
    if (const char* s = icalcomponent_get_summary(ev)) event.SetSubject(Bounded(s, MAX_EVENT_SUBJECT_LENGTH));
    if (const char* s = icalcomponent_get_location(ev)) event.SetLocation(Bounded(s, MAX_EVENT_LOCATION_LENGTH));
    if (const char* s = icalcomponent_get_description(ev)) {
        event.SetDescription(Bounded(s, MAX_EVENT_DESCRIPTION_LENGTH));
    }
    if (const char* s = icalcomponent_get_uid(ev)) {
        // Leading blanks go first, then the length is cut, then trailing blanks go, including one
        // the cut has exposed. The limit counts bytes here. The trimmed value is both stored in
        // the event and used to match instances, so the two agree.
        uid = std::string(s);
        std::size_t first = uid.find_first_not_of(" \t");
        uid = first == std::string::npos ? std::string() : uid.substr(first);
        uid = uid.substr(0, MAX_UID_LENGTH);
        while (!uid.empty() && (uid.back() == ' ' || uid.back() == '\t')) uid.pop_back();
        PimRecordAccess::SetUid(event, uid);
    }
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_DTSTAMP_PROPERTY)) {
        Base::DateTime stamp;
        if (ReadTime(calendar, p, icalproperty_get_dtstamp(p), stamp)) event.SetTimeStamp(stamp);
    }
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CLASS_PROPERTY)) {
        icalproperty_class c = icalproperty_get_class(p);
        // Values other than private and confidential, unknown ones among them, are read as public.
        event.SetSensitivity(c == ICAL_CLASS_PRIVATE        ? SENSITIVITY_PRIVATE
                             : c == ICAL_CLASS_CONFIDENTIAL ? SENSITIVITY_CONFIDENTIAL
                                                            : SENSITIVITY_PUBLIC);
    }
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_PRIORITY_PROPERTY)) {
        int priority = icalproperty_get_priority(p);
        // 5, 0 and numbers outside 1 to 9 all end up as normal.
        event.SetPriority(priority >= 1 && priority <= 4   ? EVENT_PRIORITY_HIGH
                          : priority >= 6 && priority <= 9 ? EVENT_PRIORITY_LOW
                                                           : EVENT_PRIORITY_NORMAL);
    }
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_STATUS_PROPERTY)) {
        icalproperty_status s = icalproperty_get_status(p);
        event.SetStatus(s == ICAL_STATUS_CONFIRMED   ? EVENT_STATUS_CONFIRMED
                        : s == ICAL_STATUS_CANCELLED ? EVENT_STATUS_CANCELLED
                        : s == ICAL_STATUS_TENTATIVE ? EVENT_STATUS_TENTATIVE
                                                     : EVENT_STATUS_NONE);
    }
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_TRANSP_PROPERTY)) {
        event.SetBusyStatus(icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENT ? BUSY_STATUS_FREE : BUSY_STATUS_BUSY);
    }
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY)) {
        // Only the first CATEGORIES property is looked at, and its text must match exactly. Other
        // texts leave the category a new CalEvent starts with.
        std::string c = icalproperty_get_categories(p) != nullptr ? icalproperty_get_categories(p) : "";
        if (c == "MEETING") event.SetCategory(EVENT_CATEGORY_MEETING);
        if (c == "ANNIVERSARY") event.SetCategory(EVENT_CATEGORY_ANNIVERSARY);
    }
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY)) {
        struct icalrecurrencetype rule = icalproperty_get_rrule(p);
        // This variant of the call returns a buffer that the caller must free, which happens below
        // whether or not the rule was accepted.
        char* text = icalrecurrencetype_as_string_r(&rule);
        Recurrence recurrence;
        // A rule that Recurrence does not take is dropped, and the event remains as a single one.
        // Its EXDATEs are then skipped as well, and ParseICalendar attaches no changed instances
        // to it.
        if (text != nullptr && Recurrence::FromRuleText(Base::String::FromUtf8(text), recurrence) == E_SUCCESS) {
            event.SetRecurrence(&recurrence);
        }
        icalmemory_free_buffer(text);
    }
    // Tests the event and not the property, so the rule has to be set before the removed dates are
    // read.
    if (event.GetRecurrence() != nullptr) {
        for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
            Base::DateTime date;
            // All-day instances are whole dates.
            if (ReadTime(calendar, p, icalproperty_get_exdate(p), date) && event.IsAllDayEvent()) {
                // Cuts the time off, so the removed date has the same form as the start of an
                // all-day instance.
                date.SetValue(date.GetYear(), date.GetMonth(), date.GetDay());
            }
            // The minimum value marks a date that was not filled in. The size test stops a file
            // from piling up more than 10000 removed dates.
            if (date != Base::DateTime::GetMinValue() && PimRecordAccess::RemovedDates(event).size() < 10000) {
                event.RemoveRecurrenceException(date);
            }
        }
    }
    // Shared by the two loops below through the lambda's capture by reference, so the limit of
    // 1000 covers organizers and attendees together.
    int attendees = 0;
    auto addPerson = [&](icalproperty* p, const char* address, AttendeeRole role) {
        if (address == nullptr || ++attendees > 1000) return;
        std::string text = address;
        // The prefix added on export is taken off again. The length test comes first, and an
        // address without the prefix is used whole.
        if (text.size() >= 7 && (text.compare(0, 7, "mailto:") == 0 || text.compare(0, 7, "MAILTO:") == 0)) {
            text = text.substr(7);
        }
        Attendee attendee(Bounded(text.c_str(), MAX_EMAIL_LENGTH));
        if (icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER)) {
            attendee.SetName(Bounded(icalparameter_get_cn(cn), MAX_CONTACT_NAME_LENGTH));
        }
        if (role != ATTENDEE_ROLE_ORGANIZER) {
            icalparameter* r = icalproperty_get_first_parameter(p, ICAL_ROLE_PARAMETER);
            if (r != nullptr && icalparameter_get_role(r) == ICAL_ROLE_OPTPARTICIPANT) role = ATTENDEE_ROLE_ATTENDEE;
            icalparameter* ps = icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER);
            icalparameter_partstat s = ps != nullptr ? icalparameter_get_partstat(ps) : ICAL_PARTSTAT_NEEDSACTION;
            // A missing status counts as needing action, which like any value not named here
            // becomes NONE.
            attendee.SetStatus(s == ICAL_PARTSTAT_ACCEPTED    ? ATTENDEE_STATUS_ACCEPTED
                               : s == ICAL_PARTSTAT_DECLINED  ? ATTENDEE_STATUS_DECLINED
                               : s == ICAL_PARTSTAT_TENTATIVE ? ATTENDEE_STATUS_TENTATIVE
                               : s == ICAL_PARTSTAT_DELEGATED ? ATTENDEE_STATUS_DELEGATED
                                                              : ATTENDEE_STATUS_NONE);
        }
        attendee.SetRole(role);
        event.AddAttendee(attendee);
    };
    // Organizers are read before attendees, so a long attendee list cannot use up the limit ahead
    // of them.
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_ORGANIZER_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(ev, ICAL_ORGANIZER_PROPERTY)) {
        addPerson(p, icalproperty_get_organizer(p), ATTENDEE_ROLE_ORGANIZER);
    }
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_ATTENDEE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(ev, ICAL_ATTENDEE_PROPERTY)) {
        addPerson(p, icalproperty_get_attendee(p), ATTENDEE_ROLE_REQUIRED_ATTENDEE);
    }
    // Only the first alarm is considered, since the event is given a single reminder.
    if (icalcomponent* alarm = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT)) {
        if (icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
            struct icaltriggertype trigger = icalproperty_get_trigger(p);
            int seconds = icaldurationtype_as_int(trigger.duration);
            // Accepts only relative triggers at or before the start and within the reminder limit.
            // -900 seconds give 15 minutes; -90 give 1, as the division drops the remainder.
            if (icaltime_is_null_time(trigger.time) && seconds <= 0 && -seconds / 60 <= MAX_REMINDER_MINUTES) {
                Reminder reminder(-seconds / 60);
                event.SetReminder(&reminder);
            }
        }
    }
    isInstance = false;
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
        isInstance = ReadTime(calendar, p, icalproperty_get_recurrenceid(p), recurrenceId);
        if (isInstance && event.IsAllDayEvent()) {
            // Reduced to the whole date like the EXDATEs, so that it can match an occurrence of an
            // all-day series.
            recurrenceId.SetValue(recurrenceId.GetYear(), recurrenceId.GetMonth(), recurrenceId.GetDay());
        }
    }
    return true;
}

}  // namespace

// Writes a calendar with the event first and its changed instances after it. If libical returns no
// text, the result is an empty string.
std::string EventToICalendar(const CalEvent& event) {
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Qel host//PIM//EN"));
    // Zones are named by their zoneinfo id, which readers resolve themselves.
    icaltimezone* zone = event.IsAllDayEvent() ? nullptr : KnownZone(event.GetTimeZone());
    // Computed once from the main event and used for the instances too, because ParseICalendar
    // joins them to the series by equal UIDs.
    const std::string uid = UidText(event);
    icalcomponent_add_component(calendar, EventComponent(event, uid, zone));
    for (const CalEvent& changed : event.GetChangedInstances()) {
        icalcomponent_add_component(calendar, EventComponent(changed, uid, zone));
    }
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::string out = text != nullptr ? text : "";
    // The text buffer came from the _r call and is freed apart from the calendar. Freeing the
    // calendar takes the components and properties added to it along.
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return out;
}

// Replaces events by what the text holds. VEVENTs that cannot be read are skipped, and a text
// without any usable one is E_INVALID_FORMAT.
result ParseICalendar(const std::string& text, std::vector<CalEvent>& events) {
    events.clear();
    if (text.size() > kMaxImportBytes) return E_MAX_EXCEEDED;
    // The parser gets a C string and would stop at a zero byte, silently reading only part of the
    // text.
    if (text.find('\0') != std::string::npos) return E_INVALID_FORMAT;
    std::vector<std::string> lines;
    // Called for its verdict: text it cannot split into lines is refused before libical sees it.
    // The parser itself works on the original text.
    if (!UnfoldLines(text, lines)) return E_INVALID_FORMAT;
    icalcomponent* root = icalparser_parse_string(text.c_str());
    icalerror_clear_errno();
    if (root == nullptr) return E_INVALID_FORMAT;
    // The parser may hand back the calendar itself or a wrapper around several.
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root);
    } else {
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c != nullptr;
             c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT)) {
            calendars.push_back(c);
        }
    }
    result r = E_SUCCESS;
    std::map<std::string, std::size_t> seriesByUid;
    // Instances wait here until everything is read, because one may stand in the text before its
    // series.
    std::vector<std::pair<std::string, CalEvent>> instances;
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* ev = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); ev != nullptr;
             ev = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            // Instances count towards the limit too. The break leaves only the inner loop, but the
            // count does not go down, so a later calendar stops at its first event as well.
            if (static_cast<int>(events.size() + instances.size()) >= kMaxImportRecords) {
                r = E_MAX_EXCEEDED;
                break;
            }
            CalEvent event;
            std::string uid;
            bool isInstance = false;
            Base::DateTime recurrenceId;
            if (!ReadEvent(calendar, ev, event, uid, isInstance, recurrenceId)) continue;
            if (isInstance) {
                PimRecordAccess::SetInstance(event, recurrenceId);
                instances.emplace_back(uid, event);
            } else {
                // An index is kept because a pointer into events would not survive the vector's
                // growth. Events without a UID are not entered, so an instance without one finds
                // no series. If a UID occurs again, the later event takes the entry.
                if (!uid.empty()) seriesByUid[uid] = events.size();
                events.push_back(event);
            }
        }
    }
    // Comes before the test of r, so the tree is freed on the error path too. By now the events
    // hold their own data and need nothing from it.
    icalcomponent_free(root);
    if (r != E_SUCCESS) return r;
    for (auto& entry : instances) {
        auto series = seriesByUid.find(entry.first);
        // An instance whose series is not in the text is dropped, as is one whose main event has
        // no recurrence.
        if (series == seriesByUid.end()) continue;
        CalEvent& master = events[series->second];
        if (master.GetRecurrence() != nullptr) master.AddRecurrenceException(entry.second);
    }
    // Tested after the joining, so a text holding only instances without their series also counts
    // as having no events.
    return events.empty() ? E_INVALID_FORMAT : E_SUCCESS;
}

}}  // namespace Qel::Social
