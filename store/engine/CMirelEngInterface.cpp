/*
 * Carries the store's requests from hand-over to reply: XML queries, picture fetches, application
 * downloads and upgrades. SendRequest chooses the link by type, and all but upgrades are filed in
 * inFlight_ under their transaction id. The links report back through the methods starting with
 * Mirel, which look the id up there, retry or turn the outcome into a response, and drop the
 * entry. Those responses are posted as user events, which HandleUserEvent later passes to the
 * registered callbacks before freeing them. One timer, set to the nearest deadline in inFlight_,
 * ends XML and picture requests that take too long. Construct has to succeed before anything is
 * sent.
 */
#include "CMirelEngInterface.h"


#include <algorithm>
#include <atomic>
#include <string>

#include "config/CMirelConfiguration.h"
#include "net/CMirelNetHttpParamApp.h"
#include "net/CMirelNetHttpParamDoc.h"
#include "net/CMirelNetHttpParamImg.h"
#include "protocol/CMirelReqAppBase.h"
#include "protocol/CMirelReqImgBase.h"
#include "protocol/CMirelReqUpgradeBase.h"
#include "protocol/CMirelReqXmlBase.h"
#include "protocol/CMirelXmlParser.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"
#include "util/IMirelEventSubscription.h"
#include "util/MirelLog.h"

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Io/File.h"

namespace {

// Several link outcomes share one local code: a link that was not connected is reported as
// Aborted, just like a real abort. Success has no error of its own and maps to a value with every
// bit set.
EMirelLocalErrorCode ErrorCodeFor(EMirelHttpStatus status) {
    switch (status) {
        case EMirelHttpStatus_NotConnected: return EMirelLocalError_Aborted;
        case EMirelHttpStatus_TimedOut: return EMirelLocalError_NoAnswer;
        case EMirelHttpStatus_Success: return static_cast<EMirelLocalErrorCode>(0xFFFFFFFFu);
        case EMirelHttpStatus_SendFailed: return EMirelLocalError_SendFailed;
        case EMirelHttpStatus_Aborted: return EMirelLocalError_Aborted;
        case EMirelHttpStatus_Redirected: return EMirelLocalError_Redirected;
        case EMirelHttpStatus_StorageFull: return EMirelLocalError_StorageFull;
        default: return EMirelLocalError_HttpFailed;
    }
}

// These bounds are shared by all engines in the process. They are read when a request is sent, for
// the link's idle timeout, and again when the link reports its start, for the deadline, so a
// change in between affects only the deadline.
std::atomic<long> storeRequestBoundMs{CMirelEngInterface::STORE_REQUEST_BOUND_MS};
std::atomic<long> imageRequestBoundMs{CMirelEngInterface::IMAGE_REQUEST_BOUND_MS};

// A try is only worth starting with this much of the bound left.
constexpr std::chrono::milliseconds kLeastTry{1000};
// A link's own silence bound runs this much past the request's, so that the
// request's bound (timed from when it went out) always ends a silent wait.
constexpr long kIdleMarginMs = 1000;

CMirelConfiguration* Config() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// Returns at most `limit` bytes from the start of the file, and an empty string when the file
// cannot be opened or read. The cut is made by bytes, so a multi-byte character at the limit may
// be split.
std::string ReadHead(const MIString& path, int limit) {
    Qel::Io::File file;
    if (file.Construct(path, MIString("r")) != E_SUCCESS) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(limit), '\0');
    int got = file.Read(text.data(), limit);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// Calls every registered callback once. Each round calls the first one not
// called yet, so a callback may release itself or others, or append one
// (called in the same delivery), without any still registered being missed.
template <typename Call>
void CallEachOnce(const std::vector<IMirelEngInterfaceCb*>& callbacks, Call call) {
    // Holds the callbacks already called, compared by address only, so one that was released and
    // destroyed meanwhile is not touched. With A, B and C registered, if A releases itself and
    // appends D, the rounds call A, B, C and D.
    std::vector<IMirelEngInterfaceCb*> called;
    for (;;) {
        auto next = std::find_if(callbacks.begin(), callbacks.end(), [&](IMirelEngInterfaceCb* cb) {
            return std::find(called.begin(), called.end(), cb) == called.end();
        });
        if (next == callbacks.end()) return;
        // The pointer is copied out because the call may change the vector and invalidate the
        // iterator. The search starts afresh each round for the same reason.
        IMirelEngInterfaceCb* callback = *next;
        called.push_back(callback);
        call(callback);
    }
}

}  // namespace

CMirelEngInterface::CMirelEngInterface()
    : connection_(new CMirelNetHttpConnection(this)),
      bdConnection_(new CMirelNetBdConnection(this)),
      encoder_(new CMirelXmlRequestEncoder()) {}

CMirelEngInterface::~CMirelEngInterface() {
    if (subscribed_) {
        auto* host = dynamic_cast<IMirelEventSubscription*>(Qel::App::Application::GetInstance());
        if (host) host->UnSubscribeEventObserver(this);
    }
    // The links were handed raw pointers to the params that inFlight_ owns, so they are destroyed
    // here, while those params still exist.
    encoder_.reset();
    connection_.reset();
    bdConnection_.reset();
    // Request files carry account and card data; none outlives the engine.
    for (auto& entry : inFlight_) {
        if (!entry.second.request.filePath.IsEmpty()) {
            Qel::Io::File::Remove(entry.second.request.filePath);
        }
    }
    // Completions still posted belong to their queued events: the platform
    // deletes an undelivered event's elements.
}

// Prepares the environment first, then the two links, and stops at the first failure. The event
// subscription comes last, so an engine that failed earlier is not subscribed and its destructor
// has nothing to undo.
MIResult CMirelEngInterface::Construct() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util == nullptr) {
        MIREL_LOG("[Mirel][EngInterface]Fail to getting Util");
        return E_FAILURE;
    }
    MIResult r = util->EstabilishMirelEnvironment();
    if (r == E_SUCCESS) {
        r = connection_->Construct();
    }
    if (r == E_SUCCESS) {
        r = bdConnection_->Construct();
    }
    if (r != E_SUCCESS) {
        MIREL_LOG("[MirelEng]Result failed!");
        return r;
    }
    boundTimer_.reset(new Qel::Base::Runtime::Timer());
    // A missing timer does not fail construction. ArmBoundTimer then returns at once, no deadline
    // is enforced here, and a silent wait is left to the link's own idle timeout.
    if (boundTimer_->Construct(*this) != E_SUCCESS) {
        MIREL_LOG("[MIRELENG]Bound timer construction failed");
        boundTimer_.reset();
    }
    util->SubscribeEventObserver(this);
    subscribed_ = true;
    return E_SUCCESS;
}

