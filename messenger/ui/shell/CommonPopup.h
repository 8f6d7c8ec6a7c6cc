#pragma once
// Base of the popups a form shows beside itself: the processing popup (a
// frame animation above a text, while a request runs), the text popup (a
// text without buttons) and the timed message popup (a text the owner
// closes from its OnTimerExpired once the one-shot timer has fired). It
// also declares the completion reports of the settings and my-page data
// managers. The destructor closes whatever is still open.

#include <memory>

#include "PopupBackKey.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Ui { namespace Controls { class Popup; class Label; class Animation; } } }
namespace Qel { namespace Base { class ByteBuffer; namespace Collection { class ArrayList; } } }

class CommonPopup : public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int FRAME_COUNT = 10, FRAME_MS = 100, REPEAT_COUNT = 10000;

    // What a data manager keeps of the form that asked: the form while it
    // lives (null once it went), and whether the form still waits for that
    // request (Back ended the wait, or a later wait began).
    class Link {
    public:
        Link() = default;
        CommonPopup* Form() const { return slot_ ? slot_->form : nullptr; }
        bool Waited() const { return Form() != nullptr && slot_->wait == wait_; }

    private:
        friend class CommonPopup;
        struct Slot {
            CommonPopup* form;
            unsigned long wait = 0;
        };
        std::shared_ptr<Slot> slot_;
        unsigned long wait_ = 0;
    };

    CommonPopup() : __slot(std::make_shared<Link::Slot>(Link::Slot{this})) {}
    ~CommonPopup() override;
    CommonPopup(const CommonPopup&) = delete;
    CommonPopup& operator=(const CommonPopup&) = delete;

    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {}
    virtual void OnCallBack_ByteBuffer(Qel::Base::ByteBuffer*, bool, const Qel::Base::String&) {}
    virtual void OnCallBack_BuddyStatus(bool, bool, bool, bool, const Qel::Base::String&) {}
    // The end of a request through a data manager; failed when the server
    // call did not succeed.
    virtual void OnCallBack(bool failed, bool flag) = 0;
    // The end of a request whose wait Back ended, told while the form is
    // busy with something else: what it did is stored (a failed change put
    // back); the form shows the state as it now is. A form on screen with
    // nothing open over it hears the end as if it had waited.
    virtual void OnUnwaitedEnd() {}
    // Whether the form is the current one with no popup over it.
    bool IsIdleOnScreen() const;
    // Set by the data manager before it reports a failed write: the status
    // of a failure the server may have carried out (no answer came, the
    // link reset after it went out, an answer too large to read:
    // ErrorCode::OutcomeUnknown), or 0 when it did not.
    void SetWriteOutcome(unsigned long unknownStatus);
    // The text for the failed write just reported: the failure's own
    // (the string id) or that it is not known whether it was done.
    Qel::Base::String WriteFailureText(const char* failedTextId) const;
    // Tells the failed write just reported: a refusal in the timed message;
    // one whose outcome is not known in a box with OK, shown until the user
    // closes it (its text is long, and asks to check before trying again),
    // as every such box. Either way the form then goes on as at the timed
    // message's end (its OnTimerExpired).
    void WriteFailureMessage(const char* failedTextId, int timeoutMs);

    void AnimationPopupStart_Setting(const Qel::Base::String& text);
    // The link to the wait now shown, for the data manager that makes the
    // request waited for.
    Link WaitLink() const;
    // Ends the wait: the processing popup goes, and the requests linked to
    // it report to the form as unwaited.
    void EndWait();
    // Back while the processing popup is up: the wait ends, the request goes
    // on (an owner may do more).
    virtual void OnProcessingBack() { EndWait(); }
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
    std::shared_ptr<Link::Slot> __slot;
    PopupBackKey __processingBack{[this] { OnProcessingBack(); }};
    unsigned long __nWriteUnknownStatus = 0;
};
