#pragma once
// Runs the whole music application in process on a fresh host root with
// its packaged resources, a served SIM country and the service table.

#include <functional>
#include <string>
#include <vector>

#include "App/Sonara.h"
#include "CatalogueEmulator.h"
#include "Form/FormManager.h"
#include "qeltest/QelTest.h"
#include "request/RequestData.h"

namespace sonaratest {

// Every run has a catalogue emulator behind the shipped catalogue hosts, so
// that the featured tab finds its basket and lists (a basket that cannot be
// had ends the application, as it should on a phone).
class AppTest : public qeltest::HostRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    CatalogueEmulator& Emulator() { return *emulator_; }
    // Another emulator in place of the running one, reached the same way.
    void ReplaceEmulator(const std::string& fixtures, const std::vector<std::string>& options);
    // How many requests of the path the emulator has received.
    int Hits(const std::string& path) const;
    // Waits until the emulator has received that many requests of the path.
    bool WaitHits(const std::string& path, int count) const;
    // The values of a query parameter in the emulator's requests of the path, in order.
    std::vector<std::string> QueryValues(const std::string& path, const std::string& key) const;
    // Starts the application with the launch arguments (after the
    // launcher's two) and runs the body once the first screen is shown.
    void Launch(const std::vector<std::string>& args, const std::function<void(Sonara&, FormManager&)>& body);
    // Waits until the screen of the type is the frame's current form.
    static bool WaitForm(FormType type);
    static FormType ShownForm();
    // Waits until the featured tab is shown with its basket known and no popup up.
    static bool WaitFeatured();
    // Audio files titled as given (artist "Band", one minute) in the sound
    // folder; returns their paths on the phone.
    std::vector<std::string> WriteTracks(const std::vector<std::string>& titles) const;
    // Types the credentials into the shown sign-in screen and presses the
    // keypad's sign-in button (the screen has no other).
    static void TypeSignIn(const char* login, const char* password);
    void AcceptDisclaimer() { WriteFile("Home/.appregistry.ini", "[Integer]\nREG_SONARA_DISCLAIMER=1\n"); }

private:
    void MapEmulator() const;
    CatalogueEmulator* emulator_ = nullptr;
};

// The application against the catalogue emulator under the hosts the
// registry names: the catalogue host (and the account host, over TLS that
// trusts the emulator's CA), with the disclaimer accepted.
class CatalogueAppTest : public AppTest {
protected:
    void SetUp() override;
    // The registry of the run: the disclaimer accepted, the emulator's hosts,
    // and the further lines given for its integer and text sections.
    void WriteRegistry(const std::string& integers = "", const std::string& texts = "") const;
    // The demo catalogue's replies (in the root's "demo" folder) and its
    // account, which keeps cards and purchases, instead of the test fixtures.
    void UseDemoCatalogue();
    // The catalogue's hosts mapped to the emulator (again, once it was replaced).
    void MapLocalhost();
};

// The bytes as the fault proxy's match takes them (lower-case hex).
std::string Hex(const std::string& bytes);
// Whether a request of the type runs or anything waits in the request manager's queue.
bool RequestUnderWay(RequestType type);

}  // namespace sonaratest
