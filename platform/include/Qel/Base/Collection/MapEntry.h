#pragma once
// One key/value pair of a map, as a map enumerator's GetCurrent() returns it.
// It borrows both objects; the map keeps ownership.

#include "Qel/Base/Object.h"

namespace Qel { namespace Base { namespace Collection {

class MapEntry : public Object {
public:
    MapEntry() = default;
    MapEntry(Object* key, Object* value) : key_(key), value_(value) {}
    ~MapEntry() override = default;

    Object* GetKey() const { return key_; }
    Object* GetValue() const { return value_; }
    void Set(Object* key, Object* value) { key_ = key; value_ = value; }

private:
    Object* key_ = nullptr;
    Object* value_ = nullptr;
};

}}}  // namespace Qel::Base::Collection