// Success means only that the request was accepted; for XML, pictures and downloads the outcome
// comes later through the callbacks. The object's class must match `type`, otherwise the
// dynamic_cast gives null and E_INVALID_ARG is returned.
MIResult CMirelEngInterface::SendRequest(EMirelInterfaceType type, CMirelReqBase* request) {
    if (request == nullptr) {
        return E_INVALID_ARG;
    }
    MIREL_LOG("[MIRELENG][Interface]UI requested type = 0x%x, tId = 0x%x", static_cast<unsigned>(type),
              static_cast<unsigned>(request->GetTransactionId()));
    // Error is the type under which the engine delivers failures, so it cannot be requested.
    if ((type & 0xFF) > EMirelInterface_Error || type == EMirelInterface_Error) {
        return E_FAILURE;
    }
    if (type == EMirelInterface_Xml) {
        auto* storeRequest = dynamic_cast<CMirelReqXmlBase*>(request);
        return storeRequest ? SendXmlRequest(*storeRequest) : E_INVALID_ARG;
    }
    if (type == EMirelInterface_Img) {
        auto* image = dynamic_cast<CMirelReqImgBase*>(request);
        return image ? SendImgRequest(*image) : E_INVALID_ARG;
    }
    if (type == EMirelInterface_App) {
        auto* app = dynamic_cast<CMirelReqAppBase*>(request);
        if (app == nullptr) return E_INVALID_ARG;
        std::unique_ptr<CMirelNetHttpParamBase> param(new CMirelNetHttpParamApp(*app));
        MIResult r = bdConnection_->SendDownloadRequest(param.get());
        if (r != E_SUCCESS) {
            MIREL_LOG("[MirelEng]Result failed!");
            return r;
        }
        // The entry is made only once the link has accepted the download. Moving the unique_ptr
        // leaves the param at the same address, so the pointer given to the link stays valid.
        // Downloads get no deadline, because MirelTransactionStarted passes over their kind.
        InFlight& entry = inFlight_[app->GetTransactionId()];
        entry.request = {app->GetTransactionId(), EMirelXmlFunctionId(), MIString(), false};
        entry.param = std::move(param);
        return E_SUCCESS;
    }
    // What is left after the three types above is an upgrade. It makes no entry in inFlight_, so
    // CancelRequest cannot find it and the returned result is the engine's only report on it.
    auto* upgrade = dynamic_cast<CMirelReqUpgradeBase*>(request);
    if (upgrade == nullptr) return E_INVALID_ARG;
    // The caller learns whether the agent was handed the upgrade.
    MIResult r = bdConnection_->SendUpgradeRequest(upgrade);
    if (r != E_SUCCESS) MIREL_LOG("[MIRELENG][Interface]Upgrade hand-off failed reason = %s", GetErrorMessage(r));
    return r;
}

// Writes the request to a file of its own, gives the link a param naming that file and then
// records the entry. From then on the entry's filePath decides when the file is deleted, in
// RemovePending or in the destructor.
MIResult CMirelEngInterface::SendXmlRequest(CMirelReqXmlBase& request) {
    int tId = request.GetTransactionId();
    MIREL_LOG("[MIRELENG][Interface]Xml request >> tId = 0x%x, fId = 0x%x", static_cast<unsigned>(tId),
              static_cast<unsigned>(static_cast<std::uint8_t>(request.GetFunctionId())));
    MIString path = RequestFilePath(tId);
    if (path.IsEmpty()) {
        return E_INVALID_STATE;
    }
    // An entry of the same id gives way before its file is overwritten.
    if (inFlight_.count(tId) != 0) {
        MIREL_LOG("[MirelEng]WARNING!! tId = 0x%x aleady inserted. Remove it", static_cast<unsigned>(tId));
        connection_->CancelRequest(inFlight_[tId].param.get());
        // This has to happen before the new document is written. The path depends only on the id,
        // so removing the old entry later would delete the new request's file.
        RemovePending(tId);
    }
    MIResult r = encoder_->MakeXmlDocument(path, request);
    // The caller gets success here because the failure is delivered through the callbacks;
    // returning an error too would report the same request twice. No entry is made for the id.
    if (r == E_STORAGE_FULL) {
        // No room for the request: it ends at once, as every request ends,
        // so that whoever asked says so and lets the user go on.
        MIREL_LOG("[MirelEng]No room for the request tId = 0x%x", static_cast<unsigned>(tId));
        Complete(EMirelInterface_Error, new CMirelRespErrorBase(EMirelLocalError_StorageFull, tId));
        return E_SUCCESS;
    }
    if (r != E_SUCCESS) {
        MIREL_LOG("[MirelEng]Result failed!");
        return r;
    }
    std::unique_ptr<CMirelNetHttpParamBase> param(new CMirelNetHttpParamDoc(tId, path));
    // With a bound of 30000 ms the link waits 31000 ms in silence, so the engine's deadline comes
    // first.
    param->idleTimeoutMs = storeRequestBoundMs.load() + kIdleMarginMs;
    if (request.IsSecureConnection()) {
        MIREL_LOG("[MIRELENG][Interface]Replace secure connection >> tId = 0x%x, fId = 0x%x",
                  static_cast<unsigned>(tId), static_cast<unsigned>(static_cast<std::uint8_t>(request.GetFunctionId())));
        param->SetSecureConnection(true);
    }
    r = connection_->SendRequest(param.get());
    if (r != E_SUCCESS) {
        MIREL_LOG("[MirelEng]Result failed!");
        // No entry owns the file yet, so nothing else would delete it.
        Qel::Io::File::Remove(path);
        return r;
    }
    InFlight& entry = inFlight_[tId];
    entry.request = {tId, request.GetFunctionId(), path, request.IsSecureConnection()};
    entry.param = std::move(param);
    return E_SUCCESS;
}

