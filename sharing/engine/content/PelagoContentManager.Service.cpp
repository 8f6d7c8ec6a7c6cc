// The exchanges with the content service: building, signing and submitting
// a request, routing the transaction callbacks to the exchange they belong
// to, the push-token registration, and the manager's clock.

#include "content/PelagoContentManager.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/StringUtil.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/QelServerUtil.h"
#include "Qel/System/SystemTime.h"
#include "app/Pelago.h"
#include "service/ServiceDocument.h"
#include "service/ServiceReply.h"
#include "service/Waits.h"

using Qel::Base::String;
using namespace Qel::Net::Http;

namespace {

constexpr long kContentTimerTick = 7477;
constexpr long kClockPeriodMs = 2500;
// How often the clock looks whether the disk has room again for pushes left
// unread (a full disk may be freed outside the application), and how much.
constexpr int kRoomCheckSeconds = 30;
constexpr long long kRoomForPushes = 1 << 20;
const char* const kRegisteredTag = "PelagoContentManager::OnPushRegistered(Qel::Net::Http::HttpResponse* httprsp)";

// The header as the debug log shows it: "<br>" for each line break.
String LogHeader(const std::string& header)
{
    // The pair is replaced before the lone "\n"; the other way round "a\r\nb" would become
    // "a\r<br>b" and keep a stray carriage return.
    String text = String::FromUtf8(header);
    text.Replace(String(L"\r\n"), String(L"<br>"));
    text.Replace(String(L"\n"), String(L"<br>"));
    return text;
}

}  // namespace

void PelagoContentManager::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    // Must come first, since each check below compares its due time with now_.
    UpdateClock();
    if (!putOff_.empty() && now_ >= putOffUntil_) RetryPutOffFetches();
    RetryDueMissedPictures();
    RetryDueUnstoredPictures();
    if (pApp) pApp->ClockTicked(now_);
    if (pApp && now_ - roomCheckedAt_ >= kRoomCheckSeconds) {
        // Noted whether or not there is room, so the storage is looked at about every twelfth tick
        // of 2.5 seconds rather than at each one.
        roomCheckedAt_ = now_;
        if (AvailableStorage() > kRoomForPushes) pApp->StorageMayBeBack();
    }
    if (pApp) pApp->SendUserEventToActiveForm(kContentTimerTick, nullptr);
    // The timer fires once per start, so it is started again here, after the work. Slow ticks
    // therefore stretch the period instead of piling up, and a return added above this line would
    // stop the clock.
    clock_.Start(kClockPeriodMs);
}

long PelagoContentManager::WaitOf(const Exchange& exchange) const
{
    // Exchanges are told apart by address, so this works only with the manager's own members and
    // not with a copy. Share and sync both get the service wait.
    if (&exchange == &registration_) return Waits::kNotificationMs;
    if (&exchange == &retrieval_) return Waits::kRetrievalMs;
    return Waits::kServiceMs;
}

