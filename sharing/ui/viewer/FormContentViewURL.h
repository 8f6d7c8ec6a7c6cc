#pragma once
// The URL viewer: the item's page in a web control, the loading progress in
// the information header meanwhile; a page of which nothing arrives for its
// bound (service/Waits.h; the web control tells every part that arrives)
// fails as one that did not load. Streaming video
// links go to the platform's video player, and only web pages are loaded.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Web/Controls/ILoadingListener.h"
#include "Qel/Web/Controls/Web.h"
#include "common/AmbrelLayout.h"
#include "viewer/PelagoContentDetailViewer.h"

class FormContentViewURL : public Qel::Ui::Controls::Form,
                           public PelagoContentDetailViewer,
                           public Qel::Ui::IActionEventListener,
                           public Ambrel::IAmbrelLayout,
                           public Qel::Web::Controls::ILoadingListener,
                           public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long kStopWebLoading = 7450;

    FormContentViewURL(PelagoContentManager* manager, const Qel::Base::String* contentId, bool unused);

    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    bool OnHttpAuthenticationRequestedN(const Qel::Base::String&, const Qel::Base::String&,
                                        Qel::Web::Controls::AuthenticationChallenge* challenge) override;
    void OnHttpAuthenticationCanceled() override {}
    void OnLoadingStarted() override;
    void OnLoadingCanceled() override {}
    void OnLoadingErrorOccurred(Qel::Web::Controls::LoadingErrorType error, const Qel::Base::String& reason) override;
    void OnLoadingCompleted() override;
    void OnEstimatedProgress(int progress) override;
    void OnPageTitleReceived(const Qel::Base::String&) override {}
    bool OnLoadingRequested(const Qel::Base::String& url, Qel::Web::Controls::WebNavigationType type) override;
    Qel::Web::Controls::DecisionPolicy OnWebDataReceived(const Qel::Base::String&,
                                                         const Qel::Net::Http::HttpHeader&) override;

    void DrawLoadingImg();
    void PlayRtspVideo(Qel::Base::String& url);

    // "rtsp" links go to the player, http and https to the web control,
    // every other scheme nowhere.
    enum LinkKind { LINK_WEB, LINK_RTSP, LINK_REFUSED };
    static LinkKind KindOfLink(const Qel::Base::String& url);

    Qel::Web::Controls::Web* GetWeb() const { return web_; }
    Qel::Ui::Controls::Label* GetFailureLabel() const { return failure_; }
    bool HasLoadingError() const { return loadingError_; }
    int GetLastProgress() const { return lastProgress_; }

private:
    void DrawError();
    // The page's bound starts again: no progress for that long fails the load.
    void RestartBound();

    Qel::Web::Controls::Web* web_ = nullptr;
    Qel::Ui::Controls::Label* failure_ = nullptr;
    bool loadingError_ = false;
    int lastProgress_ = -1;
    Qel::Base::Runtime::Timer timer_;
    Qel::Base::Runtime::Timer bound_;
    bool timerReady_ = false;
};
