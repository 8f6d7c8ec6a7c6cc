#pragma once
// The content-sharing application: start-up and account sign-in, the
// settings in the application registry, device and text helpers, the debug
// log, the user-event hub (Pelago.Hub.cpp) and the service endpoints and
// request headers (Pelago.Endpoints.cpp). One instance, reached through pApp.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Qel/App/AppRegistry.h"
#include "Qel/App/Application.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Social/Services/ISnsGatewayListener.h"
#include "buddy/FacebookContactImporter.h"
#include "buddy/PhoneBookContactImporter.h"
#include "profile/FacebookPublisher.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }
namespace Qel { namespace Messaging { class PushManager; } }
namespace Qel { namespace App { class NotificationManager; } }
namespace Qel { namespace Social { namespace Services { class SnsGateway; } } }

class AmbrelJobWorker;
class AmbrelProfileManager;
class BuddyManager;
class FormMain;

class Pelago : public Qel::App::Application,
               public Qel::Messaging::IPushManagerListener,
               public Qel::Messaging::IPushEventListener,
               public Qel::App::IAppControlEventListener,
               public Qel::Social::Services::ISnsGatewayListener {
public:
    using String = Qel::Base::String;
    using IList = Qel::Base::Collection::IList;

    static Qel::App::Application* CreateInstance();
    // "-" and the empty text both mean "none" for every setting.
    static bool IsNone(const String& value) { return value.IsEmpty() || value == String(L"-"); }
    // Overwrites a secret's characters before letting it go.
    static void WipeText(String& text);
    Pelago();
    ~Pelago() override;

    bool OnAppInitializing(Qel::App::AppRegistry& registry) override;
    bool OnAppTerminating(Qel::App::AppRegistry& registry, bool urgentTermination = false) override;
    void OnForeground() override;
    void OnUserEventReceivedN(Qel::Base::RequestId id, IList* args) override;
    void OnAppControlCompleted(const String& appControlId, const String& operationId,
                               const IList* resultList) override;

    FormMain* GetFormMain() const { return mainForm_; }
    AmbrelProfileManager* GetProfileManager() const { return profileManager_.get(); }
    BuddyManager* GetBuddyManager() const { return buddyManager_.get(); }
    AmbrelJobWorker* GetJobWorker() const { return jobWorker_.get(); }
    PhoneBookContactImporter* GetPhoneBookImporter() { return &phoneBookImporter_; }
    FacebookContactImporter* GetFacebookImporter() { return &facebookImporter_; }
    FacebookPublisher* GetFacebookPublisher() { return &facebookPublisher_; }

    // The SNS gateway and Facebook sign-in (Pelago.Facebook.cpp). The job
    // worker calls SignInFacebook and SignOutFacebook, which only log in and
    // out; their effects on the stored account run here when the outcome
    // arrives. The password is kept in the clear only until the log-in.
    result CreateSnsGateway();
    Qel::Social::Services::SnsGateway* GetSnsGateway() const { return snsGateway_.get(); }
    void SetSignInRequestedFacebookIdPwd(const String& id, const String& password);
    void GetSignInRequestedFacebookIdPwd(String& id, String& password);
    result GetFacebookCredentials(String& id, String& password);
    result SignInFacebook();
    result SignOutFacebook();
    bool IsFacebookSignedIn() const { return facebookSignedIn_; }
    bool IsProgressingFacebookSignIn() const { return facebookSignInInProgress_; }
    bool IsProgressingFacebookSignOut() const { return facebookSignOutInProgress_; }
    void SetIsProgressingFacebookSignIn(bool on) { facebookSignInInProgress_ = on; }
    void SetIsProgressingFacebookSignOut(bool on) { facebookSignOutInProgress_ = on; }
    void OnSnsLoggedInStatusReceived(Qel::Base::RequestId, String&, bool, result, const String&,
                                     const String&) override {}
    void OnMySnsStatusTextUpdated(Qel::Base::RequestId, String&, result, const String&, const String&) override {}

    // Push (Pelago.Push.cpp).
    void OnPushServiceRegistered(Qel::Base::RequestId reqId, const String& token, result r,
                                 const String& errorCode, const String& errorMessage) override;
    void OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r, const String& errorCode,
                                   const String& errorMessage) override;
    void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) override;
    static bool IsPushMsgOfSyncFriendList(const String& text) { return IsSyncMsgOfType(text, L"type=F"); }
    static bool IsPushMsgOfSyncMyProfile(const String& text) { return IsSyncMsgOfType(text, L"type=E"); }
    static bool IsPushMsgOfSyncInbox(const String& text) { return IsSyncMsgOfType(text, L"type=X"); }
    // Any of the three, read once.
    static bool IsPushMsgOfSync(const String& text) { return IsSyncMsgOfType(text, nullptr); }
    bool IsNotificationChangePossible() const { return pushRegistered_; }
    bool IsProgressingPushRegistering() const { return pushRegistering_; }
    // Every try of the last push registration was refused by the platform.
    bool IsPushRegistrationFailed() const { return pushRegistrationFailed_; }
    bool IsProgressingNotificationChange() const { return notificationChangeInProgress_; }
    bool IsProgressingPushUnregistering() const { return pushUnregistering_; }
    // The user turned the notification switch: the setting is stored and
    // sent to the service; a change the service never takes is undone (the
    // switch as it was) and told. The registration every start sends, and
    // any other the user did not make, never changes the setting: one that
    // fails is told once in the run and sent again once the service
    // answers (ServiceAnswered), else on its back-off (ClockTicked), and at
    // the next start.
    void ChangeNotification(bool on);
    // The content service answered a request (or, `announced`, a content
    // was announced): what its outage made miss goes again, the
    // registration of the notification setting and the fetches put off.
    void ServiceAnswered(bool announced = false);
    // The content manager's clock (seconds, as GetNow): a registration that
    // failed goes again once its back-off is over, whether or not the
    // service answered anything else meanwhile.
    void ClockTicked(int now);
    // The settings were opened: a push registration the platform refused
    // is asked again at once.
    void SettingsOpened();
    const String& GetPushToken() const { return pushToken_; }
    result ShowPushAlarm(const String& text);
    // One push: stored (or its change asked for) and alarmed; the result of
    // the store. An arriving one seen in the background becomes the
    // pending content.
    result HandlePush(const String& text, const Qel::Base::DateTime& received, String& contentId, bool arriving);
    // A push the store refused (a full disk) is left unread with the
    // platform, for the next start; the pushes left so are taken again in
    // this run once space may be back: a store write worked, contents were
    // deleted, or the clock's retry came. So are the pictures the disk
    // would not take, once a write of their size passes. Cheap when
    // nothing waits.
    void StorageMayBeBack();
    // Sync messages queued in the content manager; the caller posts 10008.
    result AddProfileSyncPushMsgToBuffer();
    result AddFriendsListSyncPushMsgToBuffer(const IList& userIds, bool includeSelf);
    result AddInboxSyncPushMsgToBuffer(const IList& userIds);
    void SetFriendRequesterUserIdFromPushMsg(const String& userId) { friendRequesterUserId_ = userId; }
    const String& GetFriendRequesterUserIdFromPushMsg() const { return friendRequesterUserId_; }
    // A profile change on another device: true when the own profile is to
    // be loaded again (nothing of it is being loaded or updated now).
    bool MarkMyProfileForReload();

    // Account sign-in through the platform's sign-in application.
    void SignInNorwendAccount();
    void SignOutNorwendAccount();
    bool IsProgressingNorwendAccountSignIn() const { return signInInProgress_; }
    bool IsSignedIn() const { return signedIn_; }
    result GetNorwendAccountUserId(String& out) const;
    result GetNorwendAccountLoginId(String& out) const;
    result IsFirstLaunching(bool& first);
    result SetOnceLaunched();

    // Launch kinds.
    static bool IsAppControlCallRequest(const IList* args);
    static bool IsAppLaunchMormalRequest(const IList* args);
    bool GetAmbrelPushMsgWithNormalAppLaunch(String& out) const;
    void OnAmbrelContentReceivedFromOtherApp(const IList* args, String& contentId, String& link,
                                             String& resultCode, String& message);

    // Settings.
    result GetContentCategoryFromReg(int& value);
    bool GetNotificationFromReg(int& value);
    result SetNotificationToReg(int value);
    result GetContentSeedFromReg(int& value);
    result GetSimICCID(String& value);
    result GetPrevPushTokenFromReg(String& value);
    result GetPrevUserIdFromReg(String& value);
    int GetContentSeed() const { return contentSeed_; }
    // Hands out the next content seed and stores the advanced value at once,
    // or, while held (a batch of pushes stored together), when let go.
    int TakeContentSeed();
    void HoldContentSeed(bool hold);
    const String& GetPreviousUserId() const { return previousUserId_; }
    const String& GetPreviousPushToken() const { return previousPushToken_; }

    // Device facts.
    String GetDeviceId(bool useImei);
    result GetDevicePhoneNumber(String& out) const;
    void LoadPlatformAndDeviceModelName();
    void GetPlatformAndDeviceModelName(String& out);
    bool IsKoreanLocale() const;

    // Text helpers.
    // Lines the text takes in a font of that size and style within `width`
    // pixels: "WORD" breaks at blanks, commas and full stops, "CHARACTER"
    // anywhere. A font that cannot be built, or no width, gives the failure.
    static int GetLines(const String& mode, const String& text, int fontSize, int width,
                        Qel::Graphics::FontStyle style);
    static result ReadLocationAndAddress(const String& text, double& latitude, double& longitude, String& address);

    // Debug mode and log ("/Home/log/ambrellog.txt", latest entry only).
    bool IsDebugMode() const { return debugMode_; }
    void SetDebugMode(bool on) { debugMode_ = on; }
    result WriteToLogFile(const String& tag, const String& title, const String& text);
    result WriteToLogFile(const String& tag, const String& title, const Qel::Base::ByteBuffer* data);

    // Ids and tokens appear in the log only by their last four characters.
    static String MaskForLog(const String& value);

    void SendUserEventToActiveForm(long id, const IList* args);

    // Service endpoints and request headers.
    String GetQelServerHostName() const;
    String GetQelServerRootUrl() const;
    String GetAmbrelServiceUrl() const;
    String GetAmbrelRegistryUrl() const;
    String GetAmbrelContentPushUrl() const;
    String GetBuddyRecommendationUrl() const;
    String GetAmbrelContentRetrievalUrl(const String& contentId) const;
    static String GetDeviceType() { return String(L"phone"); }
    static String GetPlatformType() { return String(L"lumora"); }
    static String GetServiceType() { return String(L"ambrel"); }
    String GetUserAgent();
    void FillHttpHeader(Qel::Net::Http::HttpHeader& header, const String& authorization, int contentLength);
    result GetLocationStaticMapImageUrl(double latitude, double longitude, int zoom, String& url);
    // The web map page that location posts link to (MAP_HOST).
    String GetWebMapPageUrl() const;
    // What the viewers and shares link to, each host a setting: the map
    // service's place link to which "lat,lon" is appended (MAP_HOST), its
    // static map picture of a centre to which "lat,lon" is appended, the
    // video site's embedded-player prefix (VIDEO_HOST) and its mobile watch
    // prefix (VIDEO_MOBILE_HOST), and the product page (STORE_HOST).
    String GetMapPlaceLink() const;
    // The map service's script library for the full-screen map page.
    String GetMapScriptUrl() const;
    String GetMapStaticImagePrefix() const;
    String GetVideoEmbedPrefix() const;
    String GetVideoMobileWatchPrefix() const;
    String GetProductPageUrl() const;
    // The browser plug-in's download page on the web store (STORE_HOST).
    String GetPluginDownloadUrl() const;
    // The code that, typed as the profile's phone number, switches debug
    // mode (DEBUG_ACCESS_CODE); never logged.
    String GetDebugAccessCode() const;

    // One debug-log entry when debug mode is on.
    void DebugLog(const char* tag, const String& title, const String& text);

