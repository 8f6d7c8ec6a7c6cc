/*
 * Runs the whole store client inside a test, with a private device folder, a loopback store server
 * and a download agent peer around it. SetUp starts the peers and reads the configuration into a
 * string; the setting helpers edit that string, and RunStore writes it out just before the client
 * starts, so settings have to be changed before RunStore. Replies are filled with the address in
 * storeBase_ when they are loaded, so a change of address means loading them again. Inside the
 * body, the helpers run the event loop until a form, a popup or a request is seen. Endpoint maps
 * and singletons outlive a test and are cleared between tests.
 */
#include "tests/MirelShellTestSupport.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "QelPeer/DemoStore.h"

#include "app/Mirel.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "form/MirelProductDetailFormBase.h"
#include "net/MirelAdPrefManager.h"
#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"
#include "webota/CMirelWebOTAHelper.h"

#include "Qel/App/AppManager.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Frame.h"

namespace fs = std::filesystem;

namespace {
const std::string kResources = MIREL_UI_RESOURCES;
const std::string kDemo = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo";
// Built from kDemo and so must stay below it: constants in one file are initialised in the order
// they are written.
const std::string kDemoReplies = kDemo + "/replies";
}  // namespace

void MirelShellTest::SetUp()
{
    // The base comes first because it sets up the folder that HostPath and WriteFile work in.
    HostRootTest::SetUp();
    // Copies the files at the top level and skips subfolders. copy_file throws if the target
    // exists, so the resource folder has to start empty.
    for (const auto& entry : fs::directory_iterator(kResources))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), HostPath("Res/" + entry.path().filename().string()));
    std::ifstream in(kResources + "/MirelConfig.ini");
    std::stringstream text;
    text << in.rdbuf();
    settings_ = text.str();
    server.Start();
    // Hosts the store reaches beyond its own server, not answering here:
    // refused at once, whatever the machine's name resolver does.
    const std::string adService = MirelAdPrefManager::DEFAULT_SERVER_URL;
    Qel::Net::NetConnectionHost::MapEndpoint(adService.substr(adService.find("//") + 2), 443, unreachable_.Port());
    Qel::Net::NetConnectionHost::MapEndpoint("img.example", 80, unreachable_.Port());
    // Has to be set before SetDemoReplies, which writes this address into the replies.
    storeBase_ = server.BaseUrl();
    SetSetting(0, server.Url("/hub"));
    SetDemoReplies();
    // The store's end takes a free port of its own; the agent answers the
    // port its datagrams come from.
    agent.reset(new QelPeer::DownloadAgentPeer(0, 0));
    // The agent is made first because its port is known only once it has one. RunStore comes later
    // and finds both ports in place.
    MirelViewManager::SetAgentLinkPorts(0, agent->Port());
    // Drops the launches recorded by earlier tests in this process.
    Qel::App::AppManager::GetInstance()->Reset();
}

void MirelShellTest::TearDown()
{
    agent.reset();
    server.Stop();
    if (secureServer) {
        secureServer->Stop();
        // The certificate file lies in this test's folder, so the setting must not carry over to
        // the next test.
        Qel::Net::NetConnectionHost::SetCaFile("");
    }
    Qel::Net::NetConnectionHost::ClearEndpointMaps();
    HostRootTest::TearDown();
}

// Puts a plain and a TLS server behind one host name. Call it before setting replies of your own
// for the functions in SetDemoReplies, which are loaded again here, and before RunStore, which
// writes the new hub address out.
void MirelShellTest::UseSecureStore()
{
    const std::string name = "store.example";
    storeCa = std::make_unique<QelPeer::TestCa>(Root(), "store-ca", name);
    secureServer = std::make_unique<QelPeer::StoreServer>(*storeCa);
    secureServer->Start();
    server.SetAuthority(name);
    secureServer->SetAuthority(name);
    // One name leads to two loopback servers, told apart by port: 80 to the plain one and 443 to
    // the TLS one.
    Qel::Net::NetConnectionHost::MapEndpoint(name, 80, server.Port());
    Qel::Net::NetConnectionHost::MapEndpoint(name, 443, secureServer->Port());
    Qel::Net::NetConnectionHost::SetCaFile(storeCa->CaFile());
    // The certificate is made for this name, so the address must use the name and not the loopback
    // number. It changes before the two lines below, which build on it.
    storeBase_ = "http://" + name;
    SetSetting(0, storeBase_ + "/hub");
    // The replies loaded in SetUp still carry the old address. Only the plain server gets these; a
    // test adds what the secure one should answer.
    SetDemoReplies();
}

