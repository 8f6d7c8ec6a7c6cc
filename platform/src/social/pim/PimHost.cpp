/*
 * Gives the host side free functions for adding, changing, importing and exporting contacts and
 * calendar events in the shared PimStore. Functions that touch records go through WithStore, which
 * opens the store and hands back its error before the body runs. Import reads a file and passes
 * its text to ImportText, which parses it and adds the records as one bulk change, while ParseText
 * parses without a store. A mutex-guarded pair of ids, kept apart from the store, holds the record
 * that a pick should answer.
 */
#include "Qel/Social/PimHost.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>

#include "Qel/Host/HostEnvironment.h"
#include "social/pim/ICalendarText.h"
#include "social/pim/PimBookWatch.h"
#include "social/pim/PimStore.h"
#include "social/pim/VCardText.h"

namespace Qel { namespace Social { namespace PimHost {

namespace {

std::mutex g_pickMutex;
RecordId g_pickContact = INVALID_RECORD_ID;
RecordId g_pickEvent = INVALID_RECORD_ID;

// The local shared_ptr keeps the store open until body returns, even if another thread calls
// CloseStore or SetStorePath meanwhile. When Open fails, body does not run.
result WithStore(const std::function<result(PimStore&)>& body) {
    std::shared_ptr<PimStore> store;
    result r = PimStore::Open(store);
    return r == E_SUCCESS ? body(*store) : r;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        // Just text is lowered, so suffix must already be lower case: "A.ICS" matches ".ics" from
        // index 1 on. The cast matters because tolower on a negative char is undefined.
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i]) return false;
    }
    return true;
}

}  // namespace

void SetStorePath(const std::string& hostPath) { PimStore::SetPath(hostPath); }
std::string GetStorePath() { return PimStore::CurrentPath(); }
void CloseStore() { PimStore::Close(); }
void SetBusyWait(int milliseconds) { PimStore::SetBusyWait(milliseconds); }

result AddContact(AddressbookId bookId, Contact& contact) {
    return WithStore([&](PimStore& s) { return s.AddContact(bookId, contact, HostOrigin()); });
}

result UpdateContact(const Contact& contact) {
    // A book of -1 means whichever book holds the record; the other update and remove calls here
    // do the same.
    return WithStore([&](PimStore& s) { return s.UpdateContact(-1, contact, HostOrigin()); });
}

result RemoveContact(RecordId contactId) {
    return WithStore([&](PimStore& s) { return s.RemoveContact(-1, contactId, HostOrigin()); });
}

result AddEvent(CalendarbookId calendarId, CalEvent& event) {
    return WithStore([&](PimStore& s) { return s.AddEvent(calendarId, event, HostOrigin()); });
}

result UpdateEvent(const CalEvent& event) {
    return WithStore([&](PimStore& s) { return s.UpdateEvent(-1, event, HostOrigin()); });
}

result RemoveEvent(RecordId eventId) {
    return WithStore([&](PimStore& s) { return s.RemoveEvent(-1, eventId, HostOrigin()); });
}

result ImportText(const std::string& text, bool isCalendar, int& count) {
    count = 0;
    if (isCalendar) {
        std::vector<CalEvent> events;
        result r = ParseICalendar(text, events);
        if (r != E_SUCCESS) return r;
        // Parsing is finished before the store is opened, so malformed text changes nothing.
        // InBulk makes the adds one transaction: when the third of five events fails, the first
        // two are rolled back and count stays 0.
        r = WithStore([&](PimStore& s) {
            return s.InBulk(BOOK_KIND_CALENDAR, DEFAULT_CALENDARBOOK_ID, HostOrigin(), [&] {
                for (CalEvent& event : events) {
                    result added = s.AddEvent(DEFAULT_CALENDARBOOK_ID, event, HostOrigin());
                    if (added != E_SUCCESS) return added;
                }
                return E_SUCCESS;
            });
        });
        if (r == E_SUCCESS) count = static_cast<int>(events.size());
        return r;
    }
    std::vector<Contact> contacts;
    result r = ParseVCards(text, contacts);
    if (r != E_SUCCESS) return r;
    r = WithStore([&](PimStore& s) {
        return s.InBulk(BOOK_KIND_ADDRESS, DEFAULT_ADDRESSBOOK_ID, HostOrigin(), [&] {
            for (Contact& contact : contacts) {
                result added = s.AddContact(DEFAULT_ADDRESSBOOK_ID, contact, HostOrigin());
                if (added != E_SUCCESS) return added;
            }
            return E_SUCCESS;
        });
    });
    if (r == E_SUCCESS) count = static_cast<int>(contacts.size());
    return r;
}

