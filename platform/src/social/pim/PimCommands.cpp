// The "pim" control-channel command and the CONTACT/PICK and CALENDAR/PICK
// stand-ins, registered when FQel is loaded:
//   pim contact add [field=value ...] | update <id> [field=value ...] | remove <id>
//   pim event add [field=value ...] | update <id> [field=value ...] | remove <id>
//   pim import <virtual path>
//   pim list
// Contact fields: first last middle display nickname title company note
// ringtone (texts), birthday anniversary (YYYY-MM-DD), book (add only),
// phone=<home|work|mobile|homefax|workfax|pager|other>:<number>,
// email=<home|work|other>:<address>, url=<home|work|other>:<url>,
// im=<service>:<address>, address=<home|work|postal>:<7 parts split by ;>.
// Event fields: subject location description (texts), start end
// (YYYY-MM-DD HH:MM:SS, UTC), tz (zone id), allday (0|1), rrule (RRULE
// value), reminder (minutes), category (0-2), attendee=<e-mail>, calendar
// (add only). Changes are the host's: every open book hears of them.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/PimHost.h"
#include "app/BuiltInProviders.h"
#include "io/HostFile.h"
#include "io/SqlResult.h"
#include "social/pim/PimStore.h"

namespace Qel { namespace Social { namespace PimHost {
// Gives INVALID_RECORD_ID when there is no record to pick, which Pick turns into a "Failed"
// answer.
RecordId PickChoice(RecordType type);
}}}

namespace Qel { namespace Social {

namespace {

using Base::String;

// Accepts only a whole, non-negative decimal number: "12" gives 12, while "12x", "-1" and the
// empty text fail. The empty text needs its own test because strtoll then stops at once on the
// terminator. id is written even when the result is false.
bool ParseId(const std::string& text, long long& id) {
    char* end = nullptr;
    id = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0' && id >= 0;
}

bool ParseInt(const std::string& text, int& value, int min, int max) {
    long long id = 0;
    // The range is checked while the number is still a long long, so the cast below cannot cut it.
    // value keeps its old content on failure.
    if (!ParseId(text, id) || id < min || id > max) return false;
    value = static_cast<int>(id);
    return true;
}

bool ParseDate(const std::string& text, Base::DateTime& value) {
    return Io::Internal::DateTimeFromSqlText(text, value) == E_SUCCESS;
}

// "type:value" with the type from a list of names.
bool TypedValue(const std::string& text, const std::vector<std::string>& types, int& type, String& value) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string name = text.substr(0, colon);
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == name) {
            // The position in the list becomes the enum value that callers cast to, so the names
            // must be passed in the order of that enum. "work" in {"home", "work", "other"} gives
            // 1.
            type = static_cast<int>(i);
            value = String::FromUtf8(text.substr(colon + 1));
            // A known type with nothing after the colon is refused, which the callers report as a
            // bad field.
            return !value.IsEmpty();
        }
    }
    return false;
}

struct TextField {
    const char* name;
    ContactPropertyId id;
};
// Words that map straight to a text property. A further text field of this sort needs only a new
// row here.
const TextField kContactTexts[] = {{"first", CONTACT_PROPERTY_ID_FIRST_NAME},     {"last", CONTACT_PROPERTY_ID_LAST_NAME},
                                   {"middle", CONTACT_PROPERTY_ID_MIDDLE_NAME},   {"display", CONTACT_PROPERTY_ID_DISPLAY_NAME},
                                   {"nickname", CONTACT_PROPERTY_ID_NICK_NAME},   {"title", CONTACT_PROPERTY_ID_JOB_TITLE},
                                   {"company", CONTACT_PROPERTY_ID_COMPANY},      {"note", CONTACT_PROPERTY_ID_NOTE},
                                   {"ringtone", CONTACT_PROPERTY_ID_RINGTONE}};

