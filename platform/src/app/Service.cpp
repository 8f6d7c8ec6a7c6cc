/*
 * Runs a service through the same ApplicationRun as an application, but without a user interface.
 * Execute claims the process, stores the factory, runs to the end and then releases the claim.
 */
#include "Qel/App/Service.h"

#include <atomic>

#include "app/ApplicationRun.h"

namespace Qel { namespace App {

namespace {

// Execute runs one application per process, so one pending factory suffices.
std::atomic<ServiceInstanceFactory> pendingFactory{nullptr};

// Run takes a plain function pointer, which can carry no data, so the factory reaches it through
// pendingFactory.
Application* CreatePendingService() {
    ServiceInstanceFactory factory = pendingFactory.load();
    return factory != nullptr ? factory() : nullptr;
}

}  // namespace

Service::Service() = default;

Service::~Service() = default;

result Service::Execute(ServiceInstanceFactory pFactory, const Base::Collection::IList* pArguments,
                        AppAttributeType attribute) {
    if (pFactory == nullptr) return E_INVALID_ARG;
    if (!ApplicationRun::Claim()) return E_INVALID_STATE;
    pendingFactory.store(pFactory);
    result r;
    {
        ApplicationRun run(pArguments, false);
        r = run.Run(&CreatePendingService);
    }
    pendingFactory.store(nullptr);
    ApplicationRun::Release();
    return r;
}

}}  // namespace Qel::App