// True means only that the request was submitted; its outcome arrives through the transaction
// callbacks. The exchange should be free on entry: RegisterPushService releases it first, and
// RequestShare turns a caller away while one is in flight. pApp must be set.
bool PelagoContentManager::Send(Exchange& exchange, bool post, const String& url, const String& body)
{
    NetHttpMethod method = post ? NET_HTTP_METHOD_POST : NET_HTTP_METHOD_GET;
    std::unique_ptr<Qel::Base::ByteBuffer> bytes;
    int length = 0;
    if (post) {
        bytes.reset(Qel::Base::Utility::StringUtil::StringToUtf8N(body));
        if (!bytes) return false;
        bytes->SetLimit(bytes->GetLimit() - 1);   // the conversion's closing zero
        length = bytes->GetLimit();
    }
    String authorization;
    // The signature is made from the method, the address and the body, so none of them may change
    // after this. The closing zero is already cut off, so the signed bytes, the length in the
    // header and the body written agree. For a GET the body is null.
    if (IsFailed(QelServerUtil::GenerateAuthorizationHeader(method, url, bytes.get(), authorization))) return false;
    String root = pApp->GetQelServerRootUrl();
    exchange.session = std::make_unique<HttpSession>();
    bool ok = !IsFailed(exchange.session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, root, nullptr,
                                                    NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL)) &&
              !IsFailed(exchange.session->SetIdleTimeout(Waits::Idle(WaitOf(exchange))));
    if (ok) {
        exchange.transaction.reset(exchange.session->OpenTransactionN());
        ok = exchange.transaction && !IsFailed(exchange.transaction->AddHttpTransactionListener(*this));
    }
    // A failed step leaves request null, and the next line then stops at its first test, so the
    // later steps are skipped and all failures meet at the one release below.
    HttpRequest* request = ok ? exchange.transaction->GetRequest() : nullptr;
    ok = request && !IsFailed(request->SetUri(url)) && !IsFailed(request->SetMethod(method));
    if (ok) {
        pApp->FillHttpHeader(*request->GetHeader(), authorization, length);
        if (post) ok = !IsFailed(request->WriteBody(*bytes));
    }
    if (ok) ok = !IsFailed(exchange.transaction->Submit());
    if (!ok) exchange.Release();
    return ok;
}

PelagoContentManager::Kind PelagoContentManager::KindOf(const HttpSession& s, const HttpTransaction& t) const
{
    // Session and transaction are matched as a pair. Kind::None means that no exchange holds them
    // any longer, as after a new registration replaced one in flight.
    if (registration_.Is(s, t)) return Kind::Registration;
    if (retrieval_.Is(s, t)) return Kind::Retrieval;
    if (share_.Is(s, t)) return Kind::Share;
    if (sync_.Is(s, t)) return Kind::Sync;
    return Kind::None;
}

PelagoContentManager::Exchange& PelagoContentManager::ExchangeOf(Kind kind)
{
    switch (kind) {
    case Kind::Registration: return registration_;
    case Kind::Retrieval: return retrieval_;
    case Kind::Share: return share_;
    // Also reached by Kind::None, so callers must rule that out first.
    default: return sync_;
    }
}

void PelagoContentManager::Finish(Kind kind, HttpResponse* response)
{
    // The response belongs to the transaction, so the handler has to read it before the exchange
    // is released. It is null after an abort, and the handlers still run so that they can report
    // the failure.
    bool succeeded = false;
    switch (kind) {
    case Kind::Registration: OnPushRegistered(response); break;
    case Kind::Retrieval:
        if (!retrievalId_.IsEmpty()) succeeded = OnPushMessage(response);
        break;
    case Kind::Share: OnShareResponse(response); break;
    case Kind::Sync: OnSyncResponse(response); break;
    case Kind::None: return;
    }
    if (kind != Kind::Retrieval && response) {
        // Retrieval is judged by what OnPushMessage made of the content, the others by status
        // alone: 204 counts as answered, 302 does not.
        const int status = response->GetHttpStatusCode();
        succeeded = status >= 200 && status < 300;
    }
    ExchangeOf(kind).Release();
    if (kind == Kind::Retrieval) retrievalId_.Clear();
    // Comes after the release, so that a request started from this call finds the exchange free.
    if (succeeded && pApp) pApp->ServiceAnswered();
}

void PelagoContentManager::OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction)
{
    Kind kind = KindOf(session, transaction);
    if (kind == Kind::None) {
        // No exchange owns this pair any more, so the callback has to delete it, the transaction
        // before the session it was opened from.
        delete &transaction;
        delete &session;
        return;
    }
    ExchangeOf(kind).unanswered = false;
    Finish(kind, transaction.GetResponse());
}

