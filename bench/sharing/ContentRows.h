#pragma once
// Stored contents for the sharing benchmarks, written straight into the
// content database file (the engine's table and index) in one transaction
// before the engine opens it: `rows` contents with ids c0, c1, ..., newer as
// the number grows, of the type that `typeOf` gives each number.

#include <sqlcipher/sqlite3.h>

#include <functional>
#include <string>

#include "content/PelagoContentManager.h"

namespace pelagobench {

inline void SeedContents(const std::string& dbFile, int rows, const std::function<int(int)>& typeOf)
{
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE contents ( cntid VARCHAR(40) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
                 "timestamp INTEGER NOT NULL, hrefpage TEXT, hrefcontent TEXT, title TEXT, itemdesc TEXT, "
                 "listheight INTEGER, filepath TEXT, viewcnt INTEGER NOT NULL, sender VARCHAR(256) NOT NULL, "
                 "exinfo TEXT ); CREATE INDEX cntsidx_ts ON contents (timestamp); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contents VALUES (?,?,?,?,?,?,?,?,?,0,'Ann',NULL)", -1, &insert, nullptr);
    for (int i = 0; i < rows; ++i) {
        int type = typeOf(i);
        std::string id = "c" + std::to_string(i), page = "https://example.com/page/" + std::to_string(i);
        std::string title = "Content number " + std::to_string(i), text = "Some text of the content " + id;
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, type);
        sqlite3_bind_int(insert, 3, 1000 + i);
        sqlite3_bind_text(insert, 4, page.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, "", -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 8, PelagoContentManager::ItemHeight(type));
        sqlite3_bind_text(insert, 9, "/Home/C/000000", -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace pelagobench
