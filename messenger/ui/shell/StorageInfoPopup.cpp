/*
 * Shows the low-memory text in a message box, waits until it closes and then ends the application
 * whatever the answer was; if the wait fails, it returns false and requests no end.
 */
#include "StorageInfoPopup.h"

#include "QMRSystemUtil.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/MessageBox.h"

bool StorageInfoPopup::LowMemoryInfoPopup() {
    Qel::Ui::Controls::MessageBox box;
    box.Construct(QMRSystemUtil::GetStringTableStr("IDS_LAUNCH_CODE_DONE"),
                  QMRSystemUtil::GetStringTableStr("IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY"),
                  Qel::Ui::Controls::MSGBOX_STYLE_OK);
    int answer = 0;
    if (box.ShowAndWait(answer) != E_SUCCESS) return false;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
    return true;
}
