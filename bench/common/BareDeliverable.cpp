// The bare platform application as a deliverable of its own: the host
// launcher loads it into a process of its own, as it loads every
// application, and it shows one empty form. With QEL_BENCH_REPORT_FD set,
// once that form is drawn it writes "<resident KiB>\n" to the descriptor
// and ends; without it, it runs until it is terminated.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "BareApp.h"
#include "Resident.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"
#include "Qel/Host/EventLoop.h"

namespace {

void ReportFirstForm(int fd)
{
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (app == nullptr) return;
    app->GetAppFrame()->GetFrame()->Redraw();
    const long kib = qelbench::ResidentKiB();
    qelbench::KeepMappings("bare-deliverable");
    dprintf(fd, "%ld\n", kib);
    app->Terminate();
}

class ReportingBareApp : public qelbench::BareApp {
public:
    static Qel::App::Application* CreateInstance() { return new ReportingBareApp(); }
    bool OnAppInitializing(Qel::App::AppRegistry& registry) override
    {
        if (!BareApp::OnAppInitializing(registry)) return false;
        const char* fd = std::getenv("QEL_BENCH_REPORT_FD");
        Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Main();
        if (fd != nullptr && *fd != '\0' && loop != nullptr) {
            // Posted twice: the report comes after what the start queued,
            // the first OnForeground included.
            const int descriptor = std::atoi(fd);
            loop->Post([loop, descriptor] { loop->Post([descriptor] { ReportFirstForm(descriptor); }); });
        }
        return true;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    auto* args = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct(10);
    for (int i = 0; i < argc; ++i) args->Add(new Qel::Base::String(argv[i] ? argv[i] : ""));
    result r = Qel::App::Application::Execute(&ReportingBareApp::CreateInstance, args);
    delete args;
    if (IsFailed(r)) return (r & 0xFFFF) != 0 ? static_cast<int>(r & 0xFFFF) : 1;
    return 0;
}