// Applies field=value words to a contact; multi-valued fields given here
// replace that whole list. Empty text on success, else the error reply.
std::string ApplyContactFields(const std::vector<std::string>& words, std::size_t from, Contact& contact, long& book) {
    // Lists already emptied by this command. The first "phone=" word drops the stored numbers and
    // later ones add to the new list, so "phone=home:1 phone=work:2" leaves exactly these two.
    std::vector<ContactMultiPropertyId> cleared;
    auto clearOnce = [&](ContactMultiPropertyId id) {
        for (ContactMultiPropertyId c : cleared) {
            if (c == id) return;
        }
        cleared.push_back(id);
        // This list is fetched only for its count, and the unique_ptr frees it.
        std::unique_ptr<Base::Collection::IList> values(contact.GetValuesN(id));
        // Runs from the last index down, because removing an entry would shift the ones behind it.
        for (int i = values->GetCount() - 1; i >= 0; --i) contact.RemoveAt(id, i);
    };
    for (std::size_t i = from; i < words.size(); ++i) {
        // Splits at the first '=', so the value itself may contain more of them, as a URL with a
        // query does.
        std::size_t eq = words[i].find('=');
        if (eq == std::string::npos) return "error expected field=value: " + words[i];
        std::string key = words[i].substr(0, eq);
        std::string value = words[i].substr(eq + 1);
        String text = String::FromUtf8(value);
        bool done = false;
        for (const TextField& field : kContactTexts) {
            if (key == field.name) {
                // An error may leave the contact half changed. That is harmless because
                // RecordCommand returns the error without storing the record.
                if (contact.SetValue(field.id, text) != E_SUCCESS) return "error value too long: " + key;
                done = true;
            }
        }
        if (done) continue;
        int type = 0;
        String typed;
        if (key == "birthday" || key == "anniversary") {
            Base::DateTime date;
            if (!ParseDate(value, date)) return "error bad date: " + value;
            contact.SetValue(key == "birthday" ? CONTACT_PROPERTY_ID_BIRTHDAY : CONTACT_PROPERTY_ID_ANNIVERSARY, date);
        } else if (key == "book") {
            long long id = 0;
            if (!ParseId(value, id)) return "error bad book id: " + value;
            // Only add uses the book; for update the number is parsed and then ignored.
            book = static_cast<long>(id);
        } else if (key == "phone" &&
                   TypedValue(value, {"home", "work", "mobile", "homefax", "workfax", "pager", "other"}, type, typed)) {
            clearOnce(CONTACT_MPROPERTY_ID_PHONE_NUMBERS);
            PhoneNumber phone;
            phone.SetType(static_cast<PhoneNumberType>(type));
            if (phone.SetPhoneNumber(typed) != E_SUCCESS) {
                return "error bad phone: " + value;
            }
            contact.AddPhoneNumber(phone);
        } else if (key == "email" && TypedValue(value, {"home", "work", "other"}, type, typed)) {
            clearOnce(CONTACT_MPROPERTY_ID_EMAILS);
            Email email;
            if (email.SetType(static_cast<EmailType>(type)) != E_SUCCESS || email.SetEmail(typed) != E_SUCCESS) {
                return "error bad email: " + value;
            }
            contact.AddEmail(email);
        } else if (key == "url" && TypedValue(value, {"home", "work", "other"}, type, typed)) {
            clearOnce(CONTACT_MPROPERTY_ID_URLS);
            Url url;
            if (url.SetType(static_cast<UrlType>(type)) != E_SUCCESS || url.SetUrl(typed) != E_SUCCESS) {
                return "error bad url: " + value;
            }
            contact.AddUrl(url);
        } else if (key == "address" && TypedValue(value, {"home", "work", "postal"}, type, typed)) {
            clearOnce(CONTACT_MPROPERTY_ID_ADDRESSES);
            Address address;
            address.SetType(static_cast<AddressType>(type));
            std::string parts = typed.ToUtf8();
            std::size_t start = 0;
            // Cuts the text at semicolons into parts 0 to 6. For "a;b" the last part has no
            // semicolon, so semi becomes the length 3, start becomes 4 and the loop ends with two
            // parts set. An empty piece between semicolons still counts, so "a;;c" sets part 1 to
            // the empty text and part 2 to "c".
            for (int part = 0; part < 7 && start <= parts.size(); ++part) {
                std::size_t semi = parts.find(';', start);
                if (semi == std::string::npos) semi = parts.size();
                if (address.SetPart(part, String::FromUtf8(parts.substr(start, semi - start))) != E_SUCCESS) {
                    return "error bad address: " + value;
                }
                start = semi + 1;
            }
            contact.AddAddress(address);
        } else if (key == "im" && value.find(':') != std::string::npos) {
            clearOnce(CONTACT_MPROPERTY_ID_IMADDRESSES);
            // The service name is free text and not one of a fixed list, so TypedValue is not used
            // here.
            std::size_t colon = value.find(':');
            ImAddress im;
            if (im.SetServiceProviderName(String::FromUtf8(value.substr(0, colon))) != E_SUCCESS ||
                im.SetImAddress(String::FromUtf8(value.substr(colon + 1))) != E_SUCCESS ||
                contact.AddImAddress(im) != E_SUCCESS) {
                return "error bad im: " + value;
            }
        } else {
            return "error unknown or bad field: " + words[i];
        }
    }
    return std::string();
}

