/*
 * Compares the free internal storage reported by the platform with a limit and tells the user when
 * it falls short. The check with the fixed limit only shows a notice, while the one given a limit
 * waits for an answer and can end the application.
 */
#include "QMRIStorageInfo.h"

#include "QMRSystemUtil.h"
#include "Qel/App/Application.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "StorageInfoPopup.h"

long long QMRIStorageInfo::AvailableInternalStorage() {
    long long available = 0;
    if (Qel::System::RuntimeInfo::GetValue(Qel::Base::String("AvailableInternalStorage"), available) != E_SUCCESS) {
        // A failed read counts as no space, so either check with a positive limit then takes its
        // low-storage path.
        return 0;
    }
    return available;
}

bool QMRIStorageInfo::InternalStorageCheck() {
    if (AvailableInternalStorage() >= DEFAULT_REQUIRED) return true;
    (new StorageInfoPopup())->LowMemoryInfoPopup();   // kept as the notice shown
    return false;
}

bool QMRIStorageInfo::InternalStorageCheck(long long required) {
    if (AvailableInternalStorage() >= required) return true;
    QMRSystemUtil::WriteLog("QMRIStorageInfo: less than %lld bytes of internal storage left", required);
    Qel::Ui::Controls::MessageBox box;
    box.Construct(Qel::Base::String(""), QMRSystemUtil::GetStringTableStr("IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY"),
                  Qel::Ui::Controls::MSGBOX_STYLE_OK, 0);
    int answer = 0;
    box.ShowAndWait(answer);
    // Only the OK answer ends the application; after any other the caller goes on.
    if (answer != Qel::Ui::Controls::MSGBOX_RESULT_OK) return true;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
    return false;
}