// Pictures are shared by the path they are stored at: a request whose file is already being
// fetched sends nothing and waits for that fetch. Every asker still has its own entry and gets its
// own completion.
MIResult CMirelEngInterface::SendImgRequest(CMirelReqImgBase& request) {
    int tId = request.GetTransactionId();
    MIString url = request.GetImgUrl();
    std::unique_ptr<CMirelNetHttpParamBase> param(new CMirelNetHttpParamImg(tId, url));
    if (!url.IsEmpty()) {
        MIREL_LOG("[MIRELENG][Interface]Img request >> tId = 0x%x, url = %s", static_cast<unsigned>(tId),
                  url.ToUtf8().c_str());
    }
    // A URL that gives no safe file name in the image folder is refused.
    if (param->GetRespPath() == MIString(CMirelNetHttpParamBase::DEFAULT_RESP_PATH)) {
        MIREL_LOG("[MirelEng]Result failed!");
        return E_INVALID_ARG;
    }
    if (inFlight_.count(tId) != 0) {
        MIREL_LOG("[MirelEng]WARNING!! tId = 0x%x aleady inserted. Remove it", static_cast<unsigned>(tId));
        // This goes through CancelRequest, not RemovePending, because the old entry may be a fetch
        // that others have joined and that has to be passed on to one of them.
        CancelRequest(tId);
    }
    param->idleTimeoutMs = imageRequestBoundMs.load() + kIdleMarginMs;
    // 0 stands for no fetch, so sharing relies on transaction ids being non-zero. Only entries
    // with `joined` 0 are candidates, which keeps the links one level deep: if 5 fetches and 6 has
    // joined it, 7 joins 5 and not 6.
    TransactionId fetch = 0;
    for (const auto& entry : inFlight_) {
        const CMirelNetHttpParamBase* other = entry.second.param.get();
        if (other && other->kind == EMIRELNET_HTTP_REQ_IMG && entry.second.joined == 0 &&
            other->GetRespPath() == param->GetRespPath())
            fetch = entry.first;
    }
    if (fetch == 0) {
        MIResult r = connection_->SendRequest(param.get());
        if (r != E_SUCCESS) {
            MIREL_LOG("[MirelEng]Result failed!");
            return r;
        }
    } else {
        MIREL_LOG("[MIRELENG][Interface]Img tId = 0x%x joins the fetch of 0x%x", static_cast<unsigned>(tId),
                  static_cast<unsigned>(fetch));
    }
    InFlight& entry = inFlight_[tId];
    entry.request = {tId, EMirelXmlFunctionId(), MIString(), false};
    // A joined entry keeps its param although it was not sent, since CancelImage may later make it
    // the one that fetches.
    entry.param = std::move(param);
    entry.joined = fetch;
    return E_SUCCESS;
}

// Lists the entries waiting on the given fetch, without the fetch itself. `fetch` must not be 0,
// as that would match the entries that wait on nobody.
std::vector<TransactionId> CMirelEngInterface::Joined(TransactionId fetch) const {
    std::vector<TransactionId> joined;
    for (const auto& entry : inFlight_)
        if (entry.second.joined == fetch) joined.push_back(entry.first);
    return joined;
}

// Ends a fetch for all who asked, the fetching entry first and then those that joined it, each
// under its own id. The ids are collected beforehand and looked up again one by one, because
// RemovePending changes the map during the loop.
void CMirelEngInterface::CompleteImageFetch(EMirelHttpStatus status, TransactionId fetch) {
    std::vector<TransactionId> askers = Joined(fetch);
    askers.insert(askers.begin(), fetch);
    for (TransactionId tId : askers) {
        auto it = inFlight_.find(tId);
        if (it == inFlight_.end() || !it->second.param) continue;
        if (status == EMirelHttpStatus_Success)
            CompleteImg(*it->second.param);
        else
            CompleteError(status, tId, nullptr);
        RemovePending(tId);
    }
}

// Requires an entry for `tId`, which CancelRequest has checked. An asker that only joined is
// dropped and the fetch goes on for the others; cancelling the fetching entry stops the transfer
// and may start it again for someone else.
MIResult CMirelEngInterface::CancelImage(TransactionId tId) {
    auto it = inFlight_.find(tId);
    if (it->second.joined != 0) {
        RemovePending(tId);
        return E_SUCCESS;
    }
    MIResult r = connection_->CancelRequest(it->second.param.get());
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG]Cancel request Failed! tId = 0x%x", static_cast<unsigned>(tId));
        return r;
    }
    std::vector<TransactionId> joined = Joined(tId);
    RemovePending(tId);
    if (joined.empty()) return E_SUCCESS;
    // Another asker still wants the picture: it fetches it from now on.
    InFlight& next = inFlight_[joined.front()];
    next.joined = 0;
    // If 5 is cancelled while 6 and 7 wait on it, 6 becomes the fetch with `joined` 0 and 7 is
    // pointed from 5 to 6. Without this step 7 would wait on an id that no longer has an entry.
    for (std::size_t i = 1; i < joined.size(); ++i) inFlight_[joined[i]].joined = joined.front();
    // When the new send fails, no report will come from the link, so the new fetch and those
    // joined to it are completed here. The cancel itself still counts as done.
    if (connection_->SendRequest(next.param.get()) != E_SUCCESS) CompleteImageFetch(EMirelHttpStatus_SendFailed, joined.front());
    return E_SUCCESS;
}

// One file per transaction id: id 17 gives request_17.xml in the document folder. The result is
// empty when there is no configuration, and SendXmlRequest then refuses the request.
MIString CMirelEngInterface::RequestFilePath(int transactionId) const {
    CMirelConfiguration* config = Config();
    if (config == nullptr) {
        return MIString();
    }
    MIString path = config->GetDocFolder();
    if (!path.EndsWith(MIString("/"))) {
        path.Append(u'/');
    }
    path.Append("request_");
    path.Append(Qel::Base::Integer::ToString(transactionId));
    path.Append(".xml");
    return path;
}

