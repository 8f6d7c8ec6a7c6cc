/*
 * Carries store requests and pictures over HTTP and leaves each successful answer as a file at the
 * path its request names. A request is cloned into the worker thread's queue, comes back as a user
 * event, and is then submitted and entered in running_, keyed by its transaction. The listener
 * callbacks look the transaction up there, write the body to a temporary file and move that file
 * into place at the end. Finish() takes an entry out and releases its resources; its callers
 * return the thread's transaction count and tell the observer. A request that leaves this path
 * early must give its count back too, or the thread would go on counting it as active.
 */
#include "net/CMirelNetHttpConnection.h"

#include <strings.h>

#include <vector>

#include "config/CMirelConfiguration.h"
#include "net/CMirelNetHttpParamDoc.h"
#include "util/CMirelUtil.h"
#include "util/IMirelEventSubscription.h"
#include "util/MirelLog.h"

#include "Qel/App/Application.h"
#include "Qel/Base/Integer.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"

using Qel::Base::String;
using Qel::Net::Http::HttpSession;
using Qel::Net::Http::HttpTransaction;

namespace {

// What an abort says of the request: never sent, sent and unanswered within
// the idle bound (the platform's time-out), or cut off with its outcome unknown.
EMirelHttpStatus AbortStatus(result r) {
    switch (r) {
        case E_NETWORK_UNAVAILABLE:
        case E_DNS:
        case E_CONNECTION_FAILED:
        case E_TIMEOUT:          // the connect time-out
        case E_USER_CANCELED:    // the server's certificate was refused
            return EMirelHttpStatus_NotConnected;
        case E_SYSTEM: return EMirelHttpStatus_TimedOut;
        default: return EMirelHttpStatus_Aborted;
    }
}

}  // namespace

// Only creates the helpers; Construct() has to succeed before requests are sent.
CMirelNetHttpConnection::CMirelNetHttpConnection(IMirelNetHttpConnectionObserver* observer)
    : observer_(observer), thread_(new CMirelNetThread(this)), cache_(new CMirelNetCache()), wifi_(new CMirelNetWifiMgr(this)) {}

// Transfers still running are closed without a word to the observer, since nobody should be called
// back during destruction. The worker is joined before its object goes, and the remaining
// transactions can be closed after that because Finish() uses neither the thread nor the observer.
CMirelNetHttpConnection::~CMirelNetHttpConnection() {
    cache_.reset();
    wifi_.reset();
    if (subscribed_) {
        auto* host = dynamic_cast<IMirelEventSubscription*>(Qel::App::Application::GetInstance());
        if (host) host->UnSubscribeEventObserver(this);
    }
    // Stop and join apply only to a thread that really started; Initialize() may have failed
    // before that point.
    if (threadStarted_) {
        thread_->Stop();
        thread_->PendingKillIt();
        thread_->Join();
    }
    thread_.reset();
    // The keys are copied first because Finish() erases from running_, which would invalidate the
    // iterator of a loop over the map.
    std::vector<HttpTransaction*> keys;
    for (auto& entry : running_) keys.push_back(entry.first);
    for (HttpTransaction* t : keys) {
        Finish(t, true);
    }
}

// After a failure here the thread may already be running and the subscription in place; the
// destructor undoes both by their flags.
MIResult CMirelNetHttpConnection::Construct() {
    MIResult r = Initialize();
    if (r != E_SUCCESS) {
        MIREL_LOG("[NET]Fail to initialization of NetConnection reasion = %s", GetErrorMessage(r));
        return r;
    }
    if (wifi_) {
        r = wifi_->Construct();
        if (r != E_SUCCESS) {
            MIREL_LOG("[NET]Fail to initialization of WiFiMgr reasion = %s", GetErrorMessage(r));
            return r;
        }
    }
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util && util->Config()) {
        // The configuration receives 0 with Wi-Fi active and 1 otherwise, as it stands at this
        // moment.
        util->Config()->SetNetConnectionType(wifi_ && wifi_->IsActivated() ? 0 : 1);
    }
    return r;
}

