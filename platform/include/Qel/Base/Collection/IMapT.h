#pragma once
// A map from keys of K to values of V (copies), keys found through a hash
// code provider and operator== (or a given comparer).

#include "Qel/Base/Collection/ICollectionT.h"
#include "Qel/Base/Collection/IListT.h"
#include "Qel/Base/Collection/IMapEnumeratorT.h"

namespace Qel { namespace Base { namespace Collection {

template <typename K, typename V>
class IMapT : public Object {
public:
    ~IMapT() override = default;
    virtual int GetCount() const = 0;
    // E_OBJ_ALREADY_EXIST when the key is present (the first value stays).
    virtual result Add(const K& key, const V& value) = 0;
    // E_OBJ_NOT_FOUND when the key is missing (value untouched).
    virtual result GetValue(const K& key, V& value) const = 0;
    virtual result SetValue(const K& key, const V& value) = 0;
    virtual result Remove(const K& key) = 0;
    virtual void RemoveAll() = 0;
    virtual bool ContainsKey(const K& key) const = 0;
    virtual result ContainsKey(const K& key, bool& found) const = 0;
    virtual IListT<K>* GetKeysN() const = 0;
    virtual IListT<V>* GetValuesN() const = 0;
    virtual IMapEnumeratorT<K, V>* GetMapEnumeratorN() const = 0;
};

}}}  // namespace Qel::Base::Collection
