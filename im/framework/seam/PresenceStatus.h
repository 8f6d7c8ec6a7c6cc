#pragma once
// Presence that crosses the seam in both directions: 0 available, 2 busy,
// 9 and 999 away or idle, 99 shown as available, -1 offline or invisible,
// -2 not reported yet.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class PresenceStatus : public Qel::Base::Object {
public:
    PresenceStatus() = default;
    explicit PresenceStatus(int presence) : presence_(presence) {}
    PresenceStatus(int presence, const Qel::Base::String& message, bool doNotDisturb, int deviceType)
        : presence_(presence), message_(message), doNotDisturb_(doNotDisturb), deviceType_(deviceType) {}
    PresenceStatus(const PresenceStatus& other) = default;
    // A null source gives presence 0 with every other field empty.
    explicit PresenceStatus(const PresenceStatus* other);
    PresenceStatus& operator=(const PresenceStatus& other) = default;
    ~PresenceStatus() override = default;

    int GetPresenceStatus() const { return presence_; }
    void SetPresenceStatus(int presence) { presence_ = presence; }
    const Qel::Base::String& GetCustomStatusMessage() const { return message_; }
    void SetCustomStatusMessage(const Qel::Base::String& message) { message_ = message; }
    bool GetDoNotDisturb() const { return doNotDisturb_; }
    void SetDoNotDisturb(bool value) { doNotDisturb_ = value; }
    bool GetInvisible() const { return invisible_; }
    void SetInvisible(bool value) { invisible_ = value; }
    int GetDeviceType() const { return deviceType_; }
    void SetDeviceType(int deviceType) { deviceType_ = deviceType; }

    void SetStatus(const PresenceStatus* other);
    // Presence, do-not-disturb, invisible and message; not the device type.
    bool Equals(const PresenceStatus* other) const;
    using Qel::Base::Object::Equals;

private:
    int presence_ = -2;
    Qel::Base::String message_;
    bool doNotDisturb_ = false;
    bool invisible_ = false;
    int deviceType_ = 0;
};
