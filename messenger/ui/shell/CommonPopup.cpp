#include "CommonPopup.h"

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"

using namespace Qel::Ui::Controls;

namespace {
constexpr int MESSAGE_POPUP_WIDTH = 440;
constexpr int MESSAGE_POPUP_HEIGHT = 200;

void RedrawCurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    if (Form* form = frame ? frame->GetCurrentForm() : nullptr) {
        form->Draw();
        form->Show();
    }
}
}  // namespace

CommonPopup::~CommonPopup() {
    delete __pMessageTimer;
    if (__pMessagePopup) {
        __pMessagePopup->RemoveAllControls();
        delete __pMessagePopup;
    }
}

void CommonPopup::MessagePopupView_Start(bool, const Qel::Base::String& text, int timeoutMs) {
    MessagePopupView_Stop(false);
    auto* popup = new Popup();
    popup->Construct(false, Qel::Graphics::Dimension(MESSAGE_POPUP_WIDTH, MESSAGE_POPUP_HEIGHT));
    auto* label = new Label();
    label->Construct(popup->GetClientAreaBounds(), text);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    popup->AddControl(*label);
    popup->SetShowState(true);
    popup->Show();
    __pMessagePopup = popup;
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
    if (__pMessagePopup) {
        __pMessagePopup->SetShowState(false);
        __pMessagePopup->RemoveAllControls();
        delete __pMessagePopup;
        __pMessagePopup = nullptr;
    }
    if (redraw) RedrawCurrentForm();
}
