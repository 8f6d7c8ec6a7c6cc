/*
 * Runs the contact sync as asynchronous steps, where the reply to one step starts the next.
 * StartChain claims s_pChain, the pending counters and flags record which replies are awaited, and
 * EndChain gives the claim back and reports the outcome. Handlers that finish a step then call
 * ReleaseIfDone, which deletes the object once no pending work, timer or holder keeps it, so
 * members must not be touched after that call. Progress that later syncs build on, such as the
 * address mode, the last revision and the buddy time stamp, is kept in InitConst and saved with
 * SaveRegister.
 */
#include "ContactManager.h"

#include <memory>
#include <sstream>
#include <string>

#include "ArrayListBean.h"
#include "BuddiesSync.h"
#include "BuddiesView.h"
#include "BuddyListRefetch.h"
#include "BuddyProfileView.h"
#include "ChatManagerLite.h"
#include "ContactBeans.h"
#include "ContentBeans.h"
#include "DbManager.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "OnCallBacks.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSCallBack.h"
#include "SMSNetwork.h"
#include "SettingsView.h"
#include "SingleTone.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using namespace Qel::Social;

bool ContactManager::CheckSyncStatus = false;
bool ContactManager::LastSyncFailed = false;
ContactManager* ContactManager::s_pChain = nullptr;

namespace {

HashMap* Entry(const String& number, const String& name) {
    auto* record = new HashMap();
    record->Construct(16, 0.75f);
    record->Add(new String("address"), new String(number));
    record->Add(new String("name"), new String(name));
    return record;
}

DbManager* Store() {
    SingleTone* app = SingleTone::GetInstance();
    return app ? app->__pDbManager : nullptr;
}

Qel::Ui::Controls::Form* CurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    return frame ? frame->GetCurrentForm() : nullptr;
}

// The buddies tab when it is the form on screen.
BuddiesView* VisibleBuddiesTab() {
    Qel::Ui::Controls::Form* form = CurrentForm();
    if (form == nullptr || form->GetName() != String("BUDDY")) return nullptr;
    return dynamic_cast<BuddiesView*>(form);
}

String Ticks() {
    long long ticks = 0;
    Qel::System::SystemTime::GetTicks(ticks);
    return String(std::to_string(ticks).c_str());
}

DateTime NowUtc() {
    DateTime now;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, now);
    return now;
}

}  // namespace

ContactManager::~ContactManager() {
    // A claim left behind would make StartChain turn away later managers, and Running would return
    // a dangling pointer.
    if (s_pChain == this) {
        s_pChain = nullptr;
        CheckSyncStatus = false;
    }
    if (BuddiesSync::inst != nullptr && BuddiesSync::inst->__pContactManager == this)
        BuddiesSync::inst->__pContactManager = nullptr;
    delete __pSyncTimer;
    delete __pNicknameTimer;
    delete __pServerBeans;
    delete __pLastContact;
    delete __pOwnBook;
    delete __pCustomField;
}

String ContactManager::FullName(const Contact& contact) {
    String display, middle;
    contact.GetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, display);
    contact.GetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, middle);
    display.Trim();
    middle.Trim();
    if (display.IsEmpty() || middle.IsEmpty()) return display.IsEmpty() ? middle : display;
    // A contact without a display name of its own shows its name parts,
    // the middle one among them.
    std::istringstream words(display.ToUtf8());
    // The middle name is compared with whole words: "Anna May Lee" with "May" stays as it is,
    // while "Anna Lee" with "May" becomes "Anna Lee May".
    for (std::string word; words >> word;)
        if (word == middle.ToUtf8()) return display;
    return display + String(" ") + middle;
}

