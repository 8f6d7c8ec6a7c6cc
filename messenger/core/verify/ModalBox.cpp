/*
 * Shows modal boxes and looks up the application's current form. A box that fails to construct or
 * to show reads as a closed one, so callers that test for Yes or Retry take their declining path.
 */
#include "ModalBox.h"

#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

int ModalBox::Show(const String& title, const String& text, MessageBoxStyle style) {
    MessageBox box;
    if (box.Construct(title, text, style, 0) != E_SUCCESS) return MSGBOX_RESULT_CLOSE;
    int modalResult = MSGBOX_RESULT_CLOSE;
    if (box.ShowAndWait(modalResult) != E_SUCCESS) return MSGBOX_RESULT_CLOSE;
    return modalResult;
}

int ModalBox::ShowKey(const char* textKey, MessageBoxStyle style) {
    return Show(String(), QMRSystemUtil::GetStringTableStr(String(textKey)), style);
}

// Any link from application to form may be null, which counts as no form. VerifyHttp::ShowMessage
// then repeats its step later instead of opening a box.
bool ModalBox::HasCurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    Form* form = frame ? frame->GetCurrentForm() : nullptr;
    return form != nullptr && form->GetName() != String("FormMgr");
}

void ModalBox::TerminateApp() {
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}
