// Buddy records of the façade: server profiles, strangers, marks and reads.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BuddyBirthday.h"
#include "BuddyListInfoBean.h"
#include "BuddyNOList.h"
#include "BuddyServerInfoBean.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "DbTables.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {

// The assignments a buddy update may make, in the order they are written.
enum BuddyAssignment {
    // The numbers serve three ends: they index kBuddyAssignments, they are the bits of the mask in
    // WriteBuddyInfo, and they fix the order of the placeholders. A new entry goes in at the same
    // position here, in the table and in the run of binds. SET_UPDATE_RENEWED and
    // SET_UPDATE_STATUS_MSG carry a literal letter and bind nothing.
    SET_FRIEND_STATUS, SET_UPDATE_RENEWED, SET_BIRTHDAY, SET_EMAIL, SET_NAME, SET_PHONE_NUMBER, SET_PROFILE_PATH,
    SET_STATUS_MSG, SET_UPDATE_STATUS_MSG, SET_UPDATE_TIME, SET_KNOWN_PHONE, SET_SHOW_PHONE, SET_COUNT
};
// Each text ends in a space because BuddyUpdateSql puts either a comma or the WHERE straight after
// it.
const char* const kBuddyAssignments[SET_COUNT] = {
    "friendStatus = ? ", "updateStatus = 'R' ", "birthday = ? ",  "email = ? ",
    "name = ? ",         "phoneNumber = ? ",    "profilePath = ? ", "statusMsg = ? ",
    "updateStatus = 'S' ", "updateTime = ? ",   "knownPhoneNumberFlag = ? ", "phoneNumberShowFlag = ? "};

// Deleted wins over blocked: a profile with both flags set gives 'D', a blocked one 'B', and one
// with neither 'F'.
char FriendStatusOf(const BuddyServerInfoBean& p) { return p.deleted ? 'D' : (p.blocked ? 'B' : 'F'); }
char YesNo(bool v) { return v ? 'Y' : 'N'; }

// Takes the buddy's number from the last BUDDY sequence, so it has to run right after the buddy's
// own insert and under the same lock; another buddy insert in between would put the wrong buddy
// into the group.
void InsertIntoDefaultGroup(DbManager& db) {
    GroupRelationBean relation;
    relation.buddyNO = db.GetLastSequence(String("BUDDY"));
    relation.groupNO = db.GetDefaultGroupNO();
    DbTableGroupRelation().DBInsert(relation);
}

}  // namespace

// Stores a profile as a new row without looking for an existing one; WriteBuddyInfo calls it when
// the id was not found. The friend status comes from the profile's flags, so a buddy that arrives
// blocked or deleted is stored as 'B' or 'D' from the start.
bool DbManager::InsertBuddyInfo(BuddyServerInfoBean* p) {
    Guard guard(__lock);
    if (!p) return false;
    BuddyBean row(0, p->buddyID, p->name, p->statusMessage, 'N', FriendStatusOf(*p), p->imagePath, p->birthday,
                  p->email, 0, p->updateTime, p->phoneNumber, 0, String(""), 'N', 'R', YesNo(p->knownPhoneNumber),
                  YesNo(p->showPhoneNumber));
    if (!DbTableBuddy().DBInsert(row)) return false;
    // While PutBuddies works through a list, the relations are left to its closing statement;
    // adding one here as well would relate the buddy to the group twice.
    if (!__batchRelations) InsertIntoDefaultGroup(*this);
    return true;
}

// Gives someone who is no buddy a row of their own, so that messages and number lists can refer to
// them by buddyNO. Returns the new number, or -1 when the insert fails. It adds the group relation
// itself, whatever __batchRelations says.
int DbManager::InsertBuddyInfoForNonBuddy(const String& buddyID, const String& name) {
    Guard guard(__lock);
    // Friend status 'N' keeps the row out of IsMyBuddy and out of the buddy counts, until a server
    // profile turns it into 'F'.
    BuddyBean row(0, buddyID, name, String(""), 'N', 'N', String(""), String(""), String(""), 0,
                  QMRSystemUtil::GetCurrentTime(), String(""), 0, String(""), 'N', 'R', 'N', 'N');
    if (!DbTableBuddy().DBInsert(row)) return -1;
    int buddyNO = GetLastSequence(String("BUDDY"));
    InsertIntoDefaultGroup(*this);
    return buddyNO;
}

