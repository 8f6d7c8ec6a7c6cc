#pragma once
// The start-up notice that the messenger has no data connection set up:
// the text of "IDS_COM_POP_DEFINE_NETWORK_SETTINGS" and the button of
// action 803 that ends the application.

#include "StartNoticePopup.h"

class ProfilePopup : public StartNoticePopup {
public:
    static constexpr int ACTION_DONE = 803;
    void NetworkProfilePopup() { ShowNotice("IDS_COM_POP_DEFINE_NETWORK_SETTINGS", ACTION_DONE, "IDC_PROFILE_DONE"); }
};
