/*
 * Keeps friends, members and imported contacts in a local database and builds the friend lists,
 * category titles and pictures from it. The constructor opens the database and sets up the
 * services and decoders that the request methods use. In a reload the old friends are first read
 * into snapshot_, then their rows are deleted, each page is inserted with a new or known mark
 * taken from the snapshot, and newBuddies_ is rebuilt at the end. Profiles fill the contact and
 * photo columns of rows that exist by then, so they have to follow the friend list.
 */
#include "buddy/BuddyManager.h"

#include <algorithm>

#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/Database.h"
#include "content/StoreSchema.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/Services/Buddy.h"
#include "Qel/Social/Services/BuddyService.h"
#include "Qel/Social/Services/Profile.h"
#include "Qel/Social/Services/ProfileService.h"
#include "app/Pelago.h"
#include "buddy/BuddyServiceAdapter.h"
#include "buddy/FacebookContactImporter.h"
#include "content/PelagoContentManager.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;
using namespace Qel::Social::Services;

namespace {

const wchar_t* const kDatabasePath = L"/Home/ambrel_buddies.db3";
// Goes directly after WHERE. It has no parentheses, so an AND added behind it would bind to the
// second half only; RefreshNewBuddyIdList, which needs an AND, spells the condition out in
// parentheses.
const wchar_t* const kAppUsers = L"appbuddy='Y' OR appbuddy='y'";
// IF NOT EXISTS lets these statements run at each start, but a changed column list here does not
// alter a table that is already there. The key on userid is what makes INSERT OR REPLACE replace
// the row of a user; facebook_buddies has an id of its own, so the same e-mail address can occur
// twice.
const wchar_t* const kSchema[] = {
    L"CREATE TABLE IF NOT EXISTS buddies ( userid VARCHAR(32) UNIQUE PRIMARY KEY, appbuddy CHAR(1), fullname TEXT, "
    L"ucfullname TEXT, hrefthumb TEXT, filepath TEXT, phonenum TEXT, emailaddr TEXT, isnew INTEGER NOT NULL DEFAULT 0)",
    L"CREATE INDEX IF NOT EXISTS buddies_ln ON buddies (ucfullname,userid)",
    L"CREATE INDEX IF NOT EXISTS buddies_ti ON buddies (isnew)",
    L"CREATE TABLE IF NOT EXISTS qel_members ( userid VARCHAR(32) UNIQUE PRIMARY KEY,  fullname TEXT, ucfullname TEXT, "
    L"hrefthumb TEXT, filepath TEXT, phonenum TEXT, emailaddr TEXT)",
    L"CREATE INDEX IF NOT EXISTS qel_members_ln ON qel_members (ucfullname,userid)",
    L"CREATE TABLE IF NOT EXISTS facebook_buddies (id INTEGER PRIMARY KEY, email TEXT, name TEXT, phonenum TEXT, "
    L"profileurl01 TEXT, profileurl02 TEXT)",
    L"CREATE INDEX IF NOT EXISTS facebook_buddies_ln ON facebook_buddies (email,phonenum)",
};
constexpr int kNameLimit = 256;

// Gives an empty text when there is no resource object.
String Resource(const wchar_t* id)
{
    String text;
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    if (res) res->GetString(String(id), text);
    return text;
}

String Upper(const String& text)
{
    String upper;
    text.ToUpper(upper);
    return upper;
}

// Sql(L"DELETE FROM buddies WHERE ") gives "DELETE FROM buddies WHERE appbuddy='Y' OR
// appbuddy='y'". The head has to end with a space and a tail has to start with one.
String Sql(const wchar_t* head, const wchar_t* tail = L"")
{
    String sql(head);
    sql.Append(kAppUsers);
    sql.Append(tail);
    return sql;
}

// The photo file of a user, "/Home/P/<id>_qel.jpg".
String MemberPhotoFile(const String& userId)
{
    String path(L"/Home/P/");
    path.Append(userId);
    path.Append(L"_qel.jpg");
    return path;
}

// Phone numbers and e-mail addresses of a contact profile: each followed by
// ";" (`trailing`), or with ";" only between them.
void ContactTexts(const ContactProfile* contact, bool trailing, String& phones, String& emails)
{
    phones.Clear();
    emails.Clear();
    if (contact == nullptr) return;
    // For the items 11 and 22 this builds "11;22;" with trailing set and "11;22" without it.
    auto add = [&](String& out, const String& item) {
        if (!trailing && !out.IsEmpty()) out.Append(L";");
        out.Append(item);
        if (trailing) out.Append(L";");
    };
    for (const Qel::Social::PhoneNumber& phone : contact->GetPhoneNumbers()) add(phones, phone.GetPhoneNumber());
    for (const String& email : contact->GetEmails()) add(emails, email);
}

}  // namespace