IList* ContactManager::AddressListN(IList* contacts) {
    auto* list = new ArrayList();
    list->Construct(10);
    list->Add(new String("address"));
    for (int i = 0; contacts && i < contacts->GetCount(); ++i) {
        auto* contact = dynamic_cast<Contact*>(contacts->GetAt(i));
        if (contact == nullptr) continue;
        const String name = FullName(*contact);
        std::unique_ptr<IList> numbers(contact->GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
        for (int j = 0; numbers && j < numbers->GetCount(); ++j) {
            auto* phone = dynamic_cast<PhoneNumber*>(numbers->GetAt(j));
            // Numbers go out as stored; short ones (service numbers) are left out.
            String number = phone ? phone->GetPhoneNumber() : String();
            // A contact without a name goes out under its number. A contact with two long enough
            // numbers yields two records with the same name.
            if (number.GetLength() >= MIN_NUMBER_LENGTH) list->Add(Entry(number, name.IsEmpty() ? number : name));
        }
        if (numbers) numbers->RemoveAll(true);
    }
    // The leading "address" string is an element too, so a count of 1 means that no number
    // qualified.
    if (list->GetCount() > 1) return list;
    list->RemoveAll(true);
    delete list;
    return nullptr;
}

bool ContactManager::StartChain(bool upload) {
    // This manager may be deleted in this branch, and equally at the end of the method, so a
    // caller must not use its pointer after the call, whatever the result, unless a timer or
    // BuddiesSync keeps it.
    if (s_pChain != nullptr) {
        // One chain at a time: the running one reports to whoever waits.
        ReleaseIfDone();
        return false;
    }
    s_pChain = this;
    __bInChain = true;
    __nUploadsPending = 0;
    __bUploadFailed = __bUploadAccepted = __bUploadUnanswered = false;
    // Remembered for the whole chain, because NoteFirstUploadFailed records a missed upload for
    // mode "new" alone.
    __bFirstUpload = upload && InitConst::ADDRESS_MODE == String("new");
    if (upload) SetValueUploadAddressList(String(InitConst::ADDRESS_MODE));
    else SetValueGetAllBuddy();
    ReleaseIfDone();
    return true;
}

bool ContactManager::SyncConstacts() {
    QMRSystemUtil::WriteLog("[Parlo]ContactManager::SyncConstacts()");
    return StartChain(true);
}

bool ContactManager::FetchBuddyList() {
    QMRSystemUtil::WriteLog("[Parlo]ContactManager::FetchBuddyList()");
    return StartChain(false);
}

void ContactManager::SetValueUploadAddressList(const String& mode) {
    Addressbook book;
    if (book.Construct() != E_SUCCESS) {
        EndChain(true, true);
        return;
    }
    bool anyRead = false;
    if (mode == String("new")) {
        // Pages count from 1 and the division rounds down, hence the extra round: 1200 contacts
        // give 2 and pages 1 to 3 are read, the last with 200. With exactly 1000 the third page
        // has no contacts, and SetContactList sends nothing for it.
        int pages = book.GetContactCount() / PAGE_SIZE;
        for (int page = 1; page <= pages + 1; ++page) {
            std::unique_ptr<IList> contacts(book.GetContactsInBriefN(page, PAGE_SIZE));
            if (!contacts) break;
            anyRead = true;
            // Page 1 carries "new" and the later pages "append", so that they add to the first
            // instead of starting over.
            SetContactList(contacts.get(), String(page == 1 ? "new" : "append"));
            contacts->RemoveAll(true);
        }
    } else {
        DateTime from = DateTime::GetMinValue();
        DateTime::Parse(InitConst::CONTACT_LASTREVISION, from);
        DateTime to = NowUtc();
        // With a last revision at or after the present time, as when the clock was set back, there
        // is no range to search; the chain ends as a success without a fetch.
        if (!(from < to)) {
            EndChain(true, false);
            return;
        }
        std::unique_ptr<IList> contacts(book.SearchContactsByLastRevisionN(from, to));
        if (!contacts) {
            // A failed search ends the chain unreported: LastSyncFailed keeps its value and the
            // waiting popup closes without an error.
            EndChain(false, false);
            return;
        }
        anyRead = true;
        SetContactList(contacts.get(), mode);
        contacts->RemoveAll(true);
    }
    // If one page could not be sent but others were, the failure waits in __bUploadFailed until
    // OnUploadReply has counted the last reply.
    if (__nUploadsPending > 0) return;   // the replies go on
    if (__bUploadFailed) {
        NoteFirstUploadFailed();
        EndChain(true, true);
    }
    else if (anyRead) SetValueGetAllBuddy();   // nothing to upload: the fetch at once
    else EndChain(true, false);           // an empty book
}

bool ContactManager::SetContactList(IList* contacts, const String& mode) {
    __imageCodes.clear();
    __imageBuddyIds.clear();
    IList* body = AddressListN(contacts);
    if (body == nullptr) return false;
    CheckSyncStatus = true;
    // A request that could not even be sent counts as unanswered. The method still returns true
    // then, since there were numbers to send; the failure shows in the flags.
    if (SMSNetwork::UploadAddressList(this, new HttpCodeBean(), EVENT_ON_UPLOAD_ADDRESS_LIST, mode, body) ==
        E_SUCCESS)
        ++__nUploadsPending;
    else
        __bUploadFailed = __bUploadUnanswered = true;
    return true;
}

void ContactManager::SetValueGetAllBuddy() { SetValueGetAllBuddy(String(InitConst::BUDDY_TIMESTAMP)); }

void ContactManager::SetValueGetAllBuddy(const String& timestamp) {
    DbManager* db = Store();
    String ids = db ? db->GetNonBuddyIDList() : String();
    if (!ids.IsEmpty()) {
        // The names of people met in chats first; the fetch follows their
        // reply, or goes on without it after a while.
        auto* lite = new ChatManagerLite();
        // Zero means the request is under way, and then this method no longer deletes the helper;
        // on another result it is deleted here and the fetch starts at once.
        if (lite->Construct(this, ids, ChatManagerLite::TYPE_NICKNAME_REQUEST) == 0) {
            __bNicknamePending = true;
            if (__pNicknameTimer == nullptr) {
                __pNicknameTimer = new Runtime::Timer();
                __pNicknameTimer->Construct(*this);
            }
            __pNicknameTimer->Start(NICKNAME_WAIT_MS);
            return;
        }
        delete lite;
    }
    RequestBuddyList(timestamp);
}

void ContactManager::RequestBuddyList(const String& timestamp) {
    __bFetchPending = SMSNetwork::GetAllBuddy(this, new GetAllBuddyBean(), EVENT_ON_GET_ALL_BUDDY, timestamp,
                                              String(), String(), String("blocked")) == E_SUCCESS;
    // No reply will come for a request that was not sent, so the chain has to be ended here or it
    // would block later ones.
    if (!__bFetchPending) EndChain(true, true);
}

void ContactManager::OnNicknameReply(IList* pairs) {
    QMRSystemUtil::WriteLog("[Parlo]ContactManager::OnNicknameReply()");
    if (pairs != nullptr) {
        if (DbManager* db = Store()) {
            db->BeginTransaction(TRANSACTION_OWNER_NICKNAMES);
            // Ids and names alternate in one flat list. The bound i + 1 drops an id without a
            // name: 5 elements give 2 pairs.
            for (int i = 0; i + 1 < pairs->GetCount(); i += 2) {
                auto* id = dynamic_cast<String*>(pairs->GetAt(i));
                auto* name = dynamic_cast<String*>(pairs->GetAt(i + 1));
                if (id && name) db->UpdateBuddyName(*id, *name);
            }
            db->CommitTransaction(TRANSACTION_OWNER_NICKNAMES);
        }
        pairs->RemoveAll(true);
        delete pairs;
    }
    // A reply after the timeout still has its names stored above, but must not start a second
    // fetch.
    if (!__bNicknamePending) return;
    __bNicknamePending = false;
    if (__pNicknameTimer) __pNicknameTimer->Cancel();
    RequestBuddyList(String(InitConst::BUDDY_TIMESTAMP));
    ReleaseIfDone();
}

void ContactManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    if (bean == nullptr) return;
    __pDbManager = Store();
    switch (requestId) {
    case EVENT_ON_UPLOAD_ADDRESS_LIST:
        OnUploadReply(bean->httpStatus);
        break;
    case EVENT_ON_GET_ALL_BUDDY:
        OnBuddyListReply(bean);
        break;
    case EVENT_ON_GET_BUDDY_PROFILE_IMAGE:
    case EVENT_ON_GET_BUDDY_PROFILE_IMAGE_LAST:
        OnImageReply(bean);
        break;
    case EVENT_ON_GET_ALL_BUDDY_AFTER:
        if (bean->httpStatus == 200)
            InitConst::SYNC_LASTTIME = QMRSystemUtil::GetNativeDateTimeFommat(QMRSystemUtil::GetCurrentTime(), true);
        break;
    default:
        break;
    }
    // The bean is freed here for the handlers above, so they must copy what they want to keep.
    delete bean;
    ReleaseIfDone();
}