void CMirelNetHttpConnection::NotifyRoutableWifiConnected() {
    MIREL_LOG("[MIREL][NET]Wifi AP routable event received");
}

// The order matters: the event subscription is made before the thread starts, so the connection is
// already listening when the first request is dispatched.
MIResult CMirelNetHttpConnection::Initialize() {
    MIResult r = thread_->Construct(String("MirelNet"), Qel::Base::Runtime::THREAD_TYPE_WORKER, 65536,
                                    Qel::Base::Runtime::THREAD_PRIORITY_MID);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][NET]Thread construction failed! reason = %s", GetErrorMessage(r));
        return r;
    }
    // This can already delete old pictures. If it fails, the cache object is dropped, which is why
    // later code tests cache_ before using it.
    r = cache_->Construct();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][NET]Cache construction failed! reason = %s", GetErrorMessage(r));
        cache_.reset();
        return r;
    }
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util) {
        util->SubscribeEventObserver(this);
        subscribed_ = true;
    }
    r = thread_->Start();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][NET]Thread start failed! reason = %s", GetErrorMessage(r));
        return r;
    }
    threadStarted_ = true;
    return E_SUCCESS;
}

// The caller keeps `p`; the queue gets its own clone. A null or empty-kind request is accepted and
// ignored. Success means queued, not sent: the outcome arrives through the observer.
MIResult CMirelNetHttpConnection::SendRequest(const CMirelNetHttpParamBase* p) {
    if (p == nullptr || p->kind == EMIRELNET_HTTP_REQ_NONE) {
        return E_SUCCESS;
    }
    // Queued before the pictures are withdrawn, so the document is already waiting when they go
    // back to the queue. The pictures return through this same method, but their kind keeps them
    // from starting another withdrawal.
    thread_->PushRequest(p->CloneN());
    // One transaction at a time: a store request does not wait behind a
    // picture (a payment's confirmation behind a slow picture host).
    if (single_ && p->kind == EMIRELNET_HTTP_REQ_DOC && PendingAllImageReuqest() != E_SUCCESS) {
        MIREL_LOG("[MirelNet]Fail to pending all image requests for tId = 0x%x", static_cast<unsigned>(p->transactionId));
    }
    return E_SUCCESS;
}

// Looks first among the requests the thread still holds, then among the running transactions,
// matching the latter by transaction id. A successful cancel is answered by the return value
// alone; the observer gets no completion for it.
MIResult CMirelNetHttpConnection::CancelRequest(const CMirelNetHttpParamBase* p) {
    if (p == nullptr) {
        return E_FAILURE;
    }
    if (thread_->CancelRequest(p) == E_SUCCESS) {
        MIREL_LOG("[MIRELNET][Connection]Cancel request Success from request Thread!");
        return E_SUCCESS;
    }
    MIREL_LOG("[MIRELNET][Connection]Cancel HTTP transaction - id = 0x%x", static_cast<unsigned>(p->transactionId));
    for (auto& entry : running_) {
        if (entry.second.param && entry.second.param->transactionId == p->transactionId) {
            // Copied out because Finish() erases the entry. The loop must also end right after
            // that call, as its iterator is no longer valid.
            EMirelNetHttpReqType kind = entry.second.param->kind;
            Finish(entry.first, true);
            thread_->DecreaseTransactionCount(kind);
            MIREL_LOG("[MIRELNET]Transaction id 0x%x canceled!", static_cast<unsigned>(p->transactionId));
            return E_SUCCESS;
        }
    }
    MIREL_LOG("[MIRELNET]Request cancel failed! there're no remained Transaction or Param");
    return E_FAILURE;
}

