#include "json/JSONObject.h"

#include "Qel/Base/Number.h"
#include "json/JSONArray.h"
#include "json/JSONTokener.h"

namespace {
constexpr unsigned long kFailure = 0x80000000;
// An object made by put holds a handful of members: room for six first.
constexpr size_t kFewMembers = 6;

std::u16string_view TextOf(const IMString& text) { return text.ToStdString(); }
}  // namespace

// Created when the program starts, false first, and never deleted.
IMBoolean* JSONObject::__FALSE = new IMBoolean(false);
IMBoolean* JSONObject::__TRUE = new IMBoolean(true);

JSONObject::JSONObject() = default;

JSONObject::JSONObject(const IMString& text)
{
    JSONTokener tokener(&text);
    Parse(tokener);
}

JSONObject::JSONObject(JSONTokener* tokener)
{
    if (tokener != nullptr) Parse(*tokener);
}

JSONObject::~JSONObject()
{
    for (Member& m : members_) delete m.value;
}

JSONObject::Member* JSONObject::FindIn(Member* first, Member* last, std::u16string_view key)
{
    for (; first != last; ++first)
        if (TextOf(first->key) == key) return first;
    return nullptr;
}

JSONObject::Member* JSONObject::Find(const IMString& key)
{
    const std::u16string_view text = TextOf(key);
    if (index_) {
        auto found = index_->find(text);
        return found != index_->end() ? &members_[found->second] : nullptr;
    }
    return FindIn(members_.data(), members_.data() + members_.size(), text);
}

void JSONObject::IndexMembers()
{
    if (members_.size() < kIndexFrom) {
        index_.reset();
        return;
    }
    if (!index_) index_ = std::make_unique<std::unordered_map<std::u16string_view, size_t>>();
    index_->clear();
    for (size_t i = 0; i < members_.size(); ++i) index_->emplace(TextOf(members_[i].key), i);
}

void JSONObject::Parse(JSONTokener& x)
{
    if (x.nextClean() != '{') return;
    if (!x.Enter()) return;
    ParseStack& stack = x.parseStack();
    const size_t base = stack.size();
    for (;;) {
        wchar_t c = x.nextClean();
        if (c == 0 || c == '}') break;
        x.back();
        // The key is read straight into the member on top of the stack;
        // the objects in its value stack theirs above it.
        const size_t at = stack.size();
        stack.emplace_back();
        const bool keyed = x.nextKey(stack[at].key);
        c = x.nextClean();
        if (c == '=') {
            if (x.next() != '>') x.back();
        } else if (c != ':') {
            stack.pop_back();
            break;
        }
        Qel::Base::Object* value = x.nextValue();
        if (!keyed || value == nullptr) {
            delete value;
            stack.pop_back();
        } else {
            Keep(stack, base, value);
        }
        c = x.nextClean();
        if (c == ',' || c == ';') {
            if (x.nextClean() == '}') break;
            x.back();
            continue;
        }
        break;
    }
    TakeFrom(stack, base);
    x.Leave();
}

void JSONObject::Keep(ParseStack& stack, size_t base, Qel::Base::Object* value)
{
    Member& top = stack.back();
    // A repeated key keeps its place and takes the last value. Past a
    // handful the members are in the object's own list.
    Member* m = !members_.empty() ? Find(top.key) : FindIn(stack.data() + base, &top, TextOf(top.key));
    if (m != nullptr) {
        delete m->value;
        m->value = value;
        stack.pop_back();
        return;
    }
    if (!members_.empty()) {
        Add(std::move(top.key), value);
        stack.pop_back();
        return;
    }
    top.value = value;
    if (stack.size() - base == kIndexFrom) TakeFrom(stack, base);
}

void JSONObject::TakeFrom(ParseStack& stack, size_t base)
{
    if (stack.size() == base) return;
    members_.reserve(members_.size() + (stack.size() - base));
    for (size_t i = base; i < stack.size(); ++i) members_.push_back(std::move(stack[i]));
    stack.resize(base);
    IndexMembers();
}