void ContactManager::StoreUploadAccepted() {
    InitConst::ADDRESS_MODE = "append";
    InitConst::ADDRESS_MISSED = 0;
    // The next "append" upload searches for contacts changed from this moment on.
    InitConst::CONTACT_LASTREVISION = NowUtc().ToString();
    InitialAppParent::SaveRegister();
}

void ContactManager::NoteFirstUploadFailed() {
    if (!__bFirstUpload) return;
    // One unanswered page is enough: with replies 500 and none, the upload counts as missed and
    // will be asked again.
    const int missed = __bUploadUnanswered ? 1 : 0;
    if (InitConst::ADDRESS_MISSED != missed) {
        InitConst::ADDRESS_MISSED = missed;
        InitialAppParent::SaveRegister();
    }
    AskAgainIfMissed();
}

void ContactManager::AskAgainIfMissed() {
    if (InitConst::ADDRESS_MISSED == 1) SMSCallBack::OnNextAnswer("address book", &ContactManager::UploadMissed);
}

void ContactManager::UploadMissed() {
    // The callback runs at some later answer, so the state is checked anew: another chain may be
    // running or may have had the upload accepted, which sets the mode to "append" and the mark to
    // 0.
    if (InitConst::ADDRESS_MISSED != 1 || InitConst::ADDRESS_MODE != String("new") || s_pChain != nullptr) return;
    QMRSystemUtil::WriteLog("[INFO] The address upload that got no answer is sent again");
    (new ContactManager())->SyncConstacts();
}

