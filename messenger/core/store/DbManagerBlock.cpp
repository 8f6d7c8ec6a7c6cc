// Blocking and hiding buddies, and the block and hide lists.
#include <memory>
#include <vector>

#include "BuddyNOList.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "DbTables.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {
// Names are first grouped by their upper-cased initial, then ordered without regard to case inside
// each group. The fragment is appended directly to a WHERE clause, so the text before it must end
// with a space.
const char* const kByName = "ORDER BY substr(upper(name),1,1), name collate nocase ";
}

// The flag is separate from friendStatus, so hiding and showing a buddy never changes whether it
// is blocked.
bool DbManager::HideBuddy(int buddyNO, bool hide) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET relationHideFlag = ? WHERE buddyNO = ? "));
    s.Bind(hide ? 'Y' : 'N');
    s.Bind(buddyNO);
    return s.ExecuteSqlNoReturn();
}

bool DbManager::HideBuddy(const String& buddyID, bool hide) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET relationHideFlag = ? WHERE buddyID = ? "));
    s.Bind(hide ? 'Y' : 'N');
    s.Bind(buddyID);
    return s.ExecuteSqlNoReturn();
}

// Blocking turns the status into 'B' for one of the user's buddies and 'K' for anyone else, and
// drops the favourite mark. The steps run in order and stop at the first failure: if EndChat
// fails, its result is returned with the status update already executed and the relation-day
// delete not reached.
result DbManager::BlockBuddy(int buddyNO, bool deleteChat) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET friendStatus = ? , favoriteFlag = 'N' WHERE buddyNO = ? "));
    // IsMyBuddy is asked before the update runs, so it judges the row by its old status. The
    // values are bound in the order of the question marks.
    s.Bind(IsMyBuddy(buddyNO) ? 'B' : 'K');
    s.Bind(buddyNO);
    if (!s.ExecuteSqlNoReturn()) return GetLastResult();
    if (deleteChat) {
        int chatNO = GetChatNO(buddyNO);
        if (chatNO > 0) {
            result r = EndChat(chatNO);
            if (r != E_SUCCESS) {
                QMRSystemUtil::WriteLog("Fail to delete chat for blocked buddy");
                return r;
            }
        }
    }
    return DbTableRelationDay().DBDelete(buddyNO) ? E_SUCCESS : DB_GENERIC_FAILURE;
}

// Reverses the status pair of BlockBuddy: 'B' goes back to 'F' and 'K' to 'N'. This works only
// while IsMyBuddy gives the same answer for a blocked row as it gave before the block. The
// favourite mark is cleared here too, so it does not return after a block and unblock.
result DbManager::UnblockBuddy(int buddyNO) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET friendStatus = ? , favoriteFlag = 'N' WHERE buddyNO = ? "));
    s.Bind(IsMyBuddy(buddyNO) ? 'F' : 'N');
    s.Bind(buddyNO);
    return s.ExecuteSqlNoReturn() ? E_SUCCESS : GetLastResult();
}

// The same change keyed by buddy id, with block choosing the direction: one of the user's buddies
// gets 'B' or 'F', anyone else 'K' or 'N'.
result DbManager::SetBlockInfo(const String& buddyID, bool block, bool deleteChat) {
    Guard guard(__lock);
    bool mine = IsMyBuddy(buddyID);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY SET friendStatus = ? , favoriteFlag = 'N' WHERE buddyID = ? "));
    s.Bind(block ? (mine ? 'B' : 'K') : (mine ? 'F' : 'N'));
    s.Bind(buddyID);
    if (!s.ExecuteSqlNoReturn()) return GetLastResult();
    // Rooms and relation days are keyed by number, so the id has to be resolved before either can
    // be touched.
    int buddyNO = GetBuddyNO(buddyID);
    if (block && deleteChat && buddyNO > 0) {
        int chatNO = GetChatNO(buddyNO);
        if (chatNO > 0) {
            result r = EndChat(chatNO);
            if (r != E_SUCCESS) {
                QMRSystemUtil::WriteLog("Fail to delete chat for blocked buddy");
                return r;
            }
        }
    }
    return DbTableRelationDay().DBDelete(buddyNO) ? E_SUCCESS : DB_GENERIC_FAILURE;
}

// The caller owns the returned list and the strings in it. Null comes back on a failure and also
// when the room has no members, so a caller must not treat null as an error alone.
Qel::Base::Collection::ArrayList* DbManager::GetBlockBuddyName(int chatNO) {
    Guard guard(__lock);
    std::vector<int> numbers;
    // An IN list of varying length does not fit one bound parameter, so the numbers go into the
    // SQL text. Parsing them to integers first keeps anything else out of the statement, and the
    // empty check avoids an IN list with nothing in it.
    if (!BuddyNOList::Parse(GetParticipantsNO(chatNO), numbers) || numbers.empty()) return nullptr;
    String sql = String("SELECT name FROM BUDDY WHERE buddyNO in ( ") + BuddyNOList::Join(numbers) +
                 String(" ) AND (friendStatus = 'B' or friendStatus = 'K') ");
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) {
        if (GetLastResult() != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to execute sql: msg=%s, sql=%ls", GetErrorMessage(GetLastResult()),
                                    sql.GetPointer());
        }
        return nullptr;
    }
    auto list = std::make_unique<Qel::Base::Collection::ArrayList>();
    list->Construct(10);
    while (rows->MoveNext() == E_SUCCESS) {
        auto name = std::make_unique<String>();
        result r = rows->GetStringAt(0, *name);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s, sql=%ls", GetErrorMessage(r), sql.GetPointer());
            // Strings already added were released to the list, so they have to be freed
            // explicitly; the unique_ptr deletes just the list object. The string of the failing
            // row is still held by its own pointer.
            list->RemoveAll(true);
            return nullptr;
        }
        list->Add(name.release());
    }
    return list.release();
}