// Inserts as well as updates: FindBuddy reports an unknown id as number 0, which WriteBuddyInfo
// takes as the sign to insert. A look-up that failed is told apart from an unknown id and stops
// here, so a read error does not lead to a second row for the same buddy.
result DbManager::UpdateBuddyInfo(const String& buddyID, BuddyServerInfoBean* p) {
    Guard guard(__lock);
    if (!p) return DB_GENERIC_FAILURE;
    StoredBuddy stored;
    if (!FindBuddy(buddyID, stored.buddyNO, stored.statusMsg, stored.friendStatus)) return DB_GENERIC_FAILURE;
    return WriteBuddyInfo(p, stored);
}

// Writes one profile against what is known of its row. The stored argument goes both ways: it
// decides between insert and update and which columns can be left alone, and it is brought up to
// date afterwards, so that a second profile with the same id in one list is compared with the
// first one's result. Takes no lock; its callers hold it.
result DbManager::WriteBuddyInfo(BuddyServerInfoBean* p, StoredBuddy& stored) {
    if (stored.buddyNO == 0) {
        // The last row id is noted before the insert because it keeps its old value when no row is
        // added. The new id can stand for the buddy's number as long as the insert of the buddy is
        // the last one made, which holds in a batch, where no group relation follows it.
        // UpdateBuddyInfo, which also works outside a batch, throws its stored record away.
        const long long before = __pDbAdapter ? __pDbAdapter->DBLastInsertRowId() : -1;
        // A row the store refused (a full disk) fails the list, with the store's reason.
        if (!InsertBuddyInfo(p)) return GetLastResult() != E_SUCCESS ? GetLastResult() : DB_GENERIC_FAILURE;
        const long long made = __pDbAdapter ? __pDbAdapter->DBLastInsertRowId() : -1;
        // With the number filled in, a repeat of this id later in the list takes the update path
        // instead of inserting again. The status letter was written by this code, so it counts as
        // exact.
        if (made > 0 && made != before) stored = {static_cast<int>(made), p->statusMessage, FriendStatusOf(*p), true};
        return E_SUCCESS;
    }
    const int buddyNO = stored.buddyNO;
    const String storedStatus = stored.statusMsg;
    const char storedFriend = stored.friendStatus;

    // Only what the caller sent is written: a picture alone leaves a blocked
    // buddy blocked.
    DbKipStatement s(__pDbAdapter);
    // One bit for each assignment. A name and a changed status message give bits 4, 7 and 8, that
    // is 16 + 128 + 256 = 400.
    unsigned assignments = 0;
    // Calls must stay in the order of the enum: the values are bound as they come, while
    // BuddyUpdateSql writes the assignments in ascending bit order. Swapping two of the steps
    // below would put values into the wrong columns.
    auto add = [&](BuddyAssignment which) { assignments |= 1u << which; };
    // A status the row holds already is not written again: an update of
    // the not-null status column makes the store keep a statement journal
    // of the pages it changes, several times the update's own work.
    const char status = FriendStatusOf(*p);
    // The write is skipped only if the stored letter is known to be exact. ReadStoredBuddies keeps
    // the first character's low byte, so a longer or non-ASCII text could look like 'F' without
    // being it, and is then written anew.
    if ((p->sentBlocked || p->sentDeleted) && !(stored.friendStatusExact && status == storedFriend)) {
        add(SET_FRIEND_STATUS);
        s.Bind(status);
        // Someone who was not a buddy ('N', or 'K' for a blocked non-buddy) and now becomes one is
        // marked 'R' and so counts as new. Going back from 'B' or 'D' to 'F' does not set the
        // mark.
        if (status == 'F' && (storedFriend == 'K' || storedFriend == 'N')) add(SET_UPDATE_RENEWED);
    }
    if (p->sentBirthday) { add(SET_BIRTHDAY); s.Bind(p->birthday); }
    if (p->sentEmail) { add(SET_EMAIL); s.Bind(p->email); }
    if (p->sentName) { add(SET_NAME); s.Bind(p->name); }
    if (p->sentPhoneNumber) { add(SET_PHONE_NUMBER); s.Bind(p->phoneNumber); }
    if (p->sentImagePath) { add(SET_PROFILE_PATH); s.Bind(p->imagePath); }
    if (p->sentStatusMessage) {
        add(SET_STATUS_MSG);
        s.Bind(p->statusMessage);
        // The 'S' mark is set only when the text differs from the stored one, so a server that
        // sends the same message again does not make the buddy look updated.
        if (p->statusMessage != storedStatus) add(SET_UPDATE_STATUS_MSG);
    }
    if (p->sentUpdateTime) { add(SET_UPDATE_TIME); s.Bind(p->updateTime); }
    if (p->sentKnownPhoneNumber) { add(SET_KNOWN_PHONE); s.Bind(YesNo(p->knownPhoneNumber)); }
    if (p->sentShowPhoneNumber) { add(SET_SHOW_PHONE); s.Bind(YesNo(p->showPhoneNumber)); }
    if (assignments == 0) return E_SUCCESS;   // nothing to change
    // The WHERE placeholder is the last one in the text, so the number is bound after all the
    // values. The text itself can be chosen only now that the mask is complete.
    s.Bind(buddyNO);
    s.SetSql(BuddyUpdateSql(assignments));
    if (!s.ExecuteSqlNoReturn()) return GetLastResult();
    // Of the columns written, these two are the ones later profiles are compared with, so they
    // alone are carried back into stored, and only after the statement succeeded.
    if (p->sentBlocked || p->sentDeleted) {
        stored.friendStatus = status;
        stored.friendStatusExact = true;
    }
    if (p->sentStatusMessage) stored.statusMsg = p->statusMessage;
    return E_SUCCESS;
}

