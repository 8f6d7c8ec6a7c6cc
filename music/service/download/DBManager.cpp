/*
 * Keeps the table of downloaded tracks in one SQL database that the methods share through db_.
 * Create makes the single instance and opens or creates the database, so it must run before
 * ms_this is used; Destroy releases both. Insertions go through WriteRow, completions through
 * MarkComplete and single-value lookups through ReadInt, while the list methods copy rows into
 * lists that the caller supplies. Without a database object these methods fail early instead of
 * using db_.
 */
#include "download/DBManager.h"

#include <string>

#include "Qel/Base/Integer.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "util/Log.h"

using Qel::Base::DateTime;
using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::IList;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

#define LOG(type, ...) SONARA_LOG(type, "DBManager", __VA_ARGS__)

DBManager* DBManager::ms_this = nullptr;
const char16_t DBManager::kDatabasePath[] = u"/Home/DownFileListDB";

namespace {

// The primary key on track_id is what lets the INSERT OR IGNORE of kInsertRow recognise a track
// that already has a row.
const char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS DownFileList (track_id VARCHAR(64) PRIMARY KEY,artist VARCHAR(256),"
    "album VARCHAR(256),title VARCHAR(256), file_path VARCHAR(512), file_size INT, create_date DateTime, "
    "status INT )";

// A second insertion for a track keeps its first row.
const char kInsertRow[] =
    "INSERT OR IGNORE INTO DownFileList(track_id, artist, album, title, file_path, file_size, create_date, status) "
    "VALUES( ?,?,?,?,?,?,?,? )";

void Empty(IList* list) {
    if (list) list->RemoveAll(true);
}

// Adds an entry whatever the read returned, so that entry i of each list filled in the same loop
// belongs to the same row. The list takes over the new String, which Empty removes at the next
// query.
void AddText(IList* list, const DbEnumerator& rows, int column) {
    if (!list) return;
    String value;
    rows.GetStringAt(column, value);
    list->Add(new String(value));
}

void AddInt(IList* list, const DbEnumerator& rows, int column) {
    if (!list) return;
    int value = 0;
    rows.GetIntAt(column, value);
    list->Add(new Integer(value));
}

}  // namespace

// The instance stays in ms_this even when Construct fails, so a further Create returns false until
// Destroy has run.
bool DBManager::Create() {
    if (ms_this) return false;
    ms_this = new DBManager();
    return ms_this->Construct();
}

void DBManager::Destroy() {
    delete ms_this;
    ms_this = nullptr;
}

DBManager::DBManager() = default;

DBManager::~DBManager() = default;

bool DBManager::Construct() {
    String path(kDatabasePath);
    db_ = std::make_unique<Qel::Io::Database>();
    // An existing file is only opened: the table is created just for a new file, which is why a
    // file without its table must not survive a failure below.
    if (Qel::Io::Database::Exists(path)) return db_->Construct(path, true) == E_SUCCESS;
    if (db_->Construct(path, true) == E_SUCCESS && db_->ExecuteSql(String(kCreateTable), true) == E_SUCCESS)
        return true;
    LOG(LOG_TYPE_ERROR, "Failed to create the downloaded-files table");
    // The database object goes before its file is deleted. Were the file to stay, the next
    // Construct would find it, take the branch above and skip creating the table.
    db_.reset();
    if (Qel::Io::Database::Exists(path)) Qel::Io::Database::Delete(path);
    return false;
}

bool DBManager::InsertFileInfoToDB(const String& trackId, const String& artist, const String& album,
                                   const String& title, const String& filePath, int fileSize,
                                   const DateTime& createDate, int status) {
    // The first row of a track stays: its size is what a resume is checked against.
    return WriteRow(kInsertRow,
                    trackId, artist, album, title, filePath, fileSize, createDate, status) == E_SUCCESS;
}

result DBManager::RecordDownloadComplete(const String& trackId, const String& artist, const String& album,
                                         const String& title, const String& filePath, int fileSize,
                                         const DateTime& createDate) {
    // The row marked complete, or, when there is none, a complete one
    // written (each statement commits alone; the second changes nothing
    // when the first found the row).
    const result marked = MarkComplete(trackId, filePath);
    // An update that matches no row still succeeds, so only a real error stops here. With a row at
    // status 0, the update sets 1 and the insertion is ignored, which keeps the first file_size;
    // with no row, the insertion writes the given fileSize and status 1.
    if (IsFailed(marked)) return marked;
    return WriteRow(kInsertRow,
                    trackId, artist, album, title, filePath, fileSize, createDate, 1);
}

// Returns the result itself rather than a bool, so that RecordDownloadComplete can pass on the
// cause of a failure. The bind indexes count from 0 and follow the column order in kInsertRow: 4
// is the path and 7 the status.
result DBManager::WriteRow(const char* sql, const String& trackId, const String& artist, const String& album,
                           const String& title, const String& filePath, int fileSize, const DateTime& createDate,
                           int status) {
    if (!db_) return E_INVALID_STATE;
    std::unique_ptr<DbStatement> s(db_->CreateStatementN(String(sql)));
    if (!s) return IsFailed(GetLastResult()) ? GetLastResult() : E_FAILURE;
    s->BindString(0, trackId);
    s->BindString(1, artist);
    s->BindString(2, album);
    s->BindString(3, title);
    s->BindString(4, filePath);
    s->BindInt(5, fileSize);
    s->BindDateTime(6, createDate);
    s->BindInt(7, status);
    std::unique_ptr<DbEnumerator> none(db_->ExecuteStatementN(*s));
    return GetLastResult();
}

bool DBManager::DeleteFileItemFromDB(const String& trackId) {
    if (!db_) return false;
    std::unique_ptr<DbStatement> s(db_->CreateStatementN(String("DELETE FROM DownFileList WHERE track_id = ?")));
    if (!s) return false;
    s->BindString(0, trackId);
    std::unique_ptr<DbEnumerator> none(db_->ExecuteStatementN(*s));
    return GetLastResult() == E_SUCCESS;
}

bool DBManager::UpdateDB_DownloadComplete(const String& trackId, const String& filePath) {
    return MarkComplete(trackId, filePath) == E_SUCCESS;
}

result DBManager::MarkComplete(const String& trackId, const String& filePath) {
    if (!db_) return E_INVALID_STATE;
    std::unique_ptr<DbStatement> s(
        db_->CreateStatementN(String("UPDATE DownFileList set status=1, file_path=? WHERE track_id =?")));
    if (!s) return IsFailed(GetLastResult()) ? GetLastResult() : E_FAILURE;
    s->BindString(0, filePath);
    s->BindString(1, trackId);
    std::unique_ptr<DbEnumerator> none(db_->ExecuteStatementN(*s));
    return GetLastResult();
}

// The query must select one integer column and take the track id as its only parameter. The number
// is read into a local and copied to value after the last check, so a failed call leaves the
// caller's variable as it was.
bool DBManager::ReadInt(const char* sql, const String& trackId, int& value) {
    if (!db_) return false;
    std::unique_ptr<DbStatement> s(db_->CreateStatementN(String(sql)));
    if (!s || s->BindString(0, trackId) != E_SUCCESS) return false;
    std::unique_ptr<DbEnumerator> rows(db_->ExecuteStatementN(*s));
    if (!rows || rows->MoveNext() != E_SUCCESS) return false;
    int read = 0;
    if (rows->GetIntAt(0, read) != E_SUCCESS) return false;
    value = read;
    return true;
}

bool DBManager::GetFileStatusFromDB(const String& trackId, int& status) {
    return ReadInt("SELECT status FROM DownFileList WHERE track_id = ?", trackId, status);
}

bool DBManager::GetFileSizeFromDB(const String& trackId, int& size) {
    return ReadInt("SELECT file_size FROM DownFileList WHERE track_id = ?", trackId, size);
}

// Both outputs are set together or not at all. Integer division makes 45 completed rows 45 / 20 +
// 1 = 3 pages, and no completed rows 1 page.
bool DBManager::GetFileTotalCount(int& count, int& pageCount) {
    if (!db_) return false;
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(String("SELECT COUNT(*) FROM DownFileList WHERE status = 1")));
    int value = 0;
    if (!rows || rows->MoveNext() != E_SUCCESS || rows->GetIntAt(0, value) != E_SUCCESS) return false;
    count = value;
    pageCount = value / 20 + 1;
    return true;
}

