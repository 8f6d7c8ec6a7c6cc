#pragma once
// The end of a buddy sync the user started from the settings: the time of
// the end becomes the last sync time, the in-progress mark is cleared, and
// a timed message over the current form says how it went. Not a form: an
// object whose OnSyncEnd ran deletes itself once its message has closed.

#include "CommonPopup.h"

class OnCallBacks : public CommonPopup {
public:
    static constexpr int MESSAGE_MS = 1500;

    OnCallBacks() = default;
    ~OnCallBacks() override = default;

    // Writes the settings and shows "IDS_SETTINGS_SYNCFAIL" or
    // "IDS_SETTINGS_SYNCFINISHED"; call it once on an object made with new.
    void OnSyncEnd(bool failed);
    // The message closed: the current form is redrawn and the object goes.
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;
    void OnCallBack(bool, bool) override {}

private:
    bool __bSelfOwned = false;
};
