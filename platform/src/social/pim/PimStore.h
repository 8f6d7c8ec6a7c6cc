#pragma once
// Internal: the one SQLite store of address books, calendars, their records
// and the change log. A process-wide object behind one lock; every write
// runs in one transaction and appends its change rows there, each tagged
// with the origin that made it (a book object, or "host"), so that open
// books can tell others' changes from their own. Values are always bound.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Social/CalEvent.h"
#include "Qel/Social/Category.h"
#include "Qel/Social/Contact.h"

struct sqlite3;

namespace Qel { namespace Social {

enum BookKind { BOOK_KIND_ADDRESS = 0, BOOK_KIND_CALENDAR = 1 };
// Change-row event type for a bulk change (listeners hear OnVolumeChanged).
constexpr int kVolumeChange = 3;

struct ChangeRow {
    long long seq = 0;
    int bookKind = 0;
    long bookId = 0;
    RecordType recordType = RECORD_TYPE_UNKNOWN;
    RecordId recordId = INVALID_RECORD_ID;
    int eventType = 0;
    std::string origin;
};

class PimStore {
public:
    // The store of the current path, opened (and created) on first use.
    // E_INVALID_STATE without a host root; E_IO when the file is not a store;
    // E_DEVICE_BUSY when other processes held it past the wait (nothing is
    // kept: a later call tries again). Every call on a store answers
    // E_DEVICE_BUSY the same way.
    static result Open(std::shared_ptr<PimStore>& store);
    // Open as the book objects answer it: E_DEVICE_BUSY for a busy store
    // (the caller may try again), E_INVALID_STATE for any other failure.
    static result OpenForBooks(std::shared_ptr<PimStore>& store);
    static void SetPath(const std::string& hostPath);
    static std::string CurrentPath();
    static void Close();
    // The bounded wait for other processes' locks (0: the default 10 s).
    static void SetBusyWait(int milliseconds);
    // The form in which names and e-mails are compared: the platform's
    // search fold (Qel/Host/TextFold.h: NFC, full case folding; "ÅSA",
    // "Åsa" and "A" + U+030A "sa" all "åsa"). Searches fold the asked text
    // with it, and SQL folds the stored text with the same function,
    // registered on every connection as qel_fold(text).
    static std::string Fold(const std::string& utf8);

    ~PimStore();

    // Books.
    // E_SUCCESS, E_OBJ_NOT_FOUND, or the store's failure (E_DEVICE_BUSY).
    result FindBook(BookKind kind, long id);
    result FindAddressbook(const Base::String& name, const Base::String& owner, long& id);
    result CreateAddressbook(const Base::String& name, const Base::String& owner, long& id);
    result CreateCalendar(const Base::String& provider, const Base::String& user, const Base::String& name, long& id);
    result DeleteBook(BookKind kind, long id, const std::string& origin);
    result GetBookName(BookKind kind, long id, Base::String& name);
    result RenameCalendar(long id, const Base::String& name, const std::string& origin);

    // Contacts.
    result AddContact(long bookId, Contact& contact, const std::string& origin);
    result UpdateContact(long bookId, const Contact& contact, const std::string& origin);
    result RemoveContact(long bookId, RecordId id, const std::string& origin);
    // bookId -1: any book (the host's test API).
    result LoadContact(long bookId, RecordId id, bool withThumbnail, Contact& contact);
    // Several reads seen as of one moment: body runs in one read transaction
    // (or in the transaction already open), the store's lock held throughout.
    result Reading(const std::function<result()>& body);
    // The contacts of the ids that exist (in that book), in the ids' order.
    result LoadContacts(long bookId, const std::vector<RecordId>& ids, bool withThumbnail,
                        std::vector<Contact>& contacts);
    result CountRecords(long bookId, RecordType type, int& count);
    // Ids of contacts matching a WHERE clause over table c (contacts) with
    // bound text parameters, in id order, with LIMIT/OFFSET when count > 0.
    result ContactIds(long bookId, const std::string& where, const std::vector<std::string>& params, int offset,
                      int count, std::vector<RecordId>& ids);
    result RemoveAllRecords(long bookId, RecordType type, const std::string& origin, int& removed);
    long BookOfRecord(RecordId id, RecordType type);
    // (record id, book id) of every contact or event (series) of every book.
    result ListAll(RecordType type, std::vector<std::pair<RecordId, long>>& records);

    // Categories.
    result AddCategory(long bookId, Category& category, const std::string& origin);
    result UpdateCategory(long bookId, const Category& category, const std::string& origin);
    result RemoveCategory(long bookId, RecordId id, const std::string& origin);
    result LoadCategory(long bookId, RecordId id, Category& category);
    result CategoryIds(long bookId, std::vector<RecordId>& ids);

    // Events.
    result AddEvent(long calendarId, CalEvent& event, const std::string& origin);
    result UpdateEvent(long calendarId, const CalEvent& event, const std::string& origin);
    result RemoveEvent(long calendarId, RecordId id, const std::string& origin);
    result LoadEvent(long calendarId, RecordId id, CalEvent& event);
    result EventIds(long calendarId, int category, std::vector<RecordId>& ids);

    // Several records in one transaction (imports); one volume change row.
    result InBulk(BookKind kind, long bookId, const std::string& origin, const std::function<result()>& body);

    // Change log.
    result LastChange(long long& seq);
    result ChangesAfter(long long seq, std::vector<ChangeRow>& rows);

private:
    explicit PimStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    result CreateSchema();
    result Transaction(const std::function<result()>& body);
    result LogChange(int kind, long bookId, RecordType type, RecordId id, int eventType, const std::string& origin);
    result NewRecordId(RecordType type, RecordId& id);
    result WriteContactRows(RecordId id, const Contact& contact);
    result WriteEventRows(RecordId id, long calendarId, const CalEvent& event, RecordId parentId);
    result ReadEventRow(RecordId id, CalEvent& event, long* calendarId);
    result ReadContacts(long bookId, const std::vector<RecordId>& ids, bool withThumbnail,
                        std::vector<Contact>& contacts);

    sqlite3* db_;
    std::string path_;
    std::recursive_mutex mutex_;
    bool inBulk_ = false;
};

}}  // namespace Qel::Social
