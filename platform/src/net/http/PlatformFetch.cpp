/*
 * Runs one blocking GET by pumping a private event loop on the calling thread until the exchange
 * ends, the time bound passes or the caller loses interest. A listener appends each body part to
 * the outcome and records how the exchange ended, and the wait condition polls that listener. The
 * first ending recorded decides the result; later ones are ignored.
 */
#include "net/http/PlatformFetch.h"

#include <chrono>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

namespace Qel { namespace Net { namespace Http {

namespace {

// Collects the answer of the one transaction into the outcome.
class Collector : public IHttpTransactionEventListener {
public:
    Collector(FetchOutcome& outcome, std::size_t maxBytes) : outcome_(outcome), maxBytes_(maxBytes) {}
    bool Ended() const { return ended_; }

    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction&, int, bool) override {}
    void OnTransactionReadyToRead(HttpSession& session, HttpTransaction& tx, int) override {
        Base::ByteBuffer* part = tx.GetResponse() ? tx.GetResponse()->ReadBodyN() : nullptr;
        if (part == nullptr) return;
        const std::uint8_t* data = part->GetPointer() + part->GetPosition();
        std::size_t size = static_cast<std::size_t>(part->GetRemaining());
        // Checked before copying, so the body never grows past the limit: with maxBytes_ 1000 and
        // 900 bytes held, a part of 100 still fits and one of 101 ends the fetch.
        if (outcome_.body.size() + size > maxBytes_) {
            delete part;
            session.CloseTransaction(tx);
            return End(E_MAX_EXCEEDED, "the picture is larger than " + std::to_string(maxBytes_) + " bytes");
        }
        outcome_.body.insert(outcome_.body.end(), data, data + size);
        // Freed only after the insert, because data points into this buffer.
        delete part;
    }
    void OnTransactionCompleted(HttpSession& session, HttpTransaction& tx) override {
        OnTransactionReadyToRead(session, tx, 0);   // what the last part left
        // Reading the last part can itself end the fetch with E_MAX_EXCEEDED; going on would
        // replace that error code with the HTTP status.
        if (ended_) return;
        int status = tx.GetResponse() ? tx.GetResponse()->GetHttpStatusCode() : 0;
        if (status >= 200 && status < 300) return End(E_SUCCESS, "");
        outcome_.body.clear();
        End(E_SERVER, "HTTP status " + std::to_string(status));
        // Set after End, which writes the result's name here: a 404 ends with r E_SERVER and
        // errorCode "404".
        outcome_.errorCode = std::to_string(status);
    }
    void OnTransactionAborted(HttpSession&, HttpTransaction&, result r) override {
        // A certificate nobody could approve: the server is not trusted.
        if (certRefused_) return End(E_CONNECTION_FAILED, "the server's certificate is not trusted");
        End(r, "the download failed");
    }
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, Base::String* cert) override {
        delete cert;
        certRefused_ = true;   // not resumed: the transaction ends aborted
    }

    void End(result r, const std::string& message) {
        if (ended_) return;
        ended_ = true;
        outcome_.r = r;
        if (r == E_SUCCESS) return;
        outcome_.errorCode = GetErrorMessage(r);
        outcome_.errorMessage = message;
    }

private:
    FetchOutcome& outcome_;
    std::size_t maxBytes_;
    bool ended_ = false;
    bool certRefused_ = false;
};

}  // namespace

FetchOutcome PlatformFetch::Get(const std::string& url, long timeoutMs, std::size_t maxBytes,
                                const std::function<bool()>& wanted) {
    FetchOutcome outcome;
    Collector collector(outcome, maxBytes);
    Host::EventLoop loop;
    loop.BindToCurrentThread();
    {
        // Declared last, so it is destroyed first, on the early return too, while the loop,
        // collector and outcome it may still reach exist.
        HttpSession session;
        Base::String address = Base::String::FromUtf8(url);
        result r = session.Setup(NET_HTTP_SESSION_MODE_NORMAL, nullptr, address, nullptr,
                                 NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL, false);
        if (r == E_SUCCESS) r = session.SetAutoRedirectionEnabled(true);
        HttpTransaction* tx = r == E_SUCCESS ? session.OpenTransactionN() : nullptr;
        // A null transaction carries its reason in the last result, read here before another call
        // can replace it.
        if (r == E_SUCCESS && tx == nullptr) r = GetLastResult();
        if (r == E_SUCCESS) r = tx->AddHttpTransactionListener(collector);
        if (r == E_SUCCESS) r = tx->GetRequest()->SetUri(address);
        if (r == E_SUCCESS) r = tx->Submit();
        if (r != E_SUCCESS) {
            collector.End(r, "the address cannot be fetched");
            return outcome;
        }
        auto bound = std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : -1);
        bool ended = loop.RunUntil([&] { return collector.Ended() || !wanted(); }, bound);
        // The wait returns true when its condition held and false when the bound passed, which
        // separates cancelled from timed out. An ending the collector already has is kept, even if
        // wanted() turned false meanwhile.
        if (!collector.Ended()) collector.End(ended ? E_USER_CANCELED : E_TIMEOUT,
                                              ended ? "no longer wanted" : "no answer in time");
    }   // the session closes what is still running
    // Parts that arrived before a failure are dropped, so a body comes only with E_SUCCESS.
    if (outcome.r != E_SUCCESS) outcome.body.clear();
    return outcome;
}

}}}  // namespace Qel::Net::Http
