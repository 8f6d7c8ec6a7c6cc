#include "json/JSONArray.h"

#include "json/JSONObject.h"
#include "json/JSONTokener.h"
#include "runtime/IMValues.h"

namespace {
constexpr unsigned long kFailure = 0x80000000;

// The platform list keeps no null pointers: a none element is stored as
// this shared marker and read back as none.
Null* NoneMarker()
{
    static Null* marker = new Null();
    return marker;
}

Qel::Base::Object* Stored(Qel::Base::Object* element) { return element != nullptr ? element : NoneMarker(); }
}  // namespace

JSONArray::JSONArray() = default;

JSONArray::JSONArray(const IMString& text)
{
    JSONTokener tokener(&text);
    Parse(tokener);
}

JSONArray::JSONArray(JSONTokener* tokener)
{
    if (tokener != nullptr) Parse(*tokener);
}

JSONArray::JSONArray(IMVector* elements)
{
    if (elements == nullptr) return;
    for (int i = 0; i < elements->size(); ++i) elements_.put(Stored(elements->GetAt(i)));
}

JSONArray::~JSONArray()
{
    for (int i = 0; i < elements_.size(); ++i) {
        Qel::Base::Object* element = elements_.GetAt(i);
        if (element != NoneMarker()) delete element;
    }
}

void JSONArray::Parse(JSONTokener& x)
{
    if (x.nextClean() != '[') return;
    if (!x.Enter()) return;
    if (x.nextClean() != ']') {
        x.back();
        for (;;) {
            if (x.nextClean() == ',') {
                x.back();
                elements_.put(NoneMarker());
            } else {
                x.back();
                elements_.put(Stored(x.nextValue()));
            }
            wchar_t c = x.nextClean();
            if (c != ',' && c != ';') break;
            if (x.nextClean() == ']') break;
            x.back();
        }
    }
    x.Leave();
}

int JSONArray::length() const { return elements_.size(); }

Qel::Base::Object* JSONArray::get(int i, unsigned long* r)
{
    Qel::Base::Object* element = nullptr;
    bool inRange = !IsFailed(elements_.getAt(i, element));
    if (r != nullptr) *r = inRange ? 0 : kFailure;
    return inRange && element != NoneMarker() ? element : nullptr;
}

Qel::Base::Object* JSONArray::opt(int i) { return get(i, nullptr); }

template <typename T>
static T* TypedElement(JSONArray& array, int i, unsigned long* r)
{
    unsigned long read = 0;
    T* typed = dynamic_cast<T*>(array.get(i, &read));
    if (r != nullptr) *r = read != 0 ? read : (typed != nullptr ? 0 : kFailure);
    return typed;
}

IMString* JSONArray::getString(int i, unsigned long* r) { return TypedElement<IMString>(*this, i, r); }
JSONObject* JSONArray::getJSONObject(int i, unsigned long* r) { return TypedElement<JSONObject>(*this, i, r); }
JSONArray* JSONArray::getJSONArray(int i, unsigned long* r) { return TypedElement<JSONArray>(*this, i, r); }

bool JSONArray::getBoolean(int i, unsigned long* r)
{
    IMBoolean* flag = TypedElement<IMBoolean>(*this, i, r);
    return flag != nullptr && flag->ToBool();
}

IMString* JSONArray::optString(int i) { return getString(i, nullptr); }
IMString* JSONArray::optString(int i, IMString*) { return optString(i); }
JSONObject* JSONArray::optJSONObject(int i) { return getJSONObject(i, nullptr); }
JSONArray* JSONArray::optJSONArray(int i) { return getJSONArray(i, nullptr); }

bool JSONArray::optBoolean(int i, bool fallback)
{
    unsigned long r = 0;
    bool value = getBoolean(i, &r);
    return r != 0 ? fallback : value;
}

JSONArray* JSONArray::put(Qel::Base::Object* element)
{
    elements_.put(Stored(element));
    return this;
}

JSONArray* JSONArray::put(bool value) { return put(new IMBoolean(value)); }
JSONArray* JSONArray::put(int value) { return put(new IMInteger(value)); }
JSONArray* JSONArray::put(long value) { return put(new IMLong(value)); }

JSONArray* JSONArray::put(int i, Qel::Base::Object* element, unsigned long* r)
{
    Qel::Base::Object* old = nullptr;
    bool inRange = !IsFailed(elements_.getAt(i, old));
    if (inRange) elements_.putAt(Stored(element), i);
    else delete element;   // nowhere to keep it
    if (inRange && old != element && old != NoneMarker()) delete old;
    if (r != nullptr) *r = inRange ? 0 : kFailure;
    return this;
}

JSONArray* JSONArray::put(int i, bool value, unsigned long* r) { return put(i, new IMBoolean(value), r); }
JSONArray* JSONArray::put(int i, int value, unsigned long* r) { return put(i, new IMInteger(value), r); }
JSONArray* JSONArray::put(int i, long value, unsigned long* r) { return put(i, new IMLong(value), r); }
JSONArray* JSONArray::put(IMVector* elements) { return put(new JSONArray(elements)); }
