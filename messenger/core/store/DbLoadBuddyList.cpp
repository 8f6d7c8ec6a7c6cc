/*
 * Builds the SQL of the buddy list from the picker mode, the sectioning and the search text, then
 * loads rows and section headers with it. The picker's filter goes into both the row statement and
 * the header statement, so a change to one belongs in the other as well. LoadBuddyList leaves the
 * sectioning to the database manager, while LoadBuddyList2 splits the rows itself and puts
 * together the lines and headers. An empty statement is how the builders tell the loads that the
 * stored member list was unusable.
 */
#include "DbLoadBuddyList.h"

#include <memory>
#include <vector>

#include "BuddyListInfoBean.h"
#include "BuddyNOList.h"
#include "BuddySections.h"
#include "BuddyViewListInfoBean.h"
#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

namespace {
// The fragments end in a space so that they can be joined as they are. A buddy without a
// BUDDY_RELATIONSHIP row survives the left join and gets grade 0 from ifnull.
const char* const SELECT =
    "SELECT b.buddyNO, b.email, b.favoriteFlag, b.profilePath, b.name, b.phoneNumber, b.statusMsg, "
    "ifnull(br.grade,0) br_grade, b.buddyID, b.updateStatus, b.birthday, b.knownPhoneNumberFlag, "
    "b.phoneNumberShowFlag ";
const char* const FROM = "FROM BUDDY b LEFT JOIN BUDDY_RELATIONSHIP br ON b.buddyNO = br.buddyNO ";
const char* const WHERE = "WHERE b.friendStatus = 'F' ";
// Sorting on the upper-cased first character first keeps the rows of one initial together, which
// is also how the header statements group them: "bob", "Anna", "adam" come out as adam, Anna, bob.
const char* const ORDER = "ORDER BY substr(upper(b.name),1,1), b.name collate nocase ";
// The search text matches literally: "%", "_" and "\\" are escaped.
const char* const SEARCH = "AND b.name like ? ESCAPE '\\' ";
const char* const INITIALS =
    "SELECT substr(upper(name),1,1) name , count(*) count FROM BUDDY WHERE friendStatus = 'F' group by "
    "substr(upper(name),1,1) ORDER BY name collate nocase ";
// INITIALS cut in two before "group by", so that a mode can put its own condition between the
// halves.
const char* const INITIALS_HEAD =
    "SELECT substr(upper(name),1,1) name , count(*) count FROM BUDDY WHERE friendStatus = 'F' ";
const char* const INITIALS_TAIL = "group by substr(upper(name),1,1) ORDER BY name collate nocase ";

String Text(const char* text) { return String(text); }
}  // namespace

DbLoadBuddyList::DbLoadBuddyList(DbManager* dbManager, int listBy) : dbManager(dbManager), listBy(listBy) {}

// Invite mode reads the participants of the chat, the group modes the members of the group. The
// list goes into the SQL text itself, since one "?" cannot stand for a whole list, and so it is
// rebuilt from parsed integers and never taken over as stored. Without a manager the list is empty
// and the call still succeeds.
bool DbLoadBuddyList::MemberList(String& numbers) {
    numbers = String("");
    if (!dbManager) return true;
    String stored = typeFor == LIST_FOR_INVITE ? dbManager->GetParticipantsNO(chatNO)
                                               : dbManager->GetBuddyNOList(groupNO);
    std::vector<int> parsed;
    if (!BuddyNOList::Parse(stored, parsed)) {
        QMRSystemUtil::WriteLog("[ERROR] Not a buddy number list: %ls", stored.GetPointer());
        return false;
    }
    numbers = BuddyNOList::Join(parsed);
    return true;
}

