/*
 * Collects the caller's variables to fill and the key values to match, and renders both as pieces
 * of SQL text. Each Add or AddKey overload sets a type tag together with the one member that
 * belongs to that type, so whoever walks the entries must choose the member by the tag. The order
 * of the calls becomes the order of the columns and of the "?" marks.
 */
#include "DbDataSet.h"

using Qel::Base::String;
using Qel::Base::Collection::ElementOwnership;

DbDataSet::DbDataSet() : itemList(ElementOwnership::Owned), keyList(ElementOwnership::Owned) {
    itemList.Construct(10);
    keyList.Construct(10);
}

DbDataSet::~DbDataSet() {
    itemList.RemoveAll(true);
    keyList.RemoveAll(true);
}

DbDataItem* DbDataSet::NewItem(int type, const String& fieldName) {
    auto* item = new DbDataItem();
    item->type = type;
    item->fieldName = fieldName;
    itemList.Add(item);
    return item;
}

DbBindItem* DbDataSet::NewKey(int type, const String& fieldName) {
    auto* key = new DbBindItem();
    key->type = type;
    key->fieldName = fieldName;
    keyList.Add(key);
    return key;
}

// Only the address is kept, so the variable must stay alive until the row has been read.
void DbDataSet::Add(int& target, const String& fieldName) { NewItem(DB_ITEM_INT, fieldName)->intTarget = &target; }
void DbDataSet::Add(long long& target, const String& fieldName) {
    NewItem(DB_ITEM_INT64, fieldName)->int64Target = &target;
}
void DbDataSet::Add(char& target, const String& fieldName) { NewItem(DB_ITEM_CHAR, fieldName)->charTarget = &target; }
void DbDataSet::Add(String& target, const String& fieldName) {
    NewItem(DB_ITEM_STRING, fieldName)->stringTarget = &target;
}
void DbDataSet::Add(Qel::Base::DateTime& target, const String& fieldName) {
    NewItem(DB_ITEM_DATETIME, fieldName)->dateTimeTarget = &target;
}

// The number itself is stored, not its address as in Add, so a literal can serve as a key.
void DbDataSet::AddKey(int value, const String& fieldName) { NewKey(DB_ITEM_INT, fieldName)->intValue = value; }
void DbDataSet::AddKey(long long value, const String& fieldName) {
    NewKey(DB_ITEM_INT64, fieldName)->int64Value = value;
}
void DbDataSet::AddKey(char value, const String& fieldName) { NewKey(DB_ITEM_CHAR, fieldName)->charValue = value; }
void DbDataSet::AddKey(const String& value, const String& fieldName) {
    NewKey(DB_ITEM_STRING, fieldName)->stringValue = value;
}
void DbDataSet::AddKey(const Qel::Base::DateTime& value, const String& fieldName) {
    NewKey(DB_ITEM_DATETIME, fieldName)->dateTimeValue = value;
}

// Columns added as "name" and then "email" give "name,email"; without columns the text is empty.
String DbDataSet::GetSelectFields() const {
    String fields;
    for (int i = 0; i < itemList.GetCount(); ++i) {
        if (i > 0) fields.Append(",");
        fields.Append(static_cast<const DbDataItem*>(itemList.GetAt(i))->fieldName);
    }
    return fields;
}

// Values stay out of the text and are bound from GetKeyList in the same order. Keys "a" and "b"
// give "a = ?  AND b = ? ". Without keys the result is empty, so a WHERE put in front of it would
// have no condition.
String DbDataSet::GetWhereKeys() const {
    String keys;
    for (int i = 0; i < keyList.GetCount(); ++i) {
        if (i > 0) keys.Append(" AND ");
        keys.Append(static_cast<const DbBindItem*>(keyList.GetAt(i))->fieldName);
        keys.Append(" = ? ");
    }
    return keys;
}
