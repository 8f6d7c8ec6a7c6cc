#pragma once
// The Yahoo binding's request controller: every request of the IM manager
// becomes a command posted to the request thread; service events come back
// on the response thread through the handlers map; the long-poll channel
// runs from the end of a list refresh to sign-out. Owns the three threads,
// the session values (transport and client properties) and the response
// delegate. Flight mode switched on drops the channel and reports a lost
// connection.
//
// The IM manager calls it on the UI thread; commands, handlers and the
// channel call back from their own threads. Starting and stopping the
// channel and the flight-mode handling take the controller's mutex.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Qel/Base/Runtime/Mutex.h"
#include "Qel/System/ISettingEventListener.h"
#include "runtime/IMString.h"
#include "seam/RequestController.h"

class ASyncNotificationProcessor;
class OfflineNotificationRegisterCommand;
class ChannelRepeats;
class BaseCommand;
class IMHashMap;
class ReadBacks;
class RequestProcessor;
class ResponseProcessor;
class YahooIMClientProperties;
class YahooNotification;
class YahooResponseDelegate;
class YahooTransportProperties;

class YahooRequestController : public Qel::System::ISettingEventListener, public RequestController {
public:
    YahooRequestController();
    ~YahooRequestController() override;

    void OnSettingChanged(Qel::Base::String& key) override;

    void init() override;
    void uninit() override;
    void reset() override {}
    void SetUsername(IMString* name) override;
    void SetPassword(IMString* password) override;
    IMString* GetUsername() override { return username_.get(); }
    IMString* GetPassword() override { return password_.get(); }
    void SetContactDAO(ContactDAO* dao) override { contactDAO_ = dao; }
    void SetGroupDAO(GroupDAO* dao) override { groupDAO_ = dao; }
    void setContactIconDAO(ContactIconDAO* dao) override { contactIconDAO_ = dao; }
    void SetMessageDAO(MessageDAO* dao) override { messageDAO_ = dao; }
    ContactDAO* GetContactDAO() override { return contactDAO_; }
    GroupDAO* GetGroupDAO() override { return groupDAO_; }
    ContactIconDAO* GetContactIconDAO() override { return contactIconDAO_; }
    MessageDAO* GetMessageDAO() override { return messageDAO_; }
    Qel::Base::Runtime::Mutex* GetMutex() override { return mutex_.get(); }
    void SetSignInCancel(bool cancelled) override { signInCancelled_ = cancelled; }
    bool GetSignInCancel() override { return signInCancelled_; }
    void SetResponseDelegate(ResponseDelegate* delegate) override;
    ResponseDelegate* GetResponseDelegate() override;
    void SetModelResponseDelegate(ModelResponseDelegate* delegate) override;
    void SetNonModelResponseDelegate(NonModelResponseDelegate* delegate) override;
    void SignIn(PresenceStatus* presence) override;
    void SignOut() override;
    void refreshLists(bool pending) override;
    void refreshPendingList() override;
    void SendMessage(Message* message) override;
    void SetClientPresence(PresenceStatus* presence) override;
    void RefreshIgnoreList() override { RefreshIgnoreList(false); }
    void RefreshIgnoreList(bool force) override;
    void AddToIgnoreList(IMString* id) override;
    void RemoveFromIgnoreList(IMString* id) override;
    void BlockContact(IMString*) override {}
    void UnblockContact(IMString*) override {}
    void AddContact(IMString*, IMString*, IMString*) override {}
    void DeleteContact(Contact*) override {}
    void CreateContact(IMString*, IMString*, IMString*) override {}
    void CreateContactInExistingGroup(Group* group, IMString* id, IMString* nickName, IMString* text) override;
    void CreateContactInNewGroup(Group*, IMString*, IMString*, IMString*) override {}
    void RemoveContactFromGroup(Contact* contact, Group* group) override;
    void AllowPresenceSubscription(IMString* id, IMString* text) override;
    void DenyPresenceSubscription(IMString* id, IMString* text) override;
    void Suspend() override;
    void EnableOrDisableNotifications(bool) override {}
    bool IsPushRegistered() override { return pushRegistered_; }
    void SetIsPushRegistered(bool registered) override { pushRegistered_ = registered; }
    IMString GetPushToken() override;
    void SetPushToken(IMString token) override;
    void PushMessageReceived(IMString) override {}
    void sendOfflineNotificationRegistrationCommand(IMString token) override;
    // A push registration without the portal's answer goes again on a
    // back-off (20 s, doubled up to 5 min), until the portal answers it, a
    // newer one replaces it or the session ends; one that never reached the
    // portal (neverLeft: the network or the portal down) goes also at the
    // first answer of the service or the picture host 5 s or more after its
    // last try.
    void PushRegistrationMissed(const OfflineNotificationRegisterCommand& missed, bool neverLeft);
    void PushRegistrationEnded() { pushMissedAt_ = 0; }
    bool PushRegistrationCurrent(unsigned generation) const { return generation == pushGeneration_.load(); }
    static constexpr int kPushRegistrationTag = 8;
    bool IsOfflineNotificationRequested() override { return offlineNotificationRequested_; }
    void SetOfflineNotificationRequested(bool requested) override { offlineNotificationRequested_ = requested; }
    void SetIsResetDb(bool reset) override { resetDatabase_ = reset; }

