#pragma once
// The common base of the boxed numbers (Integer, Long, LongLong, Short,
// Int8, Double, Float): conversions to every plain type and the text form.
// Boxed values are plain values; they compare and hash by value so they can
// be collection elements and map keys. Not synchronised.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base {

class Number : public Object {
public:
    ~Number() override = default;
    virtual char ToChar() const = 0;
    virtual short ToShort() const = 0;
    virtual int ToInt() const = 0;
    virtual long ToLong() const = 0;
    virtual long long ToLongLong() const = 0;
    virtual float ToFloat() const = 0;
    virtual double ToDouble() const = 0;
    virtual String ToString() const = 0;
};

// Shared implementation of the boxed numbers over one plain type. Self is
// the boxed class; it provides the static ToString(T). Values of different
// boxed classes are never equal, even with the same number.
template <typename T, typename Self>
class BoxedNumber : public Number {
public:
    explicit BoxedNumber(T v = 0) : value(v) {}

    char ToChar() const override { return static_cast<char>(value); }
    short ToShort() const override { return static_cast<short>(value); }
    int ToInt() const override { return static_cast<int>(value); }
    long ToLong() const override { return static_cast<long>(value); }
    long long ToLongLong() const override { return static_cast<long long>(value); }
    float ToFloat() const override { return static_cast<float>(value); }
    double ToDouble() const override { return static_cast<double>(value); }
    String ToString() const override { return Self::ToString(value); }

    int CompareTo(const Self& other) const { return value < other.value ? -1 : (other.value < value ? 1 : 0); }
    bool Equals(const Object& other) const override {
        const auto* number = dynamic_cast<const Self*>(&other);
        return number != nullptr && number->value == value;
    }
    bool operator==(const Self& other) const { return value == other.value; }
    bool operator!=(const Self& other) const { return value != other.value; }

    T value;
};

}}  // namespace Qel::Base
