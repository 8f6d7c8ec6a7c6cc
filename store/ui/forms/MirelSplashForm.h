#pragma once
// Form 1000, the splash: the store's picture with the captions of the first
// tab over the whole screen while the store client starts. Once drawn it
// checks the phone (free storage, identity, SIM), creates the engine, opens
// the hidden test form first when its marker file exists, then asks for the
// store host (cached, or countrySearchEx to the hub) and the terms
// information together. When both answers are in it stacks the disclaimer
// for new or unaccepted terms, or gives way to the first tab (the featured
// list, the downloads list in mini mode), after the store notice in the
// Turkish and Korean stores. Being switched away lets the view manager open
// a remembered launch target. A failed check or an unreachable store shows
// the error box, whose OK ends the application.

#include "form/MirelFormBases.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Rectangle.h"

#include <memory>

class CMirelRespXmlTermInformation;

class MirelSplashForm : public MirelDetailFormBase, public Qel::Base::Runtime::ITimerEventListener {
public:
    // The start waits for the picture to be drawn, at the latest this long.
    static constexpr long START_FALLBACK_MS = 100;
    // Free internal storage that the store needs to run.
    static constexpr long long MIN_FREE_STORAGE = 0xA00000;
    static const char* const TEST_MARKER_FILE;   // "/Media/778000.pc"

    MirelSplashForm();
    ~MirelSplashForm() override;
    MIResult Create() override;
    MIResult Load() override;
    MIResult CreateDetail() override;
    MIResult SendInitialRequest() override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* response) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    void OnUpperFormClosed(int formId, int returnValue) override;
    result OnDraw() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    virtual MIResult CheckConfig();
    virtual MIResult SendTermInfoRequest();
    virtual MIResult CheckTermInfoVersion(CMirelRespXmlBase* response);
    virtual MIResult SendCountrySearchExRequest();
    virtual MIResult CheckSafeToRunMirel();
    virtual MIResult FillCountrySearchForm(CMirelRespXmlBase* response);
    virtual MIResult ProceedToInitialForm();
    virtual MIResult CheckLastValues();

    // Left for the first tab (or the store notice before it).
    bool HasProceeded() const { return proceeded_; }

protected:
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

private:
    static constexpr Qel::Base::RequestId EVENT_START = 1;
    void BeginStart();
    MIResult StartUp();
    // Goes on once the country search (when sent) and the terms are answered.
    MIResult ContinueWhenAnswered();
    MIResult SwitchToFirstTab();
    // Polls until the check-up is answered and nothing stands over the splash.
    MIResult SwitchToFirstTabWhenClear();
    static constexpr int CHECK_UP_POLL_MS = 100;
    static constexpr int CHECK_UP_WAIT_MS = 5000;

    // The captions go into the picture, on bars of its green.
    static MIResult DrawCaptions(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& area);
    static constexpr int TOP_CAPTIONS = 3;
    static constexpr int CAPTION_COUNT = 7;
    static constexpr int CAPTION_BAR_HEIGHT = 72;
    static constexpr int CAPTION_MAX_SIZE = 24;
    static constexpr int CAPTION_MIN_SIZE = 12;

    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    std::unique_ptr<CMirelRespXmlTermInformation> terms_;
    bool starting_ = false;
    bool startPosted_ = false;
    bool countryPending_ = false;
    bool proceeded_ = false;
    bool firstTabPending_ = false;
    int checkUpWaitedMs_ = 0;
};
