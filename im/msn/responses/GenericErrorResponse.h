#pragma once
// An error report of the gateway (1002): what failed ("rt=", the request
// type), whether it is fatal ("f="), whether the stored credentials are to
// be dropped ("cc="), and the session end (k 100014).

#include "responses/BaseResponse.h"

class GenericErrorResponse : public BaseResponse {
public:
    using BaseResponse::BaseResponse;
    result Respond() override;

private:
    result HandleGenericError();
};
