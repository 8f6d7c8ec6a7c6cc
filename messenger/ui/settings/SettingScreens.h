#pragma once
// Opening the settings screens from the settings main screen (and, for the
// tell-friends form, from wherever it is offered), and starting the phone's
// own applications through application controls.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/UiTypes.h"

class SettingScreens {
public:
    SettingScreens() = delete;
    static void OpenSkinChooser(Qel::Ui::OrientationStatus orientation);
    static void OpenAbout(Qel::Ui::OrientationStatus orientation);
    static void OpenHelp();
    // 830 blocked buddies, 831 hidden buddies.
    static void OpenBuddyList(int mode);
    static void OpenTellFriends(Qel::Ui::OrientationStatus orientation);
    // Starts the control with the argument strings when a provider offers it;
    // false (the notice that it is not available shown) when none does or it
    // does not start. The arguments are deleted in every case.
    static bool StartAppControl(const wchar_t* provider, const wchar_t* operation, Qel::Base::Collection::IList* args);
};
