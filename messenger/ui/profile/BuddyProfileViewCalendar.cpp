// The buddy's birthday saved into the phone's calendar: a yearly event on
// the birthday, unless one with the same subject already lies on the next
// birthday. The added event is read back before the save counts.
#include <memory>
#include <vector>

#include "BuddyProfileView.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Social/CalEvent.h"
#include "Qel/Social/Calendarbook.h"
#include "Qel/Social/Recurrence.h"

using Qel::Base::DateTime;
using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
// Shared by the added event and the duplicate query. If only one of them changed,
// CheckSaveBirthday would no longer find the events saved here.
constexpr Qel::Social::EventCategory kBirthdayCategory = Qel::Social::EVENT_CATEGORY_ANNIVERSARY;

Qel::Locales::TimeZone SystemZone() {
    Qel::Locales::LocaleManager locales;
    locales.Construct();
    return locales.GetSystemTimeZone();
}

// The next birthday (today counts) at 00:00 local time; false when that
// day does not exist (29 February outside a leap year).
bool NextBirthday(int month, int day, DateTime& start) {
    const DateTime now = QMRSystemUtil::GetCurrentTime();
    int year = now.GetYear();
    // Only a day already past moves to the next year: on 10 June, 17 May gives next year, while 10
    // June itself stays in this one.
    if (now.GetMonth() > month || (now.GetMonth() == month && now.GetDay() > day)) ++year;
    return start.SetValue(year, month, day) == E_SUCCESS;
}

// Cuts at each hyphen and keeps empty parts, so the result has at least one element: "05-17" gives
// "05" and "17", and an empty text gives one empty part.
std::vector<String> Split(const String& text) {
    std::vector<String> parts;
    String part;
    for (char16_t c : text.ToStdString()) {
        if (c == u'-') {
            parts.push_back(part);
            part.Clear();
        } else {
            part.Append(static_cast<mchar>(c));
        }
    }
    parts.push_back(part);
    return parts;
}
}  // namespace

// Reorders the parts to month/day/year for DateTime::Parse: "1990-05-17" becomes "05/17/1990", and
// "05-17" gets the current year appended. The month and day members change only on success, so
// after false they still hold the previous values.
bool BuddyProfileView::GetDateTimeString(const String& birthday, bool withYear) {
    const std::vector<String> parts = Split(birthday);
    String date;
    if (withYear && parts.size() >= 3) {
        date = parts[1] + String("/") + parts[2] + String("/") + parts[0];
    } else if (!withYear && parts.size() >= 2) {
        date = parts[0] + String("/") + parts[1] + String("/") +
               String(std::to_string(QMRSystemUtil::GetCurrentTime().GetYear()).c_str());
    } else {
        return false;
    }
    DateTime parsed;
    if (DateTime::Parse(date + String(" 00:00:00"), parsed) != E_SUCCESS) return false;
    __nBirthMonth = parsed.GetMonth();
    __nBirthDay = parsed.GetDay();
    return true;
}

// Needs __pCalendar, which SetBuddyBirthDayInCalendar constructs first; without it the result is
// CALENDAR_FAILED. CALENDAR_SAVED means here that the day is free, and nothing has been written
// yet.
BuddyProfileView::CalendarResult BuddyProfileView::CheckSaveBirthday(const String& subject, int month, int day) {
    DateTime start, end;
    if (!__pCalendar || !NextBirthday(month, day, start)) return CALENDAR_FAILED;
    // The window runs from 00:00:00 to 23:59:59 of the birthday, the same span the saved event
    // gets.
    end.SetValue(start.GetYear(), start.GetMonth(), start.GetDay(), 23, 59, 59);
    std::unique_ptr<Qel::Base::Collection::IList> events(
        __pCalendar->GetEventInstancesN(start, end, SystemZone(), 1, 20, kBirthdayCategory));
    if (!events || GetLastResult() != E_SUCCESS) {
        if (events) events->RemoveAll(true);
        return CALENDAR_FAILED;
    }
    CalendarResult free = CALENDAR_SAVED;
    for (int i = 0; i < events->GetCount(); ++i) {
        const auto* event = dynamic_cast<const Qel::Social::CalEvent*>(events->GetAt(i));
        if (event && event->GetSubject() == subject) free = CALENDAR_ALREADY;
    }
    // The elements are deleted here along with emptying the list, so no event pointer may be used
    // past this point.
    events->RemoveAll(true);
    return free;
}

