/*
 * Draws one number from 0 to 999999 and pads it to six digits, so 42 becomes "000042".
 */
#include "VerificationCode.h"

#include <cstdio>
#include <random>

Qel::Base::String VerificationCode::Make() {
    std::random_device source;   // the kernel's random source
    std::uniform_int_distribution<int> digits(0, 999999);
    char text[8];
    std::snprintf(text, sizeof text, "%06d", digits(source));
    return Qel::Base::String(text);
}
