/*
 * Ties column names to typed variables and key values, with one overload for each supported type.
 * The SQL text and the two lists come from the same entries, so the column or "?" at a position
 * belongs to the entry at that position.
 */
#pragma once
// A single-row read: the columns to read into the caller's variables and
// the key columns with the values they must equal.

#include "DbBindItem.h"
#include "Qel/Base/Collection/ArrayList.h"

class DbDataSet {
public:
    DbDataSet();
    virtual ~DbDataSet();
    // A copy would own the same entries as its source and both would delete them.
    DbDataSet(const DbDataSet&) = delete;
    DbDataSet& operator=(const DbDataSet&) = delete;

    void Add(int& target, const Qel::Base::String& fieldName);
    void Add(long long& target, const Qel::Base::String& fieldName);
    void Add(char& target, const Qel::Base::String& fieldName);
    void Add(Qel::Base::String& target, const Qel::Base::String& fieldName);
    void Add(Qel::Base::DateTime& target, const Qel::Base::String& fieldName);

    void AddKey(int value, const Qel::Base::String& fieldName);
    void AddKey(long long value, const Qel::Base::String& fieldName);
    void AddKey(char value, const Qel::Base::String& fieldName);
    void AddKey(const Qel::Base::String& value, const Qel::Base::String& fieldName);
    void AddKey(const Qel::Base::DateTime& value, const Qel::Base::String& fieldName);

    Qel::Base::String GetSelectFields() const;
    Qel::Base::String GetWhereKeys() const;
    // Both lists remain the property of the set; the pointers are good only while the set lives,
    // and later Add or AddKey calls show up in them.
    Qel::Base::Collection::ArrayList* GetItemList() { return &itemList; }
    Qel::Base::Collection::ArrayList* GetKeyList() { return &keyList; }

private:
    DbDataItem* NewItem(int type, const Qel::Base::String& fieldName);
    DbBindItem* NewKey(int type, const Qel::Base::String& fieldName);

    Qel::Base::Collection::ArrayList itemList;
    Qel::Base::Collection::ArrayList keyList;
};