private:
    // The registry string reader: adds the default when missing, trims,
    // and writes "-" back for an empty value.
    result ReadRegString(const String& key, String& value);
    result ReadRegInt(const String& key, int defaultValue, int& value);
    Qel::App::AppRegistry* Registry() const { return GetAppRegistry(); }
    result Post(long id, IList* args = nullptr);
    void Forward(long id, const IList* args) { SendUserEventToActiveForm(id, args); }
    result AddSyncMessage(const wchar_t* type, const String& title, const IList& userIds);
    void OnHandleRequestRawContents();
    void OnHandleSendSyncMsg();

    // Hub handlers.
    void OnHandleSignInNorwendAccountFail();
    void OnHandleSignInNorwendAccountSuccess();
    void OnHandleDifferentNorwendAccountUserSignedIn();
    void OnHandleAppControlRequest(const IList* args);
    void OnHandleSwitchToFormMyContentDetail(const IList* args);
    void OnHandleRequestSignInFacebook();
    bool DispatchFacebookEvent(long id, IList* args);
    void StopJobWorker();
    // Facebook friends and what came of them are dropped (sign-out, another account).
    void ForgetFacebookFriends();
    void RemoveAmbrelNotification();
    // A sync message whose type field is `typeField` (null: any of F, E, X).
    static bool IsSyncMsgOfType(const String& text, const wchar_t* typeField);
    static bool IsPlaceholderToken(const String& token);
    bool DispatchPushEvent(long id, IList* args);
    void OnHandleRegisterPushService();
    void OnHandleRegisterPushServiceFailure();
    // A push registration the platform refused goes again (not while one runs).
    void RegisterPushAgain();
    void OnHandleRegisterPushServiceSuccess();
    void OnHandleJustAfterSuccessRegisterPushService();
    // Hands the unread pushes to the store, a part in each turn of the loop
    // (one transaction, a few tens of milliseconds), the next part asked
    // for in a later turn; those it refuses go back unread. Of the start's,
    // one that is the pending content opens.
    void TakeUnreadPushes(bool atStart);
    // One push stored (or its change asked for), and its alarm afterwards.
    result StorePush(const String& text, const Qel::Base::DateTime& received, String& contentId, bool& notify);
    void AlarmPush(const String& text, const String& contentId, bool notify, bool arriving);
    void LeaveUnread(const Qel::Messaging::PushMessage& message);
    bool RegistrationOwedAndSendable() const;
    void OnHandleRequestNotificationChange();
    void OnHandleFailureNotificationChange();
    void OnHandleSuccessNotificationChange();
    void OnHandleUnRegisterPushService();
    void RetryPushRegistration();
    void StorePushToken(const String& token);
    void ForwardToSettings(long id);
    bool DispatchAccountEvent(long id, IList* args);
    bool DispatchBuddyEvent(long id, IList* args);
    bool DispatchProfileEvent(long id, IList* args);

    FormMain* mainForm_ = nullptr;
    std::unique_ptr<Qel::Messaging::PushManager> pushManager_;
    std::unique_ptr<Qel::App::NotificationManager> notificationManager_;
    int contentSeed_ = 0;
    bool signedIn_ = false;
    int pushRegisterRetryCount_ = 0;
    // The platform refused the push registration, each of its tries: it is
    // asked again on this back-off (GetNow seconds, 0: not waiting) and when
    // the settings open.
    bool pushRegistrationFailed_ = false;
    int pushRegisterAgainAt_ = 0;
    int pushRegisterAgainDelay_ = 0;
    // The registration the platform is asked for now, and when its wait
    // ends (GetNow seconds): unanswered by then, it counts as refused.
    Qel::Base::RequestId pushRegisterRequest_ = 0;
    int pushRegisterGiveUpAt_ = 0;
    // The same for an unregistration.
    int pushUnregisterGiveUpAt_ = 0;
    int notificationChangeFailureCount_ = 0;
    bool pushUnregistering_ = false;
    bool pushRegistered_ = false;
    bool notificationChangeInProgress_ = false;
    String previousUserId_{L"-"};
    String previousPushToken_{L"-"};
    String pushToken_{L"-"};
    String notificationChangeToken_;   // the token the running change sends
    int notificationChangeValue_ = -1;  // and the setting it sends
    // A change the user made that the service has not taken yet, and the
    // setting the service held before it (what an undo restores).
    bool userNotificationChange_ = false;
    int notificationBeforeUser_ = 1;
    // The service does not hold the setting: the last registration failed.
    bool registrationOwed_ = false;
    bool registrationFailureTold_ = false;
    // When it goes again by itself, and the back-off that brought it there.
    int registrationRetryAt_ = 0;
    int registrationRetryDelay_ = 0;
    String deviceId_{L"-"};
    String pendingContentId_;
    String pendingContentType_;
    // Pushes left unread in this run, and those the platform could not put
    // back (kept in memory only, at most kRefusedPushLimit).
    bool pushesLeftUnread_ = false;
    bool replayPosted_ = false;
    // The start's unread pushes are being taken, over several turns.
    bool unreadAtStart_ = false;
    bool contentSeedHeld_ = false;
    std::vector<std::pair<String, Qel::Base::DateTime>> refusedPushes_;
    String platformAndModel_;
    String friendRequesterUserId_;
    std::unique_ptr<BuddyManager> buddyManager_;
    std::unique_ptr<AmbrelProfileManager> profileManager_;
    std::unique_ptr<Qel::Social::Services::SnsGateway> snsGateway_;
    std::unique_ptr<AmbrelJobWorker> jobWorker_;
    PhoneBookContactImporter phoneBookImporter_;
    FacebookContactImporter facebookImporter_;
    FacebookPublisher facebookPublisher_;
    // The requested Facebook account, shared with the job worker.
    std::mutex facebookMutex_;
    String signInFacebookId_;
    String signInFacebookPassword_;
    String facebookPasswordToStore_;
    std::atomic<bool> facebookSignedIn_{false};
    std::atomic<bool> facebookSignInInProgress_{false};
    std::atomic<bool> facebookSignOutInProgress_{false};
    bool signInInProgress_ = false;
    bool pushRegistering_ = false;
    bool debugMode_ = false;
};

// The one application object, set by the constructor.
extern Pelago* pApp;