// Builds the update text for a mask once and keeps it in __buddyUpdateSql, where an empty string
// means not built yet. Mask 400 gives "UPDATE BUDDY SET name = ? , statusMsg = ? , updateStatus =
// 'S' WHERE buddyNO = ? ". The mask must not be 0, which would leave SET without an assignment;
// WriteBuddyInfo returns before that.
const String& DbManager::BuddyUpdateSql(unsigned assignments) {
    String& sql = __buddyUpdateSql[assignments];
    if (!sql.IsEmpty()) return sql;
    sql = String("UPDATE BUDDY SET ");
    bool any = false;
    for (int which = 0; which < SET_COUNT; ++which) {
        if ((assignments & (1u << which)) == 0) continue;
        if (any) sql += String(", ");
        sql += String(kBuddyAssignments[which]);
        any = true;
    }
    sql += String("WHERE buddyNO = ? ");
    return sql;
}

// Fills the map PutBuddies uses in place of single look-ups. False means a failed read; a table
// without rows is a success and leaves the map empty.
bool DbManager::ReadStoredBuddies(std::unordered_map<std::u16string, StoredBuddy>& out) {
    DbKipStatement s(__pDbAdapter);
    // The order matters together with the emplace below: where several rows share an id, the one
    // with the lowest number is kept. Rows without an id could not be matched to a profile and are
    // left out.
    s.SetSql(String("SELECT buddyID, buddyNO, statusMsg, friendStatus FROM BUDDY WHERE buddyID IS NOT NULL "
                    "ORDER BY buddyNO "));
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return GetLastResult() == E_SUCCESS;
    while (rows->MoveNext() == E_SUCCESS) {
        String id;
        String status;
        StoredBuddy buddy;
        result r = rows->GetStringAt(0, id);
        if (r == E_SUCCESS) r = rows->GetIntAt(1, buddy.buddyNO);
        if (r == E_SUCCESS) r = rows->GetStringAt(2, buddy.statusMsg);
        if (r == E_SUCCESS) r = rows->GetStringAt(3, status);
        if (r == E_SUCCESS && !status.IsEmpty()) {
            // Only a single ASCII character counts as exact. "F" gives 'F' and exact, while "FX"
            // also gives 'F' but not exact, so WriteBuddyInfo will not rely on it.
            buddy.friendStatus = static_cast<char>(status[0] & 0xFF);
            buddy.friendStatusExact = status.GetLength() == 1 && status[0] < 0x80;
        }
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
            return false;
        }
        out.emplace(id.ToStdString(), std::move(buddy));   // the first of an id stays
    }
    return true;
}

