#pragma once
// Presence notifications: contacts changed (4002), all contacts (4020) and
// the own presence (4040); and a presence subscription request (4004).

#include "responses/BaseResponse.h"
#include "seam/PresenceStatus.h"

class PresenceUpdateResponse : public BaseResponse {
public:
    using BaseResponse::BaseResponse;
    result Respond() override;
    // "ps=" (-1), "pm=", "dnd=" (false), "dt=" (0).
    static void ParsePresenceStatus(Qel::Base::String& record, PresenceStatus* status);

private:
    result ProcessAllPresenceResponse();
    result ProcessContactPresenceUpdateResponse();
    result ProcessClientPresenceUpdateResponse();
};

class PresenceSubscription : public BaseResponse {
public:
    using BaseResponse::BaseResponse;
    result Respond() override;

private:
    result HandlePresenceSubscriptionRequest();
};
