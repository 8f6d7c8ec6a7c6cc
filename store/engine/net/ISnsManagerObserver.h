#pragma once
// What a store screen implements to hear the answers of MirelSnsManager's
// sign-in, signed-in status and status-text requests; called on the main
// loop. SnsProviderID names the two social networks the store shares to.

#include "MirelTypes.h"

#include "Qel/Base/Object.h"

enum SnsProviderID : int {
    SNS_PROVIDER_UNKNOWN = -2,
    SNS_PROVIDER_FACEBOOK = 0,
    SNS_PROVIDER_TWITTER = 1,
};

class ISnsManagerObserver : public Qel::Base::Object {
public:
    virtual void NotifySnsManagerLoggedInStatus(MIResult r, bool isLoggedIn, SnsProviderID provider) = 0;
    virtual void NotifySnsManagerAuthenticated(MIResult r, bool authenticated, SnsProviderID provider) = 0;
    virtual void NotifySnsManagerUpdateStatusText(MIResult r) = 0;
};
