#include "DbKipStatement.h"

#include "QMRIStorageInfo.h"

using Qel::Base::String;

DbKipStatement::DbKipStatement(DbAdapter* adapter) : adapter(adapter) {}

DbKipStatement::~DbKipStatement() { GiveBack(); }

void DbKipStatement::GiveBack() {
    if (!statement) return;
    DbAdapter::GiveBackStatement(sql, statement);
    statement = nullptr;
}

void DbKipStatement::SetSql(const String& text) {
    // A statement held goes back under the text it was prepared from.
    GiveBack();
    sql = text;
}

DbBindItem& DbKipStatement::Append(int type) {
    bindList.emplace_back();
    bindList.back().type = type;
    return bindList.back();
}

void DbKipStatement::Bind(int value) { Append(DB_ITEM_INT).intValue = value; }

void DbKipStatement::Bind(long long value) { Append(DB_ITEM_INT64).int64Value = value; }

void DbKipStatement::Bind(char value) { Append(DB_ITEM_CHAR).charValue = value; }

void DbKipStatement::Bind(const String& value) { Append(DB_ITEM_STRING).stringValue = value; }

void DbKipStatement::Bind(const Qel::Base::DateTime& value) { Append(DB_ITEM_DATETIME).dateTimeValue = value; }

void DbKipStatement::Bind(Qel::Base::Collection::ArrayList* items) {
    if (!items) return;
    for (int i = 0; i < items->GetCount(); ++i) {
        if (auto* item = dynamic_cast<DbBindItem*>(items->GetAt(i))) bindList.push_back(*item);
    }
}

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
    if (!adapter) {
        SetLastResult(DB_GENERIC_FAILURE);
        return nullptr;
    }
    GiveBack();
    statement = adapter->DBStatement(sql);
    if (!statement) return nullptr;
    const int count = static_cast<int>(bindList.size());
    for (int i = 0; i < count; ++i) {
        result r = BindItem(i, bindList[i]);
        if (r != E_SUCCESS) {
            SetLastResult(r);
            return nullptr;
        }
    }
    // A statement run before keeps its last bindings: what this one leaves
    // unbound is NULL, as in a fresh statement.
    for (int i = count; i < statement->GetParameterCount(); ++i) {
        result r = statement->BindNull(i);
        if (r != E_SUCCESS) {
            SetLastResult(r);
            return nullptr;
        }
    }
    return adapter->ExecuteEnumStatementN(statement);
}

bool DbKipStatement::ExecuteSqlNoReturn() {
    delete ExecuteSqlWithReturn();
    result r = GetLastResult();
    if (r == E_SUCCESS) return true;
    QMRIStorageInfo::InternalStorageCheck(FAILURE_STORAGE_REQUIRED);
    SetLastResult(r);
    return false;
}
