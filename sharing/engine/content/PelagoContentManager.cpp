/*
 * Keeps received contents as rows of an SQLite database and their picture files in numbered group
 * directories. Construction opens the store, restores the selected category and recounts, so the
 * counts are ready before a form asks for them. The contents table is the source of truth: saves
 * and batch deletes change it first and then call RefreshCategories, which rebuilds the counts in
 * memory and brings the categories table into line. Cached list rows are forgotten on the same
 * occasions, and picture files go only after the database has accepted the delete. Times are whole
 * seconds counted from the start of 2010 in now_, which the clock refreshes.
 */
#include "content/PelagoContentManager.h"

#include <algorithm>

#include "Qel/App/AppRegistry.h"
#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Io/Database.h"
#include "content/StoreSchema.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/DirEnumerator.h"
#include "Qel/Io/DirEntry.h"
#include "Qel/Io/File.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Locales/TimeZone.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SystemTime.h"
#include "app/Pelago.h"
#include "content/PelagoContent.h"
#include "form/FormMain.h"
#include "service/ServiceReply.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

PelagoContentManager* PelagoContentManager::ms_this = nullptr;

namespace {

const wchar_t* const kDatabasePath = L"/Home/ambrel_cnts.db3";
const wchar_t* const kGroupRoot = L"/Home/C";
// Event number sent to the active form once a saved content is committed and counted.
constexpr long ContentsUpdated = 9982;
// Number of ids bound in one IN list. SQLite limits the parameters of a statement, so 250 ids are
// deleted as 100, 100 and 50.
constexpr size_t kDeleteBatch = 100;

// Each statement does nothing when its table, index or row is already there, so the whole list can
// be run again on an existing store without resetting its counts.
const wchar_t* const kSchema[] = {
    L"CREATE TABLE IF NOT EXISTS categories ( typeid INTEGER UNIQUE PRIMARY KEY, numcontents INTEGER NOT NULL, "
    L"sumheights INTEGER NOT NULL )",
    L"CREATE TABLE IF NOT EXISTS contents ( cntid VARCHAR(40) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
    L"timestamp INTEGER NOT NULL, hrefpage TEXT, hrefcontent TEXT, title TEXT, itemdesc TEXT, listheight INTEGER, "
    L"filepath TEXT, viewcnt INTEGER NOT NULL, sender VARCHAR(256) NOT NULL, exinfo TEXT )",
    L"CREATE INDEX IF NOT EXISTS cntsidx_ts ON contents (timestamp)",
    L"CREATE INDEX IF NOT EXISTS cntsidx_tpts ON contents (typeid,timestamp)",
    L"CREATE TABLE IF NOT EXISTS rawcontents ( cntid VARCHAR(32) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
    L"timestamp INTEGER NOT NULL )",
    // A new store's counts, all zero, in the same commit: its first start
    // then finds them stored and writes nothing more.
    L"INSERT OR IGNORE INTO categories (typeid,numcontents,sumheights) "
    L"VALUES (1,0,0),(2,0,0),(3,0,0),(4,0,0),(5,0,0),(6,0,0)",
};

// Indexed by typeid, as are the height, icon, thumbnail and colour tables below. The order must
// stay in step with TypeIdOfLetter and with the typeid values already stored in contents rows.
const wchar_t* const kCategoryNames[PelagoContentManager::kTypeCount] = {
    L"IDS_COM_BODY_ALL", L"IDS_AMBR_OPT_URLS", L"IDS_AMBR_OPT_IMAGES", L"IDS_AMBR_OPT_TEXT",
    L"IDS_AMBR_OPT_VIDEOS", L"IDS_AMBR_OPT_MAPS", L"IDS_AMBR_OPT_PHONE_NUMBERS"};
// Three pairs of one and many, for minutes, hours and days. FormatTimeSpan picks them by position,
// so the order matters.
const wchar_t* const kTimeTextIds[6] = {L"IDS_ALM_BODY_1_MIN", L"IDS_ALM_BODY_PD_MIN", L"IDS_COM_BODY_1_HOUR",
                                        L"IDS_MA_BODY_PD_HOURS", L"IDS_LBS_BODY_1_DAY", L"IDS_LBS_BODY_PD_DAYS"};
// List row height per typeid, written to listheight on a save and added up in sumheights. Entry 0
// stands for all types, which no row has, hence -1.
const int kItemHeights[PelagoContentManager::kTypeCount] = {-1, 143, 325, 179, 325, 325, 179};
const wchar_t* const kCategoryIcons[PelagoContentManager::kTypeCount] = {
    nullptr, L"main_category_url.png", L"main_category_image.png", L"main_category_text.png",
    L"main_category_video.png", L"main_category_map.png", L"main_category_phone_number.png"};
const wchar_t* const kTypeThumbnails[PelagoContentManager::kTypeCount] = {
    L"main_thumb_unconfirmed.png", L"main_thumb_url.png", L"main_thumb_image.png", L"main_thumb_text.png",
    L"main_thumb_video.png", L"main_thumb_map.png", L"main_thumb_phone_number.png"};
const Qel::Graphics::Color kCategoryColours[PelagoContentManager::kTypeCount] = {
    Qel::Graphics::Color(0, 0, 0),      Qel::Graphics::Color(0, 177, 235),  Qel::Graphics::Color(235, 50, 0),
    Qel::Graphics::Color(0, 180, 187),  Qel::Graphics::Color(127, 174, 26), Qel::Graphics::Color(255, 144, 0),
    Qel::Graphics::Color(126, 107, 90)};

// Null when the resources or the name are missing, as for the icon of type 0. The bitmap belongs
// to the caller; the constructor puts it in a unique_ptr.
Qel::Graphics::Bitmap* Picture(const wchar_t* name)
{
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    return res && name ? res->GetBitmapN(String(name)) : nullptr;
}

String Resource(const wchar_t* id)
{
    String text;
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    if (res) res->GetString(String(id), text);
    return text;
}

// The zero point of stored timestamps and of now_. Moving it would shift the date of every content
// already in the database.
Qel::Base::DateTime BaseTime()
{
    Qel::Base::DateTime base;
    base.SetValue(2010, 1, 1, 0, 0, 0);
    return base;
}

// A "%d" text with its number, limited to 32 characters.
String WithNumber(const String& pattern, int n)
{
    std::string text = String(pattern).ToUtf8();
    // Only the first "%d" is replaced: "%d hours" with 5 gives "5 hours". A text without one keeps
    // its words and shows no number.
    size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    if (text.size() > 32) text.resize(32);
    return String::FromUtf8(text);
}

}  // namespace