BuddyProfileView::CalendarResult BuddyProfileView::SetBuddyBirthDayInCalendar(const String& name,
                                                                             const String& birthday) {
    // The length tells the two forms apart: "05-17" has 5 characters and no year, "1990-05-17" has
    // 10 and carries one.
    if (!GetDateTimeString(birthday, birthday.GetLength() > 5)) return CALENDAR_FAILED;
    __pCalendar = std::make_unique<Qel::Social::Calendarbook>();
    if (__pCalendar->Construct(nullptr) != E_SUCCESS) {
        // Leaves the member null, which CheckSaveBirthday treats as a failure, instead of keeping
        // an unusable calendar.
        __pCalendar.reset();
        return CALENDAR_FAILED;
    }
    // This exact text identifies the event: the duplicate check, the new event and the read-back
    // all compare it.
    const String subject = QMRSystemUtil::GetFormattedStr("IDS_MYPAGE_PSS_BIRTHDAY", 100, name.GetPointer());
    const CalendarResult check = CheckSaveBirthday(subject, __nBirthMonth, __nBirthDay);
    if (check != CALENDAR_SAVED) return check;
    DateTime start, end;
    // The result needs no test, since CheckSaveBirthday has just succeeded with the same month and
    // day.
    NextBirthday(__nBirthMonth, __nBirthDay, start);
    end.SetValue(start.GetYear(), start.GetMonth(), start.GetDay(), 23, 59, 59);
    const Qel::Locales::TimeZone zone = SystemZone();
    __pBirthdayEvent = std::make_unique<Qel::Social::CalEvent>();
    Qel::Social::CalEvent& event = *__pBirthdayEvent;
    Qel::Social::Recurrence yearly;
    DateTime until;
    // The recurrence needs an end, so it runs to the last day of the greatest year DateTime can
    // hold.
    until.SetValue(DateTime::GetMaxValue().GetYear(), 12, 31);
    // The chain stops at the first setter that fails, and the event is then not added. Start and
    // end are wall-clock times and are converted to UTC: in a zone nine hours ahead, 17 May 00:00
    // becomes 16 May 15:00. The recurrence keeps the local month and day, here 5 and 17.
    const bool built = event.SetSubject(subject) == E_SUCCESS && event.SetCategory(kBirthdayCategory) == E_SUCCESS &&
                       event.SetTimeZone(zone) == E_SUCCESS &&
                       event.SetStartAndEndTime(zone.WallTimeToUtcTime(start), zone.WallTimeToUtcTime(end)) ==
                           E_SUCCESS &&
                       yearly.SetFrequency(Qel::Social::FREQ_YEARLY) == E_SUCCESS &&
                       yearly.SetInterval(1) == E_SUCCESS && yearly.SetMonthOfYear(__nBirthMonth) == E_SUCCESS &&
                       yearly.SetDayOfMonth(__nBirthDay) == E_SUCCESS && yearly.SetUntil(until) == E_SUCCESS &&
                       event.SetRecurrence(&yearly) == E_SUCCESS;
    event.SetAllDayEvent(false);
    if (!built || __pCalendar->AddEvent(event) != E_SUCCESS) return CALENDAR_FAILED;
    // Looks the event up by the record id it carries after AddEvent; a missing event or a
    // different subject counts as a failed save.
    std::unique_ptr<Qel::Social::CalEvent> stored(__pCalendar->GetEventN(event.GetRecordId()));
    return stored && stored->GetSubject() == subject ? CALENDAR_SAVED : CALENDAR_FAILED;
}

void BuddyProfileView::SaveBirthday() {
    __bCalendarMessage = true;
    // Indexed by CalendarResult, so the order must follow the enum values: saved 0, already 1,
    // failed 2.
    static const char* const kTexts[] = {"IDS_COMMON_SAVED", "IDS_PROFILE_ALREADY_SAVED", "IDS_COMMON_NOT_SAVE"};
    const CalendarResult outcome = SetBuddyBirthDayInCalendar(__name, __birthday);
    MessagePopupView_Start(outcome == CALENDAR_FAILED, Text(kTexts[outcome]), MESSAGE_MS);
}

void BuddyProfileView::OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView&, int group, int index,
                                                         int elementId, Qel::Ui::Controls::ListItemStatus) {
    // The element id decides, so the calendar button works in either of the first two rows; other
    // elements and the second group do nothing here.
    if (group == 0 && (index == 0 || index == 1) && elementId == ELEMENT_CALENDAR) SaveBirthday();
}
