/*
 * Keeps a JSON object's members in insertion order in one block, with the units of their keys
 * behind them. Parsing collects members and keys on the tokener's shared stack and moves them into
 * the object at the end, or earlier once there are kIndexFrom of them. From that size on a hash
 * index finds members; its keys are views into the block, so it has to follow each move of the
 * block and each shift of positions. Getters lend values that the object still owns, while remove
 * hands its value to the caller.
 */
#include "json/JSONObject.h"

#include <algorithm>
#include <new>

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
    for (uint32_t i = 0; i < count_; ++i) delete members_[i].value;
    // A block made together with the object is not freed apart; it goes with the object.
    if (ownsBlock_) ::operator delete(members_);
}

// Searches in order, comparing lengths before texts. Key positions count from texts, so this
// serves both the parse stack and an object's own block.
JSONObject::Member* JSONObject::FindIn(Member* first, Member* last, const char16_t* texts, std::u16string_view key)
{
    for (; first != last; ++first)
        if (first->keyLength == key.size() && std::u16string_view(texts + first->keyAt, first->keyLength) == key)
            return first;
    return nullptr;
}

JSONObject::Member* JSONObject::Find(std::u16string_view key)
{
    if (index_) {
        auto found = index_->find(key);
        return found != index_->end() ? &members_[found->second] : nullptr;
    }
    return FindIn(members_, members_ + count_, Texts(), key);
}

// Has to run after the block moves or positions shift, because the index holds views into the key
// texts and places in members_. Below kIndexFrom the index is dropped and Find searches in order.
void JSONObject::IndexMembers()
{
    if (count_ < kIndexFrom) {
        index_.reset();
        return;
    }
    if (!index_) index_ = std::make_unique<std::unordered_map<std::u16string_view, size_t>>();
    index_->clear();
    for (uint32_t i = 0; i < count_; ++i) index_->emplace(KeyOf(members_[i]), i);
}

// Returns true when the block moved, which tells the caller that views into the old one are dead.
// An empty object asked for one member with a key of 4 units gets room for 6 members and 48 units.
bool JSONObject::MakeRoom(size_t members, size_t units)
{
    if (count_ + members <= capacity_ && textUsed_ + units <= textCapacity_) return false;
    size_t live = 0;
    for (uint32_t i = 0; i < count_; ++i) live += members_[i].keyLength;
    size_t memberRoom = capacity_;
    if (count_ + members > capacity_) memberRoom = std::max({count_ + members, size_t{capacity_} * 2, kFewMembers});
    // Only the keys of present members count as live, so a text area filled up by removed keys is
    // laid out anew at its old size instead of doubled.
    size_t textRoom = textCapacity_;
    if (live + units > textCapacity_) textRoom = std::max({live + units, size_t{textCapacity_} * 2, kFewMembers * 8});
    auto* block = static_cast<Member*>(::operator new(memberRoom * sizeof(Member) + textRoom * sizeof(char16_t)));
    auto* texts = reinterpret_cast<char16_t*>(block + memberRoom);
    // The keys' units are laid out again in order, without those of
    // removed members.
    uint32_t at = 0;
    for (uint32_t i = 0; i < count_; ++i) {
        const Member& m = members_[i];
        std::char_traits<char16_t>::copy(texts + at, Texts() + m.keyAt, m.keyLength);
        block[i] = {at, m.keyLength, m.value};
        at += m.keyLength;
    }
    if (ownsBlock_) ::operator delete(members_);
    ownsBlock_ = true;
    members_ = block;
    capacity_ = static_cast<uint32_t>(memberRoom);
    textUsed_ = at;
    textCapacity_ = static_cast<uint32_t>(textRoom);
    return true;
}

// The caller has to make room first and bring the index up to date afterwards.
void JSONObject::Append(std::u16string_view key, Qel::Base::Object* value)
{
    std::char_traits<char16_t>::copy(Texts() + textUsed_, key.data(), key.size());
    members_[count_++] = {textUsed_, static_cast<uint32_t>(key.size()), value};
    textUsed_ += static_cast<uint32_t>(key.size());
}

JSONObject* JSONObject::Parsed(JSONTokener& tokener)
{
    // Starting from none leaves the choice to the parse: a small object is made in one block at
    // the end, a larger one is created by Keep on the way.
    JSONObject* object = nullptr;
    ParseInto(tokener, object);
    return object;
}

void JSONObject::Parse(JSONTokener& tokener)
{
    JSONObject* self = this;
    ParseInto(tokener, self);
}

