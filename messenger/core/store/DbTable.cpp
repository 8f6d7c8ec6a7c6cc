#include "DbTable.h"

#include <memory>

#include "DbKipStatement.h"

using Qel::Base::String;

DbTable::DbTable() : adapter(new DbAdapter()) {}

DbTable::~DbTable() { delete adapter; }

bool DbTable::Exist(const String& condition) {
    DbKipStatement statement(adapter);
    statement.SetSql(String("SELECT ") + GetKeyField() + String(" FROM ") + GetTableName() + String(" WHERE ") +
                     condition);
    std::unique_ptr<Qel::Io::DbEnumerator> rows(statement.ExecuteSqlWithReturn());
    return rows != nullptr;
}

int DbTable::ReadFirstInt(const String& sql) {
    DbKipStatement statement(adapter);
    statement.SetSql(sql);
    std::unique_ptr<Qel::Io::DbEnumerator> rows(statement.ExecuteSqlWithReturn());
    if (!rows) return GetLastResult() != E_SUCCESS ? -1 : 0;
    int value = 0;
    result status = E_SUCCESS;
    if (rows->MoveNext() == E_SUCCESS) status = rows->GetIntAt(0, value);
    return status == E_SUCCESS ? value : -1;
}

int DbTable::Count(const String& condition) {
    return ReadFirstInt(String("SELECT count(*) FROM ") + GetTableName() + String(" WHERE ") + condition);
}

int DbTable::GetKey(const String& condition) {
    return ReadFirstInt(String("SELECT ") + GetKeyField() + String(" FROM ") + GetTableName() + String(" WHERE ") +
                        condition);
}

bool DbTable::GetSingleDataSet(DbDataSet& dataSet, const String& condition) {
    String sql = String("SELECT ") + dataSet.GetSelectFields() + String(" FROM ") + GetTableName();
    String keys = dataSet.GetWhereKeys();
    if (!keys.IsEmpty() && !condition.IsEmpty()) {
        sql += String(" WHERE ") + keys + String(" AND ") + condition + String(" ");
    } else if (!keys.IsEmpty()) {
        sql += String(" WHERE ") + keys + String(" ");
    } else if (!condition.IsEmpty()) {
        sql += String(" WHERE ") + condition + String(" ");
    }
    DbKipStatement statement(adapter);
    statement.SetSql(sql);
    statement.Bind(dataSet.GetKeyList());
    std::unique_ptr<Qel::Io::DbEnumerator> rows(statement.ExecuteSqlWithReturn());
    if (!rows) return GetLastResult() == E_SUCCESS;
    if (rows->MoveNext() != E_SUCCESS) return true;
    Qel::Base::Collection::ArrayList* items = dataSet.GetItemList();
    bool allRead = true;
    for (int i = 0; i < items->GetCount(); ++i) {
        auto* item = dynamic_cast<DbDataItem*>(items->GetAt(i));
        if (!item) continue;
        result r = DB_GENERIC_FAILURE;
        switch (item->type) {
            case DB_ITEM_INT: r = rows->GetIntAt(i, *item->intTarget); break;
            case DB_ITEM_INT64: r = rows->GetInt64At(i, *item->int64Target); break;
            case DB_ITEM_STRING: r = rows->GetStringAt(i, *item->stringTarget); break;
            case DB_ITEM_CHAR: r = DbAdapter::GetCharAt(rows.get(), i, *item->charTarget); break;
            case DB_ITEM_DATETIME: r = rows->GetDateTimeAt(i, *item->dateTimeTarget); break;
            default: break;
        }
        if (r != E_SUCCESS) allRead = false;
    }
    return allRead;
}
