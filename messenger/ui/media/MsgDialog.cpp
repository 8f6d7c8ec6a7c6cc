#include "MsgDialog.h"

#include "ButtonRow.h"
#include "ChatAnimationPopup.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {
constexpr int kWidth = 448, kHeight = 232, kNoticeHeight = 212, kProcessingHeight = 310, kTextSize = 40;
constexpr int kButtonHeight = 68;
}

MsgDialog::~MsgDialog() {
    DeleteTimer();
    OnHide();
}

result MsgDialog::OnShow(const String& title, const String& text, int kind,
                         const Qel::Ui::IActionEventListener& listener) {
    __nKind = kind;
    OnHide();
    switch (kind) {
    case KIND_CANCEL: InitCancelDlg(title, text, listener); break;
    case KIND_SAVED:
    case KIND_NOT_SAVED: InitWaitingDlg(title, text); break;
    case KIND_PROCESSING: InitAnimationCancelDlg(text, listener); break;
    case KIND_YES_NO: InitMsgYesNoDlg(text, listener); break;
    case KIND_RETRY_CANCEL: InitMsgRetryCancelDlg(text, listener); break;
    default: return E_INVALID_ARG;
    }
    if (__pPopup == nullptr) return E_FAILURE;
    __pPopup->SetShowState(true);
    return __pPopup->Show();
}

void MsgDialog::OnHide() {
    if (__pPopup == nullptr) return;
    __pPopup->SetShowState(false);
    if (__pAnimation) __pAnimation->Stop();
    __pAnimation = nullptr;
    __pPopup->RemoveAllControls();
    __pLabel = nullptr;
    __pFirstButton = __pSecondButton = __pCancelButton = nullptr;
    if (__pFrames) {
        __pFrames->RemoveAll(true);
        delete __pFrames;
        __pFrames = nullptr;
    }
    delete __pPopup;
    __pPopup = nullptr;
}

void MsgDialog::NoTimerSafeDelete() {
    if ((__nKind != KIND_SAVED && __nKind != KIND_NOT_SAVED) || __bTimerStarted) return;
    DeleteTimer();
    OnHide();
}

void MsgDialog::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (__nKind != KIND_SAVED && __nKind != KIND_NOT_SAVED) return;
    DeleteTimer();
    OnHide();
}

void MsgDialog::MakePopup(const String& title, int width, int height) {
    __pPopup = new Popup();
    if (__pPopup->Construct(!title.IsEmpty(), Qel::Graphics::Dimension(width, height)) != E_SUCCESS) {
        delete __pPopup;
        __pPopup = nullptr;
        return;
    }
    if (!title.IsEmpty()) __pPopup->SetTitleText(title);
}