// Appends to *exported rather than replacing it, and a null exported gives just the count.
// Contacts are written with an empty list of category names, as no store is consulted.
result ParseText(const std::string& text, bool isCalendar, int& count, std::string* exported) {
    count = 0;
    result r;
    if (isCalendar) {
        std::vector<CalEvent> events;
        r = ParseICalendar(text, events);
        if (r != E_SUCCESS) return r;
        count = static_cast<int>(events.size());
        for (std::size_t i = 0; exported != nullptr && i < events.size(); ++i) *exported += EventToICalendar(events[i]);
        return E_SUCCESS;
    }
    std::vector<Contact> contacts;
    r = ParseVCards(text, contacts);
    if (r != E_SUCCESS) return r;
    count = static_cast<int>(contacts.size());
    for (std::size_t i = 0; exported != nullptr && i < contacts.size(); ++i) *exported += ContactToVCard(contacts[i], {});
    return E_SUCCESS;
}

result Import(const Base::String& virtualPath, int& count) {
    count = 0;
    std::string hostPath;
    result r = Host::MapPath(virtualPath, hostPath);
    if (r != E_SUCCESS) return r;
    bool isCalendar = EndsWith(hostPath, ".ics");
    if (!isCalendar && !EndsWith(hostPath, ".vcf")) return E_INVALID_ARG;
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return E_FILE_NOT_FOUND;
    // The size is tested before reading, so an oversized file is not loaded into memory.
    if (static_cast<std::size_t>(st.st_size) > kMaxImportBytes) return E_MAX_EXCEEDED;
    std::ifstream in(hostPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return E_IO;
    return ImportText(text, isCalendar, count);
}

result ExportContact(RecordId contactId, std::string& vcard) {
    return WithStore([&](PimStore& s) {
        // Categories belong to a book, so the contact's book is needed to list them. An unknown id
        // gives -1, which LoadContact takes as any book; it then finds no row and answers
        // E_OBJ_NOT_FOUND.
        long book = s.BookOfRecord(contactId, RECORD_TYPE_CONTACT);
        Contact contact;
        result r = s.LoadContact(book, contactId, true, contact);
        if (r != E_SUCCESS) return r;
        std::vector<RecordId> ids;
        std::vector<std::string> names;
        s.CategoryIds(book, ids);
        for (RecordId id : ids) {
            Category category;
            // A category that cannot be loaded is left out of the names instead of failing the
            // export.
            if (s.LoadCategory(book, id, category) == E_SUCCESS && category.HasMember(contactId)) {
                names.push_back(category.GetName().ToUtf8());
            }
        }
        vcard = ContactToVCard(contact, names);
        return E_SUCCESS;
    });
}

result ExportEvent(RecordId eventId, std::string& icalendar) {
    return WithStore([&](PimStore& s) {
        CalEvent event;
        result r = s.LoadEvent(-1, eventId, event);
        if (r == E_SUCCESS) icalendar = EventToICalendar(event);
        return r;
    });
}

// Types other than contact and event leave both choices alone. INVALID_RECORD_ID clears a choice,
// after which PickChoice falls back to the first record of the default book.
void SetPickChoice(RecordType type, RecordId recordId) {
    std::lock_guard<std::mutex> lock(g_pickMutex);
    if (type == RECORD_TYPE_CONTACT) g_pickContact = recordId;
    if (type == RECORD_TYPE_EVENT) g_pickEvent = recordId;
}

// Internal to the pick stand-ins: the chosen record, or the first one.
RecordId PickChoice(RecordType type) {
    RecordId chosen;
    {
        // Released before the store is opened, as that can wait a long time on other processes.
        std::lock_guard<std::mutex> lock(g_pickMutex);
        chosen = type == RECORD_TYPE_CONTACT ? g_pickContact : g_pickEvent;
    }
    if (chosen != INVALID_RECORD_ID) return chosen;
    std::vector<RecordId> ids;
    WithStore([&](PimStore& s) {
        // Both queries order by id, so the front is the lowest one. When the store cannot be
        // opened, ids stays empty and INVALID_RECORD_ID is returned.
        return type == RECORD_TYPE_CONTACT ? s.ContactIds(DEFAULT_ADDRESSBOOK_ID, std::string(), {}, 0, 1, ids)
                                           : s.EventIds(DEFAULT_CALENDARBOOK_ID, EVENT_CATEGORY_ALL, ids);
    });
    return ids.empty() ? INVALID_RECORD_ID : ids.front();
}

}}}  // namespace Qel::Social::PimHost
