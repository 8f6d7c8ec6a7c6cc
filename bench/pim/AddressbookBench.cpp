// Phone-number search and paging over 10,000 contacts through Addressbook,
// and the anchors: the same work on plain SQLite tables of the same rows (the
// contact columns the address book returns and a table of phone numbers),
// and a page read straight from the address book's own file with one
// prepared query per table for the page's ids, so the figures compare as a
// ratio.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <vector>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/PimHost.h"
#include "TempRoot.h"

namespace {

using namespace Qel;
using namespace Qel::Social;

// Builds one set of contacts twice, through the address book's vCard import and by direct inserts
// into plain.db, then times searches and pages over both. The first benchmark to ask for the
// shared fixture pays for building it, before its timed loop, and the others reuse it. Search
// benchmarks step through the numbers in one fixed sequence and page benchmarks walk the pages in
// order, so both sides get the same requests. Iterations check how many results came back, so that
// a failed lookup is reported instead of being timed as a fast one.
constexpr int kContacts = 10000;

// The last four digits come from adding 10000 and dropping the leading 1, which keeps the zeros: 7
// gives 10007, then "0007", so the number is "010-2000-0007". Below 10,000 the middle group stays
// 2000, and the numbers differ only in their last group.
std::string Number(int i) { return "010-" + std::to_string(2000 + i / 10000) + "-" + std::to_string(10000 + i).substr(1); }

// Owns the temporary folder, the plain database handle and the filled address book store for the
// whole run. Statements prepared on plain must be finalized before this is destroyed, or
// sqlite3_close refuses with SQLITE_BUSY.
struct Fixture {
    std::string root;
    sqlite3* plain = nullptr;

    Fixture() {
        root = qelbench::NewTempFolder("qel-pim-bench");
        // Set before the address book is constructed, so that its store lies under this folder;
        // BM_Page20_PlainSqliteTables later opens pim.db there by path.
        Host::SetHostRoot(root);
        Addressbook book;
        book.Construct();
        sqlite3_open((root + "/plain.db").c_str(), &plain);
        // The script ends in BEGIN, leaving a transaction open for all the inserts below. Without
        // it each insert would commit by itself, making the setup far slower.
        sqlite3_exec(plain,
                     "CREATE TABLE contacts(id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, display_name TEXT,"
                     " nickname TEXT, ringtone TEXT, birthday TEXT, job_title TEXT, company TEXT, note TEXT, anniversary TEXT,"
                     " middle_name TEXT, service_provider_name TEXT, service_provider_account TEXT, thumbnail BLOB,"
                     " revision TEXT NOT NULL);"
                     "CREATE TABLE phone_numbers(contact_id INTEGER NOT NULL, type INTEGER NOT NULL, number TEXT NOT NULL);"
                     "CREATE INDEX phone_numbers_contact ON phone_numbers(contact_id);"
                     "BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(plain, "INSERT INTO contacts(id, first_name, last_name, revision) VALUES(?, ?, ?, ?)", -1, &insert,
                           nullptr);
        sqlite3_stmt* insertNumber = nullptr;
        sqlite3_prepare_v2(plain, "INSERT INTO phone_numbers(contact_id, type, number) VALUES(?, 2, ?)", -1, &insertNumber,
                           nullptr);
        std::string cards;
        for (int i = 0; i < kContacts; ++i) {
            std::string first = "First" + std::to_string(i), last = "Last" + std::to_string(i), number = Number(i);
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last + ";" + first + ";;;\r\nTEL;TYPE=CELL:" + number +
                     "\r\nEND:VCARD\r\n";
            // Ids run from 1 to 10,000, and the same value goes into contact_id below, which is
            // what the join in kContactSelect relies on.
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, "2026-01-01T00:00:00", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement has to be reset before it takes new bindings for the next
            // contact.
            sqlite3_reset(insert);
            sqlite3_bind_int(insertNumber, 1, i + 1);
            sqlite3_bind_text(insertNumber, 2, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insertNumber);
            sqlite3_reset(insertNumber);
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(insertNumber);
        sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
        int count = 0;
        PimHost::ImportText(cards, false, count);   // one transaction, as plain.db had
    }
    // Both databases are closed before their folder is removed, so no open handle is left on a
    // deleted file.
    ~Fixture() {
        sqlite3_close(plain);
        PimHost::CloseStore();
        std::system(("rm -rf '" + root + "'").c_str());
    }
};

Fixture& TheFixture() {
    // A function-local static: built on the first call, shared by later ones and destroyed at
    // program exit.
    static Fixture fixture;
    return fixture;
}

// What the address book returns of a contact: its columns (the thumbnail
// too) and its phone numbers, the only child rows these contacts have.
const char* const kContactSelect =
    "SELECT c.id, c.first_name, c.last_name, c.display_name, c.nickname, c.ringtone, c.birthday, c.job_title, c.company,"
    " c.note, c.anniversary, c.middle_name, c.service_provider_name, c.service_provider_account, c.revision, c.thumbnail,"
    " p.type, p.number FROM contacts c LEFT JOIN phone_numbers p ON p.contact_id = c.id ";

// Reads every column of every row the statement gives, as a caller would.
int ReadRows(sqlite3_stmt* stmt) {
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Asking for text makes SQLite convert integer columns too, and DoNotOptimize keeps the
        // compiler from dropping reads whose result is unused.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        ++rows;
    }
    // Makes the statement ready for the next iteration's bindings; a reset keeps the old values
    // bound until they are replaced.
    sqlite3_reset(stmt);
    return rows;
}

void BM_PhoneSearch_Addressbook(benchmark::State& state) {
    TheFixture();
    Addressbook book;
    book.Construct();
    int i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 10,000, so the first 10,000 searches hit 10,000 different
        // contacts in scattered order: 0, 7919, 5838 and so on. Dropping four characters removes
        // "010-", so the search is for a part of the number, such as "2000-7919", which exactly
        // one contact contains.
        std::string number = Number((i++ * 7919) % kContacts).substr(4);
        std::unique_ptr<Base::Collection::IList> found(book.SearchContactsByPhoneNumberN(Base::String(number.c_str())));
        if (found == nullptr || found->GetCount() != 1) {
            state.SkipWithError("search failed");
            break;
        }
        // Inside the loop, so emptying the result list counts towards the time of a search.
        found->RemoveAll(true);
    }
}
BENCHMARK(BM_PhoneSearch_Addressbook);