std::string ApplyEventFields(const std::vector<std::string>& words, std::size_t from, CalEvent& event, long& calendar) {
    // Both times are gathered first and set together after the loop. Moving an event from
    // 10:00-11:00 to 12:00-13:00 one field at a time would pass through a start after its end. A
    // time that is not given keeps the event's present value.
    Base::DateTime start = event.GetStartTime();
    Base::DateTime end = event.GetEndTime();
    bool attendeesCleared = false;
    for (std::size_t i = from; i < words.size(); ++i) {
        std::size_t eq = words[i].find('=');
        if (eq == std::string::npos) return "error expected field=value: " + words[i];
        std::string key = words[i].substr(0, eq);
        std::string value = words[i].substr(eq + 1);
        String text = String::FromUtf8(value);
        // Branches that can fail leave their result here, and the single check at the end of the
        // loop body turns it into the error reply.
        result r = E_SUCCESS;
        int number = 0;
        if (key == "subject") {
            r = event.SetSubject(text);
        } else if (key == "location") {
            r = event.SetLocation(text);
        } else if (key == "description") {
            r = event.SetDescription(text);
        } else if (key == "start" || key == "end") {
            // The conditional picks which of the two variables ParseDate fills.
            if (!ParseDate(value, key == "start" ? start : end)) return "error bad time: " + value;
        } else if (key == "tz") {
            Locales::TimeZone zone;
            r = Locales::TimeZone::GetTimeZone(text, zone);
            if (r == E_SUCCESS) event.SetTimeZone(zone);
        } else if (key == "allday" && ParseInt(value, number, 0, 1)) {
            event.SetAllDayEvent(number == 1);
        } else if (key == "rrule") {
            Recurrence rule;
            // "rrule=" with nothing after it takes the recurrence away, so an update can turn a
            // series back into a single event.
            if (value.empty()) {
                event.SetRecurrence(nullptr);
            } else {
                r = Recurrence::FromRuleText(text, rule);
                if (r == E_SUCCESS) event.SetRecurrence(&rule);
            }
        } else if (key == "reminder" && ParseInt(value, number, 0, MAX_REMINDER_MINUTES)) {
            Reminder reminder(number);
            event.SetReminder(&reminder);
        } else if (key == "category" && ParseInt(value, number, 0, 2)) {
            event.SetCategory(static_cast<EventCategory>(number));
        } else if (key == "attendee") {
            // The first attendee word removes the attendees the event had, and each one after it
            // adds to the new list. Without the flag only the last attendee given would remain.
            if (!attendeesCleared) {
                std::unique_ptr<Base::Collection::IList> all(event.GetAllAttendeesN());
                // Attendees are removed by value and not by index, so a forward walk over the
                // fetched list works.
                for (int a = 0; a < all->GetCount(); ++a) event.RemoveAttendee(*static_cast<Attendee*>(all->GetAt(a)));
                attendeesCleared = true;
            }
            Attendee attendee;
            r = attendee.SetEmail(text);
            if (r == E_SUCCESS) r = event.AddAttendee(attendee);
        } else if (key == "calendar") {
            long long id = 0;
            if (!ParseId(value, id)) return "error bad calendar id: " + value;
            calendar = static_cast<long>(id);
        } else {
            return "error unknown or bad field: " + words[i];
        }
        if (r != E_SUCCESS) return "error bad value: " + words[i];
    }
    // Runs even when neither time was given, and is the only place where the order of start and
    // end is checked.
    if (event.SetStartAndEndTime(start, end) != E_SUCCESS) return "error end before start";
    return std::string();
}

std::string Reply(result r, const std::string& ok) {
    if (r == E_SUCCESS) return ok;
    // "0x", eight hex digits and the terminator take 11 bytes, so 16 are enough. Short codes are
    // padded: 0x1f reads "error 0x0000001f".
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08x", static_cast<unsigned>(r));
    return std::string("error ") + code;
}

