#pragma once
// Form 1000, the splash: the store's picture over the whole screen while the
// store client finds its server. It creates the engine interface, learns the
// store host (cached, or countrySearchEx to the hub), marks the store ready
// (which starts the check-up and the automatic sign-in) and then gives way
// to the featured tab; being switched away lets the view manager open a
// remembered deep link. A store that cannot be reached shows the error box,
// whose OK ends the application.

#include "form/MirelFormBases.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

#include <memory>

namespace Qel { namespace Graphics { class Bitmap; } }

class MirelSplashForm : public MirelDetailFormBase, public Qel::Base::Runtime::ITimerEventListener {
public:
    // How long the splash stays once the store is ready.
    static constexpr long HOLD_MS = 400;
    // The store starts when the splash has been drawn, at the latest then.
    static constexpr long START_FALLBACK_MS = 100;

    MirelSplashForm();
    ~MirelSplashForm() override;
    MIResult Create() override;
    MIResult Load() override;
    MIResult SendInitialRequest() override;
    MIResult FillForm(CMirelRespSpecBase* response) override;
    MIResult FillFormError(CMirelRespSpecBase* response) override;
    MIResult FillError(CMirelRespErrorBase* response) override;
    result OnDraw() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    bool IsStoreReady() const { return storeReady_; }

protected:
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

private:
    static constexpr Qel::Base::RequestId EVENT_START = 1;
    void BeginStart();
    MIResult StartStore();
    void StoreReady();

    Qel::Graphics::Bitmap* picture_ = nullptr;   // the repository's
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    bool storeReady_ = false;
    bool starting_ = false;
    bool startPosted_ = false;
};
