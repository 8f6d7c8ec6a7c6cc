#pragma once
// How the registration lookup reports to the registration form.

class IAddressInterface {
public:
    virtual ~IAddressInterface() = default;
    // The server accepted the number; the slots and numbers are set.
    virtual void OnEndAddress() {}
    // The lookup ended without result.
    virtual void NetworkCancel() {}
    // The lookup asks the user about a failure (busy false: its box is about
    // to open) or asks the server again after Retry (busy true): the form's
    // wait gives way to the box and comes back for the retry.
    virtual void OnLookupBusy(bool busy) {}
};
