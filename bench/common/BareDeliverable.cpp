// The bare platform application as a deliverable of its own: the host
// launcher loads it into a process of its own, as it loads every
// application, and it shows one empty form until it is ended (the launch
// benchmarks time it through the platform's form report and end it through
// the control channel, bench/common/LaunchedStart.h).

#include "BareApp.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    auto* args = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct(10);
    for (int i = 0; i < argc; ++i) args->Add(new Qel::Base::String(argv[i] ? argv[i] : ""));
    result r = Qel::App::Application::Execute(&qelbench::BareApp::CreateInstance, args);
    delete args;
    if (IsFailed(r)) return (r & 0xFFFF) != 0 ? static_cast<int>(r & 0xFFFF) : 1;
    return 0;
}
