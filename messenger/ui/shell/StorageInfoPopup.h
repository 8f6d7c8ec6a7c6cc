#pragma once
// The start-up notice that too little internal storage is left: the text
// of "IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY" and the button of action 1001
// that ends the application.

#include "StartNoticePopup.h"

class StorageInfoPopup : public StartNoticePopup {
public:
    static constexpr int ACTION_DONE = 1001;
    void LowMemoryInfoPopup() { ShowNotice("IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY", ACTION_DONE, "IDC_STORAGE_DONE"); }
};
