#pragma once
// Chat messages: one received (4014: stored, then reported with its sender)
// and the confirmations of sent ones (4012: the conversation id stored).
// Sender ids are kept in lower case, as the contact list stores ids.

#include "responses/BaseResponse.h"

class MessageReceivedResponse : public BaseResponse {
public:
    using BaseResponse::BaseResponse;
    result Respond() override;

private:
    result ProcessMessageReceivedResponse();
    result ProcessMessageEchoResponse();
};