void BM_PhoneSearch_PlainSqlite(benchmark::State& state) {
    sqlite3* db = TheFixture().plain;
    sqlite3_stmt* stmt = nullptr;
    // The match sits in a subquery, not on p.number, so a matching contact would come back with
    // all its numbers. instr gives a position from 1, or 0 when absent: "2000-7919" in
    // "010-2000-7919" gives 5. An index cannot serve such a substring test, so every number is
    // scanned.
    std::string sql = std::string(kContactSelect) +
                      "WHERE c.id IN (SELECT contact_id FROM phone_numbers WHERE instr(number, ?) > 0)";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        std::string number = Number((i++ * 7919) % kContacts).substr(4);
        sqlite3_bind_text(stmt, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        if (ReadRows(stmt) != 1) {
            state.SkipWithError("search failed");
            break;
        }
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_PhoneSearch_PlainSqlite);

void BM_Page20_Addressbook(benchmark::State& state) {
    TheFixture();
    Addressbook book;
    book.Construct();
    int page = 1;
    for (auto _ : state) {
        std::unique_ptr<Base::Collection::IList> list(book.GetContactsN(page, 20));
        if (list == nullptr || list->GetCount() != 20) {
            state.SkipWithError("page failed");
            break;
        }
        list->RemoveAll(true);
        // Pages count from 1 and wrap after the last of 500: 499 gives 500, and 500 gives 1.
        page = page % (kContacts / 20) + 1;
    }
}
BENCHMARK(BM_Page20_Addressbook);

void BM_Page20_PlainSqlite(benchmark::State& state) {
    sqlite3* db = TheFixture().plain;
    sqlite3_stmt* stmt = nullptr;
    // LIMIT counts joined rows, not contacts. Twenty rows are twenty contacts only because each
    // has exactly one phone number; a second number in the fixture would break the page.
    std::string sql = std::string(kContactSelect) + "ORDER BY c.id LIMIT 20 OFFSET ?";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    int page = 1;
    for (auto _ : state) {
        // Page 1 skips nothing and page 500 skips 9,980 rows, which SQLite still steps over, so
        // later pages cost more.
        sqlite3_bind_int(stmt, 1, (page - 1) * 20);
        if (ReadRows(stmt) != 20) {
            state.SkipWithError("page failed");
            break;
        }
        page = page % (kContacts / 20) + 1;
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_Page20_PlainSqlite);

// The anchor of a page as GetContactsN returns it: on the store's own file,
// the page's ids, then one prepared query per table for those ids (the
// contact rows with their thumbnail, and the rows of every child table in
// the store's order), each column read as the store reads it.
void BM_Page20_PlainSqliteTables(benchmark::State& state) {
    const std::string file = TheFixture().root + "/pim.db";
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string in = " IN (?";
    for (int i = 1; i < 20; ++i) in += ",?";
    in += ")";
    // Each pair is a column list and a table with its key condition, completed by the IN list of
    // twenty placeholders. Contacts must stay first: the ordering below and the row check in the
    // loop both single out the first query.
    const std::string tables[][2] = {
        {"id, book_id, first_name, last_name, display_name, nickname, ringtone, birthday, job_title, company, note, "
         "anniversary, middle_name, service_provider_name, service_provider_account, revision, thumbnail",
         "contacts WHERE id"},
        {"contact_id, type, number", "phone_numbers WHERE contact_id"},
        {"contact_id, type, email", "emails WHERE contact_id"},
        {"contact_id, type, url", "urls WHERE contact_id"},
        {"contact_id, type, post_office_box, extended, street, city, state, postal_code, country",
         "addresses WHERE contact_id"},
        {"contact_id, service_provider, address", "im_addresses WHERE contact_id"},
        {"contact_id, title, description, app_control", "custom_fields WHERE contact_id"},
    };
    sqlite3_stmt* ids = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM contacts WHERE book_id = 0 ORDER BY id LIMIT 20 OFFSET ?", -1, &ids,
                       nullptr);
    std::vector<sqlite3_stmt*> queries;
    for (const auto& table : tables) {
        std::string sql = "SELECT " + table[0] + " FROM " + table[1] + in;
        // Empty only while the contacts query is being built, so just the child tables get this
        // ordering.
        if (queries.size() > 0) sql += " ORDER BY contact_id, position";
        // The slot is added first so that prepare can write the handle straight into it; the
        // pointer is used at once, before the vector can grow again.
        queries.push_back(nullptr);
        sqlite3_prepare_v2(db, sql.c_str(), -1, &queries.back(), nullptr);
    }
    int page = 1;
    long long page_ids[20];
    for (auto _ : state) {
        sqlite3_bind_int(ids, 1, (page - 1) * 20);
        int count = 0;
        while (sqlite3_step(ids) == SQLITE_ROW && count < 20) page_ids[count++] = sqlite3_column_int64(ids, 0);
        sqlite3_reset(ids);
        for (sqlite3_stmt* query : queries) {
            // Slots beyond a short page get -1, as the previous page's ids would otherwise stay
            // bound.
            for (int i = 0; i < 20; ++i) sqlite3_bind_int64(query, i + 1, i < count ? page_ids[i] : -1);
            // ReadRows stands on the left of the && so that it runs for every table. Only the
            // contacts query must give 20 rows; a child table may give any number, even none.
            if (ReadRows(query) != 20 && query == queries.front()) {
                state.SkipWithError("page failed");
                break;
            }
        }
        page = page % (kContacts / 20) + 1;
    }
    // Statements go before the connection, which sqlite3_close would otherwise refuse to close.
    for (sqlite3_stmt* query : queries) sqlite3_finalize(query);
    sqlite3_finalize(ids);
    sqlite3_close(db);
}
BENCHMARK(BM_Page20_PlainSqliteTables);

}  // namespace