// Stores a whole list of server profiles in one transaction: the first record that fails ends the
// loop and the list is rolled back. The batch fields set here change how InsertBuddyInfo behaves,
// so they are reset before the method returns, on failure too.
result DbManager::PutBuddies(ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_BUDDY_SERVER_INFO)) return DB_GENERIC_FAILURE;
    BeginTransaction(TRANSACTION_OWNER_PUT_BUDDIES);
    // Every new buddy of the list goes into the not-assigned group, which
    // is never deleted: its number is read once for the list, and the new
    // buddies (the numbers above the largest before the list) are put into
    // it by one statement at the end.
    const int groupNO = GetDefaultGroupNO();
    // A number that could not be read becomes 0, the same value the field is reset to at the end.
    __batchGroupNO = groupNO > 0 ? groupNO : 0;
    // An empty table gives 0, so every row added afterwards lies above it; a negative value means
    // the query failed. With 40 as the largest number before the list, new rows 41 to 43 are the
    // ones the closing statement relates to the group.
    const int largestBefore = ExecuteSqlCount(String("SELECT ifnull(max(buddyNO), 0) FROM BUDDY"));
    result r = largestBefore >= 0 ? E_SUCCESS : DB_GENERIC_FAILURE;
    __batchRelations = r == E_SUCCESS;
    // A long list finds its buddies in one read of the stored ones rather
    // than by one look-up a record.
    std::unordered_map<std::u16string, StoredBuddy> stored;
    // Reading the whole table pays only if the list is long in itself and not small against the
    // table, whose size is estimated by its largest number. A list of 50 that meets the constant
    // reads all up to a largest number of 400 (50 * 8) and looks buddies up one by one from 401
    // on.
    const bool readAll = r == E_SUCCESS && list->GetCount() >= PUT_BUDDIES_READ_ALL_FROM &&
                         list->GetCount() * 8 >= largestBefore;
    if (readAll && !ReadStoredBuddies(stored)) r = DB_GENERIC_FAILURE;
    for (int i = 0; i < list->GetCount() && r == E_SUCCESS; ++i) {
        // An entry of another type fails the list. In the read-all case the map's index operator
        // makes an entry for an id it does not know, and WriteBuddyInfo gets that entry by
        // reference and completes it after the insert, so the next profile with this id finds it.
        auto* profile = dynamic_cast<BuddyServerInfoBean*>(list->GetAt(i));
        if (profile == nullptr) r = DB_GENERIC_FAILURE;
        else if (!readAll) r = UpdateBuddyInfo(profile->buddyID, profile);
        else r = WriteBuddyInfo(profile, stored[profile->buddyID.ToStdString()]);
    }
    // Cleared ahead of the closing statement and whether or not the loop succeeded; left set, it
    // would make later single inserts skip their group relation.
    __batchRelations = false;
    if (r == E_SUCCESS) {
        DbKipStatement s(__pDbAdapter);
        s.SetSql(String("INSERT INTO BUDDY_GROUP_RELATION (groupNO, buddyNO) SELECT ?, buddyNO FROM BUDDY WHERE "
                        "buddyNO > ? ORDER BY buddyNO "));
        s.Bind(GetDefaultGroupNO());
        s.Bind(largestBefore);
        // The last result may still say success after a failed statement, so a generic failure
        // stands in for it; otherwise the list would be committed without its relations.
        if (!s.ExecuteSqlNoReturn()) r = GetLastResult() != E_SUCCESS ? GetLastResult() : DB_GENERIC_FAILURE;
    }
    __batchGroupNO = 0;
    // Takes back buddies and relations together, so no buddy of a failed list stays behind without
    // a group.
    if (r != E_SUCCESS) {
        RollbackTransaction(TRANSACTION_OWNER_PUT_BUDDIES);
        return r;
    }
    return CommitTransaction(TRANSACTION_OWNER_PUT_BUDDIES);
}

// An empty name is logged and reported as success without touching the row, so true does not prove
// that a name was written.
bool DbManager::UpdateBuddyName(const String& buddyID, const String& name) {
    Guard guard(__lock);
    if (name.IsEmpty()) {
        QMRSystemUtil::WriteLog("Null name: buddyID=%ls", buddyID.GetPointer());
        return true;
    }
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET name = ? WHERE buddyID = ? "));
    s.Bind(name);
    s.Bind(buddyID);
    return s.ExecuteSqlNoReturn();
}

