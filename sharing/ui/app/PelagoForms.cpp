/*
 * Turns a form id into a newly allocated form and hands that function to FormMain, which can then
 * open screens by their number. Install has to run before a form is asked for, which QelMain
 * ensures by calling it ahead of the application's start.
 */
#include "app/PelagoForms.h"

#include "about/FormAboutAmbrel.h"

#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "contentbox/FormContentBox.h"
#include "facebook/FormFacebook.h"
#include "facebook/FormFacebookSignin.h"
#include "form/FormMain.h"
#include "friends/FormFriends.h"
#include "friends/FormInbox.h"
#include "info/FormDebug.h"
#include "info/FormVersioninfo.h"
#include "post/FormContentPost.h"
#include "profile/FormMyaccount.h"
#include "request/FormRequest.h"
#include "select/FormContentSelect.h"
#include "settings/FormSettings.h"
#include "share/FormShareFriends.h"
#include "viewer/FormContentViewImage.h"
#include "viewer/FormContentViewLocation.h"
#include "viewer/FormContentViewLocationFull.h"
#include "viewer/FormContentViewNumber.h"
#include "viewer/FormContentViewText.h"
#include "viewer/FormContentViewURL.h"
#include "viewer/FormContentViewVideo.h"

namespace PelagoForms {

// What text and a3 mean depends on the id: the content viewers and the post form take text as it
// is, the settings form takes a3 as it is, and several forms ignore both. The new form is the
// caller's to keep or delete.
Qel::Ui::Controls::Form* CreateForm(int formId, const Qel::Base::String* text, int a3, int previous)
{
    PelagoContentManager* manager = PelagoContentManager::GetInstance();
    switch (formId) {
    case FormId::ContentBox: return new FormContentBox(manager);
    // Here only the absence of text matters, not its content; this is also the one form that is
    // told the previous id.
    case FormId::ContentSelect: return new FormContentSelect(manager, previous, text == nullptr);
    case FormId::Friends: return new FormFriends();
    case FormId::Inbox: return new FormInbox();
    case FormId::Myaccount: return new FormMyaccount();
    // a3 is the first-launch flag: 1 or more shows Skip in the footer, 0 or -1 gives the common
    // footer.
    case FormId::AboutAmbrel: return new FormAboutAmbrel(a3 >= 1);
    case FormId::Settings: return new FormSettings(manager, a3);
    case FormId::Versioninfo: return new FormVersioninfo();
    case FormId::Debug: return new FormDebug();
    case FormId::ViewUrl: return new FormContentViewURL(manager, text, false);
    case FormId::ViewImage: return new FormContentViewImage(manager, text, false);
    case FormId::ViewVideo: return new FormContentViewVideo(manager, text, false);
    case FormId::ViewText: return new FormContentViewText(manager, text, false);
    case FormId::ViewNumber: return new FormContentViewNumber(manager, text, false);
    case FormId::ViewLocation: return new FormContentViewLocation(manager, text, false);
    case FormId::ViewLocationFull: return new FormContentViewLocationFull(text, false);
    case FormId::ShareFriends: return new FormShareFriends();
    case FormId::Request: return new FormRequest();
    case FormId::ContentPost: return new FormContentPost(manager, text);
    case FormId::Facebook: return new FormFacebook();
    case FormId::FacebookSignin: return new FormFacebookSignin();
    // The caller has to be ready for null.
    default: return nullptr;
    }
}

void Install() { FormMain::SetFormFactory(&CreateForm); }

}  // namespace PelagoForms
