/*
 * Creates the settings forms and puts them on screen, and starts applications outside this one.
 * Each opener makes its form with new, gives it the orientation, page or mode it needs, and only
 * then passes it to BaseForm::PushForm.
 */
#include "SettingScreens.h"

#include "AppControlStarter.h"
#include <memory>

#include "BaseForm.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "SettingAboutQMRView.h"
#include "SettingBlockListView.h"
#include "SettingChangeSkin.h"
#include "SettingTellFriends.h"
#include "SettingWebView.h"

void SettingScreens::OpenSkinChooser(Qel::Ui::OrientationStatus orientation) {
    auto* form = new SettingChangeSkin();
    form->GetPreFormOrientationStatus_ChangeSkin(orientation);
    BaseForm::PushForm(form);
}

void SettingScreens::OpenAbout(Qel::Ui::OrientationStatus orientation) {
    auto* form = new SettingAboutQMRView();
    form->GetPreFormOrientationStatus(orientation);
    BaseForm::PushForm(form);
}

void SettingScreens::OpenHelp() {
    auto* form = new SettingWebView();
    form->SetWebTitle(SettingWebView::PAGE_HELP);
    BaseForm::PushForm(form);
}

void SettingScreens::OpenBuddyList(int mode) {
    auto* form = new SettingBlockListView();
    form->Start(mode);
    BaseForm::PushForm(form);
}

void SettingScreens::OpenTellFriends(Qel::Ui::OrientationStatus orientation) {
    auto* form = new SettingTellFriends();
    form->GetPreFormOrientationStatus(orientation);
    BaseForm::PushForm(form);
}

bool SettingScreens::StartAppControl(const wchar_t* provider, const wchar_t* operation,
                                     Qel::Base::Collection::IList* args) {
    // Start is given a list by dereferencing, so a null args needs an empty list in its place.
    Qel::Base::Collection::ArrayList none;
    none.Construct(0);
    const bool started = AppControlStarter::Start(provider, operation, args ? *args : none);
    if (args) {
        // Must wait until Start has read the arguments. RemoveAll(true) deletes the elements and
        // the next line the list, so args must come from new and the caller may not use it
        // afterwards.
        args->RemoveAll(true);
        delete args;
    }
    return started;
}
