/*
 * Runs HTTP exchanges against the loopback peer and keeps what comes back: an ordered list of
 * event names, the body text, the status and the abort result. The fixture attaches a recorder to
 * a transaction before submitting it, and the callbacks then fill the recorder as the exchange
 * proceeds. Within a callback the hook runs last, so it finds the recorder up to date and may
 * delete the objects it is given. The body arrives part by part in the read callback, or in one
 * piece at completion when part reading is switched off.
 */
#pragma once
// The HTTP tests' listener, which records every callback, and their fixture:
// a loopback HTTP peer started for each test and helpers that open sessions
// and submit transactions.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpProgressEventListener.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

namespace NetTest {

using namespace Qel::Net::Http;
using Qel::Base::String;

// Records every callback; optional hooks act inside them (close, delete, write).
class Recorder : public IHttpTransactionEventListener, public IHttpProgressEventListener {
public:
    std::vector<std::string> events;
    std::string body;
    int status = 0;
    int parts = 0;
    // Stays E_SUCCESS until an abort comes, so it means something only together with an "aborted"
    // event.
    result abortResult = E_SUCCESS;
    std::string cert;
    // When false, the read callback leaves the data in the response and OnTransactionCompleted
    // takes it all with one ReadBodyN.
    bool readInParts = true;
    std::function<void(HttpSession&, HttpTransaction&, const std::string&)> hook;
    std::function<void(HttpTransaction&)> onWrite;

    // Looks at the last event only, so any event recorded after the end makes it false again. The
    // empty check comes first because back() on an empty vector is undefined.
    bool Ended() const {
        return !events.empty() && (events.back() == "completed" || events.back() == "aborted");
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }

    void OnTransactionReadyToRead(HttpSession& s, HttpTransaction& t, int available) override {
        events.push_back("read");
        ++parts;
        // The body is taken before the hook runs, because the hook may delete the transaction.
        if (readInParts) ReadBody(t, available);
        if (hook) hook(s, t, "read");
    }
    void OnTransactionAborted(HttpSession& s, HttpTransaction& t, result r) override {
        events.push_back("aborted");
        abortResult = r;
        if (hook) hook(s, t, "aborted");
    }
    void OnTransactionReadyToWrite(HttpSession& s, HttpTransaction& t, int) override {
        events.push_back("write");
        if (onWrite) onWrite(t);
    }
    void OnTransactionHeaderCompleted(HttpSession& s, HttpTransaction& t, int headerLen, bool) override {
        events.push_back("header");
        EXPECT_GT(headerLen, 0);
        HttpResponse* response = t.GetResponse();
        // ASSERT leaves only this callback: the test goes on, with status unchanged and the hook
        // not called.
        ASSERT_NE(response, nullptr);
        status = response->GetHttpStatusCode();
        if (hook) hook(s, t, "header");
    }
    void OnTransactionCompleted(HttpSession& s, HttpTransaction& t) override {
        events.push_back("completed");
        HttpResponse* response = t.GetResponse();
        if (response) {
            status = response->GetHttpStatusCode();
            // Adds what the read callback left behind: parts "ab" and a rest "c" make "abc". A
            // null result means nothing is left to add.
            if (auto* rest = response->ReadBodyN()) {
                body += Text(*rest);
                delete rest;
            }
        }
        if (hook) hook(s, t, "completed");
    }
    void OnTransactionCertVerificationRequiredN(HttpSession& s, HttpTransaction& t, String* pCert) override {
        events.push_back("cert");
        // The text is copied before the string is deleted, so a hook reads it from cert.
        cert = pCert->ToUtf8();
        delete pCert;
        if (hook) hook(s, t, "cert");
    }
    void OnHttpUploadInProgress(HttpSession&, HttpTransaction&, long long, long long) override {}
    // Keeps the latest figures only and records no event, so progress reports disturb neither
    // Ended nor Count.
    void OnHttpDownloadInProgress(HttpSession&, HttpTransaction&, long long current, long long total) override {
        downloaded = current;
        downloadTotal = total;
    }
    long long downloaded = 0;
    long long downloadTotal = 0;

private:
    void ReadBody(HttpTransaction& t, int available) {
        Qel::Base::ByteBuffer* part = t.GetResponse()->ReadBodyN();
        ASSERT_NE(part, nullptr);
        // The announced size must match the bytes handed over; on a mismatch the body is still
        // collected.
        EXPECT_EQ(part->GetRemaining(), available);
        body += Text(*part);
        delete part;
    }
};

class HttpTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        server_.Start();
    }

    // A constructed session; the test owns it.
    std::unique_ptr<HttpSession> NewSession(const std::string& host,
                                            NetHttpCookieFlag flag = NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL,
                                            NetHttpSessionMode mode = NET_HTTP_SESSION_MODE_NORMAL,
                                            const HttpHeader* common = nullptr) {
        auto session = std::make_unique<HttpSession>();
        // EXPECT, not ASSERT, since ASSERT cannot be used in a function that returns a value. The
        // session is returned even when Construct fails.
        EXPECT_EQ(session->Construct(mode, nullptr, String(host.c_str()), common, flag), E_SUCCESS);
        return session;
    }

    // Opens, fills and submits a transaction of the session.
    HttpTransaction* Submit(HttpSession& session, const std::string& url, Recorder& recorder,
                            NetHttpMethod method = NET_HTTP_METHOD_GET, const std::string& body = "") {
        HttpTransaction* tx = session.OpenTransactionN();
        EXPECT_NE(tx, nullptr);
        // The listener goes on before Submit, so that it is in place for the first callback.
        EXPECT_EQ(tx->AddHttpTransactionListener(recorder), E_SUCCESS);
        HttpRequest* request = tx->GetRequest();
        EXPECT_EQ(request->SetUri(String(url.c_str())), E_SUCCESS);
        EXPECT_EQ(request->SetMethod(method), E_SUCCESS);
        // With an empty body WriteBody is not called at all, whatever the method.
        if (!body.empty()) EXPECT_EQ(request->WriteBody(*Buffer(body)), E_SUCCESS);
        EXPECT_EQ(tx->Submit(), E_SUCCESS);
        return tx;
    }

    QelPeer::HttpServer server_;
};

}  // namespace NetTest
