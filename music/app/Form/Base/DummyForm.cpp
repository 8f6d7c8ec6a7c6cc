#include "Form/Base/DummyForm.h"

#include "Form/FormManager.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/MessageBox.h"

bool DummyForm::Construct() { return Form::Construct(static_cast<unsigned long>(Qel::Ui::Controls::FORM_STYLE_INDICATOR)) == E_SUCCESS; }

result DummyForm::OnInitializing() {
    BaseForm::OnInitializing();
    SendUserEvent(kShowEvent, nullptr);
    return E_SUCCESS;
}

void DummyForm::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) {
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
    if (requestId != kShowEvent) return;
    Qel::Ui::Controls::MessageBox box;
    box.Construct(Qel::Base::String(), FormManager::ms_this ? FormManager::ms_this->m_strTerminationMessage
                                                            : Qel::Base::String(),
                  Qel::Ui::Controls::MSGBOX_STYLE_NONE, 3000);
    int answer = 0;
    box.ShowAndWait(answer);
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}