void ContactManager::OnUploadReply(int status) {
    // Ignores replies that arrive after EndChain has reset the counter.
    if (__nUploadsPending <= 0) return;
    QMRSystemUtil::WriteLog("[INFO] Address upload answered %d", status);
    --__nUploadsPending;
    // 204 sets neither flag. Replies 204, 200, 204 thus count as accepted and lead to the fetch,
    // three times 204 end the chain without one, and a single 500 makes the whole upload fail.
    if (status == 200) __bUploadAccepted = true;
    else if (status != 204) __bUploadFailed = true;
    // A status outside 100 to 599 is no HTTP answer, so the server is taken not to have replied.
    if (__bUploadFailed && (status < 100 || status > 599)) __bUploadUnanswered = true;
    if (__nUploadsPending > 0) return;   // one fetch, after the last page
    if (__bUploadFailed) {
        // Mode and revision stay: the next sync sends the same contacts.
        NoteFirstUploadFailed();
        EndChain(true, true);
    } else if (__bUploadAccepted) {
        InitConst::CONNECT_TIME = Ticks();
        StoreUploadAccepted();
        SetValueGetAllBuddy();
    } else {
        // Nothing new on the server: no fetch; a sync the user started
        // counts the upload as accepted.
        if (InitConst::SYNC_LOADING_CHECK == 1) StoreUploadAccepted();
        EndChain(true, false);
    }
}

void ContactManager::OnBuddyListReply(ResultBean* bean) {
    // Guards against a second reply and against one that comes after the chain has ended.
    if (!__bFetchPending) return;
    __bFetchPending = false;
    if (bean->httpStatus == 204) {
        EndChain(true, false);
        return;
    }
    if (bean->httpStatus != 200) {
        EndChain(true, true);
        return;
    }
    delete __pServerBeans;
    __pServerBeans = new ArrayListBean();
    __pServerBeans->arrayType = LIST_KIND_BUDDY_SERVER_INFO;
    const result stored = InsertDBBuddyAllList(bean);
    if (stored != E_SUCCESS) {
        // Nothing of the list was kept: its time stamp stays, no picture is
        // asked, and the list is fetched again once the disk takes a write.
        EndChain(true, true);
        // Called after EndChain, because Refused may hold a message box open and its timer handler
        // looks at Running: the finished chain must no longer count as running.
        BuddyListRefetch::Refused(stored);
        return;
    }
    BuddyListRefetch::Stored();
    BuddiesView::checkMoveTab = 1;
    int newImages = 0;
    if (!CollectImageWork(bean, newImages)) {
        // A reply of another shape: the stored time stamp stays.
        EndChain(true, true);
        return;
    }
    // The time stamp moves on only after the list was stored and its picture work read. On an
    // earlier exit the old one stays, and the next fetch asks for the same changes again.
    if (auto* all = dynamic_cast<GetAllBuddyBean*>(bean))
        InitConst::BUDDY_TIMESTAMP = String(std::to_string(all->timestamp).c_str());
    InitialAppParent::SaveRegister();
    SetValueGetBuddyProfileImage();
    if (!CheckUseCustomField()) SetCustomField(bean);
    // The buddies show as soon as they are stored, each with the default
    // picture until its own comes.
    RefreshVisibleForm();
    InitConst::SYNC_LASTTIME = QMRSystemUtil::GetNativeDateTimeFommat(QMRSystemUtil::GetCurrentTime(), true);
    EndChain(true, false);
}