// What the add, update and remove commands need of one record kind.
struct ContactKind {
    using Record = Contact;
    static constexpr const char* kUsage = "error usage: pim contact add|update <id>|remove <id> [field=value ...]";
    // Used by add when no "book=" word names another one.
    static constexpr long kDefaultBook = DEFAULT_ADDRESSBOOK_ID;
    static std::string Apply(const std::vector<std::string>& args, std::size_t from, Contact& c, long& book) {
        return ApplyContactFields(args, from, c, book);
    }
    // The command names a contact by its id alone, so -1 stands in place of a book id. Reading
    // goes straight to the store, while the three changes below go through PimHost.
    static result Load(PimStore& store, long long id, Contact& c) { return store.LoadContact(-1, id, true, c); }
    static result Add(long book, Contact& c) { return PimHost::AddContact(book, c); }
    static result Update(Contact& c) { return PimHost::UpdateContact(c); }
    static result Remove(long long id) { return PimHost::RemoveContact(id); }
};

// Has the same member names and signatures as ContactKind, which RecordCommand relies on: a member
// added to one kind and used there must be added to the other.
struct EventKind {
    using Record = CalEvent;
    static constexpr const char* kUsage = "error usage: pim event add|update <id>|remove <id> [field=value ...]";
    static constexpr long kDefaultBook = DEFAULT_CALENDARBOOK_ID;
    static std::string Apply(const std::vector<std::string>& args, std::size_t from, CalEvent& e, long& calendar) {
        return ApplyEventFields(args, from, e, calendar);
    }
    static result Load(PimStore& store, long long id, CalEvent& e) { return store.LoadEvent(-1, id, e); }
    static result Add(long calendar, CalEvent& e) { return PimHost::AddEvent(calendar, e); }
    static result Update(CalEvent& e) { return PimHost::UpdateEvent(e); }
    static result Remove(long long id) { return PimHost::RemoveEvent(id); }
};

// pim contact|event add [field=value ...] | update <id> [field=value ...] | remove <id>
template <typename Kind>
std::string RecordCommand(const std::vector<std::string>& args) {
    const std::string usage = Kind::kUsage;
    if (args.size() < 2) return usage;
    long long id = 0;
    std::shared_ptr<PimStore> store;
    // Only update reads from this store, but it is opened up front, so every well-formed command
    // gives this reply when the store is not available.
    if (PimStore::Open(store) != E_SUCCESS) return "error the store cannot be opened";
    if (args[1] == "add") {
        typename Kind::Record record;
        long book = Kind::kDefaultBook;
        // Fields start at word 2, after "contact add" or "event add". With no fields at all a
        // record with default values goes to Add.
        std::string error = Kind::Apply(args, 2, record, book);
        if (!error.empty()) return error;
        result r = Kind::Add(book, record);
        // The id is read after Add has run, so that the reply can name the new record, as in "ok
        // 7".
        return Reply(r, "ok " + std::to_string(record.GetRecordId()));
    }
    // Both remaining commands need an id as their third word.
    if (args.size() < 3 || !ParseId(args[2], id)) return usage;
    // A remove with further words does not match here and ends in the usage reply below, so
    // nothing is removed by a mistyped command.
    if (args[1] == "remove" && args.size() == 3) return Reply(Kind::Remove(id), "ok");
    if (args[1] != "update") return usage;
    typename Kind::Record record;
    // The stored record is loaded first and the fields are applied on top of it, so whatever the
    // command does not mention keeps its value when the whole record is written back.
    result r = Kind::Load(*store, id, record);
    if (r != E_SUCCESS) return Reply(r, "");
    // Apply needs somewhere to put a book id, but an update does not move the record, so the value
    // is not used afterwards.
    long book = -1;
    std::string error = Kind::Apply(args, 3, record, book);
    if (!error.empty()) return error;
    return Reply(Kind::Update(record), "ok");
}

