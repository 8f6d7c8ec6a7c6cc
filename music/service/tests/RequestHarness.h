#pragma once
// Runs music requests for real against the catalogue emulator: the test
// body runs on the platform's main loop with a request manager and a data
// manager, HTTPS trusts the emulator's CA, the service hosts point at the
// emulator, and a recorder collects what the listeners hear.

#include <functional>
#include <string>
#include <vector>

#include "CatalogueEmulator.h"
#include "qeltest/QelTest.h"
#include "request/IRequestEventListener.h"
#include "request/RequestData.h"

namespace sonaratest {

struct Outcome {
    std::string what;   // "done", "error" or "header"
    RequestType type = REQUEST_TYPE_NONE;
    int error = -1;
    RequestData data;
};

class Recorder : public IRequestEventListener {
public:
    void OnRequestHeaderCompleted(RequestType type, RequestData* data) override;
    void OnRequestProgress(RequestType type, long received, long total, RequestData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    // Waits until an outcome (done or error) has been heard; false on time-out.
    bool WaitOutcome(int count = 1);
    const Outcome& Last() const { return outcomes.back(); }
    void Clear();

    std::vector<Outcome> outcomes;   // done and error only
    int headers = 0;
    int progress = 0;
    long lastReceived = 0;
    long lastTotal = 0;
    std::function<void(RequestType)> onProgress;
};

class RequestTest : public qeltest::HostRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the body on the main loop with fresh managers; the recorder
    // listens to the given types.
    void Run(const std::vector<RequestType>& types, const std::function<void()>& body);
    CatalogueEmulator& Emulator() { return *emulator_; }
    // Stops the emulator and starts another on the fixtures with the options
    // (the same TLS folder, so the same CA), reached as before.
    void RestartEmulator(const std::string& fixtures, const std::vector<std::string>& options);
    // How many requests of the path the emulator has received.
    int Hits(const std::string& path) const;
    // Runs one wrapper call and waits for the outcome.
    const Outcome& Ask(bool queued);
    // The three token steps, as the sign-in screen runs them, for the user.
    void SignIn(const char* login = "listener@example.com", const char* password = "pa ss&word");
    std::string Api() const { return "http://localhost"; }
    std::string Secure() const { return "https://localhost"; }

    Recorder recorder;

private:
    void Reach();
    CatalogueEmulator* emulator_ = nullptr;
};

}  // namespace sonaratest