bool PelagoContentManager::Create()
{
    // A second call leaves the existing instance alone. ms_this is assigned only after the
    // constructor returns, so code that runs during construction still gets null from GetInstance.
    if (ms_this != nullptr) return false;
    ms_this = new PelagoContentManager();
    return true;
}

void PelagoContentManager::Destroy()
{
    // The pointer is cleared after the delete, so GetInstance still answers while the destructor
    // runs. Without an instance this does nothing, and Create can be called again afterwards.
    delete ms_this;
    ms_this = nullptr;
}

int PelagoContentManager::TypeIdOfLetter(const String& letter)
{
    // Letters and ids are matched by position and are not in id order: "V" is at index 2 and gives
    // 4, "T" is at index 3 and gives 3. Change both arrays together.
    static const wchar_t* const kLetters[] = {L"U", L"I", L"V", L"T", L"M", L"P"};
    static const int kIds[] = {1, 2, 4, 3, 5, 6};
    for (int i = 0; i < 6; ++i)
        if (letter == String(kLetters[i])) return kIds[i];
    // 0 is the index for all types and never a content's own type, so SaveContent takes it as a
    // refusal.
    return 0;
}

int PelagoContentManager::ItemHeight(int typeId)
{
    return typeId >= 0 && typeId < kTypeCount ? kItemHeights[typeId] : -1;
}

