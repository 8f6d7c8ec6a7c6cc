#pragma once
// Base of the forms' popups. Here the timed message popup: a label in a
// popup without title, shown until the owner closes it, typically from its
// OnTimerExpired once the one-shot timer has fired.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Ui { namespace Controls { class Popup; } } }
namespace Qel { namespace Base { class ByteBuffer; } }

class CommonPopup : public Qel::Base::Runtime::ITimerEventListener {
public:
    CommonPopup() = default;
    ~CommonPopup() override;
    CommonPopup(const CommonPopup&) = delete;
    CommonPopup& operator=(const CommonPopup&) = delete;

    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override {}
    virtual void OnCallBack_ByteBuffer(Qel::Base::ByteBuffer*) {}
    virtual void OnCallBack_BuddyStatus(int) {}

    // Shows the message popup and arms the one-shot timer.
    void MessagePopupView_Start(bool isError, const Qel::Base::String& text, int timeoutMs);
    // Cancels the timer, closes the popup; redraws the current form on request.
    void MessagePopupView_Stop(bool redraw);
    Qel::Ui::Controls::Popup* GetMessagePopup() const { return __pMessagePopup; }

protected:
    Qel::Ui::Controls::Popup* __pMessagePopup = nullptr;
    Qel::Base::Runtime::Timer* __pMessageTimer = nullptr;
};