// Ends a request without a completion for its id, unlike AbandonRequest. If the link refuses to
// cancel, the entry stays, so that a later report can still be matched to it.
MIResult CMirelEngInterface::CancelRequest(TransactionId tId) {
    MIREL_LOG("[MIRELENG][Interface] Cancen request tID = 0x%x", static_cast<unsigned>(tId));
    auto it = inFlight_.find(tId);
    if (it == inFlight_.end()) {
        MIREL_LOG("[MIRELENG][Interface]No available request to cancel");
        return E_FAILURE;
    }
    if (it->second.param->kind == EMIRELNET_HTTP_REQ_IMG) {
        return CancelImage(tId);
    }
    MIResult r;
    if (it->second.param->kind == EMIRELNET_HTTP_REQ_APP) {
        MIREL_LOG("[MIREL BDCOMM] Cancel() EMIRELNET_HTTP_REQ_APP");
        r = bdConnection_->CancelRequest(tId);
    } else {
        MIREL_LOG("[MIREL BDCOMM] Cancel() Not EMIRELNET_HTTP_REQ_APP");
        r = connection_->CancelRequest(it->second.param.get());
    }
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG]Cancel request Failed! tId = 0x%x", static_cast<unsigned>(tId));
        return r;
    }
    // The timer is left as it was. Should it fire for the entry removed here, OnTimerExpired finds
    // nothing due and sets it for the next deadline.
    RemovePending(tId);
    return E_SUCCESS;
}

// For a user who stops waiting for a store reply: the request ends with an error completion, so
// callbacks hear of it. Pictures and downloads are refused with E_OBJ_NOT_FOUND.
MIResult CMirelEngInterface::AbandonRequest(TransactionId tId) {
    auto it = inFlight_.find(tId);
    if (it == inFlight_.end() || !it->second.param || it->second.param->kind != EMIRELNET_HTTP_REQ_DOC) {
        return E_OBJ_NOT_FOUND;
    }
    // A change handed to the link may have reached the store.
    const bool mayHaveBeenMade = it->second.started && !IsRepeatable(it->second.request.functionId);
    MIREL_LOG("[MIRELENG][Interface]Wait stopped tId = 0x%x", static_cast<unsigned>(tId));
    // The result is not checked because the entry goes either way. A report that still arrives
    // finds no entry, and MirelTransactionCompleted drops it.
    connection_->CancelRequest(it->second.param.get());
    RemovePending(tId);
    ArmBoundTimer();
    // A commentRegister that has started ends as StoppedWaiting, since it may have taken effect;
    // one not yet started ends as Cancelled. A repeatable query ends as Cancelled in both cases.
    Complete(EMirelInterface_Error, new CMirelRespErrorBase(
        mayHaveBeenMade ? EMirelLocalError_StoppedWaiting : EMirelLocalError_Cancelled, tId));
    return E_SUCCESS;
}

void CMirelEngInterface::EnableSingleTransactionMode(bool on) {
    connection_->EnableSingleTransactionMode(on);
}

void CMirelEngInterface::SetStoreRequestBound(long milliseconds) {
    // Zero or a negative value restores the default bound.
    storeRequestBoundMs = milliseconds > 0 ? milliseconds : STORE_REQUEST_BOUND_MS;
}

void CMirelEngInterface::SetImageRequestBound(long milliseconds) {
    imageRequestBoundMs = milliseconds > 0 ? milliseconds : IMAGE_REQUEST_BOUND_MS;
}

// The operator billing's confirmation asks how a payment ended, and its
// helper asks it again by design, as the engine may. The premium-SMS
// confirmation completes the purchase (its last one, lastReqYn, closes it):
// only its helper sends it again, knowing whether it may have arrived.
bool CMirelEngInterface::IsRepeatable(EMirelXmlFunctionId function) {
    // The answer decides more than retries: it also selects the error code when a reply is
    // missing, cut short, could not be stored or was abandoned.
    switch (function) {
        case EMirelXmlFunction_EasybuyPurchase:
        case EMirelXmlFunction_InitiatePSMSPurchaseNS:
        case EMirelXmlFunction_MODeliveryResult:
        case EMirelXmlFunction_ConfirmSMSPurchaseNS:
        case EMirelXmlFunction_CyberCashPurchase:
        case EMirelXmlFunction_registerPrepaidCard:
        case EMirelXmlFunction_PrepaidCardPurchase:
        case EMirelXmlFunction_InitiateOptBillingPurchase:
        case EMirelXmlFunction_MicroPurchase:
        case EMirelXmlFunction_customerCouponRegister:
        case EMirelXmlFunction_commentDelete:
        case EMirelXmlFunction_commentRegister:
        case EMirelXmlFunction_commentModify:
        case EMirelXmlFunction_reportAppDefect:
        case EMirelXmlFunction_createWishList:
        case EMirelXmlFunction_deleteWishList:
        case EMirelXmlFunction_registerRecommendInfo:
        case EMirelXmlFunction_logOut:
        case EMirelXmlFunction_joinRegister:
        case EMirelXmlFunction_creditCardRegister:
        case EMirelXmlFunction_changePassword:
        case EMirelXmlFunction_resetEasybuySetting:
        case EMirelXmlFunction_nameAuthSetting:
        case EMirelXmlFunction_enableSmart:
        case EMirelXmlFunction_registerWebOTAService:
        case EMirelXmlFunction_deregisterWebOTAService: return false;
        // Functions not listed count as repeatable, EMirelXmlFunction_None included. A new
        // function that changes something at the store must be added above, or it may be sent
        // twice and its unknown outcome reported as a plain failure.
        default: return true;
    }
}