// Needs UseSecureStore first, for the certificate and the host name. The caller owns the proxy and
// has to keep it for as long as the store sends requests.
std::unique_ptr<qeltest::FaultProxy> MirelShellTest::SecureStoreThroughFaultProxy()
{
    WriteFile("proxy-cert.pem", storeCa->ServerCertPem());
    WriteFile("proxy-key.pem", storeCa->ServerKeyPem());
    qeltest::FaultProxyOptions options;
    options.http = true;
    options.tlsCertFile = HostPath("proxy-cert.pem");
    options.tlsKeyFile = HostPath("proxy-key.pem");
    // The proxy ends TLS itself with the store's certificate and passes requests to the plain
    // server, so they turn up among that server's documents and not the secure one's.
    auto proxy = std::make_unique<qeltest::FaultProxy>(server.Port(), options);
    // On failure the endpoint map is untouched and port 443 still leads to the secure server.
    if (!proxy->Started()) return nullptr;
    Qel::Net::NetConnectionHost::MapEndpoint("store.example", 443, proxy->Port());
    return proxy;
}

// Replaces the value of a line that is already in the configuration; a key that has no line there
// changes nothing. A $ in the value would be read as a replacement pattern.
void MirelShellTest::SetSetting(int key, const std::string& value)
{
    // The "=" ends the key, so 2 matches "MirelC2=" but not "MirelC22=".
    std::regex line("MirelC" + std::to_string(key) + "=[^\n]*");
    settings_ = std::regex_replace(settings_, line, "MirelC" + std::to_string(key) + "=" + value);
}

void MirelShellTest::SetProfile(const std::string& key, const std::string& value)
{
    Qel::Host::DeviceProfile::Set(key, value);
}

void MirelShellTest::KeepSim()
{
    // The SIM and country values of the device profile's defaults.
    SetSetting(22, "310");
    SetSetting(23, "260");
    SetSetting(24, "XAA");
}

// Takes effect at the next RunStore, which writes the terms file. An empty version writes none.
void MirelShellTest::AcceptedTerms(const std::string& version)
{
    termsVersion_ = version;
}

// Both steps are needed: the empty version stops RunStore from writing the file, and the removal
// takes away one from an earlier run.
void MirelShellTest::FirstStart()
{
    termsVersion_.clear();
    std::filesystem::remove(HostPath("Home/Share/MirelTermsInfo.ini"));
}

// Called from RunStore, so it sees the final settings and profile. The country written has to
// match what the store works out itself, or the accepted terms would count for another country.
void MirelShellTest::WriteAcceptedTerms()
{
    // The country as the store reads it: the settings' test values when
    // set, else the SIM's numbers (the last start's without a SIM) and the
    // firmware's last three letters.
    auto setting = [&](int key) {
        std::smatch m;
        std::regex line("MirelC" + std::to_string(key) + "=([^\n]*)");
        std::string value = std::regex_search(settings_, m, line) ? m[1].str() : std::string();
        // Strips leading spaces. For a value of spaces alone the search gives npos, and erase then
        // clears the whole string.
        value.erase(0, value.find_first_not_of(' '));
        // Fewer than two characters count as not set: "MirelC10=0" gives an empty result, while
        // "MirelC10=310" gives "310".
        return value.size() >= 2 ? value : std::string();
    };
    // Tries the test value, then the last start's, then the SIM's. The last start's value lies 12
    // keys further on: 10 leads to 22 and 11 to 23, the keys KeepSim fills.
    auto sim = [&](int key, const char* profile) {
        std::string value = setting(key);
        if (!value.empty()) return value;
        // Without a SIM the store keeps the country of the last start.
        if (!Qel::Host::DeviceProfile::GetBool("sim.present", true)) return setting(key + 12);
        return std::to_string(Qel::Host::DeviceProfile::GetInteger(profile));
    };
    std::string firmware = Qel::Host::DeviceProfile::Get("device.xhwlm");
    std::string csc = setting(13);
    // A firmware name of "1234XAA" gives "XAA". A shorter one than four characters leaves the code
    // empty.
    if (csc.empty() && firmware.size() >= 4) csc = firmware.substr(firmware.size() - 3);
    WriteFile("Home/Share/MirelTermsInfo.ini", "[Terms]\nVersion=" + termsVersion_ + "\n[Country]\nmcc=" +
                                                   sim(10, "sim.mcc") + "\nmnc=" + sim(11, "sim.mnc") + "\ncsc=" +
                                                   csc + "\n");
}

// Writes the list with the agent as its one entry: version 1.0.0 becomes the application id
// followed by "|1|1.0.0|0".
void MirelShellTest::InstallAgent(const std::string& version)
{
    WriteFile("packages.txt", std::string(MirelViewManager::DRAVIK_APP_ID) + "|1|" + version + "|0\n");
}

