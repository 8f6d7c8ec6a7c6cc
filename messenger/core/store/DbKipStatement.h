#pragma once
// A statement under construction: SQL text and typed parameters, bound in
// order. The prepared statement comes from the adapter's idle ones of the
// same text at the first binding (or the run) and takes each value as it is
// given, so that a row saved per message copies nothing on its way; it goes
// back to the idle ones when this object ends (rows it gave that are still
// held end with it). A binding that fails, or a text that does not compile,
// is the run's failure. Values bound before the text is set (an update whose
// text follows from the columns it writes) wait for it; a second text starts
// a new statement.

#include <vector>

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
    // True when the statement ran; a failure is logged with the room left
    // and its result kept (the caller tells the user in its own words: a
    // box from here, that the application would close, came on top of the
    // caller's and lost what the user had typed).
    bool ExecuteSqlNoReturn();

private:
    // The statement of the text, prepared on first need; null with the
    // failure kept when it cannot be.
    Qel::Io::DbStatement* Prepared();
    // Binds the next parameter (bind is one of the statement's binders);
    // the first failure is kept for the run.
    template <typename Binder>
    void BindNext(Binder bind);
    result BindItem(int index, const DbBindItem& item);
    // A place for a value bound before any text was set; null once one is.
    DbBindItem* Early(int type);
    void GiveBack();

    DbAdapter* adapter;
    Qel::Base::String sql;
    bool hasSql = false;                          // a text is set
    Qel::Io::DbStatement* statement = nullptr;   // prepared from sql
    int bound = 0;                                // parameters bound so far
    std::vector<DbBindItem> early;                // bound before any text was set
    result failure = E_SUCCESS;                   // of the preparation or a binding
};
