#pragma once
// The platform's map of Object keys to Object values, looked up by the
// keys' GetHashCode and Equals (String and Integer keys by value, other
// objects by identity). Enumerates in insertion order; SetValue keeps an
// entry's place. Made with ElementOwnership::Owned it deletes the keys and
// values it still holds when destroyed; Remove and RemoveAll delete only
// when their flag says so. Owned by its creator; one thread at a time.

#include "Qel/Base/Collection/ElementOwnership.h"
#include "Qel/Base/Collection/HashTableCore.h"
#include "Qel/Base/Collection/IMap.h"

namespace Qel { namespace Base { namespace Collection {

class HashMap : public IMap {
public:
    explicit HashMap(ElementOwnership ownership = ElementOwnership::NotOwned);
    ~HashMap() override;
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    // Initial bucket count and load factor (E_INVALID_ARG for a negative
    // capacity or a load factor that is not positive). The map also works
    // unconstructed, with 16 and 0.75.
    result Construct(int capacity = 16, float loadFactor = 0.75f);

    int GetCount() const override;
    // Walks the values (GetMapEnumeratorN gives keys too).
    IEnumerator* GetEnumeratorN() const override;

    result Add(Object* key, Object* value) override;
    Object* GetValue(const Object& key) override;
    const Object* GetValue(const Object& key) const override;
    result SetValue(const Object& key, Object* value, bool deleteObject = false) override;
    result Remove(const Object& key, bool deleteObjects = false) override;
    void RemoveAll(bool deleteObjects = false) override;

    bool ContainsKey(const Object& key) const override;
    result ContainsKey(const Object& key, bool& found) const override;
    bool ContainsValue(const Object& value) const override;

    IList* GetKeysN() const override;
    IList* GetValuesN() const override;
    IMapEnumerator* GetMapEnumeratorN() const override;

    struct KeyTraits {
        int Hash(Object* const& key) const { return key->GetHashCode(); }
        bool Equal(Object* const& stored, Object* const& key) const { return key->Equals(*stored); }
    };
    using Table = detail::HashTableCore<Object*, Object*, KeyTraits>;

private:
    // A new list (not owning) of the keys or the values, in order.
    IList* CollectN(Object* Table::Node::*part) const;

    Table table_;
    ElementOwnership ownership_;
};

}}}  // namespace Qel::Base::Collection
