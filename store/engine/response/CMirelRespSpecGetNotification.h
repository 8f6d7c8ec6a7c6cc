#pragma once
// The list response of getNotification replies: notices for the user. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecGetNotificationElement.h"

class CMirelRespSpecGetNotification : public CMirelRespSpecListT<CMirelRespSpecGetNotificationElement> {
public:
    CMirelRespSpecGetNotification() = default;
    CMirelRespSpecGetNotification(const CMirelRespSpecGetNotification& other) = default;
    ~CMirelRespSpecGetNotification() override = default;
};