bool DBManager::DisplayDataBaseList(int status, const String& sortKey, int page, int pageSize, IList* trackIds,
                                    IList* artists, IList* albums, IList* titles, IList* filePaths,
                                    IList* fileSizes, IList* createDates, IList* statuses) {
    // The lists are emptied before the arguments are checked, so a refused call doesn't leave a
    // former page in them.
    for (IList* list : {trackIds, artists, albums, titles, filePaths, fileSizes, createDates, statuses}) Empty(list);
    const char* column = sortKey == String("Artist") ? "artist"
                         : sortKey == String("Album") ? "album"
                         : sortKey == String("Title") ? "title"
                                                      : nullptr;
    if (!db_ || !column || pageSize < 0) return false;
    // The sort key only picked a fixed column name, so its text never enters the SQL. Page 3 with
    // a pageSize of 20 skips 20 * (3 - 1) = 40 rows; the product is taken in long long because it
    // could overflow an int.
    std::string sql = "SELECT track_id, artist, album, title, file_path, file_size, create_date, status FROM "
                      "DownFileList WHERE status = " + std::to_string(status) + " ORDER BY upper(" + column +
                      ") ASC LIMIT " + std::to_string(pageSize) + " OFFSET " +
                      std::to_string(static_cast<long long>(pageSize) * (page - 1));
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(String(sql.c_str())));
    // No enumerator but a successful last result counts as an empty page, not as an error.
    if (!rows) return GetLastResult() == E_SUCCESS;
    while (rows->MoveNext() == E_SUCCESS) {
        AddText(trackIds, *rows, 0);
        AddText(artists, *rows, 1);
        AddText(albums, *rows, 2);
        AddText(titles, *rows, 3);
        AddText(filePaths, *rows, 4);
        AddInt(fileSizes, *rows, 5);
        if (createDates) {
            DateTime date;
            rows->GetDateTimeAt(6, date);
            createDates->Add(new DateTime(date));
        }
        AddInt(statuses, *rows, 7);
    }
    return true;
}

