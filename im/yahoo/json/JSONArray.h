#pragma once
// A parsed or built JSON array: elements in order, owned by the array; an
// element may be none (an empty or null element of the text). Getters lend
// their elements. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Qel/Base/Object.h"
#include "runtime/IMString.h"
#include "runtime/IMVector.h"

class JSONObject;
class JSONTokener;

class JSONArray : public Qel::Base::Object {
public:
    explicit JSONArray(const IMString& text);
    explicit JSONArray(JSONTokener* tokener);
    // Takes the vector's element pointers; the array owns them from now on.
    explicit JSONArray(IMVector* elements);
    JSONArray();
    ~JSONArray() override;
    JSONArray(const JSONArray&) = delete;
    JSONArray& operator=(const JSONArray&) = delete;
    // Made and freed by the global functions; a parsed array may hold its
    // elements in room after it in the same block.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* block) { ::operator delete(block); }

    // A new array parsed from tokener (as JSONArray(tokener) parses), made
    // in one block with its elements.
    static JSONArray* Parsed(JSONTokener& tokener);

    int length() const;
    Qel::Base::Object* get(int i, unsigned long* r);
    Qel::Base::Object* opt(int i);
    IMString* getString(int i, unsigned long* r);
    JSONObject* getJSONObject(int i, unsigned long* r);
    JSONArray* getJSONArray(int i, unsigned long* r);
    bool getBoolean(int i, unsigned long* r);
    IMString* optString(int i);
    IMString* optString(int i, IMString* fallback);
    JSONObject* optJSONObject(int i);
    JSONArray* optJSONArray(int i);
    bool optBoolean(int i, bool fallback = false);

    JSONArray* put(Qel::Base::Object* element);
    JSONArray* put(bool value);
    JSONArray* put(int value);
    JSONArray* put(long value);
    // Replaces the element at i; the array deletes the one it replaced.
    JSONArray* put(int i, Qel::Base::Object* element, unsigned long* r);
    JSONArray* put(int i, bool value, unsigned long* r);
    JSONArray* put(int i, int value, unsigned long* r);
    JSONArray* put(int i, long value, unsigned long* r);
    JSONArray* put(IMVector* elements);

private:
    void Parse(JSONTokener& tokener);
    // Parses the elements onto the tokener's element stack, above those of
    // the arrays around it.
    static void ParseElements(JSONTokener& tokener);
    // Room for one more element.
    void Grow();
    // Takes the elements parsed above `base` on the tokener's stack into
    // `room` (a slot for each, owned by the array when `owns`).
    void TakeParsed(std::vector<Qel::Base::Object*>& stack, size_t base, Qel::Base::Object** room, bool owns);

    // The elements, none stored as a marker: room for capacity_, count_
    // taken; after the array itself when the parse made it (ownsBlock_
    // false).
    Qel::Base::Object** elements_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    bool ownsBlock_ = true;
};