// Owns the picture, which GetBuddies takes from GetBuddyOrQelMemberProfileImage. It may be null,
// which delete accepts.
FriendData_t::~FriendData_t() { delete photo; }

BuddyManager::BuddyManager()
{
    db_ = std::make_unique<Qel::Io::Database>();
    // Whole or not at all: a start the disk refused leaves no half-made
    // store; the next start makes it.
    if (!IsFailed(db_->Construct(String(kDatabasePath), true))) StoreSchema::Create(*db_, kSchema);
    // -1 marks a slot with no request in flight. It is set before the services receive this object
    // as their listener.
    for (RequestId& id : ids_) id = -1;
    adapter_ = std::make_unique<BuddyServiceAdapter>();
    buddyPhotoDecoder_ = std::make_unique<Qel::Media::Image>();
    memberPhotoDecoder_ = std::make_unique<Qel::Media::Image>();
    // A decoder that cannot be constructed becomes null; PumpPhotos then drains its queue without
    // downloading.
    if (IsFailed(buddyPhotoDecoder_->Construct())) buddyPhotoDecoder_.reset();
    if (IsFailed(memberPhotoDecoder_->Construct())) memberPhotoDecoder_.reset();
    buddySvc_ = std::make_unique<BuddyService>();
    // The request methods test for a null service and report a failure with E_INVALID_STATE, so
    // the stored friends stay usable without it.
    if (IsFailed(buddySvc_->Construct(*this))) buddySvc_.reset();
    profileSvc_ = std::make_unique<ProfileService>();
    if (IsFailed(profileSvc_->Construct(*this))) profileSvc_.reset();
}

BuddyManager::~BuddyManager() = default;

result BuddyManager::Execute(const wchar_t* sql) { return db_->ExecuteSql(String(sql), true); }

result BuddyManager::SetAllBuddiesNotNew() { return Execute(L"UPDATE buddies SET isnew = 0"); }

result BuddyManager::DelFacebookBuddiesFromDB() { return Execute(L"DELETE FROM facebook_buddies"); }

// Rows whose appbuddy is neither 'Y' nor 'y' stay.
result BuddyManager::DelBuddiesFromDB() { return db_->ExecuteSql(Sql(L"DELETE FROM buddies WHERE "), true); }

result BuddyManager::SaveFacebookBuddiesToDB()
{
    const FacebookContactImporter* importer = pApp ? pApp->GetFacebookImporter() : nullptr;
    // With no importer there are no contacts to store, so the table is just emptied.
    if (importer == nullptr) {
        DelFacebookBuddiesFromDB();
        return E_SUCCESS;
    }
    std::unique_ptr<DbStatement> insert(db_->CreateStatementN(
        String(L"INSERT INTO facebook_buddies (email, phonenum, profileurl01) VALUES (?, ?, ?)")));
    // The old rows go in the same transaction, so that a save that fails
    // (a full disk) leaves the previous friends in place.
    result r = db_->BeginTransaction();
    if (!IsFailed(r)) r = DelFacebookBuddiesFromDB();
    for (const auto& entry : importer->GetFacebookBuddyList()) {
        if (!insert || IsFailed(r)) break;
        insert->BindString(0, entry->GetEmailText());
        insert->BindString(1, entry->GetPhoneText());
        insert->BindString(2, entry->GetPhotoURL());
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
        // An INSERT has no rows to look at, so its outcome is read from GetLastResult, straight
        // after the call and before another one can change it. The first failure ends the loop and
        // leads to the rollback.
        r = GetLastResult();
    }
    if (!IsFailed(r)) r = db_->CommitTransaction();
    if (IsFailed(r)) {
        db_->RollbackTransaction();
        return E_FAILURE;
    }
    return E_SUCCESS;
}