String DbLoadBuddyList::GetBuddySql() {
    String sql = Text(SELECT) + Text(FROM);
    String members;
    switch (typeFor) {
        case LIST_FOR_INVITE:
            if (!MemberList(members)) return String("");
            sql += Text(WHERE);
            // Members 3 and 8 are excluded by their numbers in the parentheses. A chat without
            // participants adds no condition, so all friends can be invited.
            if (!members.IsEmpty()) sql += Text("AND b.buddyNO not in (") + members + Text(") ");
            break;
        case LIST_FOR_HIDE:
            sql += Text(WHERE) + Text("AND relationHideFlag = 'N' ");
            break;
        case LIST_FOR_EXCEPT_GROUP:
        // Both group modes use the same member list; they differ only in "in" against "not in".
        case LIST_FOR_GROUP:
            if (!MemberList(members)) return String("");
            sql += Text(WHERE);
            if (!members.IsEmpty()) {
                sql += Text(typeFor == LIST_FOR_GROUP ? "AND b.buddyNO in ( " : "AND b.buddyNO not in ( ") + members +
                       Text(" ) ");
            }
            break;
        default:
            if (listBy == LIST_BY_GRADE) {
                // This statement has no search condition, so search mode is switched off in the
                // object itself. The loads read isSearch later, which is why GetBuddySql has to
                // run before them.
                isSearch = false;
                return sql + Text(WHERE) + Text("ORDER BY br_grade desc, name collate nocase ");
            }
            if (listBy == LIST_BY_GROUP) {
                isSearch = false;
                // The comma join gives one row for each membership: a buddy in two groups appears
                // twice, one without a group relation not at all. Flag 'N' sorts before 'Y', so
                // the null group comes last.
                return sql + Text(", BUDDY_GROUP g, BUDDY_GROUP_RELATION gr ") + Text(WHERE) +
                       Text("AND b.buddyNO = gr.buddyNO AND gr.groupNO = g.groupNO ") +
                       Text("ORDER BY g.nullGroupFlag, gr.groupNO, b.name collate nocase ");
            }
            sql += Text(WHERE);
            // An unknown sectioning falls back to name order without a search condition, and
            // GetWildSearch gives no parameter for it either.
            if (listBy != LIST_BY_NAME) return sql + Text(ORDER);
            break;
    }
    // The condition has to be added before ORDER BY; its single "?" takes the text from
    // GetWildSearch.
    if (isSearch) sql += Text(SEARCH);
    return sql + Text(ORDER);
}

String DbLoadBuddyList::GetGroupSql() {
    String members;
    switch (typeFor) {
        case LIST_FOR_INVITE:
            if (!MemberList(members)) return String("");
            if (members.IsEmpty()) return Text(INITIALS);
            return Text(INITIALS_HEAD) + Text("AND buddyNO not in (") + members + Text(") ") + Text(INITIALS_TAIL);
        case LIST_FOR_HIDE:
            return Text(INITIALS_HEAD) + Text("AND relationHideFlag = 'N' ") + Text(INITIALS_TAIL);
        case LIST_FOR_EXCEPT_GROUP:
        case LIST_FOR_GROUP:
            if (!MemberList(members)) return String("");
            if (members.IsEmpty()) return Text(INITIALS);
            return Text(INITIALS_HEAD) +
                   Text(typeFor == LIST_FOR_GROUP ? "AND buddyNO in ( " : "AND buddyNO not in ( ") + members +
                   Text(" ) ") + Text(INITIALS_TAIL);
        default:
            if (listBy == LIST_BY_GRADE) {
                // One section per grade: grouped by the grade, not by the buddy's name column.
                return Text(
                    "SELECT ifnull(br.grade,0) name , count(*) count FROM BUDDY b LEFT JOIN BUDDY_RELATIONSHIP br ON "
                    "b.buddyNO = br.buddyNO WHERE friendStatus = 'F' group by ifnull(br.grade,0) ORDER BY name desc ");
            }
            if (listBy == LIST_BY_GROUP) {
                // Groups without any friend yield no row and so get no header. The order is that
                // of the grouped rows in GetBuddySql, so headers and rows run in step.
                return Text(
                    "SELECT g.name name, count(gr.groupNO) count, ifnull(g.initGroupFlag, 'N') FROM "
                    "BUDDY_GROUP_RELATION gr, BUDDY_GROUP g, BUDDY b WHERE gr.groupNO = g.groupNO AND gr.buddyNO = "
                    "b.buddyNO AND b.friendStatus = 'F' GROUP BY gr.groupNO ORDER BY g.nullGroupFlag, gr.groupNO ");
            }
            return Text(INITIALS);
    }
}

String DbLoadBuddyList::GetGroupIndexSql() {
    // One row for each friend in each group, with the null group left out.
    return Text(
        "SELECT g.groupNO, g.name, ifnull(g.initGroupFlag, 'N'), b.name FROM BUDDY_GROUP_RELATION gr, BUDDY_GROUP g, "
        "BUDDY b WHERE gr.groupNO = g.groupNO AND gr.buddyNO = b.buddyNO AND b.friendStatus = 'F' AND "
        "g.nullGroupFlag = 'N' ORDER BY gr.groupNO, upper(b.name) ");
}

String DbLoadBuddyList::GetWildSearch() {
    // Only the statements that carry the search condition take the parameter.
    bool searchable = typeFor != LIST_FOR_ALL || listBy == LIST_BY_NAME;
    if (!isSearch || !searchable) return String("");
    String literal;
    for (int i = 0; i < searchText.GetLength(); ++i) {
        mchar c = searchText[i];
        // Searching for "5%_a" gives "%5\%\_a%": the outer signs match anything, the escaped ones
        // only themselves.
        if (c == u'%' || c == u'_' || c == u'\\') literal.Append(mchar(u'\\'));
        literal.Append(c);
    }
    return Text("%") + literal + Text("%");
}