// Call it after UseSecureStore if both are wanted: it loads the secure server only when there is
// one, and it uses the address set at that moment.
void MirelShellTest::UseDemoStore()
{
    QelPeer::DemoStore::Load(server, storeBase_, kDemoReplies, kDemo + "/images");
    if (secureServer) QelPeer::DemoStore::Load(*secureServer, storeBase_, kDemoReplies, kDemo + "/images");
    agent->SetCompleteDownloads(true, std::chrono::milliseconds(20));
    agent->SetPackageList(HostPath("packages.txt"));
}

// The answers a plain start needs. Product pages and sign-in are not among them, so a test that
// opens those sets its own reply.
void MirelShellTest::SetDemoReplies()
{
    for (const char* function :
         {"countrySearchEx", "termInformation", "checkAppUpgrade", "featuredProductList", "promotionBannerList", "getDownloadList"})
        SetDemoReply(function);
}

void MirelShellTest::SetDemoReply(const std::string& function)
{
    server.SetReply(function, DemoReply(function + ".xml"));
}

std::string MirelShellTest::DemoReply(const std::string& file) const
{
    return QelPeer::DemoStore::ReadReply(kDemoReplies + "/" + file, storeBase_);
}

void MirelShellTest::SetReplyText(const std::string& function, const std::string& document)
{
    server.SetReply(function, document);
}

// The answers to the steps of one purchase, in order. The first and last name the same product P-1
// and order O-9, so a test that changes one has to change both.
std::vector<std::pair<std::string, std::string>> MirelShellTest::PremiumSmsPurchaseReplies()
{
    return {{"InitiatePSMSPurchaseNS",
             Reply("InitiatePSMSPurchaseNS", {{"productID", "P-1"}, {"orderID", "O-9"}, {"paymentID", "PAY-3"},
                                              {"shortCode", "7100"}, {"message", "PAY 10"}, {"responseTime", "0"},
                                              {"sendSMS", "1"}, {"retryCount", "1"}, {"confirmMsg", "Pay 12.00?"}})},
            {"MODeliveryResult", Reply("MODeliveryResult", {})},
            {"ConfirmSMSPurchaseNS", Reply("ConfirmSMSPurchaseNS", {{"productID", "P-1"}, {"orderID", "O-9"},
                                                                    {"successYn", "Y"},
                                                                    {"downLoadURI", "http://dl.example/p1"}})}};
}

// Builds a complete protocol document. A nonzero errorCode turns it into a refusal, with
// returnCode 1 and an error element before the value list.
std::string MirelShellTest::Reply(const std::string& function,
                                  const std::vector<std::pair<std::string, std::string>>& values, int errorCode)
{
    std::string code = "0";
    // Finds the number that belongs to the name, since the document carries both. A name that
    // isn't in the table keeps "0".
    for (int id = 0; id < EMirelXmlFunction_Count; ++id) {
        auto function_id = static_cast<EMirelXmlFunctionId>(id);
        if (function == CMirelXmlAttrPicker::GetXmlFunctionName(function_id))
            code = CMirelXmlAttrPicker::GetXmlFunctionIdString(function_id);
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n";
    out += "<request id=\"" + code + "\" name=\"" + function + "\" numParam=\"0\"/>\n";
    out += "<response id=\"" + code + "\" name=\"" + function + "\" returnCode=\"" + (errorCode ? "1" : "0") +
           "\" transactionId=\"1\">\n";
    if (errorCode) out += "<errorString errorCode=\"" + std::to_string(errorCode) + "\">refused</errorString>\n";
    out += "<list numValue=\"" + std::to_string(values.size()) + "\">\n";
    // Names and values go in as they are, so a value with "&" must be passed as "&amp;" to keep
    // the document well formed.
    for (const auto& v : values) out += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
    out += "</list>\n</response>\n</NorwendProtocol>\n";
    return out;
}

// The body runs inside the store's main loop, and the launch arguments follow the program name.
// What SetSetting changes from within the body doesn't reach this run.
result MirelShellTest::RunStore(const std::function<void()>& body, const std::vector<std::string>& launch)
{
    WriteFile("Home/MirelConfig.ini", settings_);
    if (!termsVersion_.empty()) WriteAcceptedTerms();
    std::vector<std::string> argv = {"Mirel"};
    argv.insert(argv.end(), launch.begin(), launch.end());
    // A utility singleton that something made again after the last run
    // ended would carry that run's settings into this one.
    CMirelUtil::RemoveInstance();
    result r = qeltest::RunOnMainLoop(&Mirel::CreateInstance, body, argv);
    CMirelUtil::RemoveInstance();
    return r;
}

// Gives -1 while no manager exists, so it can be polled before the store has started and after it
// has ended.
int MirelShellTest::TopFormId()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    return manager ? manager->GetUpperFormId() : -1;
}

int MirelShellTest::CurrentPopupId()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelPopupBase* popup = manager ? manager->CurrentPopup() : nullptr;
    return popup ? popup->PopupId() : -1;
}