// Takes ":", "=" or "=>" after a key and "," or ";" between members, so {"a"=1;"b"=>2,} gives a
// and b. Text that breaks off keeps the members read so far.
void JSONObject::ParseInto(JSONTokener& x, JSONObject*& object)
{
    if (x.nextClean() != '{' || !x.Enter()) {
        if (object == nullptr) object = new JSONObject();
        return;
    }
    ParseStack& stack = x.parseStack();
    // The stack is shared with the objects around this one; these marks separate its members and
    // key units from theirs.
    const size_t base = stack.members.size();
    const size_t textBase = stack.texts.size();
    for (;;) {
        wchar_t c = x.nextClean();
        if (c == 0 || c == '}') break;
        x.back();
        // The key's units go on top of the stack's texts; the objects in
        // its value stack theirs above them.
        const size_t keyAt = stack.texts.size();
        const bool keyed = x.nextKey(stack.texts);
        c = x.nextClean();
        if (c == '=') {
            if (x.next() != '>') x.back();
        } else if (c != ':') {
            stack.texts.resize(keyAt);
            break;
        }
        Qel::Base::Object* value = x.nextValue();
        // A member without a value is not kept, so has() is false for it. A value read under an
        // unusable key is deleted, as nothing else owns it.
        if (!keyed || value == nullptr) {
            delete value;
            stack.texts.resize(keyAt);
        } else {
            Keep(object, stack, base, textBase, keyAt, value);
        }
        c = x.nextClean();
        if (c == ',' || c == ';') {
            if (x.nextClean() == '}') break;
            x.back();
            continue;
        }
        break;
    }
    // With no object yet, fewer than kIndexFrom members were read and they are all still on the
    // stack, so one block of exact size can hold them.
    if (object == nullptr) object = MadeAtSize(stack, base, textBase);
    else object->TakeFrom(stack, base, textBase);
    x.Leave();
}

void JSONObject::Keep(JSONObject*& object, ParseStack& stack, size_t base, size_t textBase, size_t keyAt,
                      Qel::Base::Object* value)
{
    // The view is made only now, after the value was parsed, because keys of nested objects may
    // have moved the texts.
    const std::u16string_view key(stack.texts.data() + keyAt, stack.texts.size() - keyAt);
    // A repeated key keeps its place and takes the last value. Past a
    // handful the members are in the object's own list.
    const bool listed = object != nullptr && object->count_ != 0;
    Member* m = listed ? object->Find(key)
                       : FindIn(stack.members.data() + base, stack.members.data() + stack.members.size(),
                                stack.texts.data(), key);
    // With "a":1, "b":2, "a":3 the result is a with 3, then b with 2: the old value is deleted and
    // the repeated key's units are dropped.
    if (m != nullptr) {
        delete m->value;
        m->value = value;
        stack.texts.resize(keyAt);
        return;
    }
    if (listed) {
        object->Add(key, value);
        stack.texts.resize(keyAt);
        return;
    }
    stack.members.push_back({static_cast<uint32_t>(keyAt), static_cast<uint32_t>(key.size()), value});
    // From here on the members live in the object's own list, where TakeFrom indexes them, and
    // later keys are looked up there instead of on the stack.
    if (stack.members.size() - base == kIndexFrom) {
        if (object == nullptr) object = new JSONObject();
        object->TakeFrom(stack, base, textBase);
    }
}

static_assert(sizeof(JSONObject) % alignof(JSONObject::Member) == 0, "members follow the object");

// Lays object, members and key units out in one block: the keys "id" and "ok" need two Member
// slots and 4 units. The capacities are set before TakeFrom, so that its MakeRoom finds enough
// room and moves nothing.
JSONObject* JSONObject::MadeAtSize(ParseStack& stack, size_t base, size_t textBase)
{
    const size_t members = stack.members.size() - base;
    if (members == 0) return new JSONObject();
    const size_t units = stack.texts.size() - textBase;
    void* block = ::operator new(sizeof(JSONObject) + members * sizeof(Member) + units * sizeof(char16_t));
    auto* object = ::new (block) JSONObject();
    object->members_ = reinterpret_cast<Member*>(object + 1);
    object->capacity_ = static_cast<uint32_t>(members);
    object->textCapacity_ = static_cast<uint32_t>(units);
    object->ownsBlock_ = false;
    object->TakeFrom(stack, base, textBase);
    return object;
}

// Takes the values over by pointer, so the stack is cut back without deleting them. Key positions
// on the stack count from the start of its texts; Append gives each key a new one within the
// object.
void JSONObject::TakeFrom(ParseStack& stack, size_t base, size_t textBase)
{
    if (stack.members.size() == base) return;
    MakeRoom(stack.members.size() - base, stack.texts.size() - textBase);
    for (size_t i = base; i < stack.members.size(); ++i) {
        const Member& m = stack.members[i];
        Append(std::u16string_view(stack.texts.data() + m.keyAt, m.keyLength), m.value);
    }
    stack.members.resize(base);
    stack.texts.resize(textBase);
    IndexMembers();
}

