#pragma once
// Asks the messenger host for a crumb with the cookies of a LoginInfo, up
// to three times. Result: 0, 18 (the cookies are refused: renew them), 19
// (an answer without crumb), 0x80000000 or the connection's result.

#include <memory>

#include "runtime/IMString.h"

class LoginInfo;
class YahooTransportProperties;

class YahooCrumbHelper {
public:
    YahooCrumbHelper() = default;
    virtual ~YahooCrumbHelper() = default;

    IMString getCrumb(LoginInfo* info, IMString server, unsigned long* result);
    IMString internalGetCrumb(LoginInfo* info, IMString server, unsigned long* result);

    // A renewal of an expired session: asks the crumb for the fresh cookies
    // and installs both at once, so that no request goes out with the one
    // and not the other. False when no crumb came (the cookies are kept).
    static bool installRenewal(YahooTransportProperties* props, std::unique_ptr<LoginInfo> fresh);
};