Qel::Base::Object* JSONObject::opt(IMString* key)
{
    Member* m = key != nullptr ? Find(*key) : nullptr;
    return m != nullptr ? m->value : nullptr;
}

Qel::Base::Object* JSONObject::get(IMString* key, unsigned long* r)
{
    Qel::Base::Object* value = opt(key);
    if (r != nullptr) *r = value != nullptr ? 0 : kFailure;
    return value;
}

template <typename T>
static T* Typed(Qel::Base::Object* value, unsigned long* r)
{
    T* typed = dynamic_cast<T*>(value);
    if (r != nullptr) *r = typed != nullptr ? 0 : kFailure;
    return typed;
}

IMString* JSONObject::getString(IMString* key, unsigned long* r) { return Typed<IMString>(opt(key), r); }
JSONObject* JSONObject::getJSONObject(IMString* key, unsigned long* r) { return Typed<JSONObject>(opt(key), r); }
JSONArray* JSONObject::getJSONArray(IMString* key, unsigned long* r) { return Typed<JSONArray>(opt(key), r); }
IMString* JSONObject::optString(IMString* key) { return getString(key, nullptr); }
IMString* JSONObject::optString(IMString* key, IMString*) { return optString(key); }
JSONObject* JSONObject::optJSONObject(IMString* key) { return getJSONObject(key, nullptr); }
JSONArray* JSONObject::optJSONArray(IMString* key) { return getJSONArray(key, nullptr); }

long JSONObject::getLong(IMString* key, unsigned long* r)
{
    Qel::Base::Object* value = get(key, r);
    if (value == nullptr) return -1;
    auto* number = dynamic_cast<Qel::Base::Number*>(value);
    return number != nullptr ? number->ToLong() : -1;
}

int JSONObject::getInt(IMString* key, unsigned long* r)
{
    Qel::Base::Object* value = get(key, r);
    if (value == nullptr) return -1;
    auto* number = dynamic_cast<Qel::Base::Number*>(value);
    return number != nullptr ? number->ToInt() : -1;
}

int JSONObject::optInt(IMString* key, int fallback)
{
    unsigned long r = 0;
    int value = getInt(key, &r);
    return r != 0 ? fallback : value;
}

long JSONObject::optLong(IMString* key, long fallback)
{
    unsigned long r = 0;
    long value = getLong(key, &r);
    return r != 0 ? fallback : value;
}

bool JSONObject::getBoolean(IMString* key, unsigned long* r)
{
    Qel::Base::Object* value = opt(key);
    if (r != nullptr) *r = 0;
    if (auto* flag = dynamic_cast<IMBoolean*>(value)) return flag->ToBool();
    if (auto* text = dynamic_cast<IMString*>(value)) {
        if (text->Equals(__TRUE->ToString(), false)) return true;
        if (text->Equals(__FALSE->ToString(), false)) return false;
    }
    if (r != nullptr) *r = kFailure;
    return false;
}

bool JSONObject::optBoolean(IMString* key, bool fallback)
{
    unsigned long r = 0;
    bool value = getBoolean(key, &r);
    return r != 0 ? fallback : value;
}

bool JSONObject::has(IMString* key) { return key != nullptr && Find(*key) != nullptr; }

IMHashMapEnumerator* JSONObject::keys() const
{
    std::vector<IMString*> keys;
    keys.reserve(members_.size());
    for (const Member& m : members_) keys.push_back(const_cast<IMString*>(&m.key));
    return new IMHashMapEnumerator(std::move(keys));
}

int JSONObject::length() const { return static_cast<int>(members_.size()); }

Qel::Base::Object* JSONObject::remove(IMString* key)
{
    Member* m = key != nullptr ? Find(*key) : nullptr;
    if (m == nullptr) return nullptr;
    Qel::Base::Object* value = m->value;
    members_.erase(members_.begin() + (m - members_.data()));
    if (index_) IndexMembers();
    return value;
}

