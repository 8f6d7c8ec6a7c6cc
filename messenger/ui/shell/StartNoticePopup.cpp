/*
 * Builds a popup with a text and one button and ends the application when that button's action
 * arrives. ShowNotice first takes over the shared pointer, deleting the notice held before, then
 * lays out the popup and registers this object as the button's listener, so the object has to live
 * as long as its popup.
 */
#include "StartNoticePopup.h"

#include "QMRSystemUtil.h"
#include "Qel/App/Application.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"

using namespace Qel::Ui::Controls;
using Qel::Graphics::Rectangle;

StartNoticePopup* StartNoticePopup::__pShown = nullptr;

void StartNoticePopup::ReleaseShown() {
    delete __pShown;
    __pShown = nullptr;
}

StartNoticePopup::~StartNoticePopup() {
    // Keeps the shared pointer from dangling when a notice is deleted by another route than
    // ReleaseShown.
    if (__pShown == this) __pShown = nullptr;
    if (__pPopup) {
        __pPopup->RemoveAllControls();
        delete __pPopup;
    }
}

void StartNoticePopup::ShowNotice(const char* textKey, int actionId, const char* buttonName) {
    // Without this test, showing the held notice again would delete the very object that is
    // running.
    if (__pShown != this) {
        delete __pShown;
        __pShown = this;
    }
    __nActionId = actionId;
    __pPopup = new Popup();
    __pPopup->Construct(false, Qel::Graphics::Dimension(440, 300));
    Rectangle area = __pPopup->GetClientAreaBounds();
    auto* label = new Label();
    label->Construct(Rectangle(0, 10, area.width, 180), QMRSystemUtil::GetStringTableStr(textKey));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pPopup->AddControl(*label);
    auto* button = new Button();
    // Centred: a client area 440 wide would put the left edge at (440 - 200) / 2 = 120.
    button->Construct(Rectangle((area.width - 200) / 2, 200, 200, 72),
                      QMRSystemUtil::GetStringTableStr("IDS_LAUNCH_CODE_DONE"));
    button->SetName(buttonName);
    button->SetColor(BUTTON_STATUS_NORMAL, Qel::Graphics::Color(71, 102, 171));
    button->SetColor(BUTTON_STATUS_HIGHLIGHTED, Qel::Graphics::Color(116, 139, 190));
    button->SetActionId(actionId);
    button->AddActionEventListener(*this);
    __pPopup->AddControl(*button);
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

void StartNoticePopup::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId != __nActionId) return;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}
