#pragma once
// Root of every platform class. Equality and hash are by identity; value
// classes (String, the boxed numbers) override both, and the hash maps rely
// on that.

namespace Qel { namespace Base {

class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    virtual bool Equals(const Object& other) const { return this == &other; }
    virtual int GetHashCode() const;
};

}}  // namespace Qel::Base