// Switching on also sends the running pictures back to the queue; switching off just changes the
// thread's mode and leaves running transfers alone.
void CMirelNetHttpConnection::EnableSingleTransactionMode(bool on) {
    MIREL_LOG("[MirelEng][NetConnection]single mode = %d", on ? 1 : 0);
    single_ = on;
    if (!on) {
        thread_->SetTransactionMode(EMirelNetThreadMode_Normal);
        return;
    }
    thread_->SetTransactionMode(EMirelNetThreadMode_Single);
    MIResult r = PendingAllImageReuqest();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MirelNet]Fail to pending all image requests, reason = %s", GetErrorMessage(r));
    }
}

// Stops every running picture and queues it again. What was received so far is thrown away with
// the temporary file, so the picture later starts from its first byte. The images are collected
// before any is finished, because finishing one changes the map; an entry without a request ends
// the call before anything was stopped.
MIResult CMirelNetHttpConnection::PendingAllImageReuqest() {
    std::vector<HttpTransaction*> images;
    for (auto& entry : running_) {
        if (!entry.second.param) {
            MIREL_LOG("[MirelNet][HttpConnection]No transaction matched!");
            return E_FAILURE;
        }
        if (entry.second.param->kind == EMIRELNET_HTTP_REQ_IMG) images.push_back(entry.first);
    }
    for (HttpTransaction* t : images) {
        std::unique_ptr<CMirelNetHttpParamBase> p = Finish(t, true);
        MIREL_LOG("[MirelNet]Try to pending image request, tId = 0x%x", static_cast<unsigned>(p->transactionId));
        // The count is returned before the request is queued again, so the stopped transfer no
        // longer occupies a place when the clone waits for one. The original is freed at the end
        // of each round.
        thread_->DecreaseTransactionCount(EMIRELNET_HTTP_REQ_IMG);
        SendRequest(p.get());
        MIREL_LOG("[MirelNet]Pending success tId = 0x%x", static_cast<unsigned>(p->transactionId));
    }
    return E_SUCCESS;
}

// Takes a request the worker has released and answers it from disk, puts it back, or sends it.
// `raw` belongs to this method only once the thread confirms it as withdrawn or dispatched; before
// that it may be another connection's and must not be freed.
void CMirelNetHttpConnection::HandleUserEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) {
    if (id != MIREL_EVENT_START_TRANSACTION || args == nullptr || args->GetCount() < 1) {
        return;
    }
    auto* raw = dynamic_cast<CMirelNetHttpParamBase*>(args->GetAt(0));
    // Another engine's connection may share the fan-out: take only what this
    // connection's own thread dispatched.
    if (raw == nullptr) {
        return;
    }
    // Asked before TakeDispatched(), so a cancelled request is dropped here instead of reaching
    // the network. The kind is read before the delete.
    if (thread_->TakeWithdrawn(raw)) {
        // Cancelled between its dispatch and this event: never sent.
        thread_->DecreaseTransactionCount(raw->kind);
        delete raw;
        return;
    }
    // Not this connection's request: left untouched for its owner.
    if (!thread_->TakeDispatched(raw)) {
        return;
    }
    MIREL_LOG("[Connection]Event Received 0x%x", static_cast<unsigned>(id));
    std::unique_ptr<CMirelNetHttpParamBase> p(raw);
    // Id and kind are needed after `p` has been freed or moved into running_, so they are copied
    // now.
    TransactionId tId = p->transactionId;
    EMirelNetHttpReqType kind = p->kind;
    // A picture already on disk completes without a transaction, and the observer gets the
    // completion with no started call before it.
    if (kind == EMIRELNET_HTTP_REQ_IMG && cache_ && cache_->CheckCache(p->GetRespPath())) {
        thread_->DecreaseTransactionCount(kind);
        p.reset();
        observer_->MirelTransactionCompleted(EMirelHttpStatus_Success, tId);
        return;
    }
    if (single_ && kind == EMIRELNET_HTTP_REQ_IMG && thread_->HasQueuedDocument()) {
        // A store request came while this picture was on its way: it goes first.
        MIREL_LOG("[MirelNet]Image request waits for a store request, tId = 0x%x", static_cast<unsigned>(tId));
        thread_->DecreaseTransactionCount(kind);
        // Queues a clone; this copy is freed on return. The observer hears nothing, since for it
        // the picture is still waiting.
        SendRequest(p.get());
        return;
    }
    // `p` is passed by reference and is moved from only on success. On failure it is still owned
    // here and is freed before the observer is told.
    if (SendHttpRequest(p) != E_SUCCESS) {
        MIREL_LOG("[NET]Fail to HTTP request");
        thread_->DecreaseTransactionCount(kind);
        p.reset();
        observer_->MirelTransactionCompleted(EMirelHttpStatus_SendFailed, tId);
        return;
    }
    observer_->MirelTransactionStarted(tId);
}

