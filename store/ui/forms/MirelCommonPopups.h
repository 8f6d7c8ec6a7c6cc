#pragma once
// The popups the shell itself opens: the modal wait popup (2000), the error
// and message box (2003) and the server notification popup (2012).

#include "form/MirelPopupBase.h"

// Popup 2000: a wait animation over a short text, opened while a form's
// request runs (the form base's processing indication).
class MirelWaitPopup : public MirelPopupBase {
public:
    MirelWaitPopup() { hasTitle_ = false; }
    MIResult CreateDetail() override;
    MIResult Load() override;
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
};

// Popup 2012: one server notification (100079 type, 100080 header, 100081
// text). OK reports 7046, which asks the view manager for the next one.
class MirelNotificationPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_OK = 5000;
    MirelNotificationPopup() { SetReturnValue(7046); }
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }
};
