#pragma once
// Typed values and read targets of statements and single-row reads.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

// Item type codes shared by DbBindItem and DbDataItem.
enum DbItemType {
    DB_ITEM_NONE = 0,
    DB_ITEM_INT = 1,
    DB_ITEM_INT64 = 2,
    DB_ITEM_STRING = 3,
    DB_ITEM_CHAR = 4,
    DB_ITEM_DATETIME = 5,
};

// One typed value with an optional column name.
class DbBindItem : public Qel::Base::Object {
public:
    DbBindItem() = default;
    DbBindItem(const DbBindItem&) = default;
    DbBindItem& operator=(const DbBindItem&) = default;
    ~DbBindItem() override = default;

    int type = DB_ITEM_NONE;
    int intValue = 0;
    long long int64Value = 0;
    char charValue = 0;
    Qel::Base::String stringValue;
    Qel::Base::DateTime dateTimeValue;
    Qel::Base::String fieldName;
};

// One column to be read into a variable of the caller (not owned).
class DbDataItem : public Qel::Base::Object {
public:
    DbDataItem() = default;
    ~DbDataItem() override = default;

    int type = DB_ITEM_NONE;
    int* intTarget = nullptr;
    long long* int64Target = nullptr;
    char* charTarget = nullptr;
    Qel::Base::String* stringTarget = nullptr;
    Qel::Base::DateTime* dateTimeTarget = nullptr;
    Qel::Base::String fieldName;
};
