#pragma once
// Everything that lives as long as the IM client: the models, the binding's
// request controller, the icon manager, the new-message alert, navigation
// with its hidden event form, the own presence and name, the pending push
// message and the lock that serialises every hand-off to the UI thread.
// IMManager is also the binding's non-model response delegate.

#include <atomic>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/String.h"
#include "build/BuildProfile.h"
#include "seam/ResponseDelegates.h"

namespace Qel {
namespace App { class AppRegistry; class AppResource; }
namespace Base { namespace Runtime { class Mutex; } namespace Collection { class IList; } }
namespace Graphics { class Bitmap; }
namespace Media { class Player; }
namespace System { class Vibrator; }
namespace Ui { namespace Controls { class Frame; } }
}

class Contact;
class ContactIcon;
class ContactIconModel;
class ContactModel;
class GroupModel;
class IconManager;
class MessageModel;
class ModelResponseImpl;
class PresenceStatus;
class PropertiesModel;
class RequestController;
class SavedMessagesModel;
class ScreenCreator;
class ScreenStates;
class IMModel;

class IMView;

class IMManager : public NonModelResponseDelegate {
public:
    ~IMManager() override = default;

    // Start-up and shutdown.
    static bool initIMManager();
    static void initModels();
    static result InitAudioPlayer();
    static void initRequestController();
    static void initIconManager();
    static void setInitState();
    static void initScreenCreator();
    static void setState(STATE_T state);
    static void CleanAllModules();
    static void ExitApp();
    static bool OnAppTerminating(Qel::App::AppRegistry& registry, bool urgent);
    static void OnForeground();
    static void OnBackground();
    static void OnLowMemory() {}
    static void OnScreenOn() {}
    static void OnScreenOff() {}
    static void SetAppExitingStatus(bool exiting) { isAppExiting = exiting; }
    static bool GetAppExitingStatus() { return isAppExiting; }

    // UI hand-off: from any thread; the effect happens on the UI thread.
    // False when no screen took the data (the application is ending).
    static bool notifyEvent(EVENT_T event, void* data);
    static void notifyEvent(EVENT_T event) { notifyEvent(event, nullptr); }
    // The same for an owned argument list, freed when no screen takes it.
    static void notifyListEvent(EVENT_T event, Qel::Base::Collection::IList* list);
    static bool isStateTransitionEvent(EVENT_T event);
    static void acquireNotificationLock();
    static void releaseNotificationLock();

    // Accessors.
    static Qel::Ui::Controls::Frame* getFrame() { return frame; }
    static void setFrame(Qel::Ui::Controls::Frame* value) { frame = value; }
    static void setAppResource(Qel::App::AppResource* resource) { appResource = resource; }
    static ScreenStates* GetScreenStatesObj() { return screenStatesObj; }
    static ScreenCreator* GetScreenCreator() { return screenCreator; }
    static RequestController* GetRequestController() { return requestController; }
    static PresenceStatus* GetSelfStatus() { return selfStatus; }
    static bool GetIsAppSignedIn() { return isAppSignedIn; }
    static bool GetIsAppInBackgroundState() { return isAppInBackground; }
    static void SetAppInBackgroundState(bool value) { isAppInBackground = value; }
    static bool GetIsPushMessagePresent() { return isPushMsgPresent; }
    static void setIsPushMessagePresent(bool value) { isPushMsgPresent = value; }
    static void SetPushSignin(bool value) { isPushSignIn = value; }
    static Qel::Base::String GetPushMessage() { return pushMessage; }
    static Qel::Base::String GetPushMessageUser() { return pushMessageUser; }
    static void setNonBuddyMsgPresent(bool value) { nonBuddyMsgPresent = value; }
    static void setNonBuddyContact(Contact* contact) { nonBuddyContact = contact; }
    static void UpdateBadgeNumber() { ++badgeNumber; }
    static int GetBadgeNumber() { return badgeNumber; }
    static ContactModel* GetContactModel();
    static ContactIconModel* GetContactIconModel();
    static MessageModel* GetMessageModel();
    static GroupModel* GetGroupModel();
    static PropertiesModel* GetPropertiesModel();
    static SavedMessagesModel* GetSavedMessagesModel();
    // The binding's session store (the Yahoo binding's own); none otherwise.
    static IMModel* GetSessionModel() { return sessionmodel; }
    static void SetSessionModel(IMModel* model) { sessionmodel = model; }
    // Empties the stores of the account's data (contacts, pictures, groups,
    // messages, saved conversations, quick texts) and puts its four
    // per-account settings back to their defaults.
    static void EmptyAccountStores();
    // A message was written (any thread). A refused one is said on the
    // current screen once, however many were refused before it showed; a
    // received one the service offers again while the store is full is said
    // once until a received message is stored again.
    static void OnMessageStored(bool kept, bool received);
    static void ShowMessageRefused();
    // A store of what the service gave (contacts, groups) went to memory
    // as the disk refused it (held) or was written to its file again.
    static void OnListHeld(bool held);
    static void ShowListNotStored();

    // Push.
    static bool SetPushMessage(Qel::Base::String text);
    static Qel::Base::String ParseValue(const Qel::Base::String& text, int start, const Qel::Base::String& key);
    static Contact* GetContactForPushUser();

    // Alerts.
    static void PlaySound();
    static void SetVoulumeForMediaPlayer() {}