// Unlike UpdateBuddyName, this writes an empty value too, which clears the path.
bool DbManager::SetBuddyProfilePath(const String& buddyID, const String& path) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET profilePath = ? WHERE buddyID = ? "));
    s.Bind(path);
    s.Bind(buddyID);
    return s.ExecuteSqlNoReturn();
}

result DbManager::SetFavorite(int buddyNO, bool favorite) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET favoriteFlag = ? WHERE buddyNO = ? "));
    s.Bind(YesNo(favorite));
    s.Bind(buddyNO);
    return s.ExecuteSqlNoReturn() ? E_SUCCESS : GetLastResult();
}

// Clears either mark, 'R' for a new buddy or 'S' for a changed status message, as both live in the
// one updateStatus column.
bool DbManager::SetBuddyUpdateToNormal(int buddyNO) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET updateStatus = 'N' WHERE buddyNO = ? "));
    s.Bind(buddyNO);
    return s.ExecuteSqlNoReturn();
}

// The row is only marked, not removed, so messages that carry its buddyNO still find a name and
// picture. GetDeletedBuddyList finds the marked rows, and a later profile with neither flag set
// turns the letter back to 'F'.
bool DbManager::DeleteBuddy(int buddyNO) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET friendStatus = 'D' WHERE buddyNO = ? "));
    s.Bind(buddyNO);
    return s.ExecuteSqlNoReturn();
}

// Turns ids separated by commas or semicolons into numbers separated by commas, adding a row for
// each id not stored yet. If "a1;b2" are stored as 7 and 12, the result is "7,12". A failed
// look-up gives an empty string, though rows added for earlier ids stay.
String DbManager::MakeBuddyNOList(const String& buddyIDs) {
    Guard guard(__lock);
    String list;
    // The added comma closes the last id, so the loop needs no extra step after it.
    std::u16string ids = buddyIDs.ToStdString() + u",";
    std::u16string piece;
    for (char16_t c : ids) {
        if (c != u',' && c != u';') {
            piece += c;
            continue;
        }
        // Doubled, leading or trailing separators leave empty pieces, which are passed over.
        if (piece.empty()) continue;
        String id(piece.c_str());
        piece.clear();
        int buddyNO = GetBuddyNO(id);
        // GetBuddyNO answers a negative number for an error and 0 for an unknown id; only the
        // second may lead to a new row.
        if (buddyNO < 0) {
            QMRSystemUtil::WriteLog("Fail to get buddy NO: buddy ID (%ls), msg=%s", id.GetPointer(),
                                    GetErrorMessage(GetLastResult()));
            return String();
        }
        if (buddyNO == 0) buddyNO = InsertBuddyInfoForNonBuddy(id, String(""));
        if (!list.IsEmpty()) list.Append(",");
        list.Append(buddyNO);
    }
    return list;
}

