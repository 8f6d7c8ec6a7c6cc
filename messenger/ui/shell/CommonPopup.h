#pragma once
// Base of the popups a form shows beside itself: the processing popup (a
// frame animation above a text, while a request runs), the text popup (a
// text without buttons) and the timed message popup (a text the owner
// closes from its OnTimerExpired once the one-shot timer has fired). It
// also declares the completion reports of the settings and my-page data
// managers. The destructor closes whatever is still open.

#include "PopupBackKey.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Ui { namespace Controls { class Popup; class Label; class Animation; } } }
namespace Qel { namespace Base { class ByteBuffer; namespace Collection { class ArrayList; } } }

class CommonPopup : public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int FRAME_COUNT = 10, FRAME_MS = 100, REPEAT_COUNT = 10000;

    CommonPopup() = default;
    ~CommonPopup() override;
    CommonPopup(const CommonPopup&) = delete;
    CommonPopup& operator=(const CommonPopup&) = delete;

    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {}
    virtual void OnCallBack_ByteBuffer(Qel::Base::ByteBuffer*, bool, const Qel::Base::String&) {}
    virtual void OnCallBack_BuddyStatus(bool, bool, bool, bool, const Qel::Base::String&) {}
    // The end of a request through a data manager; failed when the server
    // call did not succeed.
    virtual void OnCallBack(bool failed, bool flag) = 0;
    // Set by the data manager before it reports a failed write: whether the
    // server may have carried it out (no answer came, the link reset after
    // it went out).
    void SetWriteOutcomeUnknown(bool unknown) { __bWriteOutcomeUnknown = unknown; }
    // The text for the failed write just reported: the failure's own
    // (the string id) or that it is not known whether it was done.
    Qel::Base::String WriteFailureText(const char* failedTextId) const;

    void AnimationPopupStart_Setting(const Qel::Base::String& text);
    // Back while the processing popup is up; the popup stays unless the
    // owner ends its wait here.
    virtual void OnProcessingBack() {}
    void AnimationPopupStop_Setting(bool redraw);
    // Plays or stops the processing animation when there is one.
    void AniTimerOnOff(bool on);
    void StringPopup_Start(const Qel::Base::String& text);
    void StringPopup_Stop(bool redraw);
    // Shows the message popup and arms the one-shot timer; isError does not
    // change the look.
    void MessagePopupView_Start(bool isError, const Qel::Base::String& text, int timeoutMs);
    // Cancels the timer, closes the popup; redraws the current form on request.
    void MessagePopupView_Stop(bool redraw);

    Qel::Ui::Controls::Popup* GetMessagePopup() const { return __pMessagePopup; }
    Qel::Ui::Controls::Popup* GetProcessingPopup() const { return __pProcessingPopup; }
    Qel::Ui::Controls::Popup* GetStringPopup() const { return __pStringPopup; }
    Qel::Ui::Controls::Animation* GetAnimation() const { return __pAnimation; }

protected:
    Qel::Ui::Controls::Popup* __pProcessingPopup = nullptr;
    Qel::Ui::Controls::Label* __pProcessingLabel = nullptr;
    Qel::Ui::Controls::Animation* __pAnimation = nullptr;
    Qel::Base::Collection::ArrayList* __pFrames = nullptr;
    Qel::Ui::Controls::Label* __pStringLabel = nullptr;
    Qel::Ui::Controls::Popup* __pStringPopup = nullptr;
    Qel::Ui::Controls::Popup* __pMessagePopup = nullptr;
    Qel::Ui::Controls::Label* __pMessageLabel = nullptr;
    Qel::Base::Runtime::Timer* __pMessageTimer = nullptr;

private:
    PopupBackKey __processingBack{[this] { OnProcessingBack(); }};
    bool __bWriteOutcomeUnknown = false;
};