// Builds and submits one transaction in a session of its own. Until the submit succeeds everything
// is held by local owners, so each early return releases it and leaves running_ unchanged.
MIResult CMirelNetHttpConnection::SendHttpRequest(std::unique_ptr<CMirelNetHttpParamBase>& p) {
    std::unique_ptr<HttpSession> session(new HttpSession());
    if (session->Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, p->GetServerUrl(),
                           p->GetHttpHeader(), Qel::Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC) != E_SUCCESS) {
        MIREL_LOG("[NET]Session construct Failed.");
        return E_FAILURE;
    }
    // Zero or less keeps the platform's own idle bound. A refused value is logged and the request
    // goes out all the same.
    if (p->idleTimeoutMs > 0 && session->SetIdleTimeout(p->idleTimeoutMs) != E_SUCCESS) {
        MIREL_LOG("[NET]Session idle time-out refused.");
    }
    HttpTransaction* t = session->OpenTransactionN();
    if (t == nullptr) {
        MIREL_LOG("[NET]Transaction creation failed");
        return E_FAILURE;
    }
    // Declared after `session`, hence destroyed before it on an early return: the transaction must
    // not outlive the session that opened it.
    std::unique_ptr<HttpTransaction> owned(t);
    if (t->AddHttpTransactionListener(*this) != E_SUCCESS) {
        MIREL_LOG("[NET]Transaction listener initiation failed");
        return E_FAILURE;
    }
    Qel::Net::Http::HttpRequest* request = t->GetRequest();
    if (request == nullptr) {
        MIREL_LOG("[NET]HTTP Request failed");
        return E_FAILURE;
    }
    // A request without a body, such as a plain GET, skips this step.
    if (p->GetHttpBody() != nullptr && request->WriteBody(*p->GetHttpBody()) != E_SUCCESS) {
        MIREL_LOG("[NET]HTTP REQUEST - HTTP Body initiation failed");
        return E_FAILURE;
    }
    MIResult r = request->SetUri(p->GetServerUrl());
    if (r != E_SUCCESS) {
        MIREL_LOG("[NET]HTTP REQUEST - URI failed");
        return r;
    }
    r = request->SetMethod(p->GetMethod());
    if (r != E_SUCCESS) {
        MIREL_LOG("[NET]HTTP Method failed");
        return r;
    }
    if (t->Submit() != E_SUCCESS) {
        MIREL_LOG("[NET]HTTP Transaction submit failed");
        return E_FAILURE;
    }
    MIREL_LOG("[NET]Destination URL = %s", p->GetServerUrl().ToUtf8().c_str());
    // From here the callbacks can find the request by its transaction pointer; they ignore a
    // transaction that has no entry.
    Running& run = running_[t];
    // Ownership passes to the entry as a raw pointer, and Finish() is what deletes it.
    run.transaction = owned.release();
    run.session = std::move(session);
    run.param = std::move(p);
    return E_SUCCESS;
}

