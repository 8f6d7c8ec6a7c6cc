#pragma once
// One service event or command outcome on its way to the response thread:
// the name selects the handler, the JSON object is the payload. Owns its
// name, payload and presence.

#include <memory>

#include "Qel/Base/Object.h"
#include "json/JSONObject.h"
#include "runtime/IMString.h"
#include "seam/PresenceStatus.h"

class YahooNotification : public Qel::Base::Object {
public:
    YahooNotification() = default;
    ~YahooNotification() override = default;

    void setNotificationName(IMString* name) { name_.reset(name); }
    void setJSONObject(JSONObject* object) { payload_.reset(object); }
    void setPresenceStatus(PresenceStatus* presence) { presence_.reset(presence); }
    void setSignInStatus(bool value) { signInStatus_ = value; }
    void setReJoinSuccess(bool value) { rejoinSuccess_ = value; }
    IMString* getNotificationName() const { return name_.get(); }
    JSONObject* getJSONObject() const { return payload_.get(); }
    PresenceStatus* getPresenceStatus() const { return presence_.get(); }
    bool getSignInStatus() const { return signInStatus_; }
    bool getReJoinSuccess() const { return rejoinSuccess_; }

private:
    bool signInStatus_ = false;
    bool rejoinSuccess_ = false;
    std::unique_ptr<IMString> name_;
    std::unique_ptr<JSONObject> payload_;
    std::unique_ptr<PresenceStatus> presence_;
};
