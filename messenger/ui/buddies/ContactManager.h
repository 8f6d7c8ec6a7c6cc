#pragma once
// The buddy synchronisation with the contact server. One chain: upload of
// the address book's numbers ("/address", all of them in pages of 500 in
// mode "new", the contacts changed since the last accepted upload in mode
// "append"), the names of non-buddies from the chat server, one fetch of
// the buddy-list changes since the stored time stamp ("/v2/buddies"), the
// merge into BUDDY, the profile pictures (on the background lane: no call
// of the user waits behind them) and the marking of the phone's
// contacts in the messenger's own address book ("Parlo").
//
// Only one chain runs at a time (a trigger during a chain joins it: a sync
// from the settings is reported when the running chain ends). The chain
// reports once, at its end, and only while InitConst::SYNC_LOADING_CHECK
// is 1. Each trigger makes its manager with new; a manager deletes itself
// once its chain and its picture downloads are done, except the one that
// BuddiesSync holds for the periodic timer (a manager with a periodic timer
// stays until Retire). Main thread only.

#include <vector>

#include "IChatListener.h"
#include "IHttpCallBack.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"

class ArrayListBean;
class DbManager;
namespace Qel { namespace Social { class Addressbook; class Contact; class CustomField; } }

class ContactManager : public IHttpCallBack, public Qel::Base::Runtime::ITimerEventListener, public IChatListener {
public:
    // Request ids of the manager's server calls.
    static constexpr long EVENT_ON_UPLOAD_ADDRESS_LIST = 32, EVENT_ON_GET_BUDDY_PROFILE_IMAGE = 35,
                          EVENT_ON_GET_ALL_BUDDY = 36, EVENT_ON_GET_BUDDY_PROFILE_IMAGE_LAST = 48,
                          EVENT_ON_GET_ALL_BUDDY_AFTER = 49;
    static constexpr int PAGE_SIZE = 500;
    // A number shorter than this is not uploaded.
    static constexpr int MIN_NUMBER_LENGTH = 8;
    // Waits: the nickname step before the fetch goes on without it, and the
    // periodic timer while the server addresses are not yet known.
    static constexpr long NICKNAME_WAIT_MS = 30000, ADDRESS_WAIT_MS = 30000;
    static constexpr long INTERVAL_MS[3] = {7200000, 43200000, 86400000};
    static constexpr const char* NO_CONTACT_ICON_FILE = "/Home/NoContactIcon.ini";
    static constexpr const char* OWN_BOOK_NAME = "Parlo";
    static constexpr const char* OWN_BOOK_OWNER = "user";
    static constexpr const char* LINK_PREFIX = "qel.appcontrol.PARLO://";

    // True while an upload has been sent and its chain has not ended; the
    // buddies tab shows its waiting popup meanwhile.
    static bool CheckSyncStatus;
    // Whether the last chain that ended with a result failed (for this run
    // of the application): the settings screen's sync entry says so until
    // a chain succeeds.
    static bool LastSyncFailed;

    ContactManager() = default;
    ~ContactManager() override;
    ContactManager(const ContactManager&) = delete;
    ContactManager& operator=(const ContactManager&) = delete;

    // Starts a chain with InitConst::ADDRESS_MODE; false when another chain
    // runs (this one then joins it and goes, unless BuddiesSync holds it).
    bool SyncConstacts();
    // A chain of the buddy-list fetch alone (the stored time stamp), no
    // upload: what a full disk made miss is fetched again. False as above.
    bool FetchBuddyList();
    // The upload of the address book (all pages, or the changed contacts).
    void SetValueUploadAddressList(const Qel::Base::String& mode);
    // Sends one upload page built from the list of contacts (the caller
    // keeps the list); false when it had no number to send.
    bool SetContactList(Qel::Base::Collection::IList* contacts, const Qel::Base::String& mode);
    // The buddy-list fetch with the stored time stamp, after the nickname
    // step when the store holds non-buddies.
    void SetValueGetAllBuddy();
    void SetValueGetAllBuddy(const Qel::Base::String& timestamp);

    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    // Stores each (buddy id, nickname) pair of the list in one transaction
    // (an empty nickname leaves the stored name); takes the list over. In a
    // chain the fetch follows.
    void OnNicknameReply(Qel::Base::Collection::IList* pairs) override;
    virtual void OnUserEventReceivedN(long, Qel::Base::Collection::IList*) {}