// A number without a row also returns E_SUCCESS and leaves the bean as it was, so a caller who
// must know whether the buddy exists has to look at the bean. The data is read into a local bean
// and copied over once all columns were read, so a failure leaves no half-filled result.
result DbManager::GetBuddyInfo(int buddyNO, BuddyInfoBean* bean) {
    Guard guard(__lock);
    if (!bean) return DB_GENERIC_FAILURE;
    DbKipStatement s(__pDbAdapter);
    // The left join keeps buddies that have no relationship row, and ifnull turns their missing
    // totals and ranks into 0. The reads below go by position, so a column added in the middle
    // shifts all the later ones.
    s.SetSql(String(
        "SELECT b.buddyNO, b.name, b.statusMsg, b.favoriteFlag, ifnull(br.relationPointTotal, 0), b.profilePath, "
        "b.birthday, b.phoneNumber, b.email, ifnull(br.grade, 0), ifnull(br.countReceivedTotal, 0), "
        "ifnull(br.countSentTotal, 0), ifnull(br.rank, 0), ifnull(br.lastRank, 0), '', b.emailAccount, b.buddyID, "
        "b.friendStatus, b.knownPhoneNumberFlag, b.phoneNumberShowFlag FROM BUDDY b LEFT JOIN BUDDY_RELATIONSHIP br "
        "ON b.buddyNO = br.buddyNO WHERE b.buddyNO = ? "));
    s.Bind(buddyNO);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return GetLastResult();
    if (rows->MoveNext() != E_SUCCESS) return E_SUCCESS;
    BuddyInfoBean read;
    char favorite = 0, friendStatus = 0, known = 0, show = 0;
    result r = E_SUCCESS;
    // Keeps the first error. The reads after it still run, since their calls are evaluated before
    // step is entered, but their results are dropped.
    auto step = [&](result next) { if (r == E_SUCCESS) r = next; };
    step(rows->GetIntAt(0, read.buddyNO));
    step(rows->GetStringAt(1, read.name));
    step(rows->GetStringAt(2, read.statusMsg));
    step(DbAdapter::GetCharAt(rows.get(), 3, favorite));
    step(rows->GetIntAt(4, read.relationPointTotal));
    step(rows->GetStringAt(5, read.profilePath));
    step(rows->GetStringAt(6, read.birthday));
    step(rows->GetStringAt(7, read.phoneNumber));
    step(rows->GetStringAt(8, read.email));
    step(rows->GetIntAt(9, read.grade));
    step(rows->GetIntAt(10, read.receivedTotal));
    step(rows->GetIntAt(11, read.sentTotal));
    step(rows->GetIntAt(12, read.rank));
    step(rows->GetIntAt(13, read.lastRank));
    step(rows->GetStringAt(14, read.text));
    step(rows->GetStringAt(15, read.emailAccount));
    step(rows->GetStringAt(16, read.buddyID));
    step(DbAdapter::GetCharAt(rows.get(), 17, friendStatus));
    step(DbAdapter::GetCharAt(rows.get(), 18, known));
    step(DbAdapter::GetCharAt(rows.get(), 19, show));
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
        return r;
    }
    read.favorite = favorite == 'Y';
    // The letter holds two facts at once: 'F' is a buddy, 'B' a blocked buddy, 'K' blocked but no
    // buddy, and 'N' and 'D' are neither.
    read.blocked = friendStatus == 'K' || friendStatus == 'B';
    read.myBuddy = friendStatus == 'F' || friendStatus == 'B';
    read.phoneNumberVisible = known == 'Y' || show == 'Y';
    *bean = read;
    return E_SUCCESS;
}

// Returns whether the look-up worked, not whether the buddy exists: an unknown id gives true with
// buddyNO 0 and leaves the other two outputs alone. Takes no lock, so the caller must hold it.
bool DbManager::FindBuddy(const String& buddyID, int& buddyNO, String& statusMsg, char& friendStatus) {
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT buddyNO, statusMsg, friendStatus FROM BUDDY WHERE buddyID = ? "));
    s.Bind(buddyID);
    Rows rows(s.ExecuteSqlWithReturn());
    buddyNO = 0;
    if (!rows) return GetLastResult() == E_SUCCESS;
    if (rows->MoveNext() != E_SUCCESS) return true;
    result r = rows->GetIntAt(0, buddyNO);
    if (r == E_SUCCESS) r = rows->GetStringAt(1, statusMsg);
    if (r == E_SUCCESS) r = DbAdapter::GetCharAt(rows.get(), 2, friendStatus);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
        return false;
    }
    return true;
}

// Here false covers both a missing row and a failed read, unlike FindBuddy. The outputs are set
// only after both columns were read.
bool DbManager::GetBuddyStatus(int buddyNO, String& statusMsg, char& friendStatus) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT statusMsg, friendStatus FROM BUDDY WHERE buddyNO = ? "));
    s.Bind(buddyNO);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows || rows->MoveNext() != E_SUCCESS) return false;
    String status;
    char code = 0;
    result r = rows->GetStringAt(0, status);
    if (r == E_SUCCESS) r = DbAdapter::GetCharAt(rows.get(), 1, code);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
        return false;
    }
    statusMsg = status;
    friendStatus = code;
    return true;
}

// Runs either form of the question: with an id the text is bound, without one the number. The
// query must have one placeholder of that kind and friendStatus as its first column. A missing row
// or a failed read counts as no buddy, a blocked buddy still as one.
bool DbManager::IsMyBuddyBy(const char* sql, const String* id, int no) {
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String(sql));
    if (id) s.Bind(*id);
    else s.Bind(no);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows || rows->MoveNext() != E_SUCCESS) return false;
    char code = 0;
    result r = DbAdapter::GetCharAt(rows.get(), 0, code);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
        return false;
    }
    return code == 'F' || code == 'B';
}