bool DBManager::DisplayTotalDataBaseList(int status, IList* trackIds, IList* filePaths) {
    // Both lists are required here, unlike in DisplayDataBaseList, and a call with one missing
    // leaves the other untouched.
    if (!trackIds || !filePaths) return false;
    Empty(trackIds);
    Empty(filePaths);
    if (!db_) return false;
    std::string sql = "SELECT track_id, file_path FROM DownFileList WHERE status = " + std::to_string(status) + " ";
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(String(sql.c_str())));
    if (!rows) return GetLastResult() == E_SUCCESS;
    while (rows->MoveNext() == E_SUCCESS) {
        AddText(trackIds, *rows, 0);
        AddText(filePaths, *rows, 1);
    }
    return true;
}

void DBManager::PrintDB() {
    if (!db_) return;
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(String(
        "SELECT track_id, artist, album, title, file_path, file_size, create_date, status FROM DownFileList")));
    while (rows && rows->MoveNext() == E_SUCCESS) {
        String text[5];
        // The first five selected columns are text, so an index in text is also the column number.
        for (int c = 0; c < 5; ++c) rows->GetStringAt(c, text[c]);
        int size = 0, status = 0;
        rows->GetIntAt(5, size);
        rows->GetIntAt(7, status);
        String date;
        rows->GetStringAt(6, date);
        LOG(LOG_TYPE_DEBUG, "%ls | %ls | %ls | %ls | %ls | %d | %ls | %d", text[0].GetPointer(), text[1].GetPointer(),
            text[2].GetPointer(), text[3].GetPointer(), text[4].GetPointer(), size, date.GetPointer(), status);
    }
}
