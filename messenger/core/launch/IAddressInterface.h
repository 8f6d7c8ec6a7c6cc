#pragma once
// How the registration lookup reports to the registration form.

class IAddressInterface {
public:
    virtual ~IAddressInterface() = default;
    // The server accepted the number; the slots and numbers are set.
    virtual void OnEndAddress() {}
    // The lookup ended without result.
    virtual void NetworkCancel() {}
};