// The zero padding makes the order of the names the order of the group numbers, which
// ValidateFreeSpace relies on when it sorts them.
String PelagoContentManager::GroupDirectory(int group)
{
    String dir;
    dir.Format(64, L"/Home/C/%06d", group);
    return dir;
}

PelagoContentManager::PelagoContentManager()
{
    for (int i = 0; i < kTypeCount; ++i) {
        categoryNames[i] = Resource(kCategoryNames[i]);
        categoryIcons[i].reset(Picture(kCategoryIcons[i]));
        typeThumbnails[i].reset(Picture(kTypeThumbnails[i]));
        categoryColours[i] = kCategoryColours[i];
    }
    db_ = std::make_unique<Qel::Io::Database>();
    // A database that did not open keeps dbOpen_ false, and EnsureStore then never tries to make
    // the tables.
    dbOpen_ = !IsFailed(db_->Construct(String(kDatabasePath), true));
    EnsureStore();
    Qel::App::AppRegistry* registry = pApp ? pApp->GetAppRegistry() : nullptr;
    if (registry == nullptr || IsFailed(registry->Get(String(L"CATEGORY"), currentCategory))) currentCategory = 0;
    // The per-type tables have seven entries: anything else means "all".
    if (currentCategory < 0 || currentCategory >= kTypeCount) currentCategory = 0;
    RefreshCategories();
    imageCodec_.Construct();
    ServiceReply::EnsureParserReady();
    // The first tick sets now and arms the clock.
    clock_.Construct(*this);
    OnTimerExpired(clock_);
    for (int i = 0; i < 6; ++i) timeTexts_[i] = Resource(kTimeTextIds[i]);
    // Read once, at construction. If the locale manager cannot be constructed the offset stays 0
    // and FormatTimeDate gives UTC dates.
    Qel::Locales::LocaleManager locales;
    if (!IsFailed(locales.Construct())) {
        Qel::Locales::TimeZone zone = locales.GetSystemTimeZone();
        zoneOffsetMinutes_ = zone.GetRawOffset() + zone.GetDstSavings();
    }
}

PelagoContentManager::~PelagoContentManager()
{
    // Stopped before the members go, so that no tick reaches a half-destroyed object.
    clock_.Cancel();
    Qel::App::AppRegistry* registry = pApp ? pApp->GetAppRegistry() : nullptr;
    if (registry) {
        // Add is tried only when Set fails, which covers a registry that has no CATEGORY entry
        // yet. The constructor reads the value back at the next start.
        if (IsFailed(registry->Set(String(L"CATEGORY"), currentCategory))) registry->Add(String(L"CATEGORY"), currentCategory);
        registry->Save();
    }
}

void PelagoContentManager::UpdateClock()
{
    Qel::Base::DateTime current;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, current);
    // The ticks are divided by 1000 to get seconds: one day after the base, 86400000 ticks become
    // 86400. A 32-bit int holds this count until 2078.
    now_ = static_cast<int>((current.GetTicks() - BaseTime().GetTicks()) / 1000);
}

bool PelagoContentManager::CategoriesStored() const
{
    // The rows come in typeid order and are compared with a running counter, so a gap, an extra
    // row or a differing number shows at once. With rows 1, 2 and 4 the third step expects 3,
    // finds 4 and returns false.
    std::unique_ptr<DbEnumerator> rows(
        db_->QueryN(String(L"SELECT typeid, numcontents, sumheights FROM categories ORDER BY typeid")));
    int type = 0;
    while (rows && !IsFailed(rows->MoveNext())) {
        int stored = 0, count = 0, sum = 0;
        if (IsFailed(rows->GetIntAt(0, stored)) || IsFailed(rows->GetIntAt(1, count)) ||
            IsFailed(rows->GetIntAt(2, sum)))
            return false;
        // The bound is tested first, because type then indexes the count arrays.
        if (++type >= kTypeCount || stored != type || count != numcontents[type] || sum != sumheights[type])
            return false;
    }
    // Fewer rows than types also means not stored: after five matching rows the counter is 5, not
    // 6. A query that failed leaves it at 0.
    return type == kTypeCount - 1;
}

