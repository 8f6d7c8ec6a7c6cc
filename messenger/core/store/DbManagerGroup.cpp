// Buddy groups of the façade: groups, memberships and the group readers.
// A friend who leaves his last group goes into the not-assigned group; a
// friend added to a user group leaves it.
#include <memory>

#include "DbKipStatement.h"
#include "DbManager.h"
#include "DbTables.h"
#include "GroupInfoBeans.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {

// The Integer elements of a list of numbers; other elements are skipped.
template <typename Visit>
bool ForEachNumber(ArrayList* numbers, Visit visit) {
    // A missing list means nothing to do and counts as success, so DeleteGroups with null returns
    // true.
    if (!numbers) return true;
    for (int i = 0; i < numbers->GetCount(); ++i) {
        auto* n = dynamic_cast<Qel::Base::Integer*>(numbers->GetAt(i));
        // A visitor returning false ends the walk, and the elements before it stay processed.
        if (n && !visit(n->ToInt())) return false;
    }
    return true;
}

// Grades 1 to 5 map to names[0] to names[4], so 3 gives "Mid"; 0 and anything out of range give
// "None" and never index the array.
const char* GradeName(int grade) {
    static const char* names[] = {"Low", "Mid-low", "Mid", "Mid-high", "High"};
    return grade >= 1 && grade <= 5 ? names[grade - 1] : "None";
}

}  // namespace

// The not-assigned group is left out of the count.
int DbManager::GetGroupCount() {
    Guard guard(__lock);
    return DbTableGroup().Count(String("nullGroupFlag = 'N' "));
}

String DbManager::GetGroupName(int groupNO) {
    Guard guard(__lock);
    DbDataSet set;
    String name;
    char initGroup = 0;
    set.Add(name, DbTableGroup::KEY_GROUP_NAME);
    set.Add(initGroup, DbTableGroup::KEY_INITGROUP_FLAG);
    set.AddKey(groupNO, DbTableGroup::KEY_GROUP_NO);
    if (!DbTableGroup().GetSingleDataSet(set, String(""))) return String("");
    // For a group that still has its initial name, the stored name is a key into the string table
    // rather than the text to show.
    return initGroup == 'Y' ? QMRSystemUtil::GetStringTableStr(name) : name;
}

bool DbManager::AddGroup(const String& name) {
    Guard guard(__lock);
    GroupBean group;
    group.name = name;
    GroupBean::SetGroupItem(group);
    return true;
}

// Clearing initGroupFlag is essential: with 'Y' left in place the readers would look the typed
// name up as a string table key.
bool DbManager::RenameGroup(int groupNO, const String& name) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE BUDDY_GROUP SET name = ?, initGroupFlag = 'N' WHERE groupNO = ? "));
    s.Bind(name);
    s.Bind(groupNO);
    return s.ExecuteSqlNoReturn();
}

// Call it after the membership row has been deleted, with __lock held; an earlier call would still
// find the old row and do nothing.
void DbManager::PutIntoNotAssignedWhenOrphan(int buddyNO) {
    DbKipStatement find(__pDbAdapter);
    find.SetSql(String("SELECT buddyNO FROM BUDDY_GROUP_RELATION WHERE buddyNO = ? "));
    find.Bind(buddyNO);
    Rows rows(find.ExecuteSqlWithReturn());
    // A null enumerator with E_SUCCESS means that no row was found. After a query error nothing is
    // inserted, since the friend may still have a group.
    if (rows || GetLastResult() != E_SUCCESS) return;
    DbKipStatement insert(__pDbAdapter);
    // Takes the group number from the table within the insert itself; without a not-assigned group
    // no row is added.
    insert.SetSql(String("INSERT INTO BUDDY_GROUP_RELATION (groupNO, buddyNO) SELECT groupNO, ? FROM BUDDY_GROUP "
                         "WHERE nullGroupFlag = 'Y' "));
    insert.Bind(buddyNO);
    insert.ExecuteSqlNoReturn();
}

