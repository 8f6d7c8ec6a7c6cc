// Relationship ranking of the façade: day counters, day start, the 7-day
// ranking with grades, and its loading for the screens.
#include <map>
#include <memory>
#include <vector>

#include "BuddyNOList.h"
#include "BuddyServerInfoBean.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "DbTables.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {

String DayText(const DateTime& day) {
    String text;
    text.Format(20, u"%04d%02d%02d", day.GetYear(), day.GetMonth(), day.GetDay());
    return text;
}

void DeleteRankList(Qel::Base::Collection::ArrayList* list) {
    if (!list) return;
    list->RemoveAll(true);
    delete list;
}

}  // namespace

bool DbManager::CountUpRelation(int chatNO, int buddyNO, bool received) {
    Guard guard(__lock);
    std::vector<int> buddies;
    if (received) {
        buddies.push_back(buddyNO);
    } else if (!BuddyNOList::Parse(GetParticipantsNO(chatNO), buddies)) {
        return false;
    }
    BeginTransaction(TRANSACTION_OWNER_RELATION_COUNT);
    for (int buddy : buddies) {
        DbDataSet set;
        int countReceived = 0, countSent = 0, point = 0;
        set.Add(countReceived, DbTableRelationDay::KEY_COUNT_RECEIVED);
        set.Add(countSent, DbTableRelationDay::KEY_COUNT_SENT);
        set.Add(point, DbTableRelationDay::KEY_RELATION_POINT);
        String key;
        key.Append(buddy);
        set.AddKey(key, DbTableRelationDay::KEY_BUDDY_NO);
        if (!DbTableRelationDay().GetSingleDataSet(set, String("todayFlag = 'Y' "))) continue;
        bool existed = point > 0;
        if (received) ++countReceived;
        else ++countSent;
        ++point;
        bool stored;
        if (existed) {
            DbKipStatement s(__pDbAdapter);
            s.SetSql(String("UPDATE RELATIONSHIP_HISTORY SET countReceived = ? , countSent = ? , relationPoint = ? "
                            "WHERE todayFlag = 'Y' AND buddyNO = ? "));
            s.Bind(countReceived);
            s.Bind(countSent);
            s.Bind(point);
            s.Bind(buddy);
            stored = s.ExecuteSqlNoReturn();
        } else {
            RelationDayBean day;
            day.buddyNO = buddy;
            day.date = QMRSystemUtil::GetDateTheDayBefore(0);
            day.countSent = countSent;
            day.countReceived = countReceived;
            day.relationPoint = point;
            day.daysAgo = 0;
            day.todayFlag = 'Y';
            stored = DbTableRelationDay().DBInsert(day);
        }
        if (!stored) {
            RollbackTransaction(TRANSACTION_OWNER_RELATION_COUNT);
            return false;
        }
    }
    return CommitTransaction(TRANSACTION_OWNER_RELATION_COUNT) == E_SUCCESS;
}

int DbManager::GradeOf(int rank, int n) {
    double x = n - 5;
    int l4 = static_cast<int>(0.5 + 0.1 * x) + 5;
    int l3 = static_cast<int>(0.5 + 0.2 * x) + 5;
    int l2 = static_cast<int>(0.5 + 0.6 * x) + 5;
    if (rank <= 5) return 5;
    if (rank <= l4) return 4;
    if (rank <= l3) return 3;
    if (rank <= l2) return 2;
    return 1;
}

void DbManager::GenerateRankSevenDays() {
    Guard guard(__lock);
    BeginTransaction(TRANSACTION_OWNER_RANKING);
    result r = DeleteAllData(DbTableBuddyRelation::TABLE_NAME_BUDDY_RELATION);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to DeleteAllData : msg=%s", GetErrorMessage(r));
        RollbackTransaction(TRANSACTION_OWNER_RANKING);
        return;
    }
    Qel::Base::Collection::ArrayList* current = DbTableRelationDay().GetRankAndCount(0);
    if (!current) {
        QMRSystemUtil::WriteLog("Not found relationship information for last seven days");
    } else {
        Qel::Base::Collection::ArrayList* previous = DbTableRelationDay().GetRankAndCount(1);
        std::map<int, int> lastRanks;
        for (int i = 0; previous && i < previous->GetCount(); ++i) {
            auto* info = static_cast<GenerateRankInfo*>(previous->GetAt(i));
            lastRanks[info->buddyNO] = info->rank;
        }
        int n = current->GetCount();
        for (int i = 0; i < n; ++i) {
            auto* info = static_cast<GenerateRankInfo*>(current->GetAt(i));
            BuddyRelationBean row;
            row.buddyNO = info->buddyNO;
            row.countSentTotal = info->sentSum;
            row.countReceivedTotal = info->receivedSum;
            row.relationPointTotal = info->pointSum;
            row.rank = info->rank;
            row.lastRank = lastRanks.count(info->buddyNO) ? lastRanks[info->buddyNO] : 0;
            row.grade = GradeOf(info->rank, n);
            DbTableBuddyRelation().DBInsert(row);
        }
        DeleteRankList(previous);
        DeleteRankList(current);
    }
    if (CommitTransaction(TRANSACTION_OWNER_RANKING) != E_SUCCESS) return;
    InitConst::LAST_GENERATE_RANK_DATE = DayText(QMRSystemUtil::GetDateTheDayBefore(0));
}