bool BuddyManager::IsNewBuddy(const String& userId) const
{
    return std::find(newBuddies_.begin(), newBuddies_.end(), userId) != newBuddies_.end();
}

// Looks in buddies only, not in qel_members. name is left as it was when there is no row for the
// id.
bool BuddyManager::UserIDtoUserName(const String& userId, String& name)
{
    std::unique_ptr<DbStatement> query(db_->CreateStatementN(String(L"SELECT fullname FROM buddies WHERE userid=?")));
    if (!query || IsFailed(query->BindString(0, userId))) return false;
    std::unique_ptr<DbEnumerator> row(db_->ExecuteStatementN(*query));
    if (!row || IsFailed(row->MoveNext())) return false;
    row->GetStringAt(0, name);
    return true;
}

// Appends to models without clearing it; that is up to the caller.
result BuddyManager::LoadBuddyItemModelsFromDB(std::vector<std::unique_ptr<BuddyItemModel>>& models)
{
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(Sql(L"SELECT * FROM buddies WHERE ")));
    while (rows && !IsFailed(rows->MoveNext())) models.push_back(std::make_unique<BuddyItemModel>(*rows));
    return E_SUCCESS;
}

// Tells how the snapshot of the last reload knew a user: 0 not at all, 1 as a known friend, 2 as a
// friend still marked new.
int BuddyManager::GetExistenceValue(const String& userId) const
{
    for (const auto& model : snapshot_)
        if (model->GetUserId() == userId) return model->IsNew() ? 2 : 1;
    return 0;
}

// Writes one page of friends in a single transaction. REPLACE drops an old row whole, so the
// columns not named here, such as the phone number and photo URL, are empty until
// UpdateBuddyProfilesToDB fills them.
result BuddyManager::InsertOrReplaceBuddiesToDB(const Profiles& buddies)
{
    std::unique_ptr<DbStatement> insert(db_->CreateStatementN(
        String(L"INSERT OR REPLACE INTO buddies (userid,appbuddy,fullname,ucfullname,isnew) VALUES (?,?,?,?,?)")));
    db_->BeginTransaction();
    for (const Buddy* buddy : buddies) {
        // Null stands for a page element that was not a Buddy.
        if (buddy == nullptr || !insert) continue;
        String name = buddy->GetUserName();
        // The substitute is stored, not just shown, so sorting and category letters use it too.
        if (name.IsEmpty() || name == String(L"N/A N/A")) name = Resource(L"IDS_COM_BODY_UNKNOWN");
        insert->BindString(0, buddy->GetUserId());
        insert->BindString(1, String(L"Y"));
        insert->BindString(2, name);
        insert->BindString(3, Upper(name));
        // Value 1 stores isnew 0, while 0 and 2 store 1: a friend unknown to the snapshot is new,
        // and one still marked new stays so across a reload.
        insert->BindInt(4, GetExistenceValue(buddy->GetUserId()) == 1 ? 0 : 1);
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
    }
    db_->CommitTransaction();
    return E_SUCCESS;
}

// Puts snapshot rows back after a failed load, with isnew 0 whatever it was before. The pointers
// are used untested, so the vector must hold no null entry.
result BuddyManager::SaveBuddyItemModelsToDB(const std::vector<std::unique_ptr<BuddyItemModel>>& models)
{
    std::unique_ptr<DbStatement> insert(db_->CreateStatementN(
        String(L"INSERT OR REPLACE INTO buddies (userid,appbuddy,fullname,ucfullname,isnew) VALUES (?,?,?,?,?)")));
    db_->BeginTransaction();
    for (const auto& model : models) {
        if (!insert) break;
        insert->BindString(0, model->GetUserId());
        insert->BindString(1, String(L"Y"));
        insert->BindString(2, model->GetUserName());
        insert->BindString(3, model->GetUserNameUppercase());
        insert->BindInt(4, 0);
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
    }
    db_->CommitTransaction();
    return E_SUCCESS;
}