// Only says that the form is on top. Its content may still be loading, which is why OpenProduct
// goes on to wait for a control.
bool MirelShellTest::WaitForTopForm(int formId, std::chrono::milliseconds timeout)
{
    return qeltest::RunLoopUntil([&] { return TopFormId() == formId; }, timeout);
}

bool MirelShellTest::WaitForPopup(int popupId, std::chrono::milliseconds timeout)
{
    return qeltest::RunLoopUntil([&] { return CurrentPopupId() == popupId; }, timeout);
}

// Takes over the form. Until the frame has accepted it, a failure deletes it here; after
// AddControl it belongs to the frame, so a failed Load leaves it alone. The caller must not delete
// it in either case.
result MirelShellTest::StackTestForm(MirelFormBase* form, int formId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    form->SetFormId(formId);
    result r = form->Create();
    if (IsFailed(r)) {
        delete form;
        return r;
    }
    // An open popup would stay in front of the new form and take its input.
    if (manager->CurrentPopup() != nullptr) manager->ClosePopup(-1);
    Qel::Ui::Controls::Frame* frame = manager->GetFrame();
    r = frame->AddControl(*form);
    if (IsFailed(r)) {
        delete form;
        return r;
    }
    frame->SetCurrentForm(*form);
    r = form->Load();
    // A form that failed to load is not entered in the manager's callback list.
    if (!IsFailed(r)) r = manager->AttachToFormCbList(form);
    return r;
}

// Returns the value the popup closed with. Otherwise -2 means the button was not found or not
// tapped, -1 that a popup is still open, and -3 that the last one closed was a different popup.
int MirelShellTest::PressPopupButton(int popupId, const char* text)
{
    Qel::Ui::UiDriver driver;
    Qel::Ui::Control* control = driver.FindByText(Qel::Base::String(text));
    if (control == nullptr || IsFailed(driver.Tap(*control))) return -2;
    MirelViewManager* manager = MirelViewManager::Existing();
    // Looked at right after the tap, without running the loop, so the popup has to close within
    // the tap itself.
    if (manager->CurrentPopup() != nullptr) return -1;
    return manager->LastClosedPopupId() == popupId ? manager->LastClosedPopupValue() : -3;
}

// Searches the dumped control tree for a substring, so a short text also matches inside a longer
// one.
bool MirelShellTest::Shows(const std::string& text)
{
    return Qel::Ui::UiDriver().DumpTree().find(text) != std::string::npos;
}

// Works only inside a running loop and gives false without one. The answer is read from the loop
// after the wait, so a timeout also gives false.
bool MirelShellTest::WaitForTheEnd(std::chrono::milliseconds timeout)
{
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current();
    if (loop == nullptr) return false;
    loop->RunUntil([loop] { return loop->IsQuitting(); }, timeout);
    return loop->IsQuitting();
}

// Lists the plain server's requests in the order they came, repeats included. What went over TLS
// is not in it; SentToStore counts both servers.
std::vector<std::string> MirelShellTest::Functions() const
{
    std::vector<std::string> names;
    for (const auto& document : server.Documents()) names.push_back(document.function);
    return names;
}

int MirelShellTest::SentToStore(const std::string& function) const
{
    int n = 0;
    for (const auto& document : server.Documents()) n += document.function == function;
    if (secureServer)
        for (const auto& document : secureServer->Documents()) n += document.function == function;
    return n;
}

// Has to be called inside a RunStore body: RunStore removes the utility singleton before it
// starts, and anything set earlier would go with it.
void MirelShellTest::SignedInWithACard()
{
    CMirelConfiguration* config = CMirelUtil::GetInstance()->Config();
    config->SetFreeStore(false);
    config->SetLoggedIn(true);
    config->SetLoginConfirmed(true);
    config->SetCreditCardInfoNeeded(false);
}

// The test must have set a productDetail reply first. Without the content the download button
// never appears and the result is null after the timeout.
MirelProductDetailFormBase* MirelShellTest::OpenProduct(const char* id)
{
    MirelViewParam params;
    params.AddParam(100003, id);
    if (IsFailed(MirelViewManager::Existing()->StackForm(1009, &params)) || !WaitForTopForm(1009)) return nullptr;
    auto* page = dynamic_cast<MirelProductDetailFormBase*>(MirelViewManager::Existing()->CurrentForm());
    if (page == nullptr || !qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr; })) return nullptr;
    return page;
}

// A request that has already arrived counts, so this returns at once for it and can't be used to
// wait for a second one of the same name. It sees the plain server only.
bool MirelShellTest::WaitForFunction(const std::string& function, std::chrono::milliseconds timeout) const
{
    return qeltest::RunLoopUntil([&] {
        for (const auto& name : Functions())
            if (name == function) return true;
        return false;
    }, timeout);
}
