/*
 * Thin wrappers over the platform's boxed types that add no data of their own. The constructors
 * from plain values are explicit, so a bare bool or number does not become a box unnoticed.
 * IMBoolean also converts to and from text; the other types take their remaining behaviour from
 * the base.
 */
#pragma once
// Boxed values of the framework: the platform's boxed types with a
// ToString that gives an IMString.

#include "Qel/Base/Boolean.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Int8.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Long.h"
#include "Qel/Base/Short.h"
#include "runtime/IMString.h"

class IMBoolean : public Qel::Base::Boolean {
public:
    explicit IMBoolean(bool value) : Qel::Base::Boolean(value) {}
    IMBoolean(const IMBoolean& other) = default;
    explicit IMBoolean(const IMString& text) : Qel::Base::Boolean(text) {}
    ~IMBoolean() override = default;

    static IMString ToString(bool value) { return IMString(value ? "true" : "false"); }
    // Goes through the static overload, so a boxed and a plain value give the same text, true or
    // false in lower case.
    IMString ToString() const { return ToString(ToBool()); }
    static IMBoolean GetTrue();
    static IMBoolean GetFalse();
};

class IMByte : public Qel::Base::Int8 {
public:
    explicit IMByte(char value) : Qel::Base::Int8(value) {}
    IMByte(const IMByte& other) = default;
    ~IMByte() override = default;
};

class IMShort : public Qel::Base::Short {
public:
    explicit IMShort(short value) : Qel::Base::Short(value) {}
    IMShort(const IMShort& other) = default;
    ~IMShort() override = default;
};

class IMInteger : public Qel::Base::Integer {
public:
    explicit IMInteger(int value) : Qel::Base::Integer(value) {}
    IMInteger(const IMInteger& other) = default;
    ~IMInteger() override = default;
};

class IMLong : public Qel::Base::Long {
public:
    explicit IMLong(long value) : Qel::Base::Long(value) {}
    IMLong(const IMLong& other) = default;
    ~IMLong() override = default;
};

class IMDateTime : public Qel::Base::DateTime {
public:
    IMDateTime() = default;
    IMDateTime(const IMDateTime& other) = default;
    // Not explicit: a platform DateTime can be passed where an IMDateTime is expected, without a
    // cast.
    IMDateTime(const Qel::Base::DateTime& other) : Qel::Base::DateTime(other) {}
    IMDateTime& operator=(const IMDateTime& other) = default;
    ~IMDateTime() override = default;
};