void PelagoContentManager::OnTransactionAborted(HttpSession& session, HttpTransaction& transaction, result r)
{
    Kind kind = KindOf(session, transaction);
    if (kind == Kind::None) {
        delete &transaction;
        delete &session;
        return;
    }
    // A link that never opened carried nothing; any other end may have come
    // after the service had the request.
    ExchangeOf(kind).unanswered = r != E_CONNECTION_FAILED && r != E_DNS && r != E_TIMEOUT;
    Finish(kind, nullptr);
}

void PelagoContentManager::OnTransactionCertVerificationRequiredN(HttpSession& session, HttpTransaction& transaction,
                                                                  String* cert)
{
    // A server whose certificate does not verify is never talked to.
    delete cert;
    // The abort path releases the exchange or deletes a pair nobody holds, so neither parameter
    // may be used after this call.
    OnTransactionAborted(session, transaction, E_USER_CANCELED);
}

void PelagoContentManager::OnTransactionHeaderCompleted(HttpSession& session, HttpTransaction& transaction, int,
                                                        bool authRequired)
{
    // Without a demand for authorization there is nothing to do until the completion callback.
    // Registration, share and sync wait for that callback even when there is such a demand.
    if (!authRequired || transaction.GetResponse() == nullptr) return;
    Kind kind = KindOf(session, transaction);
    if (kind == Kind::None) {
        delete &transaction;
        delete &session;
    } else if (kind == Kind::Retrieval && !retrievalId_.IsEmpty()) {
        // Ends the download early, as a failed one the service answered;
        // the exchange is done.
        Finish(kind, transaction.GetResponse());
    }
}

void PelagoContentManager::OnTransactionReadyToWrite(HttpSession& session, HttpTransaction& transaction, int)
{
    // Send writes the whole body before submitting, so a live exchange has nothing to add here;
    // only a pair no exchange holds is cleared away.
    if (KindOf(session, transaction) != Kind::None) return;
    delete &transaction;
    delete &session;
}

void PelagoContentManager::DebugReply(const char* tag, const ServiceReply& reply, const char* failedTitle)
{
    if (!pApp || !pApp->IsDebugMode()) return;
    if (!reply.Header().empty()) pApp->DebugLog(tag, String(L"httpheader info"), LogHeader(reply.Header()));
    // A body that parsed is not logged; only one that could not be read is, as it shows what the
    // service sent instead.
    if (!reply.IsParsed() && !reply.Body().empty())
        pApp->DebugLog(tag, String(failedTitle), String::FromUtf8(reply.Body()));
}

bool PelagoContentManager::RegisterPushService(const String& token, bool alert)
{
    if (pApp == nullptr) return false;
    String deviceId = pApp->GetDeviceId(true);
    String deviceName;
    pApp->GetPlatformAndDeviceModelName(deviceName);
    registration_.Release();   // a new registration replaces the one in flight
    String body;
    if (!ServiceDocument::TokenRequest(token, alert, deviceId, deviceName, body)) return false;
    if (pApp->IsDebugMode()) {
        String logged;
        // The document is built a second time from masked values, so the token and device id in
        // the body that is sent do not reach the log.
        ServiceDocument::TokenRequest(Pelago::MaskForLog(token), alert, Pelago::MaskForLog(deviceId), deviceName,
                                      logged);
        pApp->DebugLog("PelagoContentManager::RegisterPushService", String(L"request xml"), logged);
        String userId;
        if (!IsFailed(pApp->GetNorwendAccountUserId(userId)))
            pApp->DebugLog("PelagoContentManager::RegisterPushService", String(L"login user id"),
                           Pelago::MaskForLog(userId));
    }
    return Send(registration_, true, pApp->GetAmbrelRegistryUrl(), body);
}

void PelagoContentManager::OnPushRegistered(HttpResponse* response)
{
    ServiceReply reply = ServiceReply::Read(response, "tokenRes");
    DebugReply(kRegisteredTag, reply, "OnPushRegistered failed");
    for (long id : reply.TokenReplyEvents()) {
        if (id == 7511)
            pApp->SendUserEventToActiveForm(id, nullptr);
        else
            pApp->SendUserEvent(id, nullptr);
    }
}
