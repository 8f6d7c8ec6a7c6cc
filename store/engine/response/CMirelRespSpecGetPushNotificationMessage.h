#pragma once
// The answer to getPushNotificationMessage: the text of a store push message
// and its parameter. Filled by the decoder on the main thread; copies are
// deep.

#include "response/CMirelRespSpecBase.h"

class CMirelRespSpecGetPushNotificationMessage : public CMirelRespSpecBase {
public:
    CMirelRespSpecGetPushNotificationMessage() = default;
    CMirelRespSpecGetPushNotificationMessage(const CMirelRespSpecGetPushNotificationMessage& other) = default;
    ~CMirelRespSpecGetPushNotificationMessage() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetNotificationMsg(const MIString& v) { notificationMsg_ = v; }
    void SetNotificationParam(const MIString& v) { notificationParam_ = v; }

    MIString GetNotificationMsg() const { return notificationMsg_; }
    MIString GetNotificationParam() const { return notificationParam_; }

private:
    MIString notificationMsg_;
    MIString notificationParam_;
};
