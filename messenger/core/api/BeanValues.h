#pragma once
// Readers of parsed reply values for the beans: a value counts only when it
// has the kind the field expects.

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace BeanValues {

// The value as a string; null for any other kind.
const Qel::Base::String* AsString(const Qel::Base::Object& value);
// A record (element with attributes): a map; null for any other kind.
Qel::Base::Collection::HashMap* AsRecord(Qel::Base::Object& value);
// A list (repeated elements, or collected strings); null otherwise.
Qel::Base::Collection::ArrayList* AsList(Qel::Base::Object& value);
// Sets field from a string value; false (unchanged) for another kind.
bool TakeText(const Qel::Base::Object& value, Qel::Base::String& field);
// The string value parsed; 0 or false when it does not parse or is no string.
int ToInt(const Qel::Base::Object& value);
long long ToLongLong(const Qel::Base::Object& value);
bool ToBool(const Qel::Base::Object& value);
// True when the key is decimal digits (the record keys "0", "1", ...).
bool IsIndexKey(const Qel::Base::String& key);
// The text stored under name in the record; null when absent or no string.
const Qel::Base::String* RecordText(Qel::Base::Collection::HashMap& record, const char* name);
// True when the text names something: not empty, and not the "0" that an
// element without text leaves in its record.
bool IsIdText(const Qel::Base::String& text);
// True when every element of the list is a record whose entry name is an
// id text (and the list has at least minimum elements).
bool AllRecordsHaveId(const Qel::Base::Collection::ArrayList& list, const char* name, int minimum = 0);
// Deletes a list with every record or string it holds.
void DeleteList(Qel::Base::Collection::ArrayList*& list);

}  // namespace BeanValues
