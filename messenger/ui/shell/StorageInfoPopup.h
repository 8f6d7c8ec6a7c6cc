#pragma once
// The low-memory notice: the text of "IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY"
// with one button ("IDS_LAUNCH_CODE_DONE"); pressing it ends the application.

class StorageInfoPopup {
public:
    StorageInfoPopup() = default;
    // Shows the notice and waits for the button; true when it was shown.
    bool LowMemoryInfoPopup();
};