bool PelagoContentManager::RefreshCategories()
{
    ForgetContentPage();   // called after every insert and delete of contents
    // GROUP BY gives no row for a type without contents, so the old counts must be zeroed or a
    // type just emptied would keep its last number.
    std::fill(std::begin(numcontents), std::end(numcontents), 0);
    std::fill(std::begin(sumheights), std::end(sumheights), 0);
    std::unique_ptr<DbEnumerator> rows(
        db_->QueryN(String(L"SELECT typeid, COUNT(cntid), SUM(listheight) FROM contents GROUP BY typeid")));
    while (rows && !IsFailed(rows->MoveNext())) {
        int type = 0, count = 0, sum = 0;
        if (IsFailed(rows->GetIntAt(0, type)) || IsFailed(rows->GetIntAt(1, count)) || IsFailed(rows->GetIntAt(2, sum)))
            continue;
        // A row with an unknown typeid is left out of the counts; it would index outside the
        // arrays.
        if (type < 1 || type > 6) continue;
        numcontents[type] = count;
        sumheights[type] = sum;
    }
    // Entry 0 is the sum over the six types. It is kept in memory only; the table holds types 1 to
    // 6.
    for (int i = 1; i < kTypeCount; ++i) {
        numcontents[0] += numcontents[i];
        sumheights[0] += sumheights[i];
    }
    // A table that holds these counts already is left as it is (a start
    // writes nothing); else it is rewritten in one transaction, so a kill
    // leaves either the old counts or the new ones.
    if (CategoriesStored()) return true;
    // The result is true here too: the counts in memory are already correct, and the next refresh
    // compares the table again and rewrites it.
    if (IsFailed(db_->BeginTransaction())) return true;
    db_->ExecuteSql(String(L"DELETE FROM categories"), false);
    std::unique_ptr<DbStatement> insert(
        db_->CreateStatementN(String(L"INSERT INTO categories (typeid,numcontents,sumheights) VALUES(?,?,?)")));
    bool ok = insert != nullptr;
    for (int type = 1; ok && type < kTypeCount; ++type) {
        insert->BindInt(0, type);
        insert->BindInt(1, numcontents[type]);
        insert->BindInt(2, sumheights[type]);
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
        // A statement that yields no rows may give no enumerator, so success is read from
        // GetLastResult, straight after the call and before another call can replace it. The
        // deletes and the save do the same.
        ok = GetLastResult() == E_SUCCESS;
    }
    if (ok || insert == nullptr)
        db_->CommitTransaction();
    else
        db_->RollbackTransaction();
    return true;
}

