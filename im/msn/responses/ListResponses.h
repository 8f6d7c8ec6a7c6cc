#pragma once
// The contact list (4022: groups and buddies, every stored contact first
// marked deleted and each named one kept) and the block list (4024: every
// stored contact first unblocked, each named one blocked, created off the
// buddy list when unknown). Ids and group names are kept in lower case.

#include "responses/BaseResponse.h"

class ContactListResponse : public BaseResponse {
public:
    static const char* const kNoGroup;   // "other contacts"
    using BaseResponse::BaseResponse;
    result Respond() override;

private:
    result ProcessContactListResponse();
};

class BlockListResponse : public BaseResponse {
public:
    using BaseResponse::BaseResponse;
    result Respond() override;

private:
    result ProcessBlockListResponse();
};