// Must run before RemovePending, because the function id is read from the entry. Without an entry
// the id counts as repeatable and the plain error for `status` is posted.
void CMirelEngInterface::CompleteUnanswered(TransactionId tId, EMirelHttpStatus status) {
    auto it = inFlight_.find(tId);
    EMirelXmlFunctionId function = it != inFlight_.end() ? it->second.request.functionId : EMirelXmlFunction_None;
    if (IsRepeatable(function)) {
        CompleteError(status, tId, nullptr);
        return;
    }
    MIREL_LOG("[MIRELENG][NET]Outcome unknown tId = 0x%x", static_cast<unsigned>(tId));
    Complete(EMirelInterface_Error, new CMirelRespErrorBase(EMirelLocalError_OutcomeUnknown, tId));
}

// Sets the single timer for the nearest deadline of all entries, so it is called again whenever
// that may have changed. time_point::max stands for no deadline; if nothing earlier is found the
// timer is stopped.
void CMirelEngInterface::ArmBoundTimer() {
    if (!boundTimer_) return;
    auto earliest = std::chrono::steady_clock::time_point::max();
    for (const auto& entry : inFlight_) earliest = std::min(earliest, entry.second.deadline);
    if (earliest == std::chrono::steady_clock::time_point::max()) {
        boundTimer_->Cancel();
        return;
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(earliest - std::chrono::steady_clock::now());
    // The cast to milliseconds drops the fraction, so one is added to keep the timer from firing
    // early: 250.7 ms left becomes 250 and then 251. A deadline 40 ms past gives -39, which is
    // raised to 1.
    boundTimer_->Start(std::max<long>(1, static_cast<long>(wait.count()) + 1));
}

// Collects the overdue ids before ending any of them, because ending one removes entries from the
// map being walked. The timer is set again at the end for those that remain.
void CMirelEngInterface::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    auto now = std::chrono::steady_clock::now();
    std::vector<TransactionId> expired;
    for (const auto& entry : inFlight_) {
        if (entry.second.param && entry.second.deadline <= now) expired.push_back(entry.first);
    }
    for (TransactionId tId : expired) {
        auto it = inFlight_.find(tId);
        if (it == inFlight_.end()) continue;   // ended with an image fetch of this round
        MIREL_LOG("[MIRELENG][NET]No answer within the bound tId = 0x%x", static_cast<unsigned>(tId));
        connection_->CancelRequest(it->second.param.get());
        if (it->second.param->kind == EMIRELNET_HTTP_REQ_IMG) {
            // All askers of this fetch end with the timeout. CancelImage would instead start the
            // transfer again for the next one.
            CompleteImageFetch(EMirelHttpStatus_TimedOut, tId);
            continue;
        }
        CompleteUnanswered(tId, EMirelHttpStatus_TimedOut);
        RemovePending(tId);
    }
    ArmBoundTimer();
}

// The bound runs from the moment the link reports the start, not from SendRequest, so time spent
// queued before that is not counted.
void CMirelEngInterface::MirelTransactionStarted(TransactionId tId) {
    auto it = inFlight_.find(tId);
    // A second start for the same entry is ignored. The retry of a store request therefore keeps
    // the first deadline and gets only the time left of it.
    if (it == inFlight_.end() || !it->second.param || it->second.started) return;
    const bool isDoc = it->second.param->kind == EMIRELNET_HTTP_REQ_DOC;
    if (!isDoc && it->second.param->kind != EMIRELNET_HTTP_REQ_IMG) return;
    it->second.started = true;
    const long bound = isDoc ? storeRequestBoundMs.load() : imageRequestBoundMs.load();
    it->second.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound);
    ArmBoundTimer();
}

// Sends a store request a second time if that can do no harm and enough time is left. It returns
// true when the request is on its way again, and the caller must then keep the entry. The entry's
// param must be a document param, as the cast is unchecked.
bool CMirelEngInterface::RetryStoreRequest(InFlight& entry, EMirelHttpStatus status) {
    auto* doc = static_cast<CMirelNetHttpParamDoc*>(entry.param.get());
    // A request that found no connection is taken as not having gone out, so even a purchase may
    // be repeated then. After other failures only repeatable functions are.
    bool safe = status == EMirelHttpStatus_NotConnected || IsRepeatable(entry.request.functionId);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(entry.deadline - std::chrono::steady_clock::now());
    // With a bound of 30000 ms, a failure after 12000 leaves 18000 and is retried; one after 29500
    // leaves 500, below kLeastTry, and is not.
    if (doc->retryCount != 0 || !safe || left < kLeastTry) {
        return false;
    }
    MIREL_LOG("[MIRELENG][NET]DOC param retry tId = 0x%x, left = %ld ms", static_cast<unsigned>(doc->transactionId),
              static_cast<long>(left.count()));
    // Set before sending, so a request is retried at most once, whether or not this send works.
    // The same param goes out again under the same id.
    doc->retryCount = 1;
    doc->idleTimeoutMs = static_cast<long>(left.count()) + kIdleMarginMs;
    if (connection_->SendRequest(doc) == E_SUCCESS) {
        return true;
    }
    MIREL_LOG("[MIRELENG][NET]Retry send DOC Failed tId = 0x%x", static_cast<unsigned>(doc->transactionId));
    return false;
}

