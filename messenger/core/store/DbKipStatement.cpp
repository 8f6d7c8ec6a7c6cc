#include "DbKipStatement.h"

#include "QMRIStorageInfo.h"

using Qel::Base::String;

DbKipStatement::DbKipStatement(DbAdapter* adapter)
    : adapter(adapter), bindList(Qel::Base::Collection::ElementOwnership::Owned) {
    bindList.Construct(10);
}

DbKipStatement::~DbKipStatement() {
    bindList.RemoveAll(true);
    delete statement;
}

void DbKipStatement::SetSql(const String& text) { sql = text; }

void DbKipStatement::Append(DbBindItem* item) { bindList.Add(item); }

void DbKipStatement::Bind(int value) {
    auto* item = new DbBindItem();
    item->type = DB_ITEM_INT;
    item->intValue = value;
    Append(item);
}

void DbKipStatement::Bind(long long value) {
    auto* item = new DbBindItem();
    item->type = DB_ITEM_INT64;
    item->int64Value = value;
    Append(item);
}

void DbKipStatement::Bind(char value) {
    auto* item = new DbBindItem();
    item->type = DB_ITEM_CHAR;
    item->charValue = value;
    Append(item);
}

void DbKipStatement::Bind(const String& value) {
    auto* item = new DbBindItem();
    item->type = DB_ITEM_STRING;
    item->stringValue = value;
    Append(item);
}

void DbKipStatement::Bind(const Qel::Base::DateTime& value) {
    auto* item = new DbBindItem();
    item->type = DB_ITEM_DATETIME;
    item->dateTimeValue = value;
    Append(item);
}

void DbKipStatement::Bind(Qel::Base::Collection::ArrayList* items) {
    if (!items) return;
    for (int i = 0; i < items->GetCount(); ++i) {
        if (auto* item = dynamic_cast<DbBindItem*>(items->GetAt(i))) Append(new DbBindItem(*item));
    }
}

Qel::Io::DbEnumerator* DbKipStatement::ExecuteSqlWithReturn() {
    if (!adapter) {
        SetLastResult(DB_GENERIC_FAILURE);
        return nullptr;
    }
    delete statement;
    statement = adapter->DBStatement(sql);
    if (!statement) return nullptr;
    for (int i = 0; i < bindList.GetCount(); ++i) {
        auto* item = dynamic_cast<DbBindItem*>(bindList.GetAt(i));
        if (!item) continue;
        result r = DB_GENERIC_FAILURE;
        switch (item->type) {
            case DB_ITEM_INT: r = statement->BindInt(i, item->intValue); break;
            case DB_ITEM_INT64: r = statement->BindInt64(i, item->int64Value); break;
            case DB_ITEM_STRING: r = statement->BindString(i, item->stringValue); break;
            case DB_ITEM_CHAR: r = DbAdapter::BindChar(statement, i, item->charValue); break;
            case DB_ITEM_DATETIME: r = statement->BindDateTime(i, item->dateTimeValue); break;
            default: break;
        }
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
