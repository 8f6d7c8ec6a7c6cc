// A tiny deliverable for the launcher's tests. It writes what it was given
// to "<root>/Home/probe.txt" and then, by its first launch argument:
// "wait" runs until terminated through the control channel, "refuse" fails
// its start, "badarg" returns E_INVALID_ARG without running, anything else
// terminates at once.

#include <fstream>
#include <string>

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"

namespace {

using namespace Qel;

class ProbeApp : public App::Application {
public:
    static App::Application* CreateInstance() { return new ProbeApp(); }

    bool OnAppInitializing(App::AppRegistry&) override {
        Base::Collection::IList* args = GetAppArgumentListN();
        std::string first;
        std::string hostPath;
        Host::MapPath(Base::String("/Home/probe.txt"), hostPath);
        std::ofstream out(hostPath);
        out << "name=" << GetAppName().ToUtf8() << "\n";
        out << "id=" << GetAppId().ToUtf8() << "\n";
        for (int i = 0; i < args->GetCount(); ++i) {
            std::string arg = static_cast<Base::String*>(args->GetAt(i))->ToUtf8();
            if (i == 0) first = arg;
            out << "arg=" << arg << "\n";
        }
        delete args;
        if (first == "refuse") return false;
        if (first != "wait") Terminate();
        return true;
    }
    bool OnAppTerminating(App::AppRegistry&, bool) override { return true; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv) {
    using namespace Qel::Base;
    if (argc > 1 && std::string(argv[1]) == "badarg") return static_cast<int>(E_INVALID_ARG);
    auto* list = new Collection::ArrayList(Collection::ElementOwnership::Owned);
    list->Construct(10);
    for (int i = 0; i < argc; ++i) list->Add(new String(argv[i]));
    result r = Qel::App::Application::Execute(&ProbeApp::CreateInstance, list);
    delete list;
    return static_cast<int>(r);
}