// Final report from the link for an XML or picture request. A report for an id without an entry,
// such as one cancelled or timed out, is dropped. Otherwise the outcome is posted and the entry
// removed, unless a retry has just been sent.
void CMirelEngInterface::MirelTransactionCompleted(EMirelHttpStatus status, TransactionId tId) {
    if (inFlight_.empty()) {
        MIREL_LOG("[MIREL][INTERFACE]Request map empty, but It complete tId[0x%x]", static_cast<unsigned>(tId));
        return;
    }
    MIREL_LOG("[MIRELENG][Interface]HTTP Request completed tId = 0x%x, httpStatus = 0x%x",
              static_cast<unsigned>(tId), static_cast<unsigned>(status));
    auto it = inFlight_.find(tId);
    if (it == inFlight_.end() || !it->second.param) {
        MIREL_LOG("[MIREL][INTERFACE]MI_NULL param in param Map.");
        return;
    }
    CMirelNetHttpParamBase& param = *it->second.param;
    bool isDoc = param.kind == EMIRELNET_HTTP_REQ_DOC;
    // Pictures leave here because one fetch may end several entries; CompleteImageFetch removes
    // each of them itself.
    if (param.kind == EMIRELNET_HTTP_REQ_IMG) {
        CompleteImageFetch(status, tId);
        ArmBoundTimer();
        return;
    }
    switch (status) {
        case EMirelHttpStatus_Success:
            if (isDoc) {
                CompleteXml(param, it->second.request.functionId);
            } else {
                CompleteImg(param);
            }
            break;
        case EMirelHttpStatus_Aborted:
        case EMirelHttpStatus_TimedOut:
        case EMirelHttpStatus_NotConnected: {
            // Returning here skips RemovePending: the retry still needs the entry, its param and
            // the request file.
            if (isDoc && RetryStoreRequest(it->second, status)) {
                return;
            }
            // Without a connection a change cannot have been made, so it gets the plain error.
            // After an abort or a timeout it may have been, which CompleteUnanswered takes into
            // account.
            if (isDoc && status != EMirelHttpStatus_NotConnected) {
                CompleteUnanswered(tId, status);
            } else {
                CompleteError(status, tId, nullptr);
            }
            break;
        }
        case EMirelHttpStatus_StorageFull: {
            // A change that went out may have been made; a read just failed.
            const bool change = isDoc && !IsRepeatable(it->second.request.functionId);
            Complete(EMirelInterface_Error,
                     new CMirelRespErrorBase(change ? EMirelLocalError_AnswerNotStored : EMirelLocalError_StorageFull, tId));
            break;
        }
        case EMirelHttpStatus_Redirected:
            if (isDoc) {
                // The redirect's target is the content the forms open.
                MIString text = static_cast<CMirelNetHttpParamDoc&>(param).GetRedirectionUrl();
                // If no target was recorded by MirelTransactionRedirected, the start of the stored
                // reply body is passed on in its place.
                if (text.IsEmpty()) text = MIString::FromUtf8(ReadHead(param.GetRespPath(), MAX_REDIRECT_TEXT));
                CompleteError(status, tId, &text);
            }
            break;
        default:
            CompleteError(status, tId, nullptr);
            break;
    }
    // `param` and `it` refer into the entry and are invalid from here on.
    RemovePending(tId);
}

// Only stores the target in the param. It is used when the completion with status Redirected
// arrives, so this report has to come before that one.
void CMirelEngInterface::MirelTransactionRedirected(TransactionId tId, const MIString& location) {
    auto it = inFlight_.find(tId);
    if (it != inFlight_.end() && it->second.param && it->second.param->kind == EMIRELNET_HTTP_REQ_DOC) {
        static_cast<CMirelNetHttpParamDoc*>(it->second.param.get())->SetRedirectionUrl(location);
    }
}

// Both links report progress through here; MirelBdTransactionProgress merely forwards. Without an
// observer the report is dropped.
void CMirelEngInterface::MirelTransactionProgress(EMirelProgressType type, int progress, MIString& productId) {
    if (progressObserver_) {
        progressObserver_->ReportAppDownloadProgress(type, productId, progress);
    }
}

// Parses the stored reply and posts either the response or an error, then deals with the reply
// file. The parser's response belongs to Complete once passed on.
void CMirelEngInterface::CompleteXml(const CMirelNetHttpParamBase& param, EMirelXmlFunctionId function) {
    CMirelXmlParser parser;
    CMirelRespXmlBase* response = parser.Construct() == E_SUCCESS ? parser.StartParseN(param.GetRespPath()) : nullptr;
    MIString path = param.GetRespPath();
    if (response != nullptr) {
        // The request's own id routes the reply; the server's echo does not.
        response->SetTransactionId(param.transactionId);
        MIREL_LOG("[MIRELENG][Interface]Xml completed >> tId = 0x%x, fId = 0x%x",
                  static_cast<unsigned>(param.transactionId),
                  static_cast<unsigned>(static_cast<std::uint8_t>(response->GetFunctionId())));
        Complete(EMirelInterface_Xml, response);
    } else {
        // A change whose answer is not whole may have been made all the same.
        EMirelLocalErrorCode code = IsRepeatable(function) ? EMirelLocalError_ParseFailed : EMirelLocalError_OutcomeUnknown;
        Complete(EMirelInterface_Error, new CMirelRespErrorBase(code, param.transactionId));
    }
    if (!Qel::Io::File::IsFileExist(path)) {
        return;
    }
    CMirelConfiguration* config = Config();
    int debug = config ? config->GetMirelDebugMode() : 0;
    // Level 2 and above prints up to 1048576 bytes of the reply and keeps the file, level 1 keeps
    // it silently, and 0 or less deletes it. Without a configuration the level is 0, so the file
    // is deleted.
    if (debug >= 2) {
        std::string text = ReadHead(path, 1 << 20);
        CMirelUtil::GetInstance()->DbgPrintMultiLineByteText(reinterpret_cast<const byte*>(text.c_str()));
    } else if (debug <= 0 && Qel::Io::File::Remove(path) != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][Common]After complete xml request, file remove failed reason = %s", "I don't know.");
    }
}

// Unlike an XML reply, the picture file is left in place, since the response carries only its
// path.
void CMirelEngInterface::CompleteImg(const CMirelNetHttpParamBase& param) {
    MIString path = param.GetRespPath();
    MIREL_LOG("[MIRELENG][Interface]Img completed >> tId = 0x%x, path = %s", static_cast<unsigned>(param.transactionId),
              path.ToUtf8().c_str());
    Complete(EMirelInterface_Img, new CMirelRespImgBase(path, param.transactionId));
}

// The cast is unchecked, so the param must be of kind EMIRELNET_HTTP_REQ_APP;
// MirelBdTransactionCompleted tests that first.
void CMirelEngInterface::CompleteApp(const CMirelNetHttpParamBase& param) {
    auto& app = static_cast<const CMirelNetHttpParamApp&>(param);
    MIString path = app.GetRespPath();
    MIREL_LOG("[MIRELENG][Interface]App completed >> tId = 0x%x, path = %s", static_cast<unsigned>(app.transactionId),
              path.ToUtf8().c_str());
    Complete(EMirelInterface_App, new CMirelRespAppBase(path, app.GetAppId(), app.transactionId));
}

