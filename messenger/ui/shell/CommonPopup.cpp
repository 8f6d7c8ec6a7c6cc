/*
 * Gives a form three kinds of popup: a processing animation, a plain text that stays until
 * stopped, and a message with a timer. Each kind has its own start and stop, and every start first
 * stops its predecessor, so at most one of each kind is held. Replies that arrive late are handled
 * through a shared slot: it outlives the form, its form pointer is cleared by the destructor, and
 * its wait number goes up when a wait ends.
 */
#include "CommonPopup.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ErrorCode.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"

using namespace Qel::Ui::Controls;
using Qel::Graphics::Rectangle;

namespace {
// The popup sizes include the borders, which TextPopup subtracts to get the room inside.
constexpr int POPUP_WIDTH = 440;
constexpr int PROCESSING_HEIGHT = 300;
constexpr int MESSAGE_HEIGHT = 200;
constexpr int ANIMATION_SIZE = 96;
constexpr int TEXT_MARGIN = 20;

void RedrawCurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    if (Form* form = frame ? frame->GetCurrentForm() : nullptr) {
        form->Draw();
        form->Show();
    }
}

// A popup without title holding one centred label: the usual height, taller
// for a text of more lines than that holds.
Popup* TextPopup(const Qel::Base::String& text, Label*& label) {
    // A text 300 high needs 300 + 2 * 20 = 340 inside, and the label starts at (340 - 300) / 2 =
    // 20. A short text keeps the popup at 200 with borders, the label centred in it.
    const int width = POPUP_WIDTH - 2 * Popup::BORDER;
    const int textHeight = QMRSystemUtil::LabelTextHeight(text, width, Label::DEFAULT_TEXT_SIZE);
    const int height = std::max(MESSAGE_HEIGHT - 2 * Popup::BORDER, textHeight + 2 * TEXT_MARGIN);
    auto* popup = new Popup();
    popup->Construct(false, Qel::Graphics::Dimension(POPUP_WIDTH, height + 2 * Popup::BORDER));
    label = new Label();
    label->Construct(Rectangle(0, (height - textHeight) / 2, width, textHeight), text);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    popup->AddControl(*label);
    popup->SetShowState(true);
    popup->Show();
    return popup;
}

// Takes the pointer by reference and nulls it, so a second stop finds nothing to close. The
// controls are deleted with the popup, so callers must also drop their own pointers to them.
void ClosePopup(Popup*& popup) {
    if (popup == nullptr) return;
    popup->SetShowState(false);
    popup->RemoveAllControls();
    delete popup;
    popup = nullptr;
}
}  // namespace

// Zero means the outcome is known. A later status with a definite outcome therefore clears an
// unknown one kept from before.
void CommonPopup::SetWriteOutcome(unsigned long unknownStatus) {
    __nWriteUnknownStatus = ErrorCode::OutcomeUnknown(unknownStatus) ? unknownStatus : 0;
}

Qel::Base::String CommonPopup::WriteFailureText(const char* failedTextId) const {
    return QMRSystemUtil::GetStringTableStr(Qel::Base::String(
        __nWriteUnknownStatus != 0 ? ErrorCode::WriteFailureTextId(__nWriteUnknownStatus) : failedTextId));
}

// A known failure shows the timed popup and returns at once. An unknown outcome shows a modal box
// instead, without timeoutMs, and blocks until it closes. In both cases the form's timer event
// follows, so the form can carry on from the same place.
void CommonPopup::WriteFailureMessage(const char* failedTextId, int timeoutMs) {
    if (__nWriteUnknownStatus == 0) {
        MessagePopupView_Start(true, WriteFailureText(failedTextId), timeoutMs);
        return;
    }
    // Cancels a running message timer, so that it can't fire during the box, and frees the member
    // for the new timer below.
    MessagePopupView_Stop(false);
    // A local share of the slot: the form may be deleted while the box is up, and then no member
    // can be read. The test after the box compares only this copy with the address in this.
    std::shared_ptr<Link::Slot> slot = __slot;
    MessageBox box;
    if (box.Construct(Qel::Base::String(), WriteFailureText(failedTextId), MSGBOX_STYLE_OK, 0) == E_SUCCESS) {
        int answer = 0;
        box.ShowAndWait(answer);
    }
    if (slot->form != this) return;   // the form went while the box was up
    __pMessageTimer = new Qel::Base::Runtime::Timer();
    __pMessageTimer->Construct(*this);
    // One millisecond, so the timer event comes almost at once after the box, as it would after a
    // timed popup.
    __pMessageTimer->Start(1);
}

// The link records the wait number of this moment. If it was 3, EndWait makes the slot's number 4,
// and the link can be told apart as belonging to a finished wait.
CommonPopup::Link CommonPopup::WaitLink() const {
    Link link;
    link.slot_ = __slot;
    link.wait_ = __slot->wait;
    return link;
}

