#include "app/PelagoForms.h"

#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "contentbox/FormContentBox.h"
#include "form/FormMain.h"
#include "settings/FormSettings.h"

namespace PelagoForms {

Qel::Ui::Controls::Form* CreateForm(int formId, const Qel::Base::String*, int a3, int)
{
    PelagoContentManager* manager = PelagoContentManager::GetInstance();
    switch (formId) {
    case FormId::ContentBox: return new FormContentBox(manager);
    case FormId::Settings: return new FormSettings(manager, a3);
    default: return nullptr;
    }
}

void Install() { FormMain::SetFormFactory(&CreateForm); }

}  // namespace PelagoForms