// Builds the path that holds a body until it is complete, so a half-received file does not appear
// under its final name. With id 42, temporary folder "/Tmp" and a response path ending in
// "icon.png" the result is "/Tmp/42_icon.png". Without a configuration it is empty, which the
// header callback treats as a failure.
MIString CMirelNetHttpConnection::TempPathFor(const CMirelNetHttpParamBase& p) const {
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util == nullptr || util->Config() == nullptr) {
        return MIString();
    }
    MIString path = util->Config()->GetTempFolder();
    if (!path.EndsWith(MIString("/"))) path.Append(u'/');
    // Prefixed with the transaction id: two transfers never share a file.
    path.Append(Qel::Base::Integer::ToString(p.transactionId));
    path.Append(u'_');
    path.Append(Qel::Io::File::GetFileName(p.GetRespPath()));
    return path;
}

// Header names are compared without regard to case, as HTTP requires. If a field is repeated the
// last one wins; if it is absent the result is empty.
MIString CMirelNetHttpConnection::HeaderValue(HttpTransaction& t, const char* name) {
    Qel::Net::Http::HttpResponse* response = t.GetResponse();
    if (response == nullptr || response->GetHeader() == nullptr) {
        return MIString();
    }
    std::string value;
    for (const auto& field : response->GetHeader()->Fields()) {
        if (strcasecmp(field.first.c_str(), name) == 0) value = field.second;
    }
    return String::FromUtf8(value);
}

// Decides from the status what happens to the body: a redirected document ends here, another
// status outside 200-299 marks the transfer as failed, and a success opens the temporary file. A
// failure only sets flags; the observer learns of it when the transaction completes.
void CMirelNetHttpConnection::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& t, int, bool) {
    auto it = running_.find(&t);
    if (it == running_.end() || !it->second.param) {
        MIREL_LOG("[Mirel][Net]No param in Header completed");
        return;
    }
    Running& run = it->second;
    // Without a response the status is 0, which the range test below turns into a failure.
    run.httpStatus = t.GetResponse() ? static_cast<int>(t.GetResponse()->GetHttpStatusCode()) : 0;
    MIREL_LOG("[MIREL][NET]HTTP status code = %d", run.httpStatus);
    // Only documents follow this branch. A picture answered with 302, or a document whose 302 has
    // no Location, falls through and fails as a non-2xx status.
    if (run.param->kind == EMIRELNET_HTTP_REQ_DOC && (run.httpStatus == 301 || run.httpStatus == 302)) {
        MIString location = HeaderValue(t, "Location");
        if (!location.IsEmpty()) {
            MIREL_LOG("[MIREL][NET]Redirection to %s", location.ToUtf8().c_str());
            // Finish() deletes the transaction and its entry, so `t`, `it` and `run` are dead from
            // here on; the location was copied out beforehand.
            std::unique_ptr<CMirelNetHttpParamBase> p = Finish(&t, true);
            thread_->DecreaseTransactionCount(EMIRELNET_HTTP_REQ_DOC);
            // The cast rests on the kind tested above.
            static_cast<CMirelNetHttpParamDoc*>(p.get())->SetRedirectionUrl(location);
            TransactionId tId = p->transactionId;
            p.reset();
            // The new address is announced before the completion, so the observer knows it when
            // the request ends as redirected.
            observer_->MirelTransactionRedirected(tId, location);
            observer_->MirelTransactionCompleted(EMirelHttpStatus_Redirected, tId);
            return;
        }
    }
    if (run.httpStatus < 200 || run.httpStatus > 299) {
        // Not a success: the body is not kept as a response or cache entry.
        run.failed = true;
        return;
    }
    run.tempPath = TempPathFor(*run.param);
    std::unique_ptr<Qel::Io::File> file(new Qel::Io::File());
    // "w+" empties a leftover file of the same name. A missing path is given an error code of its
    // own so that both cases share the handling below.
    MIResult r = run.tempPath.IsEmpty() ? E_INVALID_STATE : file->Construct(run.tempPath, String("w+"));
    if (r != E_SUCCESS) {
        MIREL_LOG("File construct failed reason = %s", GetErrorMessage(r));
        run.failed = true;
        // Kept apart from `failed` so that completion can report a full storage instead of a
        // general failure.
        run.noRoom = r == E_STORAGE_FULL;
        return;
    }
    run.file = std::move(file);
}

