#pragma once
// A statement under construction: SQL text and typed parameters bound in
// order when it runs. Built, bound and run once; the prepared statement
// comes from the adapter's idle ones of the same text and goes back to them
// when this object ends (rows it gave that are still held end with it).

#include <deque>

#include "DbAdapter.h"
#include "DbBindItem.h"
#include "Qel/Base/Collection/ArrayList.h"

class DbKipStatement {
public:
    explicit DbKipStatement(DbAdapter* adapter);
    virtual ~DbKipStatement();
    DbKipStatement(const DbKipStatement&) = delete;
    DbKipStatement& operator=(const DbKipStatement&) = delete;

    void SetSql(const Qel::Base::String& sql);
    void Bind(int value);
    void Bind(long long value);
    void Bind(char value);
    void Bind(const Qel::Base::String& value);
    void Bind(const Qel::Base::DateTime& value);
    // Copies of the list's DbBindItems, in order (a data set's keys).
    void Bind(Qel::Base::Collection::ArrayList* items);

    // Prepares, binds and runs; the caller deletes the enumerator. Null is
    // no row or a failure, told apart by the last result.
    Qel::Io::DbEnumerator* ExecuteSqlWithReturn();
    // True when the statement ran; on a failure the storage check runs.
    bool ExecuteSqlNoReturn();

    static constexpr long long FAILURE_STORAGE_REQUIRED = 102400;

private:
    DbBindItem& Append(int type);
    result BindItem(int index, const DbBindItem& item);
    void GiveBack();

    DbAdapter* adapter;
    Qel::Base::String sql;
    std::deque<DbBindItem> bindList;   // a binding added never moves those before
    Qel::Io::DbStatement* statement = nullptr;   // prepared from sql
};