namespace {
// A condition containing OR must bring its own parentheses, because AND binds tighter and the
// number filter would otherwise cover just its last part. The left join keeps buddies that have no
// ranking row and gives them grade 0.
String BuddyRowsIn(const char* condition, const std::vector<int>& numbers) {
    return String("SELECT b.buddyNO, email, favoriteFlag, profilePath, name, phoneNumber, statusMsg, "
                  "ifnull(br.grade,0), buddyID, updateStatus, birthday, knownPhoneNumberFlag, phoneNumberShowFlag "
                  "FROM BUDDY b LEFT JOIN BUDDY_RELATIONSHIP br ON b.buddyNO = br.buddyNO WHERE ") +
           String(condition) + String(" AND b.buddyNO in (") + BuddyNOList::Join(numbers) + String(") ") +
           String(kByName);
}
}  // namespace

result DbManager::GetNonBlockedBuddyList(const String& buddyNOs, ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_BUDDY_LIST_INFO)) return DB_GENERIC_FAILURE;
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(buddyNOs, numbers)) return DB_GENERIC_FAILURE;
    DbKipStatement s(__pDbAdapter);
    s.SetSql(BuddyRowsIn("(friendStatus = 'F' or friendStatus = 'N')", numbers));
    // Kept as a raw pointer because RetrieveBuddyList deletes the rows; a Rows holder here would
    // delete them twice.
    Qel::Io::DbEnumerator* rows = s.ExecuteSqlWithReturn();
    if (!rows) return GetLastResult();
    return RetrieveBuddyList(rows, list, false) ? E_SUCCESS : GetLastResult();
}

// Selects 'B' alone, so a number whose status is 'K' appears neither here nor in
// GetNonBlockedBuddyList.
result DbManager::GetBlockedBuddyList(const String& buddyNOs, ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_BUDDY_LIST_INFO)) return DB_GENERIC_FAILURE;
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(buddyNOs, numbers)) return DB_GENERIC_FAILURE;
    DbKipStatement s(__pDbAdapter);
    s.SetSql(BuddyRowsIn("friendStatus = 'B'", numbers));
    Qel::Io::DbEnumerator* rows = s.ExecuteSqlWithReturn();
    if (!rows) return GetLastResult();
    return RetrieveBuddyList(rows, list, false) ? E_SUCCESS : GetLastResult();
}

namespace {
// The thirteen columns stand in the same order as in BuddyRowsIn, since both results go to
// RetrieveBuddyList; change the two together. Here grade comes from BUDDY itself, without a join.
const char* const kPlainBuddyRows =
    "SELECT buddyNO, email, favoriteFlag, profilePath, name, phoneNumber, statusMsg, grade, buddyID, updateStatus, "
    "birthday, knownPhoneNumberFlag, phoneNumberShowFlag FROM BUDDY WHERE ";
}

// Covers every blocked row, 'B' and 'K' alike. With nothing to bind, the query goes straight to
// the adapter, which is why the adapter is checked for null first.
result DbManager::GetBlockedBuddy(ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_BUDDY_LIST_INFO) || !__pDbAdapter) return DB_GENERIC_FAILURE;
    String sql = String(kPlainBuddyRows) + String("(friendStatus = 'B' or friendStatus = 'K') ") + String(kByName);
    Qel::Io::DbEnumerator* rows = __pDbAdapter->ExecuteQueryN(sql);
    if (GetLastResult() != E_SUCCESS) {
        delete rows;
        QMRSystemUtil::WriteLog("Fail to execute query: sql=%ls", sql.GetPointer());
        return GetLastResult();
    }
    // A successful query without an enumerator counts as an empty result: the list stays as it was
    // and the call succeeds.
    if (!rows) return E_SUCCESS;
    return RetrieveBuddyList(rows, list, false) ? E_SUCCESS : GetLastResult();
}

// Blocking a hidden buddy removes it from this list without clearing its hide flag: 'F' with 'Y'
// becomes 'B' with 'Y', and once the status is 'F' again the buddy is listed as hidden again.
result DbManager::GetHideBuddy(ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_BUDDY_LIST_INFO) || !__pDbAdapter) return DB_GENERIC_FAILURE;
    String sql = String(kPlainBuddyRows) + String("friendStatus = 'F' AND relationHideFlag = 'Y' ") + String(kByName);
    Qel::Io::DbEnumerator* rows = __pDbAdapter->ExecuteQueryN(sql);
    if (GetLastResult() != E_SUCCESS) {
        delete rows;
        QMRSystemUtil::WriteLog("Fail to execute query: sql=%ls", sql.GetPointer());
        return GetLastResult();
    }
    if (!rows) return E_SUCCESS;
    return RetrieveBuddyList(rows, list, false) ? E_SUCCESS : GetLastResult();
}
