#pragma once
// Test element: an Object with a value that counts its live instances, so a
// test can see which container calls delete and which do not. Equal by
// value; the hash can be forced to collide.

#include "Qel/Base/Object.h"

namespace collection_test {

class Tracked : public Qel::Base::Object {
public:
    Tracked(int value, int& alive, int hash = -1) : value_(value), alive_(alive), hash_(hash) { ++alive_; }
    ~Tracked() override { --alive_; }

    bool Equals(const Qel::Base::Object& other) const override {
        auto* that = dynamic_cast<const Tracked*>(&other);
        return that != nullptr && that->value_ == value_;
    }
    int GetHashCode() const override { return hash_ >= 0 ? hash_ : value_; }
    int Value() const { return value_; }

private:
    int value_;
    int& alive_;
    int hash_;
};

}  // namespace collection_test