result PelagoContentManager::SaveContent(String& cntid, const String& type, const String& hrefpage,
                                         const String& hrefcontent, const String& title, const String& sender,
                                         const String& itemdesc)
{
    Qel::Base::DateTime current;
    Qel::System::SystemTime::GetCurrentTime(current);
    String uuid;
    GetUuidStr(uuid);
    cntid.Trim();
    // The id is the caller's trimmed one, else a fresh UUID, else the current tick count when the
    // database could not supply a UUID.
    String id = cntid;
    if (id.IsEmpty()) id = uuid;
    if (id.IsEmpty()) id.Append(static_cast<long long>(current.GetTicks()));
    int typeId = TypeIdOfLetter(type);
    if (typeId == 0) return E_FAILURE;
    // The shift puts 128 consecutive seeds in one group directory: seeds 256 to 383 all give group
    // 2, "/Home/C/000002".
    int group = (pApp ? pApp->TakeContentSeed() : 0) >> 7;
    if (IsFailed(db_->BeginTransaction())) return E_FAILURE;
    // OR REPLACE makes a second save under the same id overwrite the first. The row gets a new
    // timestamp and viewcnt 0, so the content counts as unread again.
    std::unique_ptr<DbStatement> insert(db_->CreateStatementN(String(
        L"INSERT OR REPLACE INTO contents (cntid,typeid,timestamp,hrefpage,hrefcontent,title,itemdesc,listheight,"
        L"filepath,viewcnt,sender) VALUES (?,?,?,?,?,?,?,?,?,?,?)")));
    bool ok = insert != nullptr;
    if (ok) {
        insert->BindString(0, id);
        insert->BindInt(1, typeId);
        insert->BindInt(2, now_);
        insert->BindString(3, hrefpage);
        insert->BindString(4, hrefcontent);
        insert->BindString(5, title);
        insert->BindString(6, itemdesc);
        insert->BindInt(7, kItemHeights[typeId]);
        insert->BindString(8, GroupDirectory(group));
        insert->BindInt(9, 0);
        insert->BindString(10, sender);
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
        ok = GetLastResult() == E_SUCCESS;
    }
    // A failed store is reported, not taken for a saved content.
    if (!ok || IsFailed(db_->CommitTransaction())) {
        db_->RollbackTransaction();
        return E_FAILURE;
    }
    // Called after the commit because it may open a transaction of its own, and SQLite does not
    // nest them. It also comes before the event, so the form finds the new counts.
    RefreshCategories();
    // Hands a generated id back to the caller, on success only.
    cntid = id;
    if (pApp) pApp->SendUserEventToActiveForm(ContentsUpdated, nullptr);
    return E_SUCCESS;
}

DbEnumerator* PelagoContentManager::QueryById(const wchar_t* sql, const String& id,
                                              std::unique_ptr<DbStatement>& statement)
{
    // Replacing the statement ends the one held before, so rows of an earlier query on the same
    // holder must be gone by now.
    statement.reset(db_->CreateStatementN(String(sql)));
    if (!statement || IsFailed(statement->BindString(0, id))) return nullptr;
    DbEnumerator* rows = db_->ExecuteStatementN(*statement);
    // The enumerator is moved onto its row here, so callers read columns straight away. Null means
    // either no such row or a failed query; callers cannot tell the two apart. The caller deletes
    // the rows.
    if (rows && IsFailed(rows->MoveNext())) {
        delete rows;
        return nullptr;
    }
    return rows;
}

// Cheap to call often: once the tables are known to exist it returns without touching the
// database.
bool PelagoContentManager::EnsureStore()
{
    // A store the disk refused stays without tables and is made again, whole,
    // on the next try (a start, an arriving content).
    if (!storeReady_ && dbOpen_) storeReady_ = !IsFailed(StoreSchema::Create(*db_, kSchema));
    return storeReady_;
}

bool PelagoContentManager::IsContentExistInContentDB(const String& id)
{
    // Declared before the rows so that it is destroyed after them. The lookups below keep the same
    // order.
    std::unique_ptr<DbStatement> statement;
    std::unique_ptr<DbEnumerator> row(QueryById(L"SELECT cntid FROM contents WHERE cntid=?", id, statement));
    return row != nullptr;
}

void PelagoContentManager::GetContentsTitle(const String& id, String& title)
{
    std::unique_ptr<DbStatement> statement;
    std::unique_ptr<DbEnumerator> row(QueryById(L"SELECT title FROM contents WHERE cntid=?", id, statement));
    // Without a row the caller's string is left as it was, so clear it first if an old title must
    // not remain.
    if (row) row->GetStringAt(0, title);
}

void PelagoContentManager::GetContentsText(const String& id, String& text)
{
    std::unique_ptr<DbStatement> statement;
    std::unique_ptr<DbEnumerator> row(QueryById(L"SELECT itemdesc FROM contents WHERE cntid=?", id, statement));
    if (row) row->GetStringAt(0, text);
}