// Quotes a name for the one-line listing.
std::string Quoted(const String& text) {
    std::string out = "\"";
    for (char c : text.ToUtf8()) {
        // Quotes and backslashes get a backslash in front, so the closing quote of a name can be
        // told from one inside it.
        if (c == '"' || c == '\\') out += '\\';
        // Line breaks become spaces to keep the reply on one line.
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out + "\"";
}

std::string ListCommand() {
    std::shared_ptr<PimStore> store;
    if (PimStore::Open(store) != E_SUCCESS) return "error the store cannot be opened";
    std::string out = "ok";
    std::vector<std::pair<RecordId, long>> records;
    // A space follows "ok" and "; " goes between entries, across both loops: ok contact 3 book 0
    // "Ann"; event 5 calendar 1 "Lunch". With no records the reply is just "ok".
    std::string separator = " ";
    store->ListAll(RECORD_TYPE_CONTACT, records);
    for (const auto& record : records) {
        Contact contact;
        // A record that cannot be loaded, for instance because another process removed it after
        // ListAll, is left out without failing the whole listing.
        if (store->LoadContact(record.second, record.first, false, contact) != E_SUCCESS) continue;
        String name;
        contact.GetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, name);
        out += separator + "contact " + std::to_string(record.first) + " book " + std::to_string(record.second) + " " +
               Quoted(name);
        separator = "; ";
    }
    store->ListAll(RECORD_TYPE_EVENT, records);
    for (const auto& record : records) {
        CalEvent event;
        if (store->LoadEvent(record.second, record.first, event) != E_SUCCESS) continue;
        out += separator + "event " + std::to_string(record.first) + " calendar " + std::to_string(record.second) + " " +
               Quoted(event.GetSubject());
        separator = "; ";
    }
    return out;
}

// The first word selects the command. list and import also require the exact number of words, so a
// path with a space that arrives as two words gets the usage reply.
std::string PimCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: pim contact|event add|update|remove ... | import <path> | list";
    if (args.empty()) return usage;
    if (args[0] == "contact") return RecordCommand<ContactKind>(args);
    if (args[0] == "event") return RecordCommand<EventKind>(args);
    if (args[0] == "list" && args.size() == 1) return ListCommand();
    if (args[0] == "import" && args.size() == 2) {
        int count = 0;
        result r = PimHost::Import(String::FromUtf8(args[1]), count);
        // The count is shown only on success; Reply replaces this text with the error code
        // otherwise.
        return Reply(r, "ok " + std::to_string(count));
    }
    return usage;
}

// Writes the chosen record to "/Media/Others/<name>" and answers
// "Succeeded", kind, path; "Failed" when there is nothing to pick.
App::AppControlAnswer Pick(RecordType type) {
    App::AppControlAnswer answer;
    RecordId id = PimHost::PickChoice(type);
    std::string text;
    // From here r carries the first failure. Mapping the path and writing the file are skipped
    // once it is set, so a failed export leaves no file behind.
    result r = id == INVALID_RECORD_ID ? E_OBJ_NOT_FOUND
               : type == RECORD_TYPE_CONTACT ? PimHost::ExportContact(id, text)
                                             : PimHost::ExportEvent(id, text);
    // The name follows from the record id, as in "Contact_12.vcf" or "Event_5.ics", so picking the
    // same record again replaces the earlier file.
    std::string name = (type == RECORD_TYPE_CONTACT ? "Contact_" : "Event_") + std::to_string(id) +
                       (type == RECORD_TYPE_CONTACT ? ".vcf" : ".ics");
    String virtualPath = String("/Media/Others/") + String(name.c_str());
    std::string hostPath;
    if (r == E_SUCCESS) r = Host::MapPathForWrite(virtualPath, hostPath);
    if (r == E_SUCCESS && Io::Internal::ReplaceFileContent(hostPath, text) != E_SUCCESS) r = E_IO;
    if (r != E_SUCCESS) {
        // The reason for a failure is not passed on: the answer is the same for no record, a
        // failed export and a failed write.
        answer.results = {String("Failed")};
        return answer;
    }
    // The order of these three entries is what the requesting app reads by position, and the path
    // given is the virtual one, not the host's.
    answer.results = {String("Succeeded"), String(type == RECORD_TYPE_CONTACT ? "vcard" : "event"), virtualPath};
    return answer;
}

// The initialiser does the work: it runs during static initialisation, which registers the command
// and both pickers without a call from elsewhere. The constant itself is only there to hold it.
const bool registered = [] {
    Host::ControlChannel::Register("pim", PimCommand);
    App::RegisterBuiltInProvider(String(App::APPCONTROL_CONTACT), String(App::OPERATION_PICK),
                                 [](const App::AppControlRequest&) { return Pick(RECORD_TYPE_CONTACT); });
    App::RegisterBuiltInProvider(String(App::APPCONTROL_CALENDAR), String(App::OPERATION_PICK),
                                 [](const App::AppControlRequest&) { return Pick(RECORD_TYPE_EVENT); });
    return true;
}();

}  // namespace

}}  // namespace Qel::Social
