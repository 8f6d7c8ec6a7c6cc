#pragma once
// Asks the messenger host for a crumb with the cookies of a LoginInfo, up
// to three times. Result: 0, 18 (the cookies are refused: renew them), 19
// (an answer without crumb), 0x80000000 or the connection's result.

#include "runtime/IMString.h"

class LoginInfo;

class YahooCrumbHelper {
public:
    YahooCrumbHelper() = default;
    virtual ~YahooCrumbHelper() = default;

    IMString getCrumb(LoginInfo* info, IMString server, unsigned long* result);
    IMString internalGetCrumb(LoginInfo* info, IMString server, unsigned long* result);
};