bool DbManager::IsMyBuddy(int buddyNO) {
    Guard guard(__lock);
    return IsMyBuddyBy("SELECT friendStatus FROM BUDDY WHERE buddyNO = ? ", nullptr, buddyNO);
}

bool DbManager::IsMyBuddy(const String& buddyID) {
    Guard guard(__lock);
    return IsMyBuddyBy("SELECT friendStatus FROM BUDDY WHERE buddyID = ? ", &buddyID, 0);
}

String DbManager::GetBuddyID(int buddyNO) {
    Guard guard(__lock);
    DbDataSet set;
    String id;
    set.Add(id, DbTableBuddy::KEY_BUDDY_ID);
    set.AddKey(buddyNO, DbTableBuddy::KEY_BUDDY_NO);
    if (!DbTableBuddy().GetSingleDataSet(set, String(""))) return String();
    return id;
}

// Returns -1 when the read fails; the 0 it starts from remains if no number was filled in.
// MakeBuddyNOList depends on the difference.
int DbManager::GetBuddyNO(const String& buddyID) {
    Guard guard(__lock);
    DbDataSet set;
    int buddyNO = 0;
    set.Add(buddyNO, DbTableBuddy::KEY_BUDDY_NO);
    set.AddKey(buddyID, DbTableBuddy::KEY_BUDDY_ID);
    if (!DbTableBuddy().GetSingleDataSet(set, String(""))) return -1;
    // Clears an error the read may have left behind, so a caller that checks the last result does
    // not take an unknown id for a failure.
    SetLastResult(E_SUCCESS);
    return buddyNO;
}

// Joins one column of the listed buddies with commas. The numbers are parsed and written out
// again, as a list of varying length cannot be bound to one placeholder. The result follows the
// store's order, not the order of the input; an unknown number has no entry and a repeated one
// appears once, so entries cannot be matched to the input by position.
String DbManager::JoinColumn(const char* select, const String& buddyNOs, int column, bool names) {
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(buddyNOs, numbers)) {
        QMRSystemUtil::WriteLog("[ERROR] Not a buddy number list: %ls", buddyNOs.GetPointer());
        // An empty string is also a valid answer, so the last result is what tells a malformed
        // list from one that matches nobody.
        SetLastResult(DB_GENERIC_FAILURE);
        return String();
    }
    if (numbers.empty() && !names) return String();
    String sql = String(select) + String(" FROM BUDDY WHERE buddyNO in (") + BuddyNOList::Join(numbers) + String(") ");
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) {
        if (names) {
            QMRSystemUtil::WriteLog("Fail to execute statment: msg=%s, sql=%ls", GetErrorMessage(GetLastResult()),
                                    sql.GetPointer());
        } else if (GetLastResult() != E_SUCCESS && column == 0) {
            QMRSystemUtil::WriteLog("Not found buddyIDs with buddyNOs = %ls", buddyNOs.GetPointer());
        }
        return String();
    }
    String joined;
    // A flag rather than a test for an empty string, because the first value may itself be empty:
    // "" and "12" must give ",12" and not "12".
    bool first = true;
    while (rows->MoveNext() == E_SUCCESS) {
        String value;
        result r = rows->GetStringAt(column, value);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s, sql=%ls", GetErrorMessage(r), sql.GetPointer());
            // One unreadable row drops the whole result; a shorter list would look complete.
            return String();
        }
        // A buddy without a name still gets an entry in the list of names, the localized text for
        // unknown.
        if (names && value.IsEmpty()) value = QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_UNKNOWN"));
        if (!first) joined.Append(",");
        joined.Append(value);
        first = false;
    }
    return joined;
}

String DbManager::GetBuddyIDList(const String& buddyNOs) {
    Guard guard(__lock);
    return JoinColumn("SELECT buddyID", buddyNOs, 0, false);
}

String DbManager::GetPhoneNumberList(const String& buddyNOs) {
    Guard guard(__lock);
    return JoinColumn("SELECT phoneNumber", buddyNOs, 0, false);
}

// The name is the second column of this query, hence column 1.
String DbManager::GetBuddyNameList(const String& buddyNOs) {
    Guard guard(__lock);
    return JoinColumn("SELECT buddyID, name", buddyNOs, 1, true);
}

// Counts 'F' alone, so blocked buddies are left out here although IsMyBuddy accepts them.
int DbManager::GetBuddyCount() {
    Guard guard(__lock);
    return DbTableBuddy().Count(String("friendStatus = 'F' "));
}