// Rebuilds newBuddies_, which IsNewBuddy and GetBuddies read, from the isnew column. It has to run
// again after the table changes. When the query fails the list stays empty.
result BuddyManager::RefreshNewBuddyIdList()
{
    newBuddies_.clear();
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(
        String(L"SELECT userid FROM buddies WHERE (appbuddy='Y' OR appbuddy='y') AND isnew > 0")));
    if (!rows) return GetLastResult();
    while (!IsFailed(rows->MoveNext())) {
        String id;
        if (!IsFailed(rows->GetStringAt(0, id)) && !IsNewBuddy(id)) newBuddies_.push_back(id);
    }
    return E_SUCCESS;
}

// Replaces the content of ids and keeps the order of the query. A query without rows leaves ids
// empty and still returns E_SUCCESS.
result BuddyManager::ReadIds(const wchar_t* sql, std::vector<String>& ids)
{
    ids.clear();
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(String(sql)));
    while (rows && !IsFailed(rows->MoveNext())) {
        String id;
        if (IsFailed(rows->GetStringAt(0, id))) continue;
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return E_SUCCESS;
}

result BuddyManager::GetAllBuddyIds(std::vector<String>& ids)
{
    return ReadIds(L"SELECT userid FROM buddies WHERE appbuddy='Y' OR appbuddy='y' ORDER BY userid", ids);
}

result BuddyManager::GetAllQelMemberIds(std::vector<String>& ids)
{
    return ReadIds(L"SELECT userid FROM qel_members ORDER BY userid", ids);
}

// The SQL has to take the user id as its one parameter and give the URL as its first column. url
// ends up empty when there is no such row, and PumpPhotos passes over a user with an empty URL.
result BuddyManager::PhotoUrl(const wchar_t* sql, const String& userId, String& url)
{
    url.Clear();
    std::unique_ptr<DbStatement> query(db_->CreateStatementN(String(sql)));
    if (!query || IsFailed(query->BindString(0, userId))) return E_SUCCESS;
    std::unique_ptr<DbEnumerator> row(db_->ExecuteStatementN(*query));
    if (row && !IsFailed(row->MoveNext())) row->GetStringAt(0, url);
    return E_SUCCESS;
}

result BuddyManager::GetBuddyProfilePhotoUrlFromDB(const String& userId, String& url)
{
    return PhotoUrl(L"SELECT hrefthumb FROM buddies WHERE userid=? AND (appbuddy='Y' OR appbuddy='y')", userId, url);
}

result BuddyManager::GetQelMemberProfilePhotoUrlFromDB(const String& userId, String& url)
{
    return PhotoUrl(L"SELECT hrefthumb FROM qel_members WHERE userid=?", userId, url);
}

result BuddyManager::UpdateBuddyProfilesToDB(const BasicProfile* basic, const PersonalProfile*,
                                             const ContactProfile* contact, const SocialProfile*, const CustomProfile*)
{
    std::unique_ptr<DbStatement> update(db_->CreateStatementN(String(
        L"UPDATE buddies SET fullname=?, ucfullname=?, hrefthumb=?, filepath=?, phonenum=?, emailaddr=? WHERE userid=?")));
    // The statement is an UPDATE, so a profile of someone without a row in buddies changes
    // nothing.
    if (!update) return GetLastResult();
    db_->BeginTransaction();
    String name = basic ? basic->GetValue(0) : String();
    update->BindString(0, name);
    update->BindString(1, Upper(name));
    update->BindString(2, basic ? basic->GetValue(7) : String());
    // The path is stored whether or not the file exists yet; the photo queue writes it later.
    update->BindString(3, basic ? MemberPhotoFile(basic->GetUserId()) : String());
    String phones, emails;
    // Each item is followed by ";" in this table, while qel_members gets the separator between
    // items only. Code that splits these columns has to allow for both.
    ContactTexts(contact, true, phones, emails);
    update->BindString(4, phones);
    update->BindString(5, emails);
    update->BindString(6, basic ? basic->GetUserId() : String());
    std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*update));
    db_->CommitTransaction();
    return E_SUCCESS;
}