    // The periodic timer: periodic false waits 30 s, true the interval
    // InitConst::INTERVAL chooses (0 two hours, 1 twelve hours, 2 a day;
    // another value makes the timer without starting it).
    void OnTimerRestart(bool periodic);
    void OnTimerCancel();
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    // Drops the periodic timer; the manager goes once its work is done.
    void Retire();
    bool IsTimerRunning() const { return __pSyncTimer != nullptr && __pSyncTimer->IsRunning(); }

    // The merge of a buddy-list reply into BUDDY; other beans are ignored.
    // The store's result (a reply of another shape writes nothing and is
    // E_SUCCESS: the image work decides about it).
    result InsertDBBuddyAllList(ResultBean* reply);
    // Requests the pictures the last reply announced, removes the removed.
    void SetValueGetBuddyProfileImage();
    // Writes the buddy id as the buddy's picture reference.
    void UpdateDBBuddyProfileImage(const Qel::Base::String& buddyId);

    // True when the switch file turns the phone-book marking off.
    static bool CheckUseCustomField();
    // Mirrors the reply's buddies into the messenger's own address book.
    void SetCustomField(ResultBean* reply);

    // One upload body for the contacts (the caller keeps them): "address",
    // then one record (number, name) per number of 8 characters or more.
    // Caller owns it; null when no number qualifies.
    static Qel::Base::Collection::IList* AddressListN(Qel::Base::Collection::IList* contacts);
    // A contact's display name and middle name, one blank between them when
    // both are there (the middle name once), none at either end.
    static Qel::Base::String FullName(const Qel::Social::Contact& contact);
    // The manager whose chain runs now, or null.
    static ContactManager* Running() { return s_pChain; }
    // A first upload that got no answer (stored, so after a restart too) is
    // sent again once a server answers the next call: once, by a chain of
    // its own unless one runs.
    static void AskAgainIfMissed();
    // Redraws the buddies tab or a buddy's profile when it is on screen.
    static void RefreshVisibleForm();

private:
    // A chain of this manager: the upload (then the fetch), or the fetch
    // alone; false when another chain runs (this one goes unless held).
    bool StartChain(bool upload);
    // Image work of one reply: code "1" new picture, "2"/"3" removed, "4"
    // nothing; false when an element of the reply is no record.
    bool CollectImageWork(ResultBean* reply, int& newImages);
    void OnUploadReply(int status);
    void OnBuddyListReply(ResultBean* bean);
    void OnImageReply(ResultBean* bean);
    void RequestBuddyList(const Qel::Base::String& timestamp);
    void StoreUploadAccepted();
    // A failed first upload: missed when no server answered it (asked
    // again), else not (the next sync sends it).
    void NoteFirstUploadFailed();
    static void UploadMissed();
    // The name the merge stores for one record (see the .cpp).
    static Qel::Base::String NameOfRecord(const Qel::Base::String& orgName, const Qel::Base::String& orgNum,
                                          const Qel::Base::String& name, bool hasName);
    void MarkRecord(const Qel::Base::String& buddyId, const Qel::Base::String& name, const Qel::Base::String& number,
                    bool deleted, Qel::Social::Addressbook& phoneBook, DbManager* db);
    // Ends the chain: the report (when asked), the waiting popup, the state.
    void EndChain(bool report, bool failed);
    static void Report(bool failed);
    // The buddies tab's waiting popup closes; a failed sync says so there.
    static void CloseWaitingPopup(bool failed);
    // Deletes the manager when nothing of its work is left.
    void ReleaseIfDone();
    bool Held() const;

    static ContactManager* s_pChain;

    Qel::Base::Runtime::Timer* __pSyncTimer = nullptr;
    Qel::Base::Runtime::Timer* __pNicknameTimer = nullptr;
    ArrayListBean* __pServerBeans = nullptr;
    DbManager* __pDbManager = nullptr;
    std::vector<Qel::Base::String> __imageCodes, __imageBuddyIds;
    Qel::Social::Contact* __pLastContact = nullptr;
    Qel::Social::Addressbook* __pOwnBook = nullptr;
    Qel::Social::CustomField* __pCustomField = nullptr;
    // Chain state: upload pages awaiting a reply, their outcome, the steps.
    int __nUploadsPending = 0;
    bool __bUploadFailed = false, __bUploadAccepted = false;
    bool __bFirstUpload = false;      // the chain uploads the whole book ("new")
    bool __bUploadUnanswered = false; // a page failed without the server's answer
    bool __bNicknamePending = false, __bFetchPending = false, __bInChain = false;
    int __nImagesPending = 0;
};
