#pragma once
// A 128-bit universally unique identifier. Generate makes a random
// (version 4) one from the system's random source; the text form is the
// usual 36 characters "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case,
// and Parse accepts either letter case. The default value is all zeros.

#include <array>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base {

class UuId : public Object {
public:
    UuId();
    explicit UuId(const byte bytes[16]);
    UuId(const UuId& other) = default;
    UuId& operator=(const UuId& other) = default;

    static result Generate(UuId& out);
    static result Parse(const String& text, UuId& out);
    String ToString() const;
    const byte* GetBytes() const { return bytes_.data(); }

    bool Equals(const Object& other) const override;
    int GetHashCode() const override;
    bool operator==(const UuId& other) const { return bytes_ == other.bytes_; }
    bool operator!=(const UuId& other) const { return bytes_ != other.bytes_; }

private:
    std::array<byte, 16> bytes_;
};

}}  // namespace Qel::Base