    YahooTransportProperties* getTransportProperties() { return transportProperties_.get(); }
    YahooIMClientProperties* getYahooIMClientProperties() { return clientProperties_.get(); }
    RequestProcessor* getRequestProcessor() { return requestProcessor_.get(); }
    void addToCommandQueue(BaseCommand* command);
    // A command handed back from its run goes before what was posted since.
    void addToFrontOfCommandQueue(BaseCommand* command);
    // Picture lookups and downloads (and the push registration) run on a
    // queue of their own, apart from the commands, each with the short
    // picture bound.
    void addToPictureQueue(BaseCommand* command);
    // A picture exchange got no answer within the last minute: the picture
    // lookups queued meanwhile are dropped (they stay wanted, asked for
    // again later) instead of each waiting out the picture bound.
    bool PictureHostSilent() const;
    // Also queues the wanted pictures for the end of the minute (once
    // however often marked): the first lookup then tries the host, and
    // the rest follow only when it answers (else another minute).
    void MarkPictureHostSilent();
    // A picture exchange got an answer: after a silence, the pictures still
    // wanted are asked for again (once).
    void PictureHostAnswered();
    // The fetch queued for the end of a silence begins: it asks for every
    // picture still wanted (none is asked again when the host answers).
    // False when a later silence is still on (the fetch is then queued for
    // its end instead).
    bool BeginFetchAfterSilence();
    // The picture queue (tests driving the clock wait for its next turn).
    RequestProcessor* getPictureProcessor() { return pictureProcessor_.get(); }
    // A notice (on the response thread) asks for id's picture of the stamp.
    // The pictures a channel answer's notices ask for are marked wanted in
    // one write when the channel hands the answer's end (kWantedPictures),
    // which it does before it moves past them; another notice's go with
    // those asked for until the response thread takes the next notification
    // queued after it (StoreWantedPictures, run for that notification).
    void WantPicture(const IMString& id, const IMString& stamp, bool ofChannelAnswer);
    void StoreWantedPictures();
    static const char* const kWantedPictures;   // that notification's name
    // The pictures marked for fetching since the last call: the fetch a
    // marking queued takes them as it begins, with those marked while it
    // waited for its turn.
    std::vector<std::pair<IMString, IMString>> TakePicturesToFetch();
    // Queues the fetch of every picture still wanted (once the lists are in,
    // at each sign-in and refresh: a rejoined session's channel announces
    // nothing again).
    void FetchWantedPictures();
    void addToResponseQueue(YahooNotification* notification);
    void refreshInvisibleToList();
    void startAsyncNotificationProcessor();
    void stopAsyncNotificationProcessor(bool request);
    void initResponseProcessor();
    // Whether a channel thread is running now (tests and the list handlers).
    bool IsNotificationProcessorRunning();
    // The messages the channel took that the service may hand again.
    ChannelRepeats& Repeats() { return *repeats_; }