void CMirelEngInterface::MirelBdTransactionCompleted(EMirelHttpStatus status, TransactionId tId) {
    if (inFlight_.empty()) {
        return;
    }
    MIREL_LOG("[MIRELENG][Interface]HTTP Request completed tId = 0x%x, httpStatus = 0x%x",
              static_cast<unsigned>(tId), static_cast<unsigned>(status));
    auto it = inFlight_.find(tId);
    // While other entries are in flight, an id that has none still ends in an error completion
    // here, whereas MirelTransactionCompleted drops such a report.
    if (status != EMirelHttpStatus_Success || it == inFlight_.end() || !it->second.param) {
        CompleteError(status, tId, nullptr);
    } else if (it->second.param->kind == EMIRELNET_HTTP_REQ_APP) {
        CompleteApp(*it->second.param);
    } else {
        MIREL_LOG("[MIRELENG][Interface]BD receive unresolved Transaction tId = 0x%x", static_cast<unsigned>(tId));
    }
    RemovePending(tId);
}

void CMirelEngInterface::MirelBdTransactionProgress(EMirelProgressType type, int value, MIString& productId) {
    MirelTransactionProgress(type, value, productId);
}

// Takes over the downloads the link still has pending and reports them to the callbacks as copies
// under new ids. The list passed in and its jobs are only read, not freed. An empty list is
// reported too, and then the existing entries stay as they are.
void CMirelEngInterface::MirelBdReportPendingJobs(Qel::Base::Collection::LinkedList* jobs) {
    if (jobs == nullptr) {
        MIREL_LOG("[MIRELENG][Interface]Unexpected pending list");
        return;
    }
    auto* report = new Qel::Base::Collection::ArrayList();
    report->Construct(256);
    if (jobs->GetCount() == 0) {
        MIREL_LOG("[MIRELENG][Interface]No pending jobs report empty list.");
    } else {
        // The download entries are dropped first, as the loop below enters every pending job again
        // under a new id; otherwise one job could be tracked twice.
        for (auto it = inFlight_.begin(); it != inFlight_.end();) {
            it = it->second.param && it->second.param->kind == EMIRELNET_HTTP_REQ_APP ? inFlight_.erase(it) : ++it;
        }
        bdConnection_->ClearPendingJobs();
        CMirelUtil* util = CMirelUtil::GetInstance();
        for (int i = 0; i < jobs->GetCount(); ++i) {
            auto* job = dynamic_cast<CMirelReqAppBase*>(jobs->GetAt(i));
            if (job == nullptr || util == nullptr) {
                MIREL_LOG("[MIRELENG][Interface]In pending list element is MI_NULL index = %d", i);
                continue;
            }
            auto* copy = new CMirelReqAppBase(*job);
            // The new id goes into both the reported copy and inFlight_, so whoever receives the
            // list can cancel a job by the id it carries.
            int tId = util->GenerateUniqueTransactionId();
            copy->SetTransactionId(tId);
            report->Add(copy);
            MIREL_LOG("[MIRELENG][Interface]Register pending jobs in Engine tId = 0x%x", static_cast<unsigned>(tId));
            InFlight& entry = inFlight_[tId];
            entry.request = {tId, EMirelXmlFunctionId(), MIString(), false};
            entry.param.reset(new CMirelNetHttpParamApp(*copy));
            bdConnection_->RegisterPendingJobs(entry.param.get());
        }
    }
    // Recorded before sending, because HandleUserEvent delivers only lists found in this set. If
    // sending fails, the list is taken out again and freed here with its jobs.
    postedJobLists_.insert(report);
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util == nullptr || util->SendUserEvent(MIREL_EVENT_PENDING_JOBS, report) != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][Interface]Send event failed id = 0x%x", MIREL_EVENT_PENDING_JOBS);
        postedJobLists_.erase(report);
        report->RemoveAll(true);
        delete report;
    }
}

// Callbacks receive the engine's own list, so one that needs a job after returning has to copy it.
void CMirelEngInterface::DeliverPendingJobs(Qel::Base::Collection::IList* jobs) {
    MIREL_LOG("[MirelEng][Interface]Registered Cb count = 0x%x", static_cast<unsigned>(callbacks_.size()));
    auto* list = dynamic_cast<Qel::Base::Collection::ArrayList*>(jobs);
    if (list != nullptr) {
        CallEachOnce(callbacks_, [list](IMirelEngInterfaceCb* callback) { callback->ReportPendingJobs(list); });
    }
    // The copies are the engine's: gone once every callback has read them.
    jobs->RemoveAll(true);
}

void CMirelEngInterface::RequestBdPendingJobs() {
    if (bdConnection_) bdConnection_->RequestPendingJobs();
}

void CMirelEngInterface::RequestBdRegisterRecommendInfo(int gender, int ageGroup, MIString userId) {
    if (bdConnection_) bdConnection_->RequestRegisterRecommendList(gender, ageGroup, userId);
}

void CMirelEngInterface::CompleteError(EMirelHttpStatus status, TransactionId tId, const MIString* text) {
    MIREL_LOG("[MIRELENG][Interface]Complete Error tId = 0x%x, httpStatus = 0x%x", static_cast<unsigned>(tId),
              static_cast<unsigned>(status));
    auto* error = new CMirelRespErrorBase(ErrorCodeFor(status), tId);
    // Null or empty text leaves the error without content. Only the redirect case passes a text.
    if (text != nullptr && !text->IsEmpty()) {
        // A reply text: its length only, never its content.
        MIREL_LOG("[MIRELENG][Interface]error argument detected, %d characters", text->GetLength());
        error->SetErrContent(*text);
    }
    Complete(EMirelInterface_Error, error);
}

// Takes ownership of `response`; the caller must not use it afterwards, because a failed send
// frees it at once and no callback is called. On success it waits in the event until
// HandleUserEvent delivers it.
void CMirelEngInterface::Complete(EMirelInterfaceType type, CMirelRespBase* response) {
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(10);
    // HandleUserEvent relies on this order: the type at index 0, the response at index 1.
    args->Add(new Qel::Base::Integer(type));
    args->Add(response);
    posted_.insert(response);
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util == nullptr || util->SendUserEvent(MIREL_EVENT_REQUEST_COMPLETED, args) != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][Interface]Send event failed id = 0x%x", MIREL_EVENT_REQUEST_COMPLETED);
        posted_.erase(response);
        args->RemoveAll(true);
        delete args;
    }
}

