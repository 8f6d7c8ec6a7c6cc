#include "screens/PlainScreen.h"

#include "Qel/Ui/Controls/Label.h"
#include "app/IMManager.h"
#include "seam/Notification.h"

using Qel::Base::String;

PlainController* PlainController::Get()
{
    static PlainController controller;   // controllers live for the process
    return &controller;
}

PlainScreen::PlainScreen(const char* name, const char* titleId) : name_(name), titleId_(titleId) {}

bool PlainScreen::Initialize()
{
    if (IsFailed(Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_TITLE)))
        return false;
    SetName(String(name_));
    return true;
}

result PlainScreen::OnInitializing()
{
    SetTitleText(IMManager::GetStringFromResource(String(ImBuild().titleId)));
    auto* label = new Qel::Ui::Controls::Label();
    label->Construct(Qel::Graphics::Rectangle(0, 40, 480, 80), IMManager::GetStringFromResource(String(titleId_)));
    label->SetName(String("IDC_SCREEN_TITLE"));
    AddControl(label);
    AddOrientationListener();
    return E_SUCCESS;
}

void PlainScreen::onModelUpdate(IMModel*, void* data)
{
    // On the notifying thread: no control work here, only the hand-off.
    PostModelUpdate(data);
}

void PlainScreen::onModelUpdate(void* data)
{
    // The notification belongs to this screen now.
    DeleteNotification(static_cast<Notification*>(data));
}

bool PlainScreen::updateScreen()
{
    CleanActivePopups();
    return true;
}