    // What a change may have changed on the service (its answer lost, the
    // network switched off while it waited) is read back until the service
    // answers it: at once, then at the request pace (at most 30 s apart,
    // never given up while signed in), and at once whenever an exchange
    // gets the service's answer. A read-back fails silently; the change's
    // box has said that the list shows what the service holds once it
    // answers. A sign-in or sign-out reads, or drops, them all.
    enum ReadBackList { kIgnoreListRead = 1, kContactListRead = 2, kPresenceRead = 4 };
    void ReadBack(int lists);
    // A change of id on the list ended with its outcome not known: the list
    // is read back, and until then a later change of the id waits for that
    // read (BaseCommand::TurnAfterReadBack).
    void ChangeNotKnown(int list, const IMString& id);
    bool InDoubt(int list, const IMString& id) const;
    // An exchange got the service's answer: the lists still to read back go now.
    void ServiceAnswered();
    // For a read-back command of the list: whether it is still to be read
    // (false: read meanwhile, or the session ended; the command then ends);
    // Read: the service's list was taken whole by a read that began at the
    // mark (ReadBackMark, taken as its request goes); Missed: the read
    // failed (it is asked again); Ended: the command ended without reading.
    bool ReadBackWanted(int list) const;
    long long ReadBackMark() const;
    void ReadBackRead(int list, long long mark);
    void ReadBackMissed(int list);
    void ReadBackEnded(int list);
    // For a change waiting for the list's read: the read-backs failed so
    // far, the session's count, and its read-back goes now.
    unsigned ReadBackMisses(int list) const;
    unsigned ReadBackSession() const;
    void HurryReadBack(int list);
    // The hurry tag of the changes that wait for the list's read.
    static int WaitingForRead(int list) { return list << 4; }

private:
    void StopChannel();
    // Gives the command this controller and posts it.
    void Queue(BaseCommand* command);
    // Posts a read-back command for each pending list without one.
    void QueueReadBacks();
    static IMHashMap* BuildHandlers(RequestController* controller);

    std::unique_ptr<YahooResponseDelegate> responseDelegate_;
    std::unique_ptr<ASyncNotificationProcessor> notificationProcessor_;
    std::unique_ptr<ChannelRepeats> repeats_;
    std::unique_ptr<IMString> username_;
    std::unique_ptr<IMString> password_;
    ContactDAO* contactDAO_ = nullptr;
    ContactIconDAO* contactIconDAO_ = nullptr;
    GroupDAO* groupDAO_ = nullptr;
    MessageDAO* messageDAO_ = nullptr;
    std::unique_ptr<RequestProcessor> requestProcessor_;
    std::unique_ptr<RequestProcessor> pictureProcessor_;
    std::atomic<long long> pictureHostSilentAt_{0};
    std::atomic<bool> picturesMissed_{false};   // since the host was last silent
    std::atomic<bool> fetchAfterSilenceQueued_{false};
    std::mutex wantedLock_;   // guards wanted_, wantedQueued_ and toFetch_
    std::vector<std::pair<IMString, IMString>> wanted_;
    bool wantedQueued_ = false;
    std::vector<std::pair<IMString, IMString>> toFetch_;
    // Queues the wanted pictures for the end of the current silence.
    void QueueFetchAfterSilence();
    std::unique_ptr<ResponseProcessor> responseProcessor_;
    std::unique_ptr<YahooTransportProperties> transportProperties_;
    std::unique_ptr<YahooIMClientProperties> clientProperties_;
    IMString pushToken_;
    std::atomic<bool> pushRegistered_{false};
    std::atomic<bool> offlineNotificationRequested_{false};
    std::atomic<bool> resetDatabase_{false};
    std::unique_ptr<Qel::Base::Runtime::Mutex> mutex_;
    std::atomic<bool> signInCancelled_{false};
    std::atomic<bool> closing_{false};
    std::mutex pushTokenLock_;
    // Registrations sent so far (the current one's number), and when the
    // last try of one set aside for its back-off went (0: none waits).
    std::atomic<unsigned> pushGeneration_{0};
    std::atomic<long long> pushMissedAt_{0};
    // The push registration set aside goes now when its last try is 5 s old.
    void HurryPushRegistration();
    // The changes waiting for a read of the list run again now.
    void HurryWaitingChanges(int lists);
    std::unique_ptr<ReadBacks> readBacks_;
    std::atomic<int> readBackQueued_{0};    // the lists a read-back command is posted for
};
