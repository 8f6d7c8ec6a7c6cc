#pragma once
// The answer to getPushNotificationMessage: the text of a store push message
// and its parameter. Filled by the decoder on the main thread; copies are
// deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlGetPushNotificationMessage : public CMirelRespXmlBase {
public:
    CMirelRespXmlGetPushNotificationMessage() = default;
    CMirelRespXmlGetPushNotificationMessage(const CMirelRespXmlGetPushNotificationMessage& other) = default;
    ~CMirelRespXmlGetPushNotificationMessage() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetNotificationMsg(const MIString& v) { notificationMsg_ = v; }
    void SetNotificationParam(const MIString& v) { notificationParam_ = v; }

    MIString GetNotificationMsg() const { return notificationMsg_; }
    MIString GetNotificationParam() const { return notificationParam_; }

private:
    MIString notificationMsg_;
    MIString notificationParam_;
};
