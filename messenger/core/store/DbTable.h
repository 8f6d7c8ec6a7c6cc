#pragma once
// Base of the table classes: each names its table and key column; the
// base turns them into existence tests, counts, key lookups and single-row
// reads. Conditions are SQL text built only from fixed text and numbers;
// outside values go into a data set's keys as bound parameters.

#include "DbAdapter.h"
#include "DbDataSet.h"

class DbTable {
public:
    DbTable();
    virtual ~DbTable();
    DbTable(const DbTable&) = delete;
    DbTable& operator=(const DbTable&) = delete;

    virtual Qel::Base::String GetTableName() = 0;
    virtual Qel::Base::String GetKeyField() = 0;

    bool Exist(const Qel::Base::String& condition);
    int Count(const Qel::Base::String& condition);
    int GetKey(const Qel::Base::String& condition);
    // True when the row was read or no row matched (targets untouched);
    // false on a failure, including any column that could not be read.
    bool GetSingleDataSet(DbDataSet& dataSet, const Qel::Base::String& condition);

protected:
    int ReadFirstInt(const Qel::Base::String& sql);

    DbAdapter* adapter;
};