// Removes the memberships first, then the group. If friend 7 is in groups 2 and 5 and friend 8
// only in 2, deleting group 2 leaves 7 in 5 and moves 8 into the not-assigned group.
bool DbManager::DeleteGroup(int groupNO) {
    Guard guard(__lock);
    // The not-assigned group holds every friend without a group: it stays.
    if (groupNO == GetDefaultGroupNO()) {
        QMRSystemUtil::WriteLog("[ERROR] The not-assigned group cannot be deleted: groupNO=%d", groupNO);
        return false;
    }
    // The members must be read before their rows are deleted, as nothing would tell afterwards
    // whom to check for a remaining group.
    std::unique_ptr<ArrayList> members(DbTableGroupRelation().GetBuddyList(groupNO));
    if (members) {
        DbKipStatement s(__pDbAdapter);
        s.SetSql(String("DELETE FROM BUDDY_GROUP_RELATION WHERE groupNO = ? "));
        s.Bind(groupNO);
        bool deleted = s.ExecuteSqlNoReturn();
        if (deleted) ForEachNumber(members.get(), [&](int buddyNO) { PutIntoNotAssignedWhenOrphan(buddyNO); return true; });
        // The smart pointer frees the list but not its elements, so they are released here, ahead
        // of the early return on failure.
        members->RemoveAll(true);
        if (!deleted) return false;
    }
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("DELETE FROM BUDDY_GROUP WHERE groupNO = ? "));
    s.Bind(groupNO);
    return s.ExecuteSqlNoReturn();
}

// Stops at the first group that cannot be deleted; those before it stay deleted.
bool DbManager::DeleteGroups(ArrayList* groups) {
    Guard guard(__lock);
    return ForEachNumber(groups, [&](int groupNO) { return DeleteGroup(groupNO); });
}

// Drops the friend from all groups without moving him to the not-assigned one, so giving him a new
// group is up to the caller.
bool DbManager::DeleteGroupRelation(int buddyNO) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("DELETE FROM BUDDY_GROUP_RELATION WHERE buddyNO = ? "));
    s.Bind(buddyNO);
    return s.ExecuteSqlNoReturn();
}

// Replaces the memberships instead of adding to them: a friend in 2 and 5 who is given the list 5
// and 9 ends up in 5 and 9.
bool DbManager::SetGroupForBuddy(int buddyNO, ArrayList* groups) {
    Guard guard(__lock);
    if (!DeleteGroupRelation(buddyNO)) return false;
    ForEachNumber(groups, [&](int groupNO) {
        GroupRelationBean relation;
        relation.groupNO = groupNO;
        relation.buddyNO = buddyNO;
        GroupRelationBean::SetGroupRelationItem(relation);
        return true;
    });
    return true;
}

bool DbManager::AddBuddyToGroup(int groupNO, ArrayList* buddies) {
    Guard guard(__lock);
    const int notAssigned = GetDefaultGroupNO();
    ForEachNumber(buddies, [&](int buddyNO) {
        DbKipStatement find(__pDbAdapter);
        find.SetSql(String("SELECT buddyNO FROM BUDDY_GROUP_RELATION WHERE groupNO = ? AND buddyNO = ? "));
        find.Bind(groupNO);
        find.Bind(buddyNO);
        Rows existing(find.ExecuteSqlWithReturn());
        // Inserts only when the query succeeded and found nothing, so adding a friend twice does
        // not produce a second row.
        if (!existing && GetLastResult() == E_SUCCESS) {
            GroupRelationBean relation;
            relation.groupNO = groupNO;
            relation.buddyNO = buddyNO;
            GroupRelationBean::SetGroupRelationItem(relation);
        }
        // A member of a user group is no longer not assigned.
        if (groupNO != notAssigned) {
            DbKipStatement s(__pDbAdapter);
            s.SetSql(String("DELETE FROM BUDDY_GROUP_RELATION WHERE buddyNO = ? AND groupNO = (SELECT groupNO FROM "
                            "BUDDY_GROUP WHERE nullGroupFlag = 'Y') "));
            s.Bind(buddyNO);
            s.ExecuteSqlNoReturn();
        }
        return true;
    });
    return true;
}