DbEnumerator* PelagoContentManager::FetchContentData(const String& id)
{
    // Content and raw rows use separate statements, so fetching one kind does not end the rows of
    // the other.
    return QueryById(L"SELECT * FROM contents WHERE cntid=?", id, contentFetch_);
}

DbEnumerator* PelagoContentManager::FetchRawContentData(const String& id)
{
    return QueryById(L"SELECT * FROM rawcontents WHERE cntid=?", id, rawFetch_);
}

result PelagoContentManager::DeleteRawContentFromDB(String id)
{
    // The id is taken by value, so trimming leaves the caller's string alone. Deleting an id that
    // has no row is not an error in SQL.
    id.Trim();
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(String(L"DELETE FROM rawcontents WHERE cntid=?")));
    if (!statement) return GetLastResult();
    statement->BindString(0, id);
    std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*statement));
    return GetLastResult();
}

void PelagoContentManager::SetReadContent(String id)
{
    id.Trim();
    if (id.IsEmpty()) return;
    // The increment is done in SQL, so no value has to be read first. The first call takes the
    // content out of GetUnreadCounts, which counts rows with viewcnt 0.
    std::unique_ptr<DbStatement> statement(
        db_->CreateStatementN(String(L"UPDATE contents SET viewcnt=viewcnt+1 WHERE cntid=?")));
    if (!statement) return;
    statement->BindString(0, id);
    std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*statement));
    ForgetContentPage();
}

int PelagoContentManager::GetUnreadCounts()
{
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(String(L"SELECT count(cntid) FROM contents WHERE viewcnt=0")));
    int count = 0;
    // COUNT gives one row even for an empty table, so a missing row means a failed query, and that
    // is reported as 0 unread.
    if (!rows || IsFailed(rows->MoveNext()) || IsFailed(rows->GetIntAt(0, count))) return 0;
    return count;
}

void PelagoContentManager::RemoveContentFiles(const String& id, const String& filepath)
{
    // Only plain ids name files; a missing file is no error.
    if (!IsAcceptableContentId(id) || filepath.IsEmpty()) return;
    for (const wchar_t* suffix : {L".thumb", L".jpg"}) {
        String path(filepath);
        path.Append(L"/");
        path.Append(id);
        path.Append(suffix);
        // The result is ignored, since a content may have neither file, or only the thumbnail.
        Qel::Io::File::Remove(path);
    }
}

bool PelagoContentManager::DeleteItem(const String& id, bool recount)
{
    String filepath;
    {
        // The directory is read before the delete, because it is stored in the row itself. The
        // inner block closes this query before the delete runs.
        std::unique_ptr<DbStatement> lookup;
        std::unique_ptr<DbEnumerator> row(QueryById(L"SELECT filepath FROM contents WHERE cntid=?", id, lookup));
        if (row) row->GetStringAt(0, filepath);
    }
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(String(L"DELETE FROM contents WHERE cntid=?")));
    bool deleted = false;
    if (statement) {
        statement->BindString(0, id);
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*statement));
        // An id without a row also gives true, as the statement itself succeeds.
        deleted = GetLastResult() == E_SUCCESS;
    }
    ForgetContentPage();
    // A refused delete keeps the content as it was, its pictures with it.
    if (deleted) {
        ForgetPictures({id});
        RemoveContentFiles(id, filepath);
    }
    // With recount false the counts in memory and in the table stay as they were, so the caller
    // must call RefreshCategories after its last delete.
    if (recount) RefreshCategories();
    if (pApp) pApp->StorageMayBeBack();
    return deleted;
}

