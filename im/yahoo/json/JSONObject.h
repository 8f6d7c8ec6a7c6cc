#pragma once
// A parsed or built JSON object: a map from keys to values that owns both.
// Values are IMString, IMBoolean, IMInteger, IMLong (IMShort and IMByte are
// accepted by the numeric getters), JSONObject and JSONArray; null is
// absence. The parse is forgiving (it keeps what it read up to the first
// character it cannot use). Getters lend their values. One thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Qel/Base/Object.h"
#include "runtime/IMHashMap.h"
#include "runtime/IMString.h"
#include "runtime/IMValues.h"

class JSONArray;
class JSONTokener;

class JSONObject : public Qel::Base::Object {
public:
    static IMBoolean* __FALSE;
    static IMBoolean* __TRUE;

    JSONObject();
    explicit JSONObject(const IMString& text);
    explicit JSONObject(JSONTokener* tokener);
    ~JSONObject() override;
    JSONObject(const JSONObject&) = delete;
    JSONObject& operator=(const JSONObject&) = delete;
    // Made and freed by the global functions; a parsed object may hold its
    // members in room after it in the same block.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* block) { ::operator delete(block); }

    // A new object parsed from tokener (as JSONObject(tokener) parses),
    // made in one block with its members where it can be.
    static JSONObject* Parsed(JSONTokener& tokener);

    Qel::Base::Object* opt(IMString* key);
    Qel::Base::Object* get(IMString* key, unsigned long* r);
    IMString* getString(IMString* key, unsigned long* r);
    JSONObject* getJSONObject(IMString* key, unsigned long* r);
    JSONArray* getJSONArray(IMString* key, unsigned long* r);
    IMString* optString(IMString* key);
    IMString* optString(IMString* key, IMString* fallback);
    JSONObject* optJSONObject(IMString* key);
    JSONArray* optJSONArray(IMString* key);
    int getInt(IMString* key, unsigned long* r);
    long getLong(IMString* key, unsigned long* r);
    int optInt(IMString* key, int fallback = 0);
    long optLong(IMString* key, long fallback = 0);
    bool getBoolean(IMString* key, unsigned long* r);
    bool optBoolean(IMString* key, bool fallback = false);
    bool has(IMString* key);
    // The keys in the order they came, lent: each stays while the object is
    // not changed.
    IMHashMapEnumerator* keys() const;
    int length() const;
    // Takes the member out and hands its value to the caller; the key
    // passed stays the caller's.
    Qel::Base::Object* remove(IMString* key);
    // Takes the key (a new one is deleted once its text is kept) and value.
    JSONObject* put(IMString* key, Qel::Base::Object* value);
    JSONObject* put(IMString* key, bool value);
    JSONObject* put(IMString* key, int value);
    JSONObject* put(IMString* key, long value);
    JSONObject* putOpt(IMString* key, Qel::Base::Object* value);
    // A new string: the text in double quotes with JSON escapes.
    static IMString* quote(IMString* text);

    // Convenience for literal keys.
    Qel::Base::Object* opt(const char* key);
    IMString* optString(const char* key);
    JSONObject* optJSONObject(const char* key);
    JSONArray* optJSONArray(const char* key);
    int optInt(const char* key, int fallback = 0);
    long optLong(const char* key, long fallback = 0);
    bool optBoolean(const char* key, bool fallback = false);
    bool has(const char* key);

    // A member: where its key's units lie in the key texts it is kept
    // with, and its value, owned.
    struct Member {
        uint32_t keyAt = 0;
        uint32_t keyLength = 0;
        Qel::Base::Object* value = nullptr;
    };
    // Members being parsed, of every object still open in one parse: each
    // object's members lie above those of the objects around it, and their
    // keys' units above theirs in texts.
    struct ParseStack {
        std::vector<Member> members;
        std::u16string texts;
    };

private:
    void Parse(JSONTokener& tokener);
    // Parses an object into object, or into a new one when it is none: made
    // once the members are many or at its end.
    static void ParseInto(JSONTokener& tokener, JSONObject*& object);
    // Keeps the member whose key was read at keyAt of the stack's texts,
    // with its parsed value: on the stack from base while the object is
    // small or not made yet, in the object's own list once it is not.
    static void Keep(JSONObject*& object, ParseStack& stack, size_t base, size_t textBase, size_t keyAt,
                     Qel::Base::Object* value);
    // A new object in one block with the members on the stack from base.
    static JSONObject* MadeAtSize(ParseStack& stack, size_t base, size_t textBase);
    // Moves the members on the stack from base, with their keys' texts from
    // textBase, into the object's list.
    void TakeFrom(ParseStack& stack, size_t base, size_t textBase);
    // The member of that key among first to last, whose keys lie in texts,
    // or none.
    static Member* FindIn(Member* first, Member* last, const char16_t* texts, std::u16string_view key);
    Member* Find(std::u16string_view key);
    std::u16string_view KeyOf(const Member& m) const { return {Texts() + m.keyAt, m.keyLength}; }
    char16_t* Texts() const { return reinterpret_cast<char16_t*>(members_ + capacity_); }
    // Room for members more members and units more units of key text;
    // true when the list moved to a new block.
    bool MakeRoom(size_t members, size_t units);
    // Adds a member whose key is not there yet; room made before.
    void Append(std::u16string_view key, Qel::Base::Object* value);
    void Add(std::u16string_view key, Qel::Base::Object* value);
    void IndexMembers();
    // Whether key is one of those keys() lent.
    bool IsLentKey(const IMString* key) const;

    // The members in the order they came, in one block with their keys'
    // texts: room for capacity_ members, then for textCapacity_ units, of
    // which the first textUsed_ are taken (a removed member's units stay
    // until the block moves). A parsed object's block is made once at its
    // size, after the object itself where the parse made it (ownsBlock_
    // false); an object of a handful is searched in order; from kIndexFrom
    // members on an index by key is kept too.
    static constexpr size_t kIndexFrom = 9;
    Member* members_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    uint32_t textUsed_ = 0;
    uint32_t textCapacity_ = 0;
    std::unique_ptr<std::unordered_map<std::u16string_view, size_t>> index_;
    // The keys as strings once keys() was asked for, until a member comes
    // or goes.
    mutable std::unique_ptr<std::vector<IMString>> lentKeys_;
    bool ownsBlock_ = true;
};
