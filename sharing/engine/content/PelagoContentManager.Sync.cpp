// Sync messages (change letters sent to the user's other devices and
// friends, one at a time in the order added) and the download of announced
// contents, newest first, one at a time.

#include "content/PelagoContentManager.h"

#include <algorithm>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "app/Pelago.h"
#include "app/PelagoEvents.h"
#include "service/ServiceDocument.h"
#include "service/ServiceReply.h"
#include "service/Waits.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {

constexpr int kSyncUserLimit = 256;
constexpr int kAlarmTitleLimit = 127;
enum : long {
    ProgressingRawContents = 9967,
    FailureRawContents = 9968,
    RawContentDownloadFailed = 9969,
    ContentsUpdated = 9982,
    ProgressingSendSyncMsg = 10009,
    SuccessSendSyncMsg = 10010,
    FailureSendSyncMsg = 10011,
};
const char* const kRetrievalTag = "PelagoContentManager::OnPushMessage(HttpResponse* httprsp)";

}  // namespace

bool PelagoContentManager::AddSyncRequestToBuffer(const String& type, const String& title,
                                                  const Qel::Base::Collection::IList& recipients)
{
    if (pApp == nullptr) return false;
    ServiceDocument::Upload upload;
    upload.deviceId = pApp->GetDeviceId(true);
    upload.type = type;
    upload.title = title;
    pApp->GetNorwendAccountUserId(upload.mainUrl);
    upload.subUrl = upload.deviceId;
    for (int i = 0; i < recipients.GetCount(); ++i) {
        const String* user = dynamic_cast<const String*>(recipients.GetAt(i));
        if (user) upload.recipients.push_back(*user);
    }
    String document;
    if (!ServiceDocument::UploadRequest(upload, kSyncUserLimit, document)) return false;
    syncBuffer_.push_back(document);
    return true;
}

bool PelagoContentManager::SendNextSyncRequest()
{
    if (sync_.InFlight()) return false;
    if (syncBuffer_.empty()) return true;
    String message = syncBuffer_.front();
    syncBuffer_.erase(syncBuffer_.begin());   // never put back, whatever happens
    if (Send(sync_, true, pApp->GetAmbrelContentPushUrl(), message)) {
        pApp->SendUserEvent(ProgressingSendSyncMsg, nullptr);
        return true;
    }
    pApp->SendUserEvent(FailureSendSyncMsg, nullptr);
    return false;
}

void PelagoContentManager::OnSyncResponse(HttpResponse* response)
{
    ServiceReply reply = ServiceReply::Read(response, "uploadRes");
    DebugReply("PelagoContentManager::OnSyncResponse", reply, "OnSyncResponse failed");
    bool ok = reply.IsParsed() && reply.CountChildren("succeededUserList") > 0;
    pApp->SendUserEvent(ok ? SuccessSendSyncMsg : FailureSendSyncMsg, nullptr);
}

bool PelagoContentManager::IsLeftOut(const String& id) const
{
    for (const std::vector<String>* list : {&skipList_, &putOff_})
        for (const String& s : *list)
            if (s == id) return true;
    return false;
}

void PelagoContentManager::Skip(const String& id)
{
    putOff_.erase(std::remove(putOff_.begin(), putOff_.end(), id), putOff_.end());
    if (!id.IsEmpty() && !IsLeftOut(id)) skipList_.push_back(id);
}

void PelagoContentManager::PutOff(const String& id)
{
    if (id.IsEmpty() || IsLeftOut(id)) return;
    if (putOff_.empty()) {
        putOffDelay_ = putOffDelay_ == 0 ? Waits::kRetrievalRetryFirstS
                                         : std::min(2 * putOffDelay_, Waits::kRetrievalRetryLongestS);
        putOffUntil_ = now_ + putOffDelay_;
    }
    // The service answered while this fetch ran: it goes again at the next
    // tick of the clock, not after the back-off.
    if (answeredDuringFetch_) putOffUntil_ = now_;
    putOff_.push_back(id);
}

void PelagoContentManager::RetryPutOffFetches()
{
    if (putOff_.empty()) return;
    putOff_.clear();
    if (pApp) pApp->SendUserEvent(PelagoEvent::RequestRawContents, nullptr);
}

void PelagoContentManager::ServiceAnswered(bool announced)
{
    if (!announced) putOffDelay_ = 0;
    if (!putOff_.empty())
        RetryPutOffFetches();
    else if (!announced && retrieval_.InFlight())
        answeredDuringFetch_ = true;
}