void CMirelNetHttpConnection::OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) {
    auto it = running_.find(&t);
    if (it == running_.end() || t.GetResponse() == nullptr) {
        return;
    }
    // The chunk is taken from the response even when it will be dropped, as for a 404 page, and is
    // freed on return.
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(t.GetResponse()->ReadBodyN());
    Running& run = it->second;
    if (!bytes || !run.file || run.failed) {
        return;
    }
    MIResult r = run.file->Write(bytes->GetPointer(), bytes->GetLimit());
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][NET]Fail file write error.. cause = %s", GetErrorMessage(r));
        run.failed = true;
        run.noRoom = r == E_STORAGE_FULL;
        // Trimming the cache may make room for later transfers; this one stays failed, because its
        // file already lacks a piece.
        if (r == E_STORAGE_FULL && cache_ && cache_->CheckSpace() != E_SUCCESS) {
            MIREL_LOG("[MIREL][NET]Fail to check cache space");
        }
    }
}

// Runs for any transaction that ended normally, error statuses included. The order is fixed:
// flush, close, move into place, then Finish(), and the observer last, when the file is ready to
// read and the count has been returned.
void CMirelNetHttpConnection::OnTransactionCompleted(HttpSession&, HttpTransaction& t) {
    auto it = running_.find(&t);
    if (it == running_.end()) {
        return;
    }
    bool failed = it->second.failed;
    bool noRoom = it->second.noRoom;
    if (!failed && it->second.file) {
        // Data can still fail to reach the storage at this point, so a flush error counts like a
        // failed write.
        MIResult r = it->second.file->Flush();
        failed = r != E_SUCCESS;
        noRoom = r == E_STORAGE_FULL;
    }
    // Closed before the move, so that no open handle remains on the file being renamed.
    it->second.file.reset();
    if (!failed) {
        MIResult r = ReplaceDestinationFile(it->second);
        if (r != E_SUCCESS) {
            MIREL_LOG("[MIREL][NET]Fail to replace response doc.");
            failed = true;
            noRoom = r == E_STORAGE_FULL;
        }
    }
    // After a successful move the temporary file is gone and there is nothing to remove; after a
    // failure this deletes the remains.
    std::unique_ptr<CMirelNetHttpParamBase> p = Finish(&t, true);
    thread_->DecreaseTransactionCount(p ? p->kind : EMIRELNET_HTTP_REQ_NONE);
    TransactionId tId = p ? p->transactionId : 0;
    p.reset();
    // A 404 sets only `failed` and gives Failed; a write that met a full storage sets both flags
    // and gives StorageFull.
    EMirelHttpStatus status = !failed ? EMirelHttpStatus_Success
                              : noRoom ? EMirelHttpStatus_StorageFull
                                       : EMirelHttpStatus_Failed;
    observer_->MirelTransactionCompleted(status, tId);
}

// The partial file is discarded and the abort reason alone determines the status; the flags
// gathered during the transfer are not consulted.
void CMirelNetHttpConnection::OnTransactionAborted(HttpSession&, HttpTransaction& t, result r) {
    // A transaction already taken out by Finish(), for example by a cancel, is not reported a
    // second time.
    if (running_.find(&t) == running_.end()) {
        return;
    }
    MIREL_LOG("[MIRELNET][Connection]Transaction aborted by reason %s", GetErrorMessage(r));
    std::unique_ptr<CMirelNetHttpParamBase> p = Finish(&t, true);
    thread_->DecreaseTransactionCount(p ? p->kind : EMIRELNET_HTTP_REQ_NONE);
    TransactionId tId = p ? p->transactionId : 0;
    MIREL_LOG("[MIRELNET][Connection]Transaction aborted! tId = 0x%x", static_cast<unsigned>(tId));
    p.reset();
    observer_->MirelTransactionCompleted(AbortStatus(r), tId);
}