result BuddyManager::InsertOrReplaceQelMemberProfilesToDB(const BasicProfile* basic, const PersonalProfile* personal,
                                                          const ContactProfile* contact, const SocialProfile* social,
                                                          const CustomProfile* custom)
{
    // The user id can come from whichever profile is present, tried in this order, so a set
    // without a basic profile is still stored, with an empty name. The casts give the branches the
    // common base type that the conditional operator needs.
    const Profile* first = basic ? static_cast<const Profile*>(basic)
                           : personal ? static_cast<const Profile*>(personal)
                           : contact ? static_cast<const Profile*>(contact)
                           : social ? static_cast<const Profile*>(social)
                                    : static_cast<const Profile*>(custom);
    if (first == nullptr) return E_FAILURE;
    String userId = first->GetUserId();
    std::unique_ptr<DbStatement> insert(db_->CreateStatementN(String(
        L"INSERT OR REPLACE INTO qel_members (userid,fullname,ucfullname,hrefthumb,filepath,phonenum,emailaddr) "
        L"VALUES (?,?,?,?,?,?,?)")));
    if (!insert) return GetLastResult();
    db_->BeginTransaction();
    String name = basic ? basic->GetValue(0) : String();
    String phones, emails;
    ContactTexts(contact, false, phones, emails);
    // The order has to match the column list of the INSERT, since the loop binds by position:
    // seven columns, seven values.
    const String values[] = {userId, name, Upper(name), basic ? basic->GetValue(7) : String(),
                             basic ? MemberPhotoFile(userId) : String(), phones, emails};
    for (int i = 0; i < 7; ++i) insert->BindString(i, values[i]);
    std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
    db_->CommitTransaction();
    return E_SUCCESS;
}

// Maps a precomposed Hangul syllable to its initial consonant, with doubled consonants filed under
// the plain one. U+AE4C has offset 588, which gives 0x1101 and, after folding, 0x1100.
String BuddyManager::GetKorChoSungLetter(char16_t syllable)
{
    // The unsigned cast covers both ends with one test: a character below 0xAC00 wraps to a large
    // value, so 'A' becomes 21569 and fails the check just as one past the last of the 11172
    // syllables does.
    unsigned short i = static_cast<unsigned short>(syllable - 0xAC00);
    if (i >= 11172) return String(L"#");
    // Unicode orders the syllables by initial, then vowel, then final, with 21 * 28 = 588 to an
    // initial. U+D55C has offset 10588; less its remainder 4 that is 10584, and 10584 / 588 = 18
    // gives 0x1112.
    char16_t initial = static_cast<char16_t>(0x1100 + (i - i % 28) / 588);
    switch (initial) {
    case 0x1101: initial = 0x1100; break;
    case 0x1104: initial = 0x1103; break;
    case 0x1108: initial = 0x1107; break;
    case 0x110A: initial = 0x1109; break;
    case 0x110D: initial = 0x110C; break;
    default: break;
    }
    return String(initial);
}

// Gives the category letter of a name, and is used both for the titles in GetBuddyCategory and for
// the filter in GetBuddies, so that the two agree. " anna" gives "A"; digits, empty names and
// other scripts give "#". Hangul gets a letter of its own only in the Korean locale. The result is
// never empty.
String BuddyManager::GetLocalizedFirstChar(const String& name)
{
    String text(name);
    text.Trim();
    text = Upper(text);
    if (text.IsEmpty()) return String(L"#");
    char16_t c = text.ToStdString()[0];
    if (c >= u'A' && c <= u'Z') return String(c);
    if (c >= u'0' && c <= u'9') return String(L"#");
    if (pApp && pApp->IsKoreanLocale()) {
        if (c >= 0xAC00 && c < 0xD7A4) return GetKorChoSungLetter(c);
        pApp->DebugLog("BuddyManager::GetLocalizedFirstChar", String(L"Not korean Letter"), text);
    }
    return String(L"#");
}

// Appends the titles in the order new friends, Hangul letters, Latin letters, "#", and leaves out
// groups with no friends. titles is not cleared first, and the return value is 0 in all cases, so
// callers have to look at titles.
int BuddyManager::GetBuddyCategory(std::vector<String>& titles)
{
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(Sql(L"SELECT fullname FROM buddies WHERE ", L" ORDER BY upper(fullname) ASC")));
    if (!rows) return 0;
    std::vector<String> latin, hangul;
    bool other = false;
    while (!IsFailed(rows->MoveNext())) {
        String name;
        rows->GetStringAt(0, name);
        String letter = GetLocalizedFirstChar(name);
        // Reading the first character needs no length test, because GetLocalizedFirstChar returns
        // at least "#". The initial consonants it gives lie from 0x1100 to 0x1112, inside the
        // range tested next.
        char16_t c = letter.ToStdString()[0];
        std::vector<String>& into = c >= 0x1100 && c <= 0x115F ? hangul : latin;
        if (letter == String(L"#"))
            other = true;
        else if (std::find(into.begin(), into.end(), letter) == into.end())
            into.push_back(letter);
    }
    // Counts on RefreshNewBuddyIdList having run since the last change to the table.
    if (GetNewBuddyCount() > 0) titles.push_back(Resource(L"IDS_COM_BODY_NEW"));
    titles.insert(titles.end(), hangul.begin(), hangul.end());
    titles.insert(titles.end(), latin.begin(), latin.end());
    if (other) titles.push_back(String(L"#"));
    return 0;
}

