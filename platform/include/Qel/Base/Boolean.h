#pragma once
// A boxed truth value. The text constructor reads "true" in any letter case
// as true and everything else as false; ToString gives "true" or "false".

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base {

class Boolean : public Object {
public:
    explicit Boolean(bool v = false) : value(v) {}
    explicit Boolean(const String& text);
    Boolean(const Boolean& other) = default;
    Boolean& operator=(const Boolean& other) = default;

    bool ToBool() const { return value; }
    String ToString() const { return ToString(value); }
    static String ToString(bool value);
    // Strict form: "true" or "false" in any letter case, else E_INVALID_ARG.
    static result Parse(const String& text, bool& out);

    int CompareTo(const Boolean& other) const { return static_cast<int>(value) - static_cast<int>(other.value); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override { return value ? 1 : 0; }
    bool operator==(const Boolean& other) const { return value == other.value; }
    bool operator!=(const Boolean& other) const { return value != other.value; }

    bool value;
};

}}  // namespace Qel::Base