    // Texts and pictures.
    static Qel::Base::String GetTimeAsString(Qel::Base::DateTime* dateTime);
    static Qel::Base::String GetDisplayName();
    static Qel::Base::String GetFormatString(Qel::Base::String format, Qel::Base::String argument);
    static Qel::Base::String GetStringFromResource(Qel::Base::String id);
    static Qel::Base::String GetPresenceStringByTpe(int presence);
    static Qel::Graphics::Bitmap* GetPresenceIconByType(int presence, bool flag, int variant);
    static Qel::Graphics::Bitmap* GetBitmapN(const Qel::Base::String& name);
    static Qel::Graphics::Bitmap* GetBitmapFromContactIcon(ContactIcon* icon);
    static Qel::Graphics::Bitmap* GetSelfIcon();
    static int GetLabelHeightBasedOnText(Qel::Base::String* text, int fontSize, int width, int unused);
    // The height a label of that width needs to show the whole text wrapped
    // at words in that font size.
    static int GetWrappedTextHeight(const Qel::Base::String& text, int fontSize, int labelWidth);
    // A popup's message area for a message of that height: the message with
    // a little air, and only where the popup (rest pixels besides the area)
    // would not fit on the screen less (the message then scrolls).
    static int GetPopupMessageArea(int messageHeight, int rest);

    // The non-model callbacks.
    void OnSignInSuccess() override;
    void OnSignInError(int code, const Qel::Base::String* text) override;
    void OnClientPresenceUpdated(PresenceStatus presence) override;
    void OnMyDisplayNameChanged(const Qel::Base::String* name) override;
    void OnServerInitiatedSignOut(const Qel::Base::String* text) override;
    void OnSignOutSuccess() override;
    void OnError(const Qel::Base::String* text) override;
    void OnConnectionLost() override;
    void OnPresenceSubscriptionRequested(Qel::Base::String* id) override;
    void OnAddToIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code) override;
    void OnClientPresenceUpdateFailed(PresenceStatus* presence, Qel::Base::String* text, int code) override;
    void OnIgnoreListRefreshFailed(Qel::Base::String* text, int code) override;
    void OnAllPresenceReceivedFailed(Qel::Base::String* text, int code) override;
    void OnDeleteContactFailed(Contact* contact, Qel::Base::String* text, int code) override;
    void OnDenyPresenceSubscriptionFailed(Qel::Base::String* id, Qel::Base::String* text, int code) override;
    void OnListsRefreshedFailed(Qel::Base::String* text, int code) override;
    void OnRemoveFromIgnoreListFailed(Qel::Base::String* id, Qel::Base::String* text, int code) override;
    void onCreateContactInExistingGroupFailed(Group* group, IMString* text, int code, IMString* id) override;

    static IMManager* GetInstance() { return imManager; }
    // Tests: forget the screens while the frame still holds them, then
    // (after the application ended) return to the state before start-up.
    static void ForgetScreensForTests();
    static void ResetForTests();
    // Deletes the models and the response delegate (what the end of the
    // application does); the next Get...Model makes them again.
    static void ReleaseModels();

    static bool isPushLaunch;
    // The contact list asked of the binding (after a sign-in, a refresh or a
    // retry) and not yet arrived or failed: the buddy list shows a wait.
    static void RefreshLists(bool full);
    // The user's sign-out: the own presence is kept available for the next
    // sign-in, the binding signs out (within its bound) and the screen shows
    // a wait until it has.
    static void SignOutShowingWait(IMView* view);
    static bool AwaitingLists() { return listsAwaited.load(); }
    static void ListsEnded() { listsAwaited = false; }
    // Posts a view event (by its Yahoo value) with an error code and a text.
    static void PostCodeAndText(EVENT_T yahooEvent, int code, const Qel::Base::String* text);

private:
    // A change (block, unblock, own presence, delete or add a contact) did
    // not end as asked: one that may have been made or never reached the
    // service is told in the words for it (notKnownId; failedId and the lost
    // connection), which the event carries; a refusal in the screen's own.
    // The event names the id the change concerns (none for the own
    // presence), so that a box telling several names each.
    static void ChangeFailed(EVENT_T yahooEvent, int code, const char* notKnownId, const char* failedId,
                             const Qel::Base::String& subject = Qel::Base::String());
    static bool SignInCancelled();
    static void SetExitMarker(int value);
    // A sign-in succeeded: another account's data goes, and the account
    // signed in becomes the stores' holder.
    static void AccountSignedIn();

    static Qel::Ui::Controls::Frame* frame;
    static ScreenStates* screenStatesObj;
    static IMModel* sessionmodel;
    static ContactModel* contactModel;
    static ContactIconModel* contactIconModel;
    static GroupModel* groupModel;
    static MessageModel* messageModel;
    static PropertiesModel* propertiesModel;
    static SavedMessagesModel* savedMessagesModel;
    static ModelResponseImpl* modelResImpl;
    static RequestController* requestController;
    static IMManager* imManager;
    static PresenceStatus* selfStatus;
    static Qel::Base::String displayName;
    static ScreenCreator* screenCreator;
    static Qel::App::AppResource* appResource;
    static bool isAppExiting;
    static bool isAppSignedIn;
    static IconManager* iconManager;
    static bool isAppInBackground;
    static int badgeNumber;
    static Qel::Base::Runtime::Mutex* notificationLock;
    static bool isPushMsgPresent;
    static Qel::Base::String pushMessage;
    static Qel::Base::String pushMessageUser;
    static bool isPushSignIn;
    static bool nonBuddyMsgPresent;
    static Contact* nonBuddyContact;
    static Qel::Media::Player* player;
    // The new-message sound is open in the player (it is opened at its first play).
    static bool soundOpened;
    static bool OpenSound();
    static Qel::System::Vibrator* vibrator;
    static std::atomic<bool> listsAwaited;
};
