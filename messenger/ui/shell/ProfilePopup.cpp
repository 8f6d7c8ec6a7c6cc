/*
 * Shows a notice with one button that ends the application. A static pointer remembers the notice
 * last shown, so a new one replaces it and ReleaseShown can delete it from outside.
 */
#include "ProfilePopup.h"

#include "QMRSystemUtil.h"
#include "Qel/App/Application.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"

using namespace Qel::Ui::Controls;
using Qel::Graphics::Rectangle;

ProfilePopup* ProfilePopup::__pShown = nullptr;

void ProfilePopup::ReleaseShown() {
    delete __pShown;
    __pShown = nullptr;
}

ProfilePopup::~ProfilePopup() {
    // Clears the static pointer only when it is this notice, so deleting an older one does not
    // lose track of a newer one.
    if (__pShown == this) __pShown = nullptr;
    if (__pPopup) {
        __pPopup->RemoveAllControls();
        delete __pPopup;
    }
}

void ProfilePopup::NetworkProfilePopup() {
    // The earlier notice is deleted here, so a notice must be made with new and not deleted again
    // by its maker.
    if (__pShown != this) {
        delete __pShown;
        __pShown = this;
    }
    __pPopup = new Popup();
    __pPopup->Construct(false, Qel::Graphics::Dimension(440, 300));
    Rectangle area = __pPopup->GetClientAreaBounds();
    auto* label = new Label();
    label->Construct(Rectangle(0, 10, area.width, 180),
                     QMRSystemUtil::GetStringTableStr("IDS_COM_POP_DEFINE_NETWORK_SETTINGS"));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pPopup->AddControl(*label);
    auto* button = new Button();
    // Centred across the client area: a width of 440 puts the left edge at (440 - 200) / 2 = 120.
    button->Construct(Rectangle((area.width - 200) / 2, 200, 200, 72),
                      QMRSystemUtil::GetStringTableStr("IDS_LAUNCH_CODE_DONE"));
    button->SetName("IDC_PROFILE_DONE");
    button->SetColor(BUTTON_STATUS_NORMAL, Qel::Graphics::Color(71, 102, 171));
    button->SetColor(BUTTON_STATUS_HIGHLIGHTED, Qel::Graphics::Color(116, 139, 190));
    button->SetActionId(ACTION_DONE);
    button->AddActionEventListener(*this);
    __pPopup->AddControl(*button);
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

void ProfilePopup::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    // Actions other than the button's are ignored.
    if (actionId != ACTION_DONE) return;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}
