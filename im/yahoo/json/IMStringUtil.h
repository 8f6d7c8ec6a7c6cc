#pragma once
// Small text helpers of the binding.

#include "runtime/IMString.h"

class IMStringUtil {
public:
    // Upper-case hexadecimal digits of n without leading zeros; empty for 0
    // and for negative numbers.
    static IMString IntergetToHexString(int n);
};
