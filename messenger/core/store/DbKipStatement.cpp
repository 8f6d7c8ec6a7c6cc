/*
 * Runs one SQL text with typed parameters on a statement borrowed from the adapter. SetSql stores
 * the text, the first Bind or the run prepares it, and each Bind fills the next index, counted
 * from 0. The first failure is kept until the next SetSql and stops the run, so a caller can bind
 * everything unchecked and look at the result once. Values given before there is a text wait in a
 * list, which SetSql replays in order.
 */
#include "DbKipStatement.h"

#include "QMRIStorageInfo.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;

DbKipStatement::DbKipStatement(DbAdapter* adapter) : adapter(adapter) {}

DbKipStatement::~DbKipStatement() { GiveBack(); }

// Clearing the pointer makes a second call harmless, since both SetSql and the destructor come
// through here.
void DbKipStatement::GiveBack() {
    if (!statement) return;
    DbAdapter::GiveBackStatement(sql, statement);
    statement = nullptr;
}

void DbKipStatement::SetSql(const String& text) {
    // A statement held goes back under the text it was prepared from.
    GiveBack();
    sql = text;
    hasSql = !sql.IsEmpty();
    bound = 0;
    failure = E_SUCCESS;
    if (early.empty()) return;   // the common case: nothing waits, nothing is allocated
    std::vector<DbBindItem> waiting;
    // The swap empties the waiting list before the replay, so a later SetSql does not bind the
    // same values again.
    waiting.swap(early);
    for (const DbBindItem& item : waiting)
        BindNext([this, &item](Qel::Io::DbStatement&, int index) { return BindItem(index, item); });
}

Qel::Io::DbStatement* DbKipStatement::Prepared() {
    // After a failed preparation no new attempt is made for this text. A statement that exists is
    // returned even when one of its bindings failed, which is why the run tests the failure
    // separately.
    if (statement || failure != E_SUCCESS) return statement;
    if (!adapter) {
        failure = DB_GENERIC_FAILURE;
        return nullptr;
    }
    statement = adapter->DBStatement(sql);
    // A null statement with a clean last result still counts as a failure; otherwise the run would
    // report success without having run.
    if (!statement) failure = GetLastResult() != E_SUCCESS ? GetLastResult() : DB_GENERIC_FAILURE;
    return statement;
}

DbBindItem* DbKipStatement::Early(int type) {
    if (hasSql) return nullptr;
    early.emplace_back();
    early.back().type = type;
    // Points into the vector, so it holds only until the next waiting value is added; the Bind
    // overloads fill it at once.
    return &early.back();
}

template <typename Binder>
void DbKipStatement::BindNext(Binder bind) {
    // The index is used up even when the binding fails, so the values that follow keep their own
    // places.
    const int index = bound++;
    if (!Prepared()) return;
    result r = bind(*statement, index);
    if (r != E_SUCCESS && failure == E_SUCCESS) failure = r;
}

void DbKipStatement::Bind(int value) {
    if (DbBindItem* item = Early(DB_ITEM_INT)) {
        item->intValue = value;
        return;
    }
    BindNext([value](Qel::Io::DbStatement& st, int i) { return st.BindInt(i, value); });
}

void DbKipStatement::Bind(long long value) {
    if (DbBindItem* item = Early(DB_ITEM_INT64)) {
        item->int64Value = value;
        return;
    }
    BindNext([value](Qel::Io::DbStatement& st, int i) { return st.BindInt64(i, value); });
}

void DbKipStatement::Bind(char value) {
    if (DbBindItem* item = Early(DB_ITEM_CHAR)) {
        item->charValue = value;
        return;
    }
    BindNext([value](Qel::Io::DbStatement& st, int i) { return DbAdapter::BindChar(&st, i, value); });
}

void DbKipStatement::Bind(const String& value) {
    if (DbBindItem* item = Early(DB_ITEM_STRING)) {
        item->stringValue = value;
        return;
    }
    BindNext([&value](Qel::Io::DbStatement& st, int i) { return st.BindString(i, value); });
}

void DbKipStatement::Bind(const Qel::Base::DateTime& value) {
    if (DbBindItem* item = Early(DB_ITEM_DATETIME)) {
        item->dateTimeValue = value;
        return;
    }
    BindNext([&value](Qel::Io::DbStatement& st, int i) { return st.BindDateTime(i, value); });
}

void DbKipStatement::Bind(Qel::Base::Collection::ArrayList* items) {
    if (!items) return;
    for (int i = 0; i < items->GetCount(); ++i) {
        auto* item = dynamic_cast<DbBindItem*>(items->GetAt(i));
        // Elements of another type are passed over without using up an index.
        if (item && !hasSql)
            early.push_back(*item);
        else if (item)
            BindNext([this, item](Qel::Io::DbStatement&, int index) { return BindItem(index, *item); });
    }
}

// Uses the statement without a check, so it may be called only from within BindNext, which has
// prepared it.
result DbKipStatement::BindItem(int index, const DbBindItem& item) {
    switch (item.type) {
        case DB_ITEM_INT: return statement->BindInt(index, item.intValue);
        case DB_ITEM_INT64: return statement->BindInt64(index, item.int64Value);
        case DB_ITEM_STRING: return statement->BindString(index, item.stringValue);
        case DB_ITEM_CHAR: return DbAdapter::BindChar(statement, index, item.charValue);
        case DB_ITEM_DATETIME: return statement->BindDateTime(index, item.dateTimeValue);
        default: return DB_GENERIC_FAILURE;
    }
}

Qel::Io::DbEnumerator* DbKipStatement::ExecuteSqlWithReturn() {
    if (!Prepared()) {
        SetLastResult(failure);
        return nullptr;
    }
    if (failure != E_SUCCESS) {
        SetLastResult(failure);
        return nullptr;
    }
    // A statement run before keeps its last bindings: what this one leaves
    // unbound is NULL, as in a fresh statement.
    for (int i = bound; i < statement->GetParameterCount(); ++i) {
        // With three "?" marks and one value bound, bound is 1 and indexes 1 and 2 are set to
        // NULL.
        result r = statement->BindNull(i);
        if (r != E_SUCCESS) {
            SetLastResult(r);
            return nullptr;
        }
    }
    return adapter->ExecuteEnumStatementN(statement);
}

bool DbKipStatement::ExecuteSqlNoReturn() {
    // A null enumerator may just mean no rows, so success is judged by the last result and not by
    // the pointer.
    delete ExecuteSqlWithReturn();
    result r = GetLastResult();
    if (r == E_SUCCESS) return true;
    QMRSystemUtil::WriteLog("[EXCEPTION] A statement failed (%s), %lld bytes of storage left", GetErrorMessage(r),
                            QMRIStorageInfo::AvailableInternalStorage());
    // Set again because the calls made for the log line may have changed the last result.
    SetLastResult(r);
    return false;
}
