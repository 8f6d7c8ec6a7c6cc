#pragma once
// The popups the shell itself opens: the modal wait popup (2000) and the
// error and message box (2003).

#include "form/MirelPopupBase.h"

// Popup 2000: no title and no button, a large wait animation with one line
// of text under it, opened while a form's request runs (the form base's
// processing indication). The view base's Load starts the animation. Back
// ends the wait of the form that shows it (MirelViewManager::StopWaiting).
class MirelWaitPopup : public MirelPopupBase {
public:
    MirelWaitPopup() { hasTitle_ = false; }
    MIResult CreateDetail() override;
    MIResult CreateWaitingLabel() override;

protected:
    bool OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) override;
};

// Popup 2003: a title (error or information), one message and OK. Reads
// 100040 (the return value it reports), 100041 (the code) and 100042 (a text
// shown instead of the code's own).
class MirelErrorPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_OK = 5004;
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }
    virtual MIString ErrorMessageByCode(int code);
    // The message under the title: the text with the code appended, "(%d)"
    // below 0xFF00 and "(0x%x)" from there on; code 0 appends nothing.
    static MIString MessageWithCode(const MIString& text, int code);

    int BackKeyAction() const override { return ACTION_OK; }
};