// Lists the friends of one category, or all of them for an empty one. The caller owns the entries
// together with their pictures.
std::vector<std::unique_ptr<FriendData_t>> BuddyManager::GetBuddies(String category)
{
    category.Trim();
    std::vector<std::unique_ptr<FriendData_t>> list;
    // Category letters have one character, so two or more select the new friends. These come from
    // newBuddies_ and in its order, not sorted by name.
    if (category.GetLength() >= 2) {
        for (const String& id : newBuddies_) {
            auto data = std::make_unique<FriendData_t>();
            data->photo = GetBuddyOrQelMemberProfileImage(id);
            UserIDtoUserName(id, data->name);
            if (data->name.GetLength() > kNameLimit) data->name.SetLength(kNameLimit);
            data->userId = id;
            list.push_back(std::move(data));
        }
        return list;
    }
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(Sql(L"SELECT * FROM buddies WHERE ", L" ORDER BY fullname")));
    while (rows && !IsFailed(rows->MoveNext())) {
        BuddyItemModel model(*rows);
        // The letter is not stored in the table, so all rows are read and the filter is applied
        // here.
        if (!category.IsEmpty() && GetLocalizedFirstChar(model.GetUserName()) != category) continue;
        auto data = std::make_unique<FriendData_t>();
        data->photo = GetBuddyOrQelMemberProfileImage(model.GetUserId());
        data->name = model.GetUserName();
        data->userId = model.GetUserId();
        list.push_back(std::move(data));
    }
    return list;
}

// Takes no category and adds the phone column, which has a value only after the profiles were
// stored.
std::vector<std::unique_ptr<RequestData_t>> BuddyManager::GetBuddies2()
{
    std::vector<std::unique_ptr<RequestData_t>> list;
    std::unique_ptr<DbEnumerator> rows(db_->QueryN(Sql(L"SELECT * FROM buddies WHERE ", L" ORDER BY fullname")));
    while (rows && !IsFailed(rows->MoveNext())) {
        BuddyItemModel model(*rows);
        auto data = std::make_unique<RequestData_t>();
        data->photo = GetBuddyOrQelMemberProfileImage(model.GetUserId());
        data->name = model.GetUserName();
        data->userId = model.GetUserId();
        data->phone = model.GetPhone();
        list.push_back(std::move(data));
    }
    return list;
}

// Returns a bitmap that the caller has to delete: the first photo file found for the user,
// otherwise the default picture. The result can still be null, when there are no application
// resources.
Qel::Graphics::Bitmap* BuddyManager::GetBuddyOrQelMemberProfileImage(const String& userId)
{
    // Only plain user ids name photo files.
    if (PelagoContentManager::IsAcceptableContentId(userId)) {
        Qel::Media::Image decoder;
        if (!IsFailed(decoder.Construct())) {
            // The order sets the preference: a photo downloaded from the service wins over the
            // contact and facebook files.
            for (const wchar_t* pattern : {L"/Home/P/%ls_qel.jpg", L"/Home/P/%ls_contact.jpg", L"/Home/P/%ls_facebook.jpg"}) {
                String path(pattern);
                path.Replace(String(L"%ls"), userId);
                if (!Qel::Io::File::IsFileExist(path)) continue;
                Qel::Graphics::Bitmap* bitmap = decoder.DecodeN(path, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
                if (bitmap) return bitmap;
                // A file that exists but does not decode ends the search; the later patterns are
                // not tried and the default picture is used.
                break;
            }
        }
    }
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    return res ? res->GetBitmapN(String(L"default_profile_thumbnail.png")) : nullptr;
}
