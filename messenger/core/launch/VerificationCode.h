#pragma once
// One-time verification codes: six decimal digits from the system's
// cryptographic random source, leading zeros kept.

#include "Qel/Base/String.h"

class VerificationCode {
public:
    VerificationCode() = delete;
    static Qel::Base::String Make();
};
