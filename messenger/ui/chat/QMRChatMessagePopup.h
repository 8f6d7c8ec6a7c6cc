#pragma once
// The chat room's popup menus and what they start on the handset. For now
// the call request they share with the message views.

#include "Qel/Base/String.h"

class QMRChatMessagePopup {
public:
    // Starts the handset's call application for the number without its
    // "-": a voice call, or a video call when voice is false.
    static bool AppControlCall(const Qel::Base::String& number, bool voice);
};