// Taking a friend out of the not-assigned group when it is his only one puts him straight back,
// because the orphan check follows each deletion. A failed deletion ends the loop, with earlier
// removals kept.
bool DbManager::RemoveBuddyFromGroup(int groupNO, ArrayList* buddies) {
    Guard guard(__lock);
    return ForEachNumber(buddies, [&](int buddyNO) {
        DbKipStatement s(__pDbAdapter);
        s.SetSql(String("DELETE FROM BUDDY_GROUP_RELATION WHERE groupNO = ? AND buddyNO = ? "));
        s.Bind(groupNO);
        s.Bind(buddyNO);
        if (!s.ExecuteSqlNoReturn()) return false;
        PutIntoNotAssignedWhenOrphan(buddyNO);
        return true;
    });
}

bool DbManager::LoadGroup(ArrayListBean* out, bool withNotAssigned) {
    Guard guard(__lock);
    if (!CheckArrayType(out, LIST_KIND_GROUP_INFO)) return false;
    // The friendStatus test sits in the join condition, not in WHERE, so groups without friends
    // still appear. count(b.buddyNO) skips the NULLs of unmatched rows: three memberships of which
    // one is not an 'F' buddy count as 2, and an empty group as 0.
    String sql(
        "SELECT g.groupNO, g.name, ifnull(count(b.buddyNO),0), g.nullGroupFlag, ifnull(g.initGroupFlag, 'N') FROM "
        "BUDDY_GROUP g LEFT JOIN BUDDY_GROUP_RELATION gr ON g.groupNO = gr.groupNO LEFT JOIN BUDDY b ON gr.buddyNO = "
        "b.buddyNO AND b.friendStatus = 'F' ");
    if (!withNotAssigned) sql += String("WHERE g.nullGroupFlag = 'N' ");
    sql += String("GROUP BY g.groupNO ORDER BY g.groupNO ");
    Qel::Io::DbEnumerator* rows = ExecuteSqlWithQuery(sql);
    if (!rows) return false;
    return RetrieveGroup(rows, out);
}

// Takes ownership of the enumerator before anything else, so it is freed even when the list type
// is wrong. Null counts as an empty result. After a read error the groups already added stay in
// the list.
bool DbManager::RetrieveGroup(Qel::Io::DbEnumerator* enumerator, ArrayListBean* out) {
    Guard guard(__lock);
    Rows rows(enumerator);
    if (!CheckArrayType(out, LIST_KIND_GROUP_INFO)) return false;
    if (!rows) return true;
    while (rows->MoveNext() == E_SUCCESS) {
        auto bean = std::make_unique<GroupInfoBean>();
        char nullGroup = 0, initGroup = 0;
        result r = E_SUCCESS;
        auto step = [&](result next) { if (r == E_SUCCESS) r = next; };
        step(rows->GetIntAt(0, bean->groupNO));
        step(rows->GetStringAt(1, bean->name));
        step(rows->GetIntAt(2, bean->count));
        step(DbAdapter::GetCharAt(rows.get(), 3, nullGroup));
        step(DbAdapter::GetCharAt(rows.get(), 4, initGroup));
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
            SetLastResult(r);
            return false;
        }
        if (initGroup == 'Y') bean->name = QMRSystemUtil::GetStringTableStr(bean->name);
        bean->nullGroup = nullGroup == 'Y';
        out->Add(bean.release());
    }
    return true;
}

// Lists all groups, the not-assigned one included, and then marks those the friend belongs to;
// unmarked groups stay in the list.
bool DbManager::LoadGroupByBuddy(int buddyNO, ArrayListBean* out) {
    Guard guard(__lock);
    if (!LoadGroup(out, true)) return false;
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT g.groupNO FROM BUDDY_GROUP g, BUDDY_GROUP_RELATION r WHERE g.groupNO = r.groupNO AND "
                    "r.buddyNO = ? "));
    s.Bind(buddyNO);
    Rows rows(s.ExecuteSqlWithReturn());
    // No rows and no error means the friend has no membership, which is a valid answer with
    // nothing marked.
    if (!rows) return GetLastResult() == E_SUCCESS;
    while (rows->MoveNext() == E_SUCCESS) {
        int groupNO = 0;
        if (rows->GetIntAt(0, groupNO) != E_SUCCESS) return false;
        for (int i = 0; i < out->GetCount(); ++i) {
            auto* group = dynamic_cast<GroupInfoBean*>(out->GetAt(i));
            if (group && group->groupNO == groupNO) {
                group->buddyNO = buddyNO;
                group->isMember = true;
                break;
            }
        }
    }
    return true;
}