int DbManager::GetFavoriteCount() {
    Guard guard(__lock);
    return DbTableBuddy().Count(String("friendStatus = 'F' AND favoriteFlag = 'Y' "));
}

// The friend status is tested as well because the 'R' mark can stand on a row that is not, or no
// longer, an active buddy.
int DbManager::GetNewBuddyCount() {
    Guard guard(__lock);
    return DbTableBuddy().Count(String("updateStatus = 'R' AND friendStatus = 'F' "));
}

// Returns null when there are no deleted buddies, when the query fails and when a row cannot be
// read; otherwise the caller owns the list and the Integers in it.
Qel::Base::Collection::ArrayList* DbManager::GetDeletedBuddyList() {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT buddyNO FROM BUDDY WHERE friendStatus = 'D' "));
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return nullptr;
    std::unique_ptr<Qel::Base::Collection::ArrayList> list;
    while (rows->MoveNext() == E_SUCCESS) {
        int buddyNO = 0;
        if (rows->GetIntAt(0, buddyNO) != E_SUCCESS) {
            // The smart pointer deletes the list object, not the Integers added to it by plain
            // pointer, so they are dealt with first.
            if (list) list->RemoveAll(true);
            return nullptr;
        }
        if (!list) {
            list = std::make_unique<Qel::Base::Collection::ArrayList>();
            list->Construct(10);
        }
        list->Add(new Qel::Base::Integer(buddyNO));
    }
    return list.release();
}

// Turns the rows of a buddy-list query into beans. The thirteen columns are read by position, so
// the queries passed to ReadBuddyRows must select them in just this order. No enumerator at all
// counts as an empty result; after an unreadable row the beans added before it stay in the list.
bool DbManager::RetrieveBuddyList(Qel::Io::DbEnumerator* enumerator, ArrayListBean* list, bool birthday) {
    Guard guard(__lock);
    // Takes the enumerator over before any check, so it is released on the early returns too;
    // callers must not delete it.
    Rows rows(enumerator);
    if (!CheckArrayType(list, LIST_KIND_BUDDY_LIST_INFO)) return false;
    if (!rows) return true;
    String today;
    Qel::Base::DateTime now = QMRSystemUtil::GetCurrentTime();
    // Month and day with two digits each, so 5 March is "0305", the form the birthday's month and
    // day are compared in.
    today.Format(8, u"%02d%02d", now.GetMonth(), now.GetDay());
    while (rows->MoveNext() == E_SUCCESS) {
        auto bean = std::make_unique<BuddyListInfoBean>();
        char favorite = 0, update = 0, known = 0, show = 0;
        String day;
        result r = E_SUCCESS;
        auto step = [&](result next) { if (r == E_SUCCESS) r = next; };
        step(rows->GetIntAt(0, bean->buddyNO));
        step(rows->GetStringAt(1, bean->email));
        step(DbAdapter::GetCharAt(rows.get(), 2, favorite));
        step(rows->GetStringAt(3, bean->profilePath));
        step(rows->GetStringAt(4, bean->name));
        step(rows->GetStringAt(5, bean->phoneNumber));
        step(rows->GetStringAt(6, bean->statusMsg));
        step(rows->GetIntAt(7, bean->grade));
        step(rows->GetStringAt(8, bean->buddyID));
        step(DbAdapter::GetCharAt(rows.get(), 9, update));
        step(rows->GetStringAt(10, day));
        step(DbAdapter::GetCharAt(rows.get(), 11, known));
        step(DbAdapter::GetCharAt(rows.get(), 12, show));
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve buddy datas: msg=%s", GetErrorMessage(r));
            return false;
        }
        bean->favorite = favorite == 'Y';
        // New and status-updated exclude each other, as both come from one letter; 'N' gives
        // neither.
        bean->isNew = update == 'R';
        bean->isStatusUpdated = update == 'S';
        bean->isPhoneNumberVisible = known == 'Y' || show == 'Y';
        if (birthday && !day.IsEmpty()) {
            String monthDay = BuddyBirthday::MonthDay(day);
            QMRSystemUtil::WriteLog("birthday=%ls, today=%ls", monthDay.GetPointer(), today.GetPointer());
            bean->isBirthday = monthDay == today;
        }
        list->Add(bean.release());
    }
    return true;
}
