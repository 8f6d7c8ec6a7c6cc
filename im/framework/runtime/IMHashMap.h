#pragma once
// Map from IMString keys to objects; owns its keys and values.

#include <vector>

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"
#include "runtime/IMValues.h"

class IMHashMapEnumerator;

class IMHashMap : public Qel::Base::Collection::HashMap {
public:
    IMHashMap() = default;
    ~IMHashMap() override;

    result construct() { return Construct(16, 0.75f); }
    result construct(int capacity) { return Construct(capacity, 0.75f); }
    int size() const { return GetCount(); }
    Qel::Base::Object* get(IMString* key);
    using Qel::Base::Collection::HashMap::ContainsKey;
    bool ContainsKey(IMString* key) const;
    // Inserts a new key (taking key and value) or replaces the value of a
    // present one (deleting the old value and the key passed in).
    result add(IMString* key, Qel::Base::Object* value);
    // Replaces the value of a present key; an absent key changes nothing.
    result put(IMString* key, Qel::Base::Object* value, IMBoolean deleteOld);
    void clear();
    IMHashMapEnumerator* keys() const;
};

class IMHashMapEnumerator {
public:
    explicit IMHashMapEnumerator(Qel::Base::Collection::IMapEnumerator* enumerator) : enumerator_(enumerator) {}
    // Walks these keys in this order; they stay their owner's.
    explicit IMHashMapEnumerator(std::vector<IMString*> keys) : keys_(std::move(keys)) {}
    virtual ~IMHashMapEnumerator();
    bool moveToNextElement();
    IMString* getCurrentKey();

private:
    Qel::Base::Collection::IMapEnumerator* enumerator_ = nullptr;
    std::vector<IMString*> keys_;   // without an enumerator
    size_t next_ = 0;               // keys_ walked so far
};