result PelagoContentManager::RequestRawContents()
{
    if (retrieval_.InFlight()) return E_SUCCESS;
    std::vector<String> leftOut(skipList_);
    leftOut.insert(leftOut.end(), putOff_.begin(), putOff_.end());
    String sql(L"SELECT cntid, typeid FROM rawcontents");
    for (size_t i = 0; i < leftOut.size(); ++i) sql.Append(i == 0 ? L" WHERE cntid NOT IN (?" : L",?");
    if (!leftOut.empty()) sql.Append(L")");
    sql.Append(L" ORDER BY timestamp DESC LIMIT 1");
    String id;
    {
        std::unique_ptr<DbStatement> query(db_->CreateStatementN(sql));
        for (size_t i = 0; query && i < leftOut.size(); ++i) query->BindString(static_cast<int>(i), leftOut[i]);
        std::unique_ptr<DbEnumerator> row(query ? db_->ExecuteStatementN(*query) : nullptr);
        if (row && !IsFailed(row->MoveNext())) row->GetStringAt(0, id);
    }
    if (id.IsEmpty()) {
        downloadRunning_ = false;
        pApp->SendUserEvent(FailureRawContents, nullptr);
        return E_SUCCESS;
    }
    pApp->DebugLog("PelagoContentManager::RequestRawContents", String(L"RequestNewContent"), Pelago::MaskForLog(id));
    // Only plain ids were recorded; one that is not cannot be asked for.
    if (IsAcceptableContentId(id) && Send(retrieval_, false, pApp->GetAmbrelContentRetrievalUrl(id), String())) {
        retrievalId_ = id;
        answeredDuringFetch_ = false;
        pApp->DebugLog("PelagoContentManager::RequestRawContents", String(L"RequestNewContent Success"),
                       Pelago::MaskForLog(id));
        downloadRunning_ = true;
        pApp->SendUserEvent(ProgressingRawContents, nullptr);
        return E_SUCCESS;
    }
    retrieval_.Release();
    retrievalId_.Clear();
    pApp->DebugLog("PelagoContentManager::RequestRawContents", String(L"RequestRawContents"), String(L"Failed"));
    downloadRunning_ = false;
    pApp->SendUserEvent(FailureRawContents, nullptr);
    return E_FAILURE;
}

void PelagoContentManager::AlarmStored(const String& title)
{
    int notification = 1;
    pApp->GetNotificationFromReg(notification);
    if (notification <= 0) return;
    String alarm = title;
    if (alarm.GetLength() > kAlarmTitleLimit) alarm.SetLength(kAlarmTitleLimit);
    pApp->ShowPushAlarm(alarm);
}

bool PelagoContentManager::OnPushMessage(HttpResponse* response)
{
    ServiceReply reply = ServiceReply::Read(response, "contentRes");
    if (pApp->IsDebugMode() && reply.GetOutcome() != ServiceReply::Outcome::NoReply) {
        String info;
        info.Format(256, L"clen:%lld\n limit:%d", reply.ContentLength(), static_cast<int>(reply.Body().size()));
        pApp->DebugLog(kRetrievalTag, String(L"HttpHeader"), String::FromUtf8(reply.Header()));
        pApp->DebugLog(kRetrievalTag, String(L"response info"), info);
    }
    // No answer (the wait ended, the link broke or never opened) or the
    // service failing for now: the content may well be there.
    const int status = response ? response->GetHttpStatusCode() : 0;
    const bool unanswered = status == 0 || status >= 500;
    if (!unanswered) putOffDelay_ = 0;
    ServiceReply::Content content;
    bool stored = false, storedBefore = false, refused = false;
    if (reply.IsParsed()) {
        content = reply.ReadContent();
        int typeId = TypeIdOfLetter(content.type);
        if (ServiceReply::IsValidContent(content) && IsAcceptableContentId(content.id)) {
            // A content stored before keeps its row as the user left it;
            // a location is shown by its map picture, built from its text
            // as for a content that a push text carries.
            storedBefore = IsContentExistInContentDB(content.id);
            stored = storedBefore || StoreContentRow(content.id, typeId, content.mainUrl,
                                                     ContentPictureUrl(typeId, content.text, content.subUrl),
                                                     content.title, content.text, content.sender);
            refused = !stored;   // the store's (a full disk), not the content's
        }
        if (stored) {
            DeleteRawContentFromDB(content.id);
            if (!storedBefore) AlarmStored(content.title);
            pApp->SendUserEventToActiveForm(ContentsUpdated, nullptr);
        } else if (!refused && !content.id.IsEmpty() && IsAcceptableContentId(content.id)) {
            Skip(content.id);
        }
    } else if (!reply.Body().empty()) {
        pApp->DebugLog(kRetrievalTag, String(L"OnPushMessage failed"), String::FromUtf8(reply.Body()));
    }
    // The requested id is left out whenever the reply did not store it, so
    // a service answering with another id cannot keep the loop on it: for
    // the run when the service answered, else until it is tried again.
    if (!(stored && content.id == retrievalId_)) {
        if (unanswered || refused)
            PutOff(retrievalId_);
        else
            Skip(retrievalId_);
    }
    answeredDuringFetch_ = false;
    if (!stored) pApp->SendUserEventToActiveForm(RawContentDownloadFailed, nullptr);
    pApp->SendUserEvent(PelagoEvent::RequestRawContents, nullptr);
    return stored;
}