void MsgDialog::AddMessageLabel(const String& text, int x, int y, int width, int height, bool middle) {
    __pLabel = new Label();
    __pLabel->Construct(Rectangle(x, y, width, height), text);
    __pLabel->SetTextConfig(kTextSize, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    __pLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pLabel->SetTextVerticalAlignment(middle ? Qel::Ui::ALIGNMENT_MIDDLE : Qel::Ui::ALIGNMENT_TOP);
    if (__pPopup->AddControl(*__pLabel) != E_SUCCESS) {
        delete __pLabel;
        __pLabel = nullptr;
    }
}

Button* MsgDialog::AddButton(const char* key, int actionId, const Rectangle& bounds,
                             const Qel::Ui::IActionEventListener& listener) {
    auto* button = new Button();
    button->Construct(bounds, QMRSystemUtil::GetStringTableStr(String(key)));
    button->SetActionId(actionId);
    button->AddActionEventListener(const_cast<Qel::Ui::IActionEventListener&>(listener));
    if (__pPopup->AddControl(*button) != E_SUCCESS) {
        delete button;
        return nullptr;
    }
    return button;
}

void MsgDialog::CreateCancelButton(const Qel::Ui::IActionEventListener& listener) {
    Rectangle area = __pPopup->GetClientAreaBounds();
    __pCancelButton = AddButton("IDS_COMMON_CANCEL", ACTION_CANCEL,
                                Rectangle(28, area.height - 100, area.width - 56, kButtonHeight), listener);
    if (__pCancelButton)
        __cancelKey.Attach(*__pPopup, *__pCancelButton, const_cast<Qel::Ui::IActionEventListener&>(listener));
}

void MsgDialog::CreateTwoButtons(const char* firstKey, int firstId, const char* secondKey, int secondId,
                                 const Qel::Ui::IActionEventListener& listener) {
    Rectangle area = __pPopup->GetClientAreaBounds();
    const ButtonRow row({QMRSystemUtil::GetStringTableStr(String(firstKey)),
                         QMRSystemUtil::GetStringTableStr(String(secondKey))},
                        area.width - 56, kButtonHeight, 12);
    const int y = area.height - 100;
    // Buttons one under the other make the popup taller by the rows added.
    if (row.IsStacked()) {
        __pPopup->SetSize(__pPopup->GetWidth(), __pPopup->GetHeight() + row.GetHeight() - kButtonHeight);
        if (Frame* frame = Frame::GetActiveFrame()) __pPopup->FitScreen(frame->GetScreenSize());
    }
    __pFirstButton = AddButton(firstKey, firstId, row.GetBounds(0, 28, y), listener);
    __pSecondButton = AddButton(secondKey, secondId, row.GetBounds(1, 28, y), listener);
    // The second button is the No or Cancel: the back key presses it.
    if (__pSecondButton)
        __cancelKey.Attach(*__pPopup, *__pSecondButton, const_cast<Qel::Ui::IActionEventListener&>(listener));
}

void MsgDialog::InitCancelDlg(const String& title, const String& text, const Qel::Ui::IActionEventListener& listener) {
    MakePopup(title, kWidth, kHeight);
    if (__pPopup == nullptr) return;
    Rectangle area = __pPopup->GetClientAreaBounds();
    AddMessageLabel(text, 0, 4, area.width, area.height - 100, true);
    CreateCancelButton(listener);
}

void MsgDialog::InitWaitingDlg(const String& title, const String& text) {
    MakePopup(title, kWidth, title.IsEmpty() ? kNoticeHeight : kHeight);
    if (__pPopup == nullptr) return;
    CreateTimer();
    Rectangle area = __pPopup->GetClientAreaBounds();
    AddMessageLabel(text, 0, 0, area.width, area.height, true);
}

void MsgDialog::InitAnimationCancelDlg(const String& text, const Qel::Ui::IActionEventListener& listener) {
    __pFrames = ChatAnimationPopup::CreateFramesN();
    MakePopup(String(), kWidth, kProcessingHeight);
    if (__pPopup == nullptr) return;
    Rectangle area = __pPopup->GetClientAreaBounds();
    __pAnimation = new Animation();
    if (__pAnimation->Construct(Rectangle(area.width / 2 - 28, 24, 54, 54), *__pFrames) != E_SUCCESS ||
        __pPopup->AddControl(*__pAnimation) != E_SUCCESS) {
        delete __pAnimation;
        __pAnimation = nullptr;
    } else {
        __pAnimation->SetRepeatCount(ChatAnimationPopup::REPEAT_COUNT);
    }
    AddMessageLabel(text, 0, 78, area.width, 88, false);
    CreateCancelButton(listener);
    if (__pAnimation) __pAnimation->Play();
}

void MsgDialog::InitMsgYesNoDlg(const String& text, const Qel::Ui::IActionEventListener& listener) {
    MakePopup(String(), kWidth, kHeight);
    if (__pPopup == nullptr) return;
    Rectangle area = __pPopup->GetClientAreaBounds();
    AddMessageLabel(text, 0, 4, area.width, area.height - 100, true);
    CreateTwoButtons("IDS_COMMON_YES", ACTION_YES, "IDS_COMMON_NO", ACTION_NO, listener);
}

void MsgDialog::InitMsgRetryCancelDlg(const String& text, const Qel::Ui::IActionEventListener& listener) {
    MakePopup(String(), kWidth, kHeight);
    if (__pPopup == nullptr) return;
    Rectangle area = __pPopup->GetClientAreaBounds();
    AddMessageLabel(text, 0, 4, area.width, area.height - 100, true);
    // The Cancel of this question answers as No does.
    CreateTwoButtons("IDS_LAUNCH_POPUP5_BUTTON", ACTION_RETRY, "IDS_COMMON_CANCEL", ACTION_NO, listener);
}

void MsgDialog::CreateTimer() {
    DeleteTimer();
    __pTimer = new Qel::Base::Runtime::Timer();
    if (__pTimer->Construct(*this) != E_SUCCESS) return;
    __pTimer->Start(CLOSE_MS);
    __bTimerStarted = true;
}

void MsgDialog::DeleteTimer() {
    if (__pTimer) __pTimer->Cancel();
    delete __pTimer;
    __pTimer = nullptr;
}
