#pragma once
// The user events the screens handle or post to themselves; the hub sends
// the others (app/PelagoEvents.h holds the hub's).

namespace ScreenEvent {

enum : long {
    RefreshActiveForm = 7100,
    RefreshView = 7404,
    ContentTimerTick = 7477,
    SignInNorwendAccountFail = 9702,
    SignInNorwendAccountSuccess = 9703,
    FailureGetBuddyList = 9722,
    SuccessGetBuddyList = 9723,
    ShowContentCategoryPopup = 9831,
    SwitchToFormContentSelect = 9911,
    SwitchToFormMyContentDetail = 9912,
    SwitchToFormFriends = 9914,
    SwitchToFormSettings = 9917,
    ContentsUpdated = 9982,
};

}  // namespace ScreenEvent

// The form ids of FormMain::SwitchForm.
namespace FormId {
enum : int {
    ContentBox = 2, Settings = 4, ContentSelect = 5, ViewUrl = 7, ViewImage = 8, ViewVideo = 9, ViewText = 10,
    ViewLocation = 11, ViewNumber = 12, Versioninfo = 15, Myaccount = 16, Request = 18, ContentPost = 19,
    Inbox = 20, Friends = 21, ShareFriends = 22, Facebook = 23, FacebookSignin = 24, ViewLocationFull = 25,
    AboutAmbrel = 27, Debug = 28,
};
// The viewer of a content kind (1 URL ... 6 phone number), 0 for none.
inline int ViewerOfKind(int kind)
{
    static const int kViewers[] = {0, ViewUrl, ViewImage, ViewText, ViewVideo, ViewLocation, ViewNumber};
    return kind >= 1 && kind <= 6 ? kViewers[kind] : 0;
}
}  // namespace FormId
