/*
 * Supplies the shared fixture for request tests: it starts the emulator, routes the service hosts
 * to it and runs a test body on the main loop between creating and destroying the managers.
 * Listener calls append to the recorder's outcomes, and waiting means running the loop until that
 * list is long enough. The sign-in and single-call helpers build on the same wait, and signing in
 * works only inside a body given to Run, where the managers exist.
 */
#include "RequestHarness.h"

#include "Qel/Net/NetConnectionHost.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "request/ServiceSettings.h"
#include "request/UrlTemplates.h"

namespace sonaratest {

void Recorder::OnRequestHeaderCompleted(RequestType, RequestData*) { ++headers; }

void Recorder::OnRequestProgress(RequestType type, long received, long total, RequestData*) {
    ++progress;
    lastReceived = received;
    lastTotal = total;
    if (onProgress) onProgress(type);
}

void Recorder::OnRequestCompleted(RequestType type, RequestData* data) {
    // The data is copied, so a test can still read it when the request is gone. The error -1 marks
    // success.
    outcomes.push_back({"done", type, -1, *data});
}

void Recorder::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    outcomes.push_back({"error", type, error, *data});
}

bool Recorder::WaitOutcome(int count) {
    size_t want = static_cast<size_t>(count);
    // The count is the total since the last Clear, not the number of new outcomes, and the wait
    // gives up after 20 seconds.
    return qeltest::RunLoopUntil([&] { return outcomes.size() >= want; }, std::chrono::milliseconds(20000));
}

void Recorder::Clear() {
    outcomes.clear();
    headers = progress = 0;
}

void RequestTest::SetUp() {
    HostRootTest::SetUp();
    emulator_ = new CatalogueEmulator(Root() + "/tls");
    Reach();
    ServiceSettings::SetApiHost(Qel::Base::String(u"localhost"));
    ServiceSettings::SetWebHost(Qel::Base::String(u"localhost"));
}

// The service hosts are "localhost" (the name in the emulator's
// certificate) on the standard ports, mapped to the emulator's ports.
void RequestTest::Reach() {
    ASSERT_TRUE(emulator_->Started());
    Qel::Net::NetConnectionHost::SetCaFile(emulator_->CaFile());
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 80, emulator_->HttpPort());
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 443, emulator_->HttpsPort());
}

void RequestTest::RestartEmulator(const std::string& fixtures, const std::vector<std::string>& options) {
    delete emulator_;
    emulator_ = new CatalogueEmulator(Root() + "/tls", fixtures, options);
    Reach();
}

void RequestTest::TearDown() {
    ServiceSettings::Reset();
    Qel::Net::NetConnectionHost::Reset();
    Qel::Net::NetConnectionHost::SetCaFile("");
    delete emulator_;
    HostRootTest::TearDown();
}

void RequestTest::Run(const std::vector<RequestType>& types, const std::function<void()>& body) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  ASSERT_TRUE(RequestManager::Create());
                  ASSERT_TRUE(DataManager::Create());
                  DataManager::ms_this->SetCountryCode("GB");
                  for (RequestType t : types) RequestManager::ms_this->AddRequestEventListener(t, recorder);
                  // A failed ASSERT in the body returns only from the body, so the managers are
                  // still destroyed afterwards.
                  body();
                  RequestManager::Destroy();
                  DataManager::Destroy();
              }),
              E_SUCCESS);
}

const Outcome& RequestTest::Ask(bool queued) {
    // The argument is the queueing call itself, so the request is already queued when this count
    // is taken. That works because the outcome arrives later, from the loop. The returned
    // reference points into the recorder's vector, so a later outcome can invalidate it.
    size_t before = recorder.outcomes.size();
    EXPECT_TRUE(queued);
    EXPECT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1));
    return recorder.Last();
}

void RequestTest::SignIn(const char* login, const char* password) {
    DataManager& d = *DataManager::ms_this;
    RequestManager& m = *RequestManager::ms_this;
    d.SetLoginId(Qel::Base::String(login));
    d.SetLoginPassword(Qel::Base::String(password));
    ASSERT_EQ(Ask(m.RequestOauthToken()).what, "done");
    ASSERT_EQ(Ask(m.RequestOauthAuthenticating()).what, "done");
    ASSERT_EQ(Ask(m.RequestOauthAccessToken()).what, "done");
    // Reached only when all three steps succeeded, as a failed ASSERT returns before it.
    d.SetSignedIn(true);
}

int RequestTest::Hits(const std::string& path) const {
    std::string all = emulator_->Requests();
    int hits = 0;
    // The closing quote keeps longer paths out: a search for /1.2/track does not count
    // /1.2/track/preview.
    std::string needle = "\"path\": \"" + path + "\"";
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++hits;
    return hits;
}

}  // namespace sonaratest