bool DbLoadBuddyList::LoadBuddyList() {
    if (!dbManager) {
        SetLastResult(DB_GENERIC_FAILURE);
        return false;
    }
    // The order matters: GetBuddySql may switch search mode off, and GetWildSearch must see the
    // outcome.
    String buddySql = GetBuddySql(), groupSql = GetGroupSql(), parameter = GetWildSearch();
    if (buddySql.IsEmpty() || groupSql.IsEmpty()) {
        SetLastResult(DB_GENERIC_FAILURE);
        return false;
    }
    groupResult = new ArrayListBean();
    buddyResult = new ArrayListBean();
    // For the plain list by name the manager gets neither the header statement nor a parameter;
    // the other cases pass both.
    bool loaded = listBy == LIST_BY_NAME && !isSearch
                      ? dbManager->LoadGroupedBuddyListEx(buddySql, groupResult, buddyResult, withBirthday,
                                                          withGroupIndex)
                      : dbManager->LoadGroupedBuddyListEx(buddySql, parameter, groupSql, groupResult, buddyResult,
                                                          withBirthday, withGroupIndex);
    if (!loaded) {
        // The members are cleared after the delete, so the getters never hand out a deleted list.
        delete groupResult;
        delete buddyResult;
        groupResult = buddyResult = nullptr;
    }
    return loaded;
}

bool DbLoadBuddyList::LoadBuddyList2() {
    if (!dbManager) {
        SetLastResult(DB_GENERIC_FAILURE);
        return false;
    }
    String buddySql = GetBuddySql(), groupSql = GetGroupSql();
    if (buddySql.IsEmpty() || groupSql.IsEmpty()) {
        SetLastResult(DB_GENERIC_FAILURE);
        return false;
    }
    // The intermediate lists are held by unique_ptr, so each early return below frees them and
    // leaves the result members as they were.
    std::unique_ptr<ArrayListBean> rows(dbManager->LoadBuddyListEx(buddySql, GetWildSearch(), withBirthday));
    if (!rows) return false;
    std::unique_ptr<ArrayListBean> sqlHeaders(dbManager->LoadGroupListEx(groupSql));
    if (!sqlHeaders) return false;
    std::unique_ptr<ArrayListBean> groupLines;
    // The group index is optional: when it cannot be read, the load goes on without the "Groups"
    // section.
    if (withGroupIndex) groupLines.reset(dbManager->LoadGroupIndexListEx(GetGroupIndexSql()));

    BuddySections sections;
    if (!sections.Split(*rows, !isSearch)) return false;
    auto lines = std::make_unique<ArrayList>(Qel::Base::Collection::ElementOwnership::Owned);
    lines->Construct(10);
    auto headers = std::make_unique<ArrayListBean>();
    auto addLines = [&](const std::vector<BuddyListInfoBean*>& section, const char* title) {
        if (section.empty()) return;
        for (const BuddyListInfoBean* row : section) {
            auto* line = new BuddyViewListInfoBean();
            // The line gets its own copy, because the loaded rows are destroyed when this method
            // returns while the lines live on.
            line->buddyInfo = new BuddyListInfoBean(*row);
            lines->Add(line);
        }
        // The main section passes no title; its headers are added further down, one for each
        // initial, grade or group.
        if (title) headers->Add(new GroupListInfoBean(Text(title), static_cast<int>(section.size())));
    };
    if (!isSearch) {
        addLines(sections.birthday, "Birthday");
        addLines(sections.favorites, "Favorites");
        if (groupLines && groupLines->GetCount() > 0) {
            // The lines are moved, not copied. Until groupLines is emptied without deleting, both
            // lists hold them, so no return may be placed in between or they would be deleted
            // twice.
            for (int i = 0; i < groupLines->GetCount(); ++i) lines->Add(groupLines->GetAt(i));
            headers->Add(new GroupListInfoBean(Text("Groups"), groupLines->GetCount()));
            groupLines->RemoveAll(false);   // the lines belong to the view list now
        }
    }
    addLines(sections.main, nullptr);
    // These headers come from the split rows, since the header statement counts all matching
    // friends and knows nothing of the split.
    if (listBy == LIST_BY_NAME && !isSearch) {
        for (auto& entry : sections.InitialIndex()) headers->Add(new GroupListInfoBean(entry.first, entry.second));
    } else {
        for (int i = 0; i < sqlHeaders->GetCount(); ++i) {
            auto* header = dynamic_cast<GroupListInfoBean*>(sqlHeaders->GetAt(i));
            if (!header) {
                QMRSystemUtil::WriteLog("Fail to dynamic_cast<GroupListInfoBean*>");
                return false;
            }
            headers->Add(new GroupListInfoBean(header->name, header->count));
        }
    }
    // Both results are handed over only now, after the last step that can fail, so a caller gets
    // the two together or neither.
    groupResult = headers.release();
    buddyViewResult = lines.release();
    return true;
}
