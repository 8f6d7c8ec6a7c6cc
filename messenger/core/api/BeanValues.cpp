#include "BeanValues.h"

#include "QMRSystemUtil.h"
#include "Qel/Base/Boolean.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/LongLong.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace BeanValues {

const String* AsString(const Object& value) { return dynamic_cast<const String*>(&value); }

HashMap* AsRecord(Object& value) { return dynamic_cast<HashMap*>(&value); }

ArrayList* AsList(Object& value) { return dynamic_cast<ArrayList*>(&value); }

bool TakeText(const Object& value, String& field) {
    const String* text = AsString(value);
    if (text == nullptr) return false;
    field = *text;
    return true;
}

int ToInt(const Object& value) {
    int out = 0;
    const String* text = AsString(value);
    if (text == nullptr || Integer::Parse(*text, out) != E_SUCCESS) return 0;
    return out;
}

long long ToLongLong(const Object& value) {
    long long out = 0;
    const String* text = AsString(value);
    if (text == nullptr || LongLong::Parse(*text, out) != E_SUCCESS) return 0;
    return out;
}

bool ToBool(const Object& value) {
    bool out = false;
    const String* text = AsString(value);
    if (text == nullptr || Boolean::Parse(*text, out) != E_SUCCESS) return false;
    return out;
}

bool IsIndexKey(const String& key) {
    int ignored = 0;
    return key.GetLength() > 0 && Integer::Parse(key, ignored) == E_SUCCESS;
}

const String* RecordText(HashMap& record, const char* name) {
    Object* value = record.GetValue(String(name));
    return value == nullptr ? nullptr : AsString(*value);
}

bool IsIdText(const String& text) { return !text.IsEmpty() && text != String("0"); }

bool AllRecordsHaveId(const ArrayList& list, const char* name, int minimum) {
    if (list.GetCount() < minimum) return false;
    for (int i = 0; i < list.GetCount(); ++i) {
        auto* record = dynamic_cast<const HashMap*>(list.GetAt(i));
        auto* id = record ? dynamic_cast<const String*>(record->GetValue(String(name))) : nullptr;
        if (id == nullptr || !IsIdText(*id)) return false;
    }
    return true;
}

void DeleteList(ArrayList*& list) {
    if (list == nullptr) return;
    QMRSystemUtil::RemoveAll(list);
    delete list;
    list = nullptr;
}

}  // namespace BeanValues