bool PelagoContentManager::DeleteItems(const std::vector<String>& ids)
{
    // The whole list is one transaction: either all the ids go or none does, however many batches
    // it takes.
    if (IsFailed(db_->BeginTransaction())) return false;
    // The stored counts go in the same commit as the contents. If the process ends before the
    // recount, the next start finds the table empty instead of outdated and fills it again.
    bool ok = db_->ExecuteSql(String(L"DELETE FROM categories"), false) == E_SUCCESS;
    std::vector<std::pair<String, String>> files;   // id, filepath
    for (size_t start = 0; ok && start < ids.size(); start += kDeleteBatch) {
        size_t count = std::min(kDeleteBatch, ids.size() - start);
        String marks;
        // One placeholder per id, so three ids give "?,?,?". The ids are bound, never put in the
        // SQL text.
        for (size_t i = 0; i < count; ++i) marks.Append(i ? L",?" : L"?");
        String select(L"SELECT cntid, filepath FROM contents WHERE cntid IN (");
        select.Append(marks);
        select.Append(L")");
        String remove(L"DELETE FROM contents WHERE cntid IN (");
        remove.Append(marks);
        remove.Append(L")");
        std::unique_ptr<DbStatement> query(db_->CreateStatementN(select));
        for (size_t i = 0; query && i < count; ++i) query->BindString(static_cast<int>(i), ids[start + i]);
        std::unique_ptr<DbEnumerator> rows(query ? db_->ExecuteStatementN(*query) : nullptr);
        // Only rows that exist are noted, so unknown ids in the list cause no file removal.
        while (rows && !IsFailed(rows->MoveNext())) {
            String id, filepath;
            rows->GetStringAt(0, id);
            rows->GetStringAt(1, filepath);
            files.emplace_back(id, filepath);
        }
        std::unique_ptr<DbStatement> del(db_->CreateStatementN(remove));
        for (size_t i = 0; del && i < count; ++i) del->BindString(static_cast<int>(i), ids[start + i]);
        ok = del != nullptr;
        if (ok) {
            std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*del));
            ok = GetLastResult() == E_SUCCESS;
        }
    }
    if (!ok || IsFailed(db_->CommitTransaction())) {
        // A refused delete keeps every content as it was, pictures included.
        db_->RollbackTransaction();
        // Clearing the list keeps the steps below from touching the pictures of contents that are
        // still stored.
        files.clear();
        ok = false;
    }
    // File removal cannot be rolled back, so it waits for the commit. Pending pictures are
    // forgotten first, then the files go.
    std::vector<String> gone;
    for (const auto& [id, filepath] : files) gone.push_back(id);
    ForgetPictures(gone);
    for (const auto& [id, filepath] : files) RemoveContentFiles(id, filepath);
    RefreshCategories();
    if (pApp) pApp->StorageMayBeBack();
    return ok;
}

// Merges the ids of the current category into a list that may already hold some, without
// duplicates. The list must come in ascending order, because it is walked only once alongside the
// sorted rows.
void PelagoContentManager::SelectAllIDs(std::vector<String>& ids)
{
    std::unique_ptr<DbStatement> statement;
    std::unique_ptr<DbEnumerator> rows;
    if (currentCategory == 0) {
        rows.reset(db_->QueryN(String(L"SELECT cntid FROM contents ORDER BY cntid")));
    } else {
        statement.reset(db_->CreateStatementN(String(L"SELECT cntid FROM contents WHERE typeid=? ORDER BY cntid")));
        if (statement && !IsFailed(statement->BindInt(0, currentCategory))) rows.reset(db_->ExecuteStatementN(*statement));
    }
    auto less = [](const String& a, const String& b) { return String(a).CompareTo(b) < 0; };
    // Moves only forward. With a list of a, c and rows a, b, c: a matches, b is inserted at
    // position 1, c matches at position 2, and the result is a, b, c.
    size_t pos = 0;
    while (rows && !IsFailed(rows->MoveNext())) {
        String id;
        if (IsFailed(rows->GetStringAt(0, id))) continue;
        while (pos < ids.size() && less(ids[pos], id)) ++pos;
        if (pos < ids.size() && ids[pos] == id) continue;
        ids.insert(ids.begin() + static_cast<long>(pos), id);
    }
}

