// The buddy-list reads of the façade: rows cut into sections with their
// headers, plain row lists and the group index lines.
#include <memory>

#include "BuddyListInfoBean.h"
#include "BuddySections.h"
#include "BuddyViewListInfoBean.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {
// The sections hold pointers into the list the rows were read into, which is local to the load, so
// the caller's list gets copies that outlive it.
void AppendCopies(const std::vector<BuddyListInfoBean*>& section, ArrayListBean* rows) {
    for (const BuddyListInfoBean* row : section) rows->Add(new BuddyListInfoBean(*row));
}

// Appends a section with its header; an empty section adds nothing.
void AppendSection(const std::vector<BuddyListInfoBean*>& section, const char* title, ArrayListBean* headers,
                   ArrayListBean* rows) {
    if (section.empty()) return;
    AppendCopies(section, rows);
    // The count is the only link between a header and its rows, so headers and rows must be added
    // in the same order. Two birthdays and three favorites give headers with 2 and 3, covering
    // rows 0 to 1 and 2 to 4.
    headers->Add(new GroupListInfoBean(String(title), static_cast<int>(section.size())));
}
}  // namespace

// Runs a buddy-list query and hands its rows to RetrieveBuddyList. It returns false also when the
// query gives no enumerator, which may just mean no rows; callers then look at the last result,
// where E_SUCCESS stands for an empty list.
bool DbManager::ReadBuddyRows(const String& sql, const String& parameter, bool birthday, ArrayListBean& out) {
    // The statement lives until its rows are read.
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    // An empty parameter is not bound, so the query passed with it must have no placeholder.
    if (!parameter.IsEmpty()) s.Bind(parameter);
    // Kept as a plain pointer because RetrieveBuddyList takes ownership of it.
    Qel::Io::DbEnumerator* rows = s.ExecuteSqlWithReturn();
    if (!rows) return false;
    if (!RetrieveBuddyList(rows, &out, birthday)) {
        QMRSystemUtil::WriteLog("Fail to get buddy list: sql=%ls", sql.GetPointer());
        // A row that cannot be read fails the load, whatever the last result says.
        if (GetLastResult() == E_SUCCESS) SetLastResult(DB_GENERIC_FAILURE);
        return false;
    }
    return true;
}

// Fills the rows as birthdays, favorites and then the main part, with headers in the same order.
// The headers of the main part are worked out from the rows themselves through InitialIndex, not
// queried. The last argument is ignored.
bool DbManager::LoadGroupedBuddyListEx(const String& sql, ArrayListBean* headers, ArrayListBean* rows,
                                       bool birthday, bool) {
    Guard guard(__lock);
    if (!headers || !rows) {
        QMRSystemUtil::WriteLog("Check null list!");
        return false;
    }
    if (!CheckArrayType(headers, LIST_KIND_GROUP_LIST_INFO) || !CheckArrayType(rows, LIST_KIND_BUDDY_LIST_INFO)) {
        return false;
    }
    ArrayListBean found;
    // No rows is a success with both lists left untouched; only an error in the last result makes
    // the load fail.
    if (!ReadBuddyRows(sql, String(""), birthday, found)) return GetLastResult() == E_SUCCESS;
    BuddySections sections;
    if (!sections.Split(found, true)) return false;
    AppendSection(sections.birthday, "Birthday", headers, rows);
    AppendSection(sections.favorites, "Favorites", headers, rows);
    AppendCopies(sections.main, rows);
    for (auto& entry : sections.InitialIndex()) headers->Add(new GroupListInfoBean(entry.first, entry.second));
    return true;
}

