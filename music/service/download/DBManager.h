#pragma once
// The downloaded-files table: one row per bought track whose download has
// started (status 0) or finished (status 1), with the file's path and the
// size the server announced when the download first started. A second
// insertion for a track keeps the first row, so an interrupted download is
// resumed against its first size. One open database for the whole run;
// main thread only.

#include <memory>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/String.h"
#include "Qel/Io/Database.h"

class DBManager {
public:
    static bool Create();
    static void Destroy();
    static DBManager* ms_this;

    virtual ~DBManager();
    DBManager(const DBManager&) = delete;
    DBManager& operator=(const DBManager&) = delete;

    bool Construct();
    // True when the row is there afterwards (also when it was there before).
    bool InsertFileInfoToDB(const Qel::Base::String& trackId, const Qel::Base::String& artist,
                            const Qel::Base::String& album, const Qel::Base::String& title,
                            const Qel::Base::String& filePath, int fileSize, const Qel::Base::DateTime& createDate,
                            int status);
    // The track's download complete with its file in place at filePath: its
    // row marked so, or a complete row written when its start left none. A
    // failure (E_STORAGE_FULL when the storage refused it) leaves the table
    // as it was.
    result RecordDownloadComplete(const Qel::Base::String& trackId, const Qel::Base::String& artist,
                                  const Qel::Base::String& album, const Qel::Base::String& title,
                                  const Qel::Base::String& filePath, int fileSize,
                                  const Qel::Base::DateTime& createDate);
    bool DeleteFileItemFromDB(const Qel::Base::String& trackId);
    // Marks the row complete with the final path; the statement's result.
    bool UpdateDB_DownloadComplete(const Qel::Base::String& trackId, const Qel::Base::String& filePath);
    // False, leaving the value, when there is no row.
    bool GetFileStatusFromDB(const Qel::Base::String& trackId, int& status);
    bool GetFileSizeFromDB(const Qel::Base::String& trackId, int& size);
    // Completed downloads, and the number of 20-row pages (count / 20 + 1).
    bool GetFileTotalCount(int& count, int& pageCount);
    // One page (from 1) of the rows with the status, sorted by "Artist",
    // "Album" or "Title"; null lists are skipped; the lists own what they get.
    bool DisplayDataBaseList(int status, const Qel::Base::String& sortKey, int page, int pageSize,
                             Qel::Base::Collection::IList* trackIds, Qel::Base::Collection::IList* artists,
                             Qel::Base::Collection::IList* albums, Qel::Base::Collection::IList* titles,
                             Qel::Base::Collection::IList* filePaths, Qel::Base::Collection::IList* fileSizes,
                             Qel::Base::Collection::IList* createDates, Qel::Base::Collection::IList* statuses);
    bool DisplayTotalDataBaseList(int status, Qel::Base::Collection::IList* trackIds,
                                  Qel::Base::Collection::IList* filePaths);
    void PrintDB();

    static const char16_t kDatabasePath[];

protected:
    DBManager();

private:
    bool ReadInt(const char* sql, const Qel::Base::String& trackId, int& value);
    result MarkComplete(const Qel::Base::String& trackId, const Qel::Base::String& filePath);
    // Runs an insertion of a row's eight columns.
    result WriteRow(const char* sql, const Qel::Base::String& trackId, const Qel::Base::String& artist,
                    const Qel::Base::String& album, const Qel::Base::String& title,
                    const Qel::Base::String& filePath, int fileSize, const Qel::Base::DateTime& createDate,
                    int status);
    std::unique_ptr<Qel::Io::Database> db_;
};
