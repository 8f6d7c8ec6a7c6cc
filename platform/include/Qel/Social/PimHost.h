#pragma once
// Host side of the address book and calendar: where the store lives, the
// test API that changes records as "someone else" would (every open book
// hears of it), import and export of vCard 3.0 / iCalendar files, and the
// record the CONTACT/PICK and CALENDAR/PICK stand-ins choose.
//
// The store is one SQLite file, by default "<host root>/pim.db", created
// with mode 0600. A file that is not a readable store is reported
// (E_IO / E_INVALID_STATE) and left as it is, never made anew; one that
// other processes hold past the wait answers E_DEVICE_BUSY (try again).
//
// Control channel (verb "pim"):
//   pim contact add|update <id>|remove <id> [field=value ...]
//   pim event add|update <id>|remove <id> [field=value ...]
//   pim import <virtual path of a .vcf or .ics file>
//   pim list
// See platform/docs/pim.md for the fields.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/CalEvent.h"
#include "Qel/Social/Contact.h"

namespace Qel { namespace Social { namespace PimHost {

// An empty path returns to "<host root>/pim.db". Closes the open store.
void SetStorePath(const std::string& hostPath);
std::string GetStorePath();
// Closes the store; the next use opens it again (tests between roots).
void CloseStore();
// How long each call waits for the locks other processes hold before it
// answers E_DEVICE_BUSY: 10,000 ms unless a test shortens it (0 returns to
// the default). Applies to the open store at once.
void SetBusyWait(int milliseconds);

// Changes made by the host (origin "host"), reported to every open book.
result AddContact(AddressbookId bookId, Contact& contact);
result UpdateContact(const Contact& contact);
result RemoveContact(RecordId contactId);
result AddEvent(CalendarbookId calendarId, CalEvent& event);
result UpdateEvent(const CalEvent& event);
result RemoveEvent(RecordId eventId);

// Imports a vCard (.vcf, into the default address book) or iCalendar file
// (.ics, into the default calendar) named by a virtual path; count is the
// number of records added. Files over 4 MiB or with more than 10,000
// records are E_MAX_EXCEEDED; nothing is added from a file that does not
// parse (E_INVALID_FORMAT).
result Import(const Base::String& virtualPath, int& count);
// Parses vCard / iCalendar text into the given book (the fuzzed readers).
result ImportText(const std::string& text, bool isCalendar, int& count);

// Parses without storing: count is the number of records read and, when
// asked, `exported` their vCard / iCalendar text as ExportContact /
// ExportEvent would write it.
result ParseText(const std::string& text, bool isCalendar, int& count, std::string* exported = nullptr);

// One record as vCard 3.0 / iCalendar text.
result ExportContact(RecordId contactId, std::string& vcard);
result ExportEvent(RecordId eventId, std::string& icalendar);

// The record the pick stand-ins export; INVALID_RECORD_ID (the default)
// chooses the first one of the default book or calendar.
void SetPickChoice(RecordType type, RecordId recordId);

}}}  // namespace Qel::Social::PimHost