// Differs from the other form in two ways: a search text can be bound into the query, and the
// headers of the main part come from a query of their own. For the counts to fit, headerSql must
// group the same buddies in the same order as sql.
bool DbManager::LoadGroupedBuddyListEx(const String& sql, const String& parameter, const String& headerSql,
                                       ArrayListBean* headers, ArrayListBean* rows, bool birthday, bool) {
    Guard guard(__lock);
    if (!headers || !rows) {
        QMRSystemUtil::WriteLog("Check null list!");
        return false;
    }
    if (!CheckArrayType(headers, LIST_KIND_GROUP_LIST_INFO) || !CheckArrayType(rows, LIST_KIND_BUDDY_LIST_INFO)) {
        return false;
    }
    ArrayListBean found;
    if (!ReadBuddyRows(sql, parameter, birthday, found)) return GetLastResult() == E_SUCCESS;
    // The headers are read into a local list first, so a failed header query leaves the caller's
    // two lists as they were.
    ArrayListBean sectionHeaders;
    Qel::Io::DbEnumerator* headerRows = ExecuteSqlWithQuery(headerSql);
    if (!headerRows) return GetLastResult() == E_SUCCESS;
    if (!RetrieveGroupList(headerRows, &sectionHeaders)) {
        QMRSystemUtil::WriteLog("Fail to get group list: sql=%ls", headerSql.GetPointer());
        return false;
    }
    // A search passes false to Split where a plain load passes true, the value the other form
    // always uses.
    const bool searching = !parameter.IsEmpty();
    BuddySections sections;
    if (!sections.Split(found, !searching)) return false;
    AppendSection(sections.birthday, "Birthday", headers, rows);
    AppendSection(sections.favorites, "Favorites", headers, rows);
    AppendCopies(sections.main, rows);
    for (int i = 0; i < sectionHeaders.GetCount(); ++i) {
        auto* header = dynamic_cast<GroupListInfoBean*>(sectionHeaders.GetAt(i));
        if (!header) {
            QMRSystemUtil::WriteLog("Fail to dynamic_cast<GroupListInfoBean*>");
            return false;
        }
        // Copied, as the header read belongs to the local list.
        headers->Add(new GroupListInfoBean(header->name, header->count));
    }
    return true;
}

// Null stands for a failed load as well as for a query without an enumerator; the last result
// tells them apart. The caller owns a list that is returned.
ArrayListBean* DbManager::LoadBuddyListEx(const String& sql, const String& parameter, bool birthday) {
    Guard guard(__lock);
    auto list = std::make_unique<ArrayListBean>();
    if (!ReadBuddyRows(sql, parameter, birthday, *list)) return nullptr;
    return list.release();
}

// Null only when the query gives no enumerator. If a row cannot be read, the caller still gets the
// list with the groups finished before it, and the error is in the last result. The caller owns
// the list.
ArrayListBean* DbManager::LoadGroupIndexListEx(const String& sql) {
    Guard guard(__lock);
    Qel::Io::DbEnumerator* rows = ExecuteSqlWithQuery(sql);
    if (!rows) return nullptr;
    auto* list = new ArrayListBean();
    if (!RetrieveGroupIndexList(rows, list)) {
        QMRSystemUtil::WriteLog("Fail to get group index list: sql=%ls", sql.GetPointer());
    }
    return list;
}

// Folds one row per member into one line per group. Rows of a group must follow each other, since
// a change of groupNO closes the line. Members Ann and Bo in group 3 and Cy in group 5 give two
// lines, "Ann,Bo" with count 2 and "Cy" with count 1.
bool DbManager::RetrieveGroupIndexList(Qel::Io::DbEnumerator* enumerator, ArrayListBean* list) {
    Guard guard(__lock);
    Rows rows(enumerator);
    // No enumerator is an empty result and succeeds; rows without a list to put them in fail.
    if (!rows || !list) return rows == nullptr;
    std::unique_ptr<GroupIndexInfoBean> group;
    // Releasing the group hands it to the line and leaves the pointer null, which makes the next
    // row start a new group. Without an open group it does nothing, so an empty result adds no
    // line.
    auto finish = [&] {
        if (!group) return;
        auto* line = new BuddyViewListInfoBean();
        line->isGroupIndex = true;
        line->groupIndexInfo = group.release();
        list->Add(line);
    };
    while (rows->MoveNext() == E_SUCCESS) {
        int groupNO = 0;
        String name, member;
        char initGroup = 0;
        result r = rows->GetIntAt(0, groupNO);
        if (r == E_SUCCESS) r = rows->GetStringAt(1, name);
        if (r == E_SUCCESS) r = DbAdapter::GetCharAt(rows.get(), 2, initGroup);
        if (r == E_SUCCESS) r = rows->GetStringAt(3, member);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve group datas: msg=%s", GetErrorMessage(r));
            // LoadGroupIndexListEx returns its list even after a failure, so this is how its
            // caller learns of the error.
            SetLastResult(r);
            return false;
        }
        if (group && group->groupNO != groupNO) finish();
        if (!group) {
            group = std::make_unique<GroupIndexInfoBean>();
            group->groupNO = groupNO;
            // For a group flagged 'Y' the stored name is a key into the string table, so it is
            // shown in the user's language; other names are shown as stored.
            group->name = initGroup == 'Y' ? QMRSystemUtil::GetStringTableStr(name) : name;
        } else {
            group->memberNames.Append(",");
        }
        group->memberNames.Append(member);
        ++group->count;
    }
    // The last group has no following row to close it.
    finish();
    return true;
}
