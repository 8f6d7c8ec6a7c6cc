#pragma once
// The list response of getNotification replies: notices for the user. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlGetNotificationElement.h"

class CMirelRespXmlGetNotification : public CMirelRespXmlListT<CMirelRespXmlGetNotificationElement> {
public:
    CMirelRespXmlGetNotification() = default;
    CMirelRespXmlGetNotification(const CMirelRespXmlGetNotification& other) = default;
    ~CMirelRespXmlGetNotification() override = default;
};