void CMirelNetHttpConnection::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&,
                                                                     Qel::Base::String* pCert) {
    // The platform already refused the certificate against the trusted ones;
    // without Resume() the transaction ends as aborted.
    delete pCert;
}

// Puts the finished temporary file at the response path: by a move, by a second move after
// removing an old file, or by a copy. The error of the last attempt is returned, which lets the
// caller recognise a full storage.
MIResult CMirelNetHttpConnection::ReplaceDestinationFile(const Running& run) {
    if (!run.param) {
        MIREL_LOG("[MIREL][NET]no HTTP param");
        return E_FAILURE;
    }
    if (run.tempPath.IsEmpty() || !Qel::Io::File::IsFileExist(run.tempPath)) {
        MIREL_LOG("[MIRELENG][NET]no temp file path = %s", run.tempPath.ToUtf8().c_str());
        return E_FAILURE;
    }
    // Renamed into place without a sync: an answer is read once, on this
    // thread, and thrown away, and a picture missing from the folder is
    // fetched again, so a kill costs at most an answer that its screen asks
    // for again. An older file of the name (a picture past its time) goes
    // first, as the move refuses to replace it.
    MIString target = run.param->GetRespPath();
    MIResult r = Qel::Io::File::Move(run.tempPath, target);
    if (r == E_FILE_ALREADY_EXIST) {
        r = Qel::Io::File::Remove(target);
        if (r == E_SUCCESS) r = Qel::Io::File::Move(run.tempPath, target);
    }
    if (r == E_SUCCESS) {
        return E_SUCCESS;
    }
    MIREL_LOG("[MIRELENG][NET]Fail to move complete temp file to resp folder - %s", GetErrorMessage(r));
    // Reached when the move failed for another reason than an existing target, or failed again
    // after the target was removed.
    r = Qel::Io::File::Copy(run.tempPath, target, false);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][NET]2nd failed to copy reason = %s", GetErrorMessage(r));
        return r;
    }
    // The result is not needed: if the file remains, Finish() tries to remove it once more.
    Qel::Io::File::Remove(run.tempPath);
    return E_SUCCESS;
}

// Takes a transaction out of running_, releases it and hands its request to the caller, or returns
// null if it is unknown. It neither lowers the thread's count nor informs the observer; both are
// left to the caller, since a cancel, a requeue and a completion differ there.
std::unique_ptr<CMirelNetHttpParamBase> CMirelNetHttpConnection::Finish(HttpTransaction* t, bool removeTemp) {
    auto it = running_.find(t);
    if (it == running_.end()) {
        return nullptr;
    }
    // The entry leaves the map before the transaction is closed, so a callback raised by the
    // closing finds nothing and cannot finish it twice.
    Running run = std::move(it->second);
    running_.erase(it);
    if (run.session && run.transaction) {
        run.session->CloseTransaction(*run.transaction);
    }
    // Deleted before its session, in the same order as on the early returns of SendHttpRequest().
    delete run.transaction;
    run.session.reset();
    // Still open if the transfer was cut short; it is closed before the removal below.
    if (run.file) {
        run.file->Flush();
        run.file.reset();
    }
    if (removeTemp && !run.tempPath.IsEmpty() && Qel::Io::File::IsFileExist(run.tempPath)) {
        MIREL_LOG("[NetConnection]Make clean cached file - %s", run.tempPath.ToUtf8().c_str());
        Qel::Io::File::Remove(run.tempPath);
    }
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(run.param);
}
