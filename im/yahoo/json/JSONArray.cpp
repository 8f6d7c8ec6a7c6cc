/*
 * Keeps JSON elements in a growable block of pointers and fills it from text, a vector or put.
 * While parsing, elements gather on the tokener's shared stack, and each array takes those above
 * its own base once its end is reached. Parsed places the array and its elements in one block, and
 * Grow moves them out when more are added. A shared marker stands for none inside the block, and
 * the getters turn it back into null.
 */
#include "json/JSONArray.h"

#include <algorithm>
#include <new>
#include <vector>

#include "json/JSONObject.h"
#include "json/JSONTokener.h"
#include "json/Null.h"
#include "runtime/IMValues.h"

namespace {
constexpr unsigned long kFailure = 0x80000000;

// A none element is stored as this shared marker and read back as none.
Null* NoneMarker()
{
    // Made on first use and never deleted. Many arrays may point at it, so code that frees
    // elements has to compare with it first.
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
    for (int i = 0; i < elements->size(); ++i) put(elements->GetAt(i));
}

JSONArray::~JSONArray()
{
    for (uint32_t i = 0; i < count_; ++i)
        if (elements_[i] != NoneMarker()) delete elements_[i];
    // Room inside the array's own block goes with the array; freeing it apart would give operator
    // delete an address it never handed out.
    if (ownsBlock_) ::operator delete(elements_);
}

void JSONArray::Grow()
{
    if (count_ < capacity_) return;
    // Room goes from 0 to 8 and then doubles; a parsed array of 3 also moves to 8, and one of 5 to
    // 10.
    const uint32_t room = capacity_ < 4 ? 8 : capacity_ * 2;
    auto* block = static_cast<Qel::Base::Object**>(::operator new(room * sizeof(Qel::Base::Object*)));
    std::copy(elements_, elements_ + count_, block);
    if (ownsBlock_) ::operator delete(elements_);
    elements_ = block;
    capacity_ = room;
    ownsBlock_ = true;
}

// Reads "[1,,2]" as 1, none, 2 and "[1,]" as 1 alone, since a closing bracket right after a
// separator ends the list. Another character after an element ends it too, and what was parsed so
// far is kept.
void JSONArray::ParseElements(JSONTokener& x)
{
    if (x.nextClean() != '[') return;
    if (!x.Enter()) return;
    if (x.nextClean() != ']') {
        x.back();
        for (;;) {
            // The stack may move while an element is parsed: it is pushed
            // once parsed.
            if (x.nextClean() == ',') {
                x.back();
                x.elementStack().push_back(NoneMarker());
            } else {
                x.back();
                Qel::Base::Object* element = Stored(x.nextValue());
                x.elementStack().push_back(element);
            }
            wchar_t c = x.nextClean();
            if (c != ',' && c != ';') break;
            if (x.nextClean() == ']') break;
            x.back();
        }
    }
    x.Leave();
}

// Cutting the stack back to base leaves the elements of the enclosing arrays as they were. With
// nothing parsed, ownsBlock_ stays true over a null pointer, which operator delete accepts.
void JSONArray::TakeParsed(std::vector<Qel::Base::Object*>& stack, size_t base, Qel::Base::Object** room, bool owns)
{
    const size_t parsed = stack.size() - base;
    if (parsed != 0) {
        elements_ = room;
        capacity_ = static_cast<uint32_t>(parsed);
        ownsBlock_ = owns;
        std::copy(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end(), elements_);
        count_ = capacity_;
    }
    stack.resize(base);
}

void JSONArray::Parse(JSONTokener& x)
{
    std::vector<Qel::Base::Object*>& stack = x.elementStack();
    const size_t base = stack.size();
    ParseElements(x);
    const size_t parsed = stack.size() - base;
    auto* room = parsed != 0 ? static_cast<Qel::Base::Object**>(::operator new(parsed * sizeof(Qel::Base::Object*)))
                             : nullptr;
    TakeParsed(stack, base, room, true);
}

static_assert(sizeof(JSONArray) % alignof(Qel::Base::Object*) == 0, "elements follow the array");

JSONArray* JSONArray::Parsed(JSONTokener& x)
{
    std::vector<Qel::Base::Object*>& stack = x.elementStack();
    const size_t base = stack.size();
    ParseElements(x);
    const size_t parsed = stack.size() - base;
    // The count is known only after the parse, so the block is sized here: three elements take
    // sizeof(JSONArray) plus three pointers.
    void* block = ::operator new(sizeof(JSONArray) + parsed * sizeof(Qel::Base::Object*));
    auto* array = ::new (block) JSONArray();
    array->TakeParsed(stack, base, reinterpret_cast<Qel::Base::Object**>(array + 1), false);
    return array;
}

int JSONArray::length() const { return static_cast<int>(count_); }

// A none element in range gives null with r 0, an index outside gives null with kFailure. The
// typed getters fail for both.
Qel::Base::Object* JSONArray::get(int i, unsigned long* r)
{
    const bool inRange = i >= 0 && static_cast<uint32_t>(i) < count_;
    Qel::Base::Object* element = inRange ? elements_[i] : nullptr;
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

// Takes only an IMBoolean; the text "true" fails here, though JSONObject::getBoolean reads texts
// as well.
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
    Grow();
    elements_[count_++] = Stored(element);
    return this;
}

JSONArray* JSONArray::put(bool value) { return put(new IMBoolean(value)); }
JSONArray* JSONArray::put(int value) { return put(new IMInteger(value)); }
JSONArray* JSONArray::put(long value) { return put(new IMLong(value)); }

// Replaces but never appends: with 3 elements, index 3 fails and the new element is deleted.
JSONArray* JSONArray::put(int i, Qel::Base::Object* element, unsigned long* r)
{
    const bool inRange = i >= 0 && static_cast<uint32_t>(i) < count_;
    Qel::Base::Object* old = inRange ? elements_[i] : nullptr;
    if (inRange) elements_[i] = Stored(element);
    else delete element;   // nowhere to keep it
    // Putting an element back into its own slot must not delete it, nor may the shared marker be
    // deleted.
    if (inRange && old != element && old != NoneMarker()) delete old;
    if (r != nullptr) *r = inRange ? 0 : kFailure;
    return this;
}

JSONArray* JSONArray::put(int i, bool value, unsigned long* r) { return put(i, new IMBoolean(value), r); }
JSONArray* JSONArray::put(int i, int value, unsigned long* r) { return put(i, new IMInteger(value), r); }
JSONArray* JSONArray::put(int i, long value, unsigned long* r) { return put(i, new IMLong(value), r); }
// The vector becomes one nested array, so the length grows by one however many elements it holds.
JSONArray* JSONArray::put(IMVector* elements) { return put(new JSONArray(elements)); }