// Receives the events of every engine in the application, so each one is first matched against
// what this engine posted. Other event ids are ignored.
void CMirelEngInterface::HandleUserEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) {
    if (static_cast<unsigned>(id) == MIREL_EVENT_PENDING_JOBS) {
        // Erasing is also the ownership test: a list this engine did not post gives 0 and is not
        // touched.
        if (args != nullptr && postedJobLists_.erase(args) == 1) DeliverPendingJobs(args);
        return;
    }
    if (static_cast<unsigned>(id) != MIREL_EVENT_REQUEST_COMPLETED) {
        return;
    }
    if (args == nullptr) {
        MIREL_LOG("[Interface]Args should be available reqId = 0x%x", static_cast<unsigned>(id));
        return;
    }
    if (args->GetCount() < 2) {
        return;
    }
    // Another engine's completion may already have been handled and its
    // objects freed: only pointers this engine posted are looked at.
    CMirelRespBase* response = nullptr;
    // Only addresses are compared and the event's element is not dereferenced. The cast turns the
    // posted pointer into its Object base, the type in which the list holds it.
    for (CMirelRespBase* posted : posted_)
        if (static_cast<Qel::Base::Object*>(posted) == args->GetAt(1)) response = posted;
    if (response == nullptr) {
        return;   // not this engine's completion
    }
    // Forgotten before delivery, since Deliver frees the response and a later object could get the
    // same address.
    posted_.erase(response);
    auto* type = dynamic_cast<Qel::Base::Integer*>(args->GetAt(0));
    if (type == nullptr) {
        MIREL_LOG("[MirelEng]CMirelEngInterface::HandleUserEvent Failed!!");
        delete response;
        return;
    }
    EMirelInterfaceType kind = static_cast<EMirelInterfaceType>(type->ToInt());
    // The two elements are freed separately: the type here once its value is read, the response at
    // the end of Deliver.
    delete type;
    Deliver(kind, response);
}

void CMirelEngInterface::Deliver(EMirelInterfaceType type, CMirelRespBase* response) {
    MIREL_LOG("[MirelEng][Interface]Registered Cb count = 0x%x", static_cast<unsigned>(callbacks_.size()));
    CallEachOnce(callbacks_, [type, response](IMirelEngInterfaceCb* callback) {
        MIREL_LOG("[MirelEng][Interface]Request Completed! tId = 0x%x",
                  static_cast<unsigned>(response->GetTransactionId()));
        callback->RequestComplete(type, response);
    });
    // The response lives only for the length of the delivery, so callbacks must copy what they
    // want to keep. With no callback registered it is simply freed.
    delete response;
}

// Delivers at once, without the event queue, and takes ownership of `response`. The entry goes
// first because Deliver frees the response that holds the id, and so that a callback may reuse the
// id.
void CMirelEngInterface::DeliverCompletion(EMirelInterfaceType type, CMirelRespBase* response) {
    if (response == nullptr) {
        return;
    }
    RemovePending(response->GetTransactionId());
    Deliver(type, response);
}

// Stores a raw pointer, so the callback must be released before it is destroyed. A null pointer, a
// second registration of the same callback and one beyond MAX_CALLBACK_COUNT are refused.
MIResult CMirelEngInterface::AppendInterfaceCb(IMirelEngInterfaceCb* callback) {
    if (callback == nullptr) {
        return E_INVALID_ARG;
    }
    if (static_cast<int>(callbacks_.size()) >= MAX_CALLBACK_COUNT) {
        MIREL_LOG("[MIRELENG][Interface]Maximum callback count reached!");
        return E_FAILURE;
    }
    if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end()) {
        MIREL_LOG("[MIRELENG][Interface]Callback aleady appended!!");
        return E_FAILURE;
    }
    callbacks_.push_back(callback);
    return E_SUCCESS;
}

MIResult CMirelEngInterface::ReleaseInterfaceCb(IMirelEngInterfaceCb* callback) {
    if (callbacks_.empty()) {
        MIREL_LOG("[MIRELENG][Interface]No registered Cb.");
        return E_FAILURE;
    }
    auto it = std::find(callbacks_.begin(), callbacks_.end(), callback);
    if (it == callbacks_.end()) {
        MIREL_LOG("[MIRELENG][Interface]InterfaceCb release failed!");
        return E_FAILURE;
    }
    callbacks_.erase(it);
    return E_SUCCESS;
}

// There is room for one observer. A second call leaves the first in place and only logs, until
// RemoveTransactionProgress clears it.
void CMirelEngInterface::SubscribeTransactionProgress(IMirelEngInterfaceProgressObserver* observer) {
    if (progressObserver_ != nullptr) {
        MIREL_LOG("[MIRELENG]Observer 0x%p has aleady subscribed!!", static_cast<void*>(progressObserver_));
        return;
    }
    progressObserver_ = observer;
}

void CMirelEngInterface::RemoveTransactionProgress(IMirelEngInterfaceProgressObserver*) {
    progressObserver_ = nullptr;
}

// Gives null for an unknown id. The pointer leads into the map entry and is invalid once that
// entry is removed, so it should not be kept across calls that may end the request.
const CMirelEngInterface::PendingRequest* CMirelEngInterface::FindPending(int transactionId) const {
    auto it = inFlight_.find(transactionId);
    return it == inFlight_.end() ? nullptr : &it->second.request;
}

// Deletes the request file, if there is one, and frees the param. A link still working on the
// param must be cancelled first. An unknown id does nothing, so calling this twice for one request
// is harmless.
void CMirelEngInterface::RemovePending(int transactionId) {
    auto it = inFlight_.find(transactionId);
    if (it == inFlight_.end()) {
        return;
    }
    if (!it->second.request.filePath.IsEmpty()) {
        Qel::Io::File::Remove(it->second.request.filePath);
    }
    inFlight_.erase(it);
}