bool DbManager::LoadBuddyByGroup(int groupNO, ArrayListBean* out) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    // The LEFT JOIN keeps friends without a relationship row and gives them grade 0. Sorting goes
    // by the uppercased first letter, then by name regardless of case, so "Adam" comes before
    // "anna".
    s.SetSql(String(
        "SELECT b.buddyNO, email, favoriteFlag, profilePath, name, phoneNumber, statusMsg, ifnull(br.grade,0), buddyID, "
        "updateStatus, birthday, knownPhoneNumberFlag, phoneNumberShowFlag FROM BUDDY b LEFT JOIN BUDDY_RELATIONSHIP br "
        "ON b.buddyNO = br.buddyNO, BUDDY_GROUP_RELATION gr WHERE b.buddyNO = gr.buddyNO AND b.friendStatus = 'F' AND "
        "gr.groupNO = ? ORDER BY substr(upper(name),1,1), name collate nocase "));
    s.Bind(groupNO);
    Qel::Io::DbEnumerator* rows = s.ExecuteSqlWithReturn();
    if (!rows) return false;
    return RetrieveBuddyList(rows, out, false);
}

// Gives text such as "3,8,12". A read error returns an empty string rather than a partial list, so
// empty can mean no friends or a failure.
String DbManager::GetBuddyNOList(int groupNO) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT gr.buddyNO FROM BUDDY_GROUP_RELATION gr, BUDDY b WHERE gr.buddyNO = b.buddyNO AND "
                    "b.friendStatus = 'F' AND gr.groupNO = ? "));
    s.Bind(groupNO);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return String("");
    String list;
    for (bool first = true; rows->MoveNext() == E_SUCCESS; first = false) {
        int buddyNO = 0;
        if (rows->GetIntAt(0, buddyNO) != E_SUCCESS) return String("");
        if (!first) list.Append(",");
        list.Append(buddyNO);
    }
    return list;
}

// The query must return a title or grade, then a count, and optionally an initial-group flag, as
// RetrieveGroupList reads them by position. The caller owns the returned list; null means no
// result or a failed read.
ArrayListBean* DbManager::LoadGroupListEx(const String& sql) {
    Guard guard(__lock);
    Qel::Io::DbEnumerator* rows = ExecuteSqlWithQuery(sql);
    if (!rows) return nullptr;
    auto list = std::make_unique<ArrayListBean>();
    if (!RetrieveGroupList(rows, list.get())) {
        QMRSystemUtil::WriteLog("Fail to get group list: sql=%ls", sql.GetPointer());
        return nullptr;
    }
    return list.release();
}

bool DbManager::RetrieveGroupList(Qel::Io::DbEnumerator* enumerator, ArrayListBean* out) {
    Guard guard(__lock);
    Rows rows(enumerator);
    if (!CheckArrayType(out, LIST_KIND_GROUP_LIST_INFO)) return false;
    if (!rows) return true;
    while (rows->MoveNext() == E_SUCCESS) {
        String title;
        result r = E_SUCCESS;
        // The type of the first column selects its meaning: text is the title itself, anything
        // else is read as a grade, so a row of 4 and 12 becomes "Mid-high" with a count of 12.
        if (rows->GetColumnType(0) == Qel::Io::DB_COLUMNTYPE_TEXT) {
            r = rows->GetStringAt(0, title);
        } else {
            int grade = 0;
            r = rows->GetIntAt(0, grade);
            title = String(GradeName(grade));
        }
        int count = 0;
        if (r == E_SUCCESS) r = rows->GetIntAt(1, count);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve group datas: msg=%s", GetErrorMessage(r));
            SetLastResult(r);
            return false;
        }
        char initGroup = 0;
        // The column count is tested first, so queries with two columns never touch the third. A
        // flag that cannot be read is no error; the title just stays as stored.
        if (rows->GetColumnCount() > 2 && DbAdapter::GetCharAt(rows.get(), 2, initGroup) == E_SUCCESS &&
            initGroup == 'Y') {
            title = QMRSystemUtil::GetStringTableStr(title);
        }
        out->Add(new GroupListInfoBean(title, count));
    }
    return true;
}