Qel::Base::Object* JSONObject::opt(IMString* key)
{
    Member* m = key != nullptr ? Find(TextOf(*key)) : nullptr;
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

// The result code tells only whether the member exists: one that is not a number gives -1 with r
// 0.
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

// The fallback stands in for a missing member only; a present one that is not a number reads as
// -1.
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

// Accepts a boolean, or a text that equals the one of __TRUE or __FALSE. A number, another text or
// a missing member fails and gives false.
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

bool JSONObject::has(IMString* key) { return key != nullptr && Find(TextOf(*key)) != nullptr; }

// Builds the key strings once and lends pointers to them until a member is added or removed, which
// frees them; replacing a value leaves them alone. Each call makes a new enumerator.
IMHashMapEnumerator* JSONObject::keys() const
{
    if (!lentKeys_) {
        lentKeys_ = std::make_unique<std::vector<IMString>>();
        lentKeys_->reserve(count_);
        for (uint32_t i = 0; i < count_; ++i) {
            const std::u16string_view key = KeyOf(members_[i]);
            IMString& text = lentKeys_->emplace_back(static_cast<int>(key.size()));
            for (char16_t unit : key) text.Append(static_cast<mchar>(unit));
        }
    }
    std::vector<IMString*> keys;
    keys.reserve(lentKeys_->size());
    for (IMString& key : *lentKeys_) keys.push_back(&key);
    return new IMHashMapEnumerator(std::move(keys));
}

// Goes by address, not by text: an equal string elsewhere is not a lent one.
bool JSONObject::IsLentKey(const IMString* key) const
{
    if (!lentKeys_) return false;
    for (const IMString& lent : *lentKeys_)
        if (&lent == key) return true;
    return false;
}

int JSONObject::length() const { return static_cast<int>(count_); }

Qel::Base::Object* JSONObject::remove(IMString* key)
{
    Member* m = key != nullptr ? Find(TextOf(*key)) : nullptr;
    if (m == nullptr) return nullptr;
    Qel::Base::Object* value = m->value;
    // Later members move down one place, so the order is kept. The removed key's units stay in the
    // text area until MakeRoom lays it out again.
    std::copy(m + 1, members_ + count_, m);
    --count_;
    // The key passed in may itself be a lent one and dies here, so it must not be used below.
    lentKeys_.reset();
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
    if (Member* m = Find(TextOf(*key))) {
        if (m->value != value) delete m->value;
        m->value = value;
        // A key that came from keys() belongs to lentKeys_; handing it back to change a value must
        // not delete it.
        if (!IsLentKey(key)) delete key;
        return this;
    }
    Add(TextOf(*key), value);
    delete key;
    return this;
}

// The key must not view this object's own texts, because MakeRoom may free them before Append
// copies the key.
void JSONObject::Add(std::u16string_view key, Qel::Base::Object* value)
{
    // The index views the keys' texts: when the block moves, it is made
    // again.
    const bool moved = MakeRoom(1, key.size());
    Append(key, value);
    lentKeys_.reset();
    // A rebuilt index already covers the new member; while the old views still hold, only the new
    // entry is added.
    if (count_ >= kIndexFrom && (moved || !index_)) IndexMembers();
    else if (index_) index_->emplace(KeyOf(members_[count_ - 1]), count_ - 1);
}

// The key is tested before the value is created, so a null key allocates nothing.
JSONObject* JSONObject::put(IMString* key, bool value) { return key ? put(key, new IMBoolean(value)) : nullptr; }
JSONObject* JSONObject::put(IMString* key, int value) { return key ? put(key, new IMInteger(value)) : nullptr; }
JSONObject* JSONObject::put(IMString* key, long value) { return key ? put(key, new IMLong(value)) : nullptr; }

// Unlike put, a null value leaves a present member as it is instead of removing it.
JSONObject* JSONObject::putOpt(IMString* key, Qel::Base::Object* value)
{
    if (key == nullptr || value == nullptr) return this;
    return put(key, value);
}

// Returns a new string, also for null or empty text, which both give just the two quotes.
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
            // Only a slash right after < is escaped: a</b becomes a<\/b, while a/b stays as it is.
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
        // This is the source character, not the last one written, so an escape does not disturb
        // the test for <.
        previous = c;
    }
    out->Append(static_cast<mchar>('"'));
    return out;
}

// The temporary key serves the lookup alone; the value returned is still the object's.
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