bool CommonPopup::IsIdleOnScreen() const {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    // A cast across to the Form side of the same object; it gives null, and so false, when the
    // object is not a Form.
    const auto* form = dynamic_cast<const Form*>(this);
    return frame && form && frame->GetCurrentForm() == form && frame->GetTopWindow() == nullptr;
}

void CommonPopup::EndWait() {
    // Raised before the popup closes, so earlier links are already out of date when the form is
    // redrawn.
    ++__slot->wait;
    AnimationPopupStop_Setting(true);
}

CommonPopup::~CommonPopup() {
    __slot->form = nullptr;   // the data managers' late replies find no form
    // A form that goes while a popup or the timer is still open.
    AnimationPopupStop_Setting(false);
    StringPopup_Stop(false);
    MessagePopupView_Stop(false);
}

void CommonPopup::AnimationPopupStart_Setting(const Qel::Base::String& text) {
    AnimationPopupStop_Setting(false);
    __pFrames = new Qel::Base::Collection::ArrayList();
    __pFrames->Construct(FRAME_COUNT);
    for (int i = 0; i < FRAME_COUNT; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/common/Processing/big/parlo_processing_ani_%02d.png", i);
        std::unique_ptr<Qel::Graphics::Bitmap> bitmap(QMRImageConverter::GetResourceBitmapN(Qel::Base::String(name)));
        // A picture that fails to load is left out, so the animation runs with fewer frames.
        if (bitmap) __pFrames->Add(new AnimationFrame(*bitmap, FRAME_MS));
    }
    __pProcessingPopup = new Popup();
    __pProcessingPopup->Construct(false, Qel::Graphics::Dimension(POPUP_WIDTH, PROCESSING_HEIGHT));
    Rectangle area = __pProcessingPopup->GetClientAreaBounds();
    __pAnimation = new Animation();
    __pAnimation->Construct(Rectangle((area.width - ANIMATION_SIZE) / 2, 20, ANIMATION_SIZE, ANIMATION_SIZE), *__pFrames);
    __pAnimation->SetRepeatCount(REPEAT_COUNT);
    __pProcessingLabel = new Label();
    // The animation covers 20 to 116 from the top; the label starts at 126, ten below it, and
    // takes the remaining height.
    __pProcessingLabel->Construct(Rectangle(0, 30 + ANIMATION_SIZE, area.width, area.height - 30 - ANIMATION_SIZE), text);
    __pProcessingLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pProcessingLabel->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
    __pProcessingPopup->AddControl(*__pAnimation);
    __pProcessingPopup->AddControl(*__pProcessingLabel);
    __pProcessingPopup->AddKeyEventListener(__processingBack);
    __pAnimation->Play();
    __pProcessingPopup->SetShowState(true);
    __pProcessingPopup->Show();
}

void CommonPopup::AnimationPopupStop_Setting(bool redraw) {
    if (__pAnimation) __pAnimation->Stop();
    if (__pProcessingPopup) {
        ClosePopup(__pProcessingPopup);   // deletes the animation and the label with it
        __pAnimation = nullptr;
        __pProcessingLabel = nullptr;
    }
    // The frames go only after the animation that was constructed from them has been deleted.
    if (__pFrames) {
        __pFrames->RemoveAll(true);
        delete __pFrames;
        __pFrames = nullptr;
    }
    if (redraw) RedrawCurrentForm();
}

// Halts or resumes the animation while its popup stays open.
void CommonPopup::AniTimerOnOff(bool on) {
    if (__pAnimation == nullptr) return;
    if (on) __pAnimation->Play();
    else __pAnimation->Stop();
}

// No timer here: the text stays until StringPopup_Stop or the destructor.
void CommonPopup::StringPopup_Start(const Qel::Base::String& text) {
    StringPopup_Stop(false);
    __pStringPopup = TextPopup(text, __pStringLabel);
}

void CommonPopup::StringPopup_Stop(bool redraw) {
    __pStringLabel = nullptr;
    ClosePopup(__pStringPopup);
    if (redraw) RedrawCurrentForm();
}

void CommonPopup::MessagePopupView_Start(bool, const Qel::Base::String& text, int timeoutMs) {
    // Also cancels the previous message's timer, which would otherwise cut the new message short.
    MessagePopupView_Stop(false);
    __pMessagePopup = TextPopup(text, __pMessageLabel);
    __pMessageTimer = new Qel::Base::Runtime::Timer();
    __pMessageTimer->Construct(*this);
    __pMessageTimer->Start(timeoutMs);
}

void CommonPopup::MessagePopupView_Stop(bool redraw) {
    if (__pMessageTimer) {
        __pMessageTimer->Cancel();
        delete __pMessageTimer;
        __pMessageTimer = nullptr;
    }
    // The label is deleted with its popup, so this pointer must not outlast it.
    __pMessageLabel = nullptr;
    ClosePopup(__pMessagePopup);
    if (redraw) RedrawCurrentForm();
}