JSONObject* JSONObject::put(IMString* key, Qel::Base::Object* value)
{
    if (key == nullptr) return nullptr;
    if (value == nullptr) {
        delete remove(key);   // a member set to null is gone with its value
        return this;
    }
    // A present key keeps its stored key and takes the new value; the key
    // passed in is not taken.
    if (Member* m = Find(*key)) {
        if (m->value != value) delete m->value;
        m->value = value;
        if (&m->key != key) delete key;
        return this;
    }
    Add(std::move(*key), value);
    delete key;
    return this;
}

void JSONObject::Add(IMString&& key, Qel::Base::Object* value)
{
    if (members_.empty()) members_.reserve(kFewMembers);
    // A key of a few units lies inside its member: when the list moves, the
    // index is made again.
    const bool moves = members_.size() == members_.capacity();
    members_.push_back({std::move(key), value});
    if (members_.size() >= kIndexFrom && (moves || !index_)) IndexMembers();
    else if (index_) index_->emplace(TextOf(members_.back().key), members_.size() - 1);
}

JSONObject* JSONObject::put(IMString* key, bool value) { return key ? put(key, new IMBoolean(value)) : nullptr; }
JSONObject* JSONObject::put(IMString* key, int value) { return key ? put(key, new IMInteger(value)) : nullptr; }
JSONObject* JSONObject::put(IMString* key, long value) { return key ? put(key, new IMLong(value)) : nullptr; }

JSONObject* JSONObject::putOpt(IMString* key, Qel::Base::Object* value)
{
    if (key == nullptr || value == nullptr) return this;
    return put(key, value);
}

IMString* JSONObject::quote(IMString* text)
{
    if (text == nullptr || text->IsEmpty()) return new IMString("\"\"");
    static const char kHex[] = "0123456789ABCDEF";
    IMString* out = new IMString(text->GetLength() + 2);
    out->Append(static_cast<mchar>('"'));
    const mchar* chars = text->GetPointer();
    int length = text->GetLength();
    mchar previous = 0;
    for (int i = 0; i < length; ++i) {
        mchar c = chars[i];
        switch (c) {
        case '"':
        case '\\': out->Append(static_cast<mchar>('\\')); out->Append(c); break;
        case '/':
            if (previous == '<') out->Append(static_cast<mchar>('\\'));
            out->Append(c);
            break;
        case 0x08: out->Append("\\b"); break;
        case 0x09: out->Append("\\t"); break;
        case 0x0A: out->Append("\\n"); break;
        case 0x0C: out->Append("\\f"); break;
        case 0x0D: out->Append("\\r"); break;
        default:
            if (c < 0x20) {
                out->Append("\\u00");
                out->Append(static_cast<mchar>(kHex[c >> 4]));
                out->Append(static_cast<mchar>(kHex[c & 0xF]));
            } else {
                out->Append(c);
            }
        }
        previous = c;
    }
    out->Append(static_cast<mchar>('"'));
    return out;
}

Qel::Base::Object* JSONObject::opt(const char* key)
{
    IMString k(key);
    return opt(&k);
}
IMString* JSONObject::optString(const char* key) { return dynamic_cast<IMString*>(opt(key)); }
JSONObject* JSONObject::optJSONObject(const char* key) { return dynamic_cast<JSONObject*>(opt(key)); }
JSONArray* JSONObject::optJSONArray(const char* key) { return dynamic_cast<JSONArray*>(opt(key)); }
int JSONObject::optInt(const char* key, int fallback)
{
    IMString k(key);
    return optInt(&k, fallback);
}
long JSONObject::optLong(const char* key, long fallback)
{
    IMString k(key);
    return optLong(&k, fallback);
}
bool JSONObject::optBoolean(const char* key, bool fallback)
{
    IMString k(key);
    return optBoolean(&k, fallback);
}
bool JSONObject::has(const char* key)
{
    IMString k(key);
    return has(&k);
}