void ContactManager::EndChain(bool report, bool failed) {
    // Makes a second call harmless, so a chain reports at most once.
    if (!__bInChain) return;
    __bInChain = false;
    // The state is cleared before the report, so code reached from there sees no running chain.
    // __nImagesPending is left alone: picture downloads may outlast the chain and keep the manager
    // alive.
    __nUploadsPending = 0;
    __bFetchPending = __bNicknamePending = false;
    if (s_pChain == this) s_pChain = nullptr;
    CheckSyncStatus = false;
    if (report) {
        LastSyncFailed = failed;
        Report(failed);
        if (SettingsView::inst != nullptr) SettingsView::inst->ShowSyncEntry();
    }
    // An end without a report closes the popup as if nothing had failed.
    CloseWaitingPopup(report && failed);
}

void ContactManager::Report(bool failed) {
    // Without a sync that the settings are waiting for, the result stays in LastSyncFailed and no
    // message is raised here.
    if (InitConst::SYNC_LOADING_CHECK != 1) return;
    if (SettingsView::inst != nullptr) {
        SettingsView::inst->OnCallBack(failed, false);
        return;
    }
    // The settings screen has gone: the popup of its own says how it went.
    SettingsView::__aniDuring = false;
    (new OnCallBacks())->OnSyncEnd(failed);   // deletes itself
}

void ContactManager::RefreshVisibleForm() {
    if (BuddiesView* tab = VisibleBuddiesTab()) {
        tab->RedrawListView();
        return;
    }
    Qel::Ui::Controls::Form* form = CurrentForm();
    // The form's name is checked before the cast, and a form that is neither screen is left as it
    // is.
    if (form && form->GetName() == String("PROFILE"))
        if (auto* profile = dynamic_cast<BuddyProfileView*>(form)) profile->SyncUpdate();
}

void ContactManager::CloseWaitingPopup(bool failed) {
    if (BuddiesView* tab = VisibleBuddiesTab()) tab->WaitingPopupClose(failed);
}

void ContactManager::OnTimerRestart(bool periodic) {
    if (__pSyncTimer == nullptr) {
        __pSyncTimer = new Runtime::Timer();
        __pSyncTimer->Construct(*this);
    }
    if (!periodic) {
        __pSyncTimer->Start(ADDRESS_WAIT_MS);
        return;
    }
    int interval = InitConst::INTERVAL;
    // The check keeps the index inside the three entries of INTERVAL_MS; the timer object exists
    // even if it is not started, and so still keeps the manager alive.
    if (interval >= 0 && interval <= 2) __pSyncTimer->Start(INTERVAL_MS[interval]);
}

void ContactManager::OnTimerCancel() {
    if (__pSyncTimer) __pSyncTimer->Cancel();
}

void ContactManager::OnTimerExpired(Runtime::Timer& timer) {
    // Both timers report to this method and are told apart by address; anything but the nickname
    // timer is treated as the periodic one.
    if (&timer == __pNicknameTimer) {
        if (!__bNicknamePending) return;
        // The chat server stayed silent: the fetch goes on without names.
        __bNicknamePending = false;
        RequestBuddyList(String(InitConst::BUDDY_TIMESTAMP));
        ReleaseIfDone();
        return;
    }
    if (InitConst::GETADDRESSFLAG) {
        // ReleaseIfDone runs inside this call, but the existing __pSyncTimer keeps the manager
        // from being deleted, so the restart below is valid. If another chain is running, this
        // round is skipped and the next interval starts.
        SyncConstacts();
        OnTimerRestart(true);
    } else {
        OnTimerRestart(false);
    }
}

void ContactManager::Retire() {
    delete __pSyncTimer;
    __pSyncTimer = nullptr;
    // While BuddiesSync still points to this manager, Held prevents the deletion; it then has to
    // wait for a later ReleaseIfDone after that pointer has changed.
    ReleaseIfDone();
}

bool ContactManager::Held() const {
    return BuddiesSync::inst != nullptr && BuddiesSync::inst->__pContactManager == this;
}

void ContactManager::ReleaseIfDone() {
    // Every kind of outstanding work must appear in this condition. A new asynchronous step
    // without its own flag here could have its reply delivered to a deleted object.
    if (__bInChain || __bNicknamePending || __bFetchPending || __nUploadsPending > 0 || __nImagesPending > 0 ||
        __pSyncTimer != nullptr || Held())
        return;
    delete this;
}
