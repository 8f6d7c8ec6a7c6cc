#pragma once
// A parsed or built JSON array: elements in order, owned by the array; an
// element may be none (an empty or null element of the text). Getters lend
// their elements. One thread at a time.

#include "Qel/Base/Object.h"
#include "json/Null.h"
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

    IMVector elements_;
};
