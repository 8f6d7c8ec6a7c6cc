#pragma once
// A map from key objects to value objects; keys are found by GetHashCode and
// Equals. Add hands both pointers to the map; a refused Add leaves both with
// the caller. Null keys and values are refused with E_INVALID_ARG.
// Not synchronised.

#include "Qel/Base/Collection/ICollection.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Collection/IMapEnumerator.h"

namespace Qel { namespace Base { namespace Collection {

class IMap : public ICollection {
public:
    ~IMap() override = default;

    // E_OBJ_ALREADY_EXIST when the key is present (the first value stays).
    virtual result Add(Object* key, Object* value) = 0;
    // The value, or null with E_OBJ_NOT_FOUND as last result.
    virtual Object* GetValue(const Object& key) = 0;
    virtual const Object* GetValue(const Object& key) const = 0;
    // Replaces the value of a present key (E_OBJ_NOT_FOUND otherwise); the
    // stored key stays and the argument key remains the caller's.
    virtual result SetValue(const Object& key, Object* value, bool deleteObject = false) = 0;
    // Removes the entry; with deleteObjects its key and value are deleted.
    virtual result Remove(const Object& key, bool deleteObjects = false) = 0;
    virtual void RemoveAll(bool deleteObjects = false) = 0;

    virtual bool ContainsKey(const Object& key) const = 0;
    virtual result ContainsKey(const Object& key, bool& found) const = 0;
    virtual bool ContainsValue(const Object& value) const = 0;

    // New lists (not owning) of the keys / values in enumeration order.
    virtual IList* GetKeysN() const = 0;
    virtual IList* GetValuesN() const = 0;
    virtual IMapEnumerator* GetMapEnumeratorN() const = 0;
};

}}}  // namespace Qel::Base::Collection
