#include "screens/PersonalMessageScreen.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "seam/RequestController.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

PersonalMessageController* PersonalMessageController::Get()
{
    static PersonalMessageController controller;
    return &controller;
}

void PersonalMessageController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<PersonalMessageScreen*>(view);
    if (screen == nullptr) return;
    switch (actionId) {
    case kSave: Save(view, false); break;
    // Done on the keypad saves as well, except that an own presence of 3
    // (which only the service reports) keeps its message on the presence.
    case kDone: Save(view, true); break;
    case kCloseKeypad:
        if (screen->GetMessageField() != nullptr) {
            screen->GetMessageField()->HideKeypad();
            screen->GetMessageField()->RequestRedraw();
        }
        screen->RequestRedraw();
        break;
    default: break;
    }
}

void PersonalMessageController::Save(IMView* view, bool keepOldMessageOnPresence3)
{
    auto* screen = dynamic_cast<PersonalMessageScreen*>(view);
    if (screen == nullptr || screen->GetMessageField() == nullptr) return;
    String text = screen->GetMessageField()->GetText();
    PresenceStatus* self = IMManager::GetSelfStatus();
    bool invisible = self != nullptr && self->GetPresenceStatus() == -1;
    if (PropertiesModel* properties = IMManager::GetPropertiesModel()) properties->SetCustomMessage(text);
    if (!invisible || ImBuild().personalMessageWhileInvisible) {
        sent_ = self ? std::make_unique<PresenceStatus>(self) : std::make_unique<PresenceStatus>();
        if (!(keepOldMessageOnPresence3 && self != nullptr && self->GetPresenceStatus() == 3))
            sent_->SetCustomStatusMessage(text);
        if (RequestController* controller = IMManager::GetRequestController()) controller->SetClientPresence(sent_.get());
    }
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
}

void PersonalMessageController::processKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction,
                                                             IMView* view)
{
    processAction(source, kDone, view);
}

void PersonalMessageController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
}

result PersonalMessageScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    SetFormBackEventListener(this);
    int w = GetClientAreaBounds().width;
    field_ = new EditField();
    field_->Construct(Rectangle(12, 130, w - 24, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, true, 100);
    field_->SetName(String("IDC_PERSONAL_MESSAGE"));
    field_->SetTitleText(IMManager::GetStringFromResource(String("IDS_STATUS_TEXT")));
    field_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_DONE);
    field_->AddKeypadEventListener(*this);
    AddControl(field_);
    save_ = new Button();
    save_->Construct(Rectangle(56, 250, w - 112, 80), IMManager::GetStringFromResource(String("IDS_SAVE")));
    save_->SetName(String("IDC_PERSONAL_MESSAGE_SAVE"));
    save_->SetActionId(PersonalMessageController::kSave);
    save_->AddActionEventListener(*this);
    AddControl(save_);
    updateScreen();
    return r;
}

void PersonalMessageScreen::LayoutControls()
{
    PlainScreen::LayoutControls();
    int w = GetClientAreaBounds().width;
    if (field_ != nullptr) field_->SetBounds(12, 130, w - 24, 100);
    if (save_ != nullptr) save_->SetBounds(56, 250, w - 112, 80);
}

bool PersonalMessageScreen::updateScreen()
{
    PlainScreen::updateScreen();
    PresenceStatus* self = IMManager::GetSelfStatus();
    if (field_ != nullptr) field_->SetText(self ? self->GetCustomStatusMessage() : String());
    return true;
}