result DbManager::ProcessDayStart() {
    Guard guard(__lock);
    DateTime today = QMRSystemUtil::GetDateTheDayBefore(0);
    String stored = InitConst::LAST_GENERATE_RANK_DATE;
    if (stored == InitConst::NOTFOUND) {
        InitConst::LAST_GENERATE_RANK_DATE = DayText(today);
        return E_SUCCESS;
    }
    int year = 0, month = 0, day = 0;
    std::string digits = stored.ToUtf8();
    if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string::npos) {
        QMRSystemUtil::WriteLog("[ERROR] Not a ranking day: %ls", stored.GetPointer());
        return DB_GENERIC_FAILURE;
    }
    year = std::stoi(digits.substr(0, 4));
    month = std::stoi(digits.substr(4, 2));
    day = std::stoi(digits.substr(6, 2));
    DateTime last;
    if (last.SetValue(year, month, day) != E_SUCCESS) return DB_GENERIC_FAILURE;
    if (today <= last) return E_SUCCESS;
    long long days = (today.GetTime().GetTicks() - last.GetTime().GetTicks()) / (24LL * 3600 * 1000);

    String age("UPDATE RELATIONSHIP_HISTORY SET daysAgo = daysAgo + ");
    age.Append(days);
    age.Append(" , todayFlag = 'N' ");
    String prune("DELETE FROM RELATIONSHIP_HISTORY WHERE daysAgo > 10 ");
    BeginTransaction(TRANSACTION_OWNER_RANKING);
    for (const String* sql : {&age, &prune}) {
        result r = __pDbAdapter ? __pDbAdapter->ExecuteSql(*sql, true) : DB_GENERIC_FAILURE;
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to execute sql: msg=%s, sql = %ls", GetErrorMessage(r), sql->GetPointer());
            RollbackTransaction(TRANSACTION_OWNER_RANKING);
            return r;
        }
    }
    result r = CommitTransaction(TRANSACTION_OWNER_RANKING);
    if (r != E_SUCCESS) return r;
    GenerateRankSevenDays();
    return E_SUCCESS;
}

result DbManager::GetRelationRank(ArrayListBean* out) {
    Guard guard(__lock);
    if (!CheckArrayType(out, LIST_KIND_RELATION_RANK_INFO)) return DB_GENERIC_FAILURE;
    String sql("SELECT br.buddyNO, b.name, ifnull(b.profilePath, ''), br.rank, b.phoneNumber FROM BUDDY_RELATIONSHIP "
               "br, BUDDY b WHERE br.buddyNO = b.buddyNO AND b.friendStatus = 'F' AND br.rank > 0 ORDER BY br.rank "
               "LIMIT 5 ");
    if (!__pDbAdapter) return DB_GENERIC_FAILURE;
    Rows rows(__pDbAdapter->ExecuteQueryN(sql));
    if (!rows) {
        if (GetLastResult() != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to execute statement: sql=%ls", sql.GetPointer());
            return GetLastResult();
        }
        return E_SUCCESS;
    }
    while (rows->MoveNext() == E_SUCCESS) {
        auto bean = std::make_unique<RelationRankInfoBean>();
        result r = rows->GetIntAt(0, bean->buddyNO);
        if (r == E_SUCCESS) r = rows->GetStringAt(1, bean->name);
        if (r == E_SUCCESS) r = rows->GetStringAt(2, bean->profilePath);
        if (r == E_SUCCESS) r = rows->GetIntAt(3, bean->rank);
        if (r == E_SUCCESS) r = rows->GetStringAt(4, bean->phoneNumber);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retieve data");
            return r;
        }
        out->Add(bean.release());
    }
    return E_SUCCESS;
}

result DbManager::LoadRelationship(ArrayListBean* out, int) {
    Guard guard(__lock);
    if (!CheckArrayType(out, LIST_KIND_RELATIONSHIP_INFO)) return DB_GENERIC_FAILURE;
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT br.buddyNO, b.name, b.profilePath, br.countReceivedTotal, br.countSentTotal, br.rank, "
                    "ifnull(br.lastRank,0), br.grade, b.phoneNumber, b.statusMsg FROM BUDDY_RELATIONSHIP br, BUDDY b "
                    "WHERE br.buddyNO = b.buddyNO AND b.friendStatus = 'F' AND br.rank > 0 ORDER BY br.rank LIMIT 30 "));
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return E_SUCCESS;
    while (rows->MoveNext() == E_SUCCESS) {
        auto bean = std::make_unique<RelationshipInfoBean>();
        result r = rows->GetIntAt(0, bean->buddyNO);
        if (r == E_SUCCESS) r = rows->GetStringAt(1, bean->name);
        if (r == E_SUCCESS) r = rows->GetStringAt(2, bean->profilePath);
        if (r == E_SUCCESS) r = rows->GetIntAt(3, bean->received);
        if (r == E_SUCCESS) r = rows->GetIntAt(4, bean->sent);
        if (r == E_SUCCESS) r = rows->GetIntAt(5, bean->rank);
        if (r == E_SUCCESS) r = rows->GetIntAt(6, bean->lastRank);
        if (r == E_SUCCESS) r = rows->GetIntAt(7, bean->grade);
        if (r == E_SUCCESS) r = rows->GetStringAt(8, bean->phoneNumber);
        if (r == E_SUCCESS) r = rows->GetStringAt(9, bean->statusMsg);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retieve data");
            return r;
        }
        out->Add(bean.release());
    }
    return E_SUCCESS;
}
