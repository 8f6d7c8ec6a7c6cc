#pragma once
// The registration lookup: sends the calling code and number typed on the
// registration form to the address-lookup server and applies the answer
// (slots, own number, self-SMS number). 400 means the number is invalid;
// other failures offer Retry. The object deletes itself after every
// answer except a retry.

#include "IHttpCallBack.h"

class IAddressInterface;

class LaunchMSISDN : public IHttpCallBack {
public:
    static constexpr long ID_LOOKUP = 38;

    LaunchMSISDN();
    void StartGetQMRServerAddress(IAddressInterface* listener);
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    // Forgets the form (it is going away); answers then reach nobody.
    void RemoveDelegate() { listener_ = nullptr; }

private:
    void Issue();
    IAddressInterface* listener_ = nullptr;
};