bool PelagoContentManager::GetUuidStr(String& uuid)
{
    // Builds a random UUID of version 4 in the form 8-4-4-4-12: the third group starts with a
    // fixed 4, the fourth with one of A, B, 8 or 9. If abs(random()) % 4 is 2, substr takes the
    // third character, 8.
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(String(
        L"select hex( randomblob(4)) || '-' || hex( randomblob(2)) || '-' || '4' || substr( hex( randomblob(2)), 2) "
        L"|| '-' || substr('AB89', 1 + (abs(random()) % 4) , 1)  || substr(hex(randomblob(2)), 2) || '-' || "
        L"hex(randomblob(6))")));
    if (!rows) {
        uuid.Clear();
        return false;
    }
    // The uuid is left untouched if no row can be read, which is why SaveContent tests the string
    // for being empty and not this result.
    if (!IsFailed(rows->MoveNext())) rows->GetStringAt(0, uuid);
    return true;
}

void PelagoContentManager::FormatTimeSpan(int t, String& text) const
{
    text.Clear();
    // A negative time gives an empty text.
    if (t < 0) return;
    // A time ahead of now_ gives a negative age and falls in the first case, the one-minute text.
    // The one-unit texts run up to twice the unit, so the counted ones start at 2: 7199 s is one
    // hour, 7200 s is 7200 / 3600 = 2 hours.
    int age = now_ - t;
    if (age < 120)
        text = timeTexts_[0];
    else if (age < 3600)
        text = WithNumber(timeTexts_[1], age / 60);
    else if (age < 7200)
        text = timeTexts_[2];
    else if (age < 86400)
        text = WithNumber(timeTexts_[3], age / 3600);
    else if (age < 172800)
        text = timeTexts_[4];
    else
        text = WithNumber(timeTexts_[5], age / 86400);
}

void PelagoContentManager::FormatTimeDate(int t, String& text) const
{
    Qel::Base::DateTime at = BaseTime();
    // The zone offset is added before the date is taken, as it can change the day. With an offset
    // of 60 minutes, t = 82800 (23:00 UTC on 1 January) gives "2010-01-02".
    at.AddMinutes(zoneOffsetMinutes_);
    // Negative times count as 0 and give the base date in the local zone.
    at.AddSeconds(std::max(t, 0));
    text.Format(16, L"%04d-%02d-%02d", at.GetYear(), at.GetMonth(), at.GetDay());
}

long long PelagoContentManager::AvailableStorage()
{
    // Starts at 0, so a reading that sets nothing counts as no room.
    long long bytes = 0;
    Qel::System::RuntimeInfo::GetValue(String(L"AvailableInternalStorage"), bytes);
    return bytes;
}

bool PelagoContentManager::ValidateFreeSpace(long long bytes)
{
    // Strictly more than the requested bytes must be free. When that holds already, nothing is
    // deleted.
    if (AvailableStorage() > bytes) return true;
    // The names are gathered before anything is removed, so the directory does not change while it
    // is being read.
    std::vector<std::string> names;
    Qel::Io::Directory dir;
    if (!IsFailed(dir.Construct(String(kGroupRoot)))) {
        std::unique_ptr<Qel::Io::DirEnumerator> entries(dir.ReadN());
        while (entries && !IsFailed(entries->MoveNext())) {
            Qel::Io::DirEntry entry = entries->GetCurrentDirEntry();
            String name = entry.GetName();
            if (!entry.IsDirectory() || name == String(L".") || name == String(L"..")) continue;
            names.push_back(name.ToUtf8());
        }
    }
    // Lowest group numbers first: "000009" sorts before "000010" thanks to the padding.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Measured again before each removal, so no more groups go than needed. Only picture files
        // are lost; the rows in the database stay.
        if (AvailableStorage() > bytes) break;
        String path(kGroupRoot);
        path.Append(L"/");
        path.Append(String::FromUtf8(name));
        Qel::Io::Directory::Remove(path, true);
    }
    // Removal results are not checked one by one; this last measurement decides the answer.
    return AvailableStorage() > bytes;
}
