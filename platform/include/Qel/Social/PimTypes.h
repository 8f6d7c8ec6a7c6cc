#pragma once
// Numbers shared by the address book and the calendar: record ids and
// kinds, change kinds, the numbered contact properties and the value types
// of e-mails, URLs and postal addresses (phone numbers: PhoneNumber.h), and the event,
// recurrence and attendee values of the calendar.

namespace Qel { namespace Social {

typedef long long RecordId;
typedef long AddressbookId;
typedef long CalendarbookId;
constexpr RecordId INVALID_RECORD_ID = -1;
constexpr AddressbookId DEFAULT_ADDRESSBOOK_ID = 0;
constexpr CalendarbookId DEFAULT_CALENDARBOOK_ID = 0;

enum RecordType { RECORD_TYPE_UNKNOWN = 0, RECORD_TYPE_CONTACT = 1, RECORD_TYPE_CATEGORY = 2, RECORD_TYPE_EVENT = 3 };
enum RecordEventType { RECORD_ADDED = 0, RECORD_UPDATED = 1, RECORD_REMOVED = 2 };

enum ContactPropertyId {
    CONTACT_PROPERTY_ID_FIRST_NAME = 1,
    CONTACT_PROPERTY_ID_LAST_NAME = 2,
    CONTACT_PROPERTY_ID_DISPLAY_NAME = 3,
    CONTACT_PROPERTY_ID_NICK_NAME = 4,
    CONTACT_PROPERTY_ID_RINGTONE = 5,
    CONTACT_PROPERTY_ID_BIRTHDAY = 6,
    CONTACT_PROPERTY_ID_JOB_TITLE = 7,
    CONTACT_PROPERTY_ID_COMPANY = 8,
    CONTACT_PROPERTY_ID_NOTE = 9,
    CONTACT_PROPERTY_ID_ANNIVERSARY = 10,
    CONTACT_PROPERTY_ID_MIDDLE_NAME = 12,
};

enum ContactMultiPropertyId {
    CONTACT_MPROPERTY_ID_PHONE_NUMBERS = 0,
    CONTACT_MPROPERTY_ID_EMAILS = 1,
    CONTACT_MPROPERTY_ID_URLS = 2,
    CONTACT_MPROPERTY_ID_ADDRESSES = 3,
    CONTACT_MPROPERTY_ID_IMADDRESSES = 4,
};

enum EmailType { EMAIL_TYPE_PERSONAL = 0, EMAIL_TYPE_WORK = 1, EMAIL_TYPE_OTHER = 2 };
enum UrlType { URL_TYPE_PERSONAL = 0, URL_TYPE_WORK = 1, URL_TYPE_OTHER = 2 };
enum AddressType { ADDRESS_TYPE_HOME = 0, ADDRESS_TYPE_WORK = 1, ADDRESS_TYPE_POSTAL = 2 };

// Event categories: EVENT_CATEGORY_ALL only selects, it is never an event's own.
enum EventCategory { EVENT_CATEGORY_APPOINTMENT = 0, EVENT_CATEGORY_MEETING = 1, EVENT_CATEGORY_ANNIVERSARY = 2,
                     EVENT_CATEGORY_ALL = 3 };
enum RecurFrequency { FREQ_DAILY = 0, FREQ_WEEKLY = 1, FREQ_MONTHLY = 2, FREQ_YEARLY = 3 };
// Days as bits of a mask (day-of-week masks and the one-bit week start).
enum CalDayOfWeek { CAL_SUNDAY = 1, CAL_MONDAY = 2, CAL_TUESDAY = 4, CAL_WEDNESDAY = 8, CAL_THURSDAY = 16,
                    CAL_FRIDAY = 32, CAL_SATURDAY = 64 };
constexpr int LAST_WEEK_OF_MONTH = 5;
enum RecurrenceExceptionType { RECURRENCE_EXCEPTION_REMOVED = 1, RECURRENCE_EXCEPTION_CHANGED = 2 };
enum RecordSensitivity { SENSITIVITY_PUBLIC = 0, SENSITIVITY_PRIVATE = 1, SENSITIVITY_CONFIDENTIAL = 2 };
enum BusyStatus { BUSY_STATUS_FREE = 0, BUSY_STATUS_BUSY = 1, BUSY_STATUS_UNAVAILABLE = 2, BUSY_STATUS_TENTATIVE = 3 };
enum EventPriority { EVENT_PRIORITY_LOW = 0, EVENT_PRIORITY_NORMAL = 1, EVENT_PRIORITY_HIGH = 2 };
enum EventStatus { EVENT_STATUS_NONE = 0, EVENT_STATUS_CONFIRMED = 1, EVENT_STATUS_CANCELLED = 2,
                   EVENT_STATUS_TENTATIVE = 3 };
enum AttendeeRole { ATTENDEE_ROLE_ATTENDEE = 0, ATTENDEE_ROLE_REQUIRED_ATTENDEE = 1, ATTENDEE_ROLE_ORGANIZER = 2 };
enum AttendeeStatus { ATTENDEE_STATUS_NONE = 0, ATTENDEE_STATUS_ACCEPTED = 1, ATTENDEE_STATUS_DECLINED = 2,
                      ATTENDEE_STATUS_TENTATIVE = 3, ATTENDEE_STATUS_DELEGATED = 4 };

// Longest texts accepted (characters); longer ones are E_INVALID_ARG.
constexpr int MAX_CONTACT_NAME_LENGTH = 100;     // name parts, display name, nickname, job title, company
constexpr int MAX_EMAIL_LENGTH = 100;
constexpr int MAX_URL_LENGTH = 100;
constexpr int MAX_IM_ADDRESS_LENGTH = 100;
constexpr int MAX_ADDRESS_PART_LENGTH = 50;
constexpr int MAX_NOTE_LENGTH = 1000;
constexpr int MAX_RINGTONE_PATH_LENGTH = 256;
constexpr int MAX_CATEGORY_NAME_LENGTH = 100;
constexpr int MAX_CUSTOM_FIELD_LENGTH = 1000;
constexpr int MAX_EVENT_SUBJECT_LENGTH = 100;
constexpr int MAX_EVENT_LOCATION_LENGTH = 100;
constexpr int MAX_EVENT_DESCRIPTION_LENGTH = 1000;
constexpr int MAX_UID_LENGTH = 255;              // bytes
constexpr int MAX_REMINDER_MINUTES = 40320;      // four weeks
constexpr int MAX_THUMBNAIL_FILE_SIZE = 4 * 1024 * 1024;
// Most instances one expansion returns.
constexpr int MAX_EVENT_INSTANCES_PER_CALL = 10000;

}}  // namespace Qel::Social
