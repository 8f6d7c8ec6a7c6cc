#pragma once
// The small message box the media forms show over themselves: a saving
// notice with Cancel (kind 1), a notice that closes itself after a second
// (kinds 2 and 3), a processing box with Cancel (4), a Yes/No question (5)
// and a Retry/Cancel question (6). A form inherits it beside BaseForm and
// hears the buttons in its own OnActionPerformed. At most one dialog per
// owner: showing another replaces it.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Listeners.h"
#include "PopupBackKey.h"

namespace Qel { namespace Base { namespace Runtime { class Timer; } namespace Collection { class ArrayList; } } }
namespace Qel { namespace Ui { namespace Controls { class Popup; class Label; class Button; class Animation; } } }

class MsgDialog : public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int KIND_CANCEL = 1, KIND_SAVED = 2, KIND_NOT_SAVED = 3, KIND_PROCESSING = 4, KIND_YES_NO = 5,
                         KIND_RETRY_CANCEL = 6;
    static constexpr int ACTION_YES = 20100, ACTION_NO = 20101, ACTION_CANCEL = 20102, ACTION_RETRY = 20103;
    static constexpr int CLOSE_MS = 1000;

    MsgDialog() = default;
    ~MsgDialog() override;
    MsgDialog(const MsgDialog&) = delete;
    MsgDialog& operator=(const MsgDialog&) = delete;

    // Replaces a shown dialog by one of that kind; the title counts only for
    // kinds 1-3 and only when not empty.
    result OnShow(const Qel::Base::String& title, const Qel::Base::String& text, int kind,
                  const Qel::Ui::IActionEventListener& listener);
    void OnHide();
    // Closes a notice of kind 2 or 3 whose close timer never started.
    void NoTimerSafeDelete();
    // The close timer of kinds 2 and 3.
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    Qel::Ui::Controls::Popup* GetDialogPopup() const { return __pPopup; }
    int GetDialogKind() const { return __nKind; }

private:
    void InitCancelDlg(const Qel::Base::String& title, const Qel::Base::String& text,
                       const Qel::Ui::IActionEventListener& listener);
    void InitWaitingDlg(const Qel::Base::String& title, const Qel::Base::String& text);
    void InitAnimationCancelDlg(const Qel::Base::String& text, const Qel::Ui::IActionEventListener& listener);
    void InitMsgYesNoDlg(const Qel::Base::String& text, const Qel::Ui::IActionEventListener& listener);
    void InitMsgRetryCancelDlg(const Qel::Base::String& text, const Qel::Ui::IActionEventListener& listener);
    void CreateCancelButton(const Qel::Ui::IActionEventListener& listener);
    void CreateTwoButtons(const char* firstKey, int firstId, const char* secondKey, int secondId,
                          const Qel::Ui::IActionEventListener& listener);
    void CreateTimer();
    void DeleteTimer();
    // The popup without a title when title is empty.
    void MakePopup(const Qel::Base::String& title, int width, int height);
    void AddMessageLabel(const Qel::Base::String& text, int x, int y, int width, int height, bool middle);
    Qel::Ui::Controls::Button* AddButton(const char* key, int actionId, const Qel::Graphics::Rectangle& bounds,
                                         const Qel::Ui::IActionEventListener& listener);

    Qel::Ui::Controls::Popup* __pPopup = nullptr;
    Qel::Ui::Controls::Label* __pLabel = nullptr;
    Qel::Ui::Controls::Button* __pFirstButton = nullptr;
    Qel::Ui::Controls::Button* __pSecondButton = nullptr;
    PopupCancelKey __cancelKey;   // the back key as the Cancel or No button
    Qel::Ui::Controls::Button* __pCancelButton = nullptr;
    Qel::Ui::Controls::Animation* __pAnimation = nullptr;
    Qel::Base::Collection::ArrayList* __pFrames = nullptr;
    Qel::Base::Runtime::Timer* __pTimer = nullptr;
    int __nKind = 0;
    bool __bTimerStarted = false;
};
