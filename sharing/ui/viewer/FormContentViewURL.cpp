/*
 * Shows an item's page in a web control and keeps the information header and the failure label in
 * step with the load. OnInitializing reads the item, has the controls linked and sends a refresh;
 * its handler sorts the link by scheme and loads it, passes it to the video player or reports it
 * as a bad address. After that the web control's callbacks drive the state: a start hides the
 * page, completion shows it, an error puts the failure picture up. timer_ paces the loading
 * animation, while bound_ is restarted by progress and ends a load that stands still.
 */
#include "viewer/FormContentViewURL.h"

#include <memory>

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/System/SystemTime.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"
#include "service/Waits.h"
#include "viewer/ViewerPictures.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// The handler of a user event owns its argument list. The elements are deleted first, through
// RemoveAll(true), and then the list; events sent without arguments pass null.
void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

// The failure label's picture: grey with an outline, and what `draw` adds.
template <class Draw> void PaintFailureLabel(Qel::Ui::Controls::Label& label, Draw draw)
{
    const Rectangle bounds = label.GetBounds();
    // The canvas has its own origin, so the label's position is dropped and just its size kept.
    const Rectangle area(0, 0, bounds.width, bounds.height);
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(area))) return;
    canvas.FillRectangle(Qel::Graphics::Color(234, 234, 234), area);
    draw(canvas, area);
    // The outline comes after `draw`, so a picture that fills the area cannot cover it.
    canvas.SetForegroundColor(Qel::Graphics::Color(160, 160, 160));
    canvas.DrawRectangle(area);
    Qel::Graphics::Bitmap picture;
    if (IsFailed(picture.Construct(canvas, area))) return;
    label.SetBackgroundBitmap(picture);
    label.Invalidate(false);
}

}  // namespace

FormContentViewURL::FormContentViewURL(PelagoContentManager* manager, const String* contentId, bool)
    : PelagoContentDetailViewer(manager, contentId, 1)
{
    Construct(String(L"IDF_FORMCONTENTVIEW_URL"));
}

FormContentViewURL::LinkKind FormContentViewURL::KindOfLink(const String& url)
{
    String lower(url);
    lower.Trim();
    lower.ToLowerCase();
    if (lower.StartsWith(String(L"rtsp://"))) return LINK_RTSP;
    if (lower.StartsWith(String(L"http://")) || lower.StartsWith(String(L"https://"))) return LINK_WEB;
    return LINK_REFUSED;
}

result FormContentViewURL::OnInitializing()
{
    // The order matters: the title read here decides the heights in _Set_LinkedControls, and
    // DrawContentInfo draws nothing until infoLabel_ has been linked.
    GetInfo();
    InitializeLayout();
    DrawContentInfo(-1);
    // One flag covers both timers: if either cannot be constructed, neither is started or
    // cancelled, and the page loads without animation and without a bound.
    timerReady_ = !IsFailed(timer_.Construct(*this)) && !IsFailed(bound_.Construct(*this));
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

result FormContentViewURL::OnTerminating()
{
    if (timerReady_) {
        timer_.Cancel();
        bound_.Cancel();
    }
    // Detached so that the web control does not call back into a viewer that is being closed.
    if (web_) web_->SetLoadingListener(nullptr);
    return E_SUCCESS;
}

result FormContentViewURL::_Set_LinkedControls()
{
    failure_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBDOWNFAILED"), true));
    infoLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBCONTENTINFO"), true));
    if (infoLabel_ == nullptr || failure_ == nullptr) return E_FAILURE;
    const bool tall = IsTallTitle(itemTitle_);
    // The web control may be missing: when it cannot be made or added, web_ stays null, the form
    // still comes up, and the other methods test for it. Once added it is left to the form and not
    // deleted here.
    auto* web = new Qel::Web::Controls::Web();
    if (!IsFailed(web->Construct(ViewerPictures::Area(tall))) && !IsFailed(AddControl(*web))) {
        web_ = web;
        web_->SetLoadingListener(this);
        web_->SetFocus();
    } else {
        delete web;
    }
    infoLabel_->SetBounds(InfoBounds());
    failure_->SetBounds(ViewerPictures::Area(tall));
    return E_SUCCESS;
}

result FormContentViewURL::_InitalizeHeader()
{
    return InitializeViewerHeader(*this, *this, Nimbo::Util::GetStringRes(String(L"IDS_COM_OPT_DETAIL")));
}

result FormContentViewURL::_InitalizeFooter() { return InitializeViewerFooter(*this, *this, kFooterCommon); }

void FormContentViewURL::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
    if (requestId == ScreenEvent::RefreshView && web_) {
        switch (KindOfLink(pageUrl_)) {
        case LINK_WEB: web_->LoadUrl(pageUrl_); break;
        case LINK_RTSP: PlayRtspVideo(pageUrl_); break;
        case LINK_REFUSED: OnLoadingErrorOccurred(Qel::Web::Controls::LOADING_ERROR_TYPE_BAD_URL, String()); break;
        }
    } else if (requestId == kStopWebLoading && web_) {
        web_->StopLoading();
    }
}

bool FormContentViewURL::OnHttpAuthenticationRequestedN(const String&, const String&,
                                                        Qel::Web::Controls::AuthenticationChallenge* challenge)
{
    delete challenge;   // no one to ask for credentials
    return true;
}

void FormContentViewURL::OnLoadingStarted()
{
    lastProgress_ = 0;
    DrawContentInfo(0);
    // Hiding the page also keeps the animation going: OnTimerExpired starts the next frame as long
    // as the web control is hidden.
    if (web_) web_->SetShowState(false);
    if (timerReady_ && !timer_.IsRunning()) timer_.Start(ViewerPictures::kFramePeriodMs);
    RestartBound();
}

void FormContentViewURL::OnEstimatedProgress(int progress)
{
    // Held to 0..100, since a negative value would make DrawContentInfo draw the title instead of
    // the bar: -5 becomes 0, 42 stays 42, 150 becomes 100.
    lastProgress_ = progress < 0 ? 0 : progress > 99 ? 100 : progress;
    DrawContentInfo(lastProgress_);
    RestartBound();
}

void FormContentViewURL::RestartBound()
{
    if (!timerReady_) return;
    // Cancelled first because the timer may still be running from the last progress, and the wait
    // has to count from now.
    bound_.Cancel();
    bound_.Start(Waits::kPageMs);
}

void FormContentViewURL::OnLoadingCompleted()
{
    // -1 stands for "no load running", both here and as the percentage that brings the title back
    // into the header.
    lastProgress_ = -1;
    if (timerReady_) {
        timer_.Cancel();
        bound_.Cancel();
    }
    DrawContentInfo(-1);
    if (web_) web_->SetShowState(true);
    if (failure_) failure_->SetShowState(false);
    Invalidate(true);
}

void FormContentViewURL::OnLoadingErrorOccurred(Qel::Web::Controls::LoadingErrorType, const String&)
{
    // The common end of web control errors, refused links and expired bounds. The flag makes a
    // later animation tick return early, so it cannot paint over the failure picture.
    loadingError_ = true;
    if (timerReady_) {
        timer_.Cancel();
        bound_.Cancel();
    }
    DrawContentInfo(-1);
    if (web_) web_->SetShowState(false);
    DrawError();
}

void FormContentViewURL::DrawError()
{
    if (failure_ == nullptr) return;
    failure_->SetShowState(true);
    PaintFailureLabel(*failure_, [](const Qel::Graphics::Canvas& canvas, const Rectangle& area) {
        ViewerPictures::DrawFailure(canvas, area, String(L"00_fail_bg_02.png"), Qel::Graphics::Point(176, 170), 282);
    });
}

// The failure label doubles as the surface of the loading animation; DrawError later paints over
// the same label.
void FormContentViewURL::DrawLoadingImg()
{
    if (failure_ == nullptr) return;
    failure_->SetShowState(true);
    PaintFailureLabel(*failure_, [](const Qel::Graphics::Canvas& canvas, const Rectangle& area) {
        ViewerPictures::DrawLoadingFrame(canvas, area);
    });
}

void FormContentViewURL::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (&timer == &bound_) {
        // The page stood still for the whole bound: given up, as a failed load.
        if (web_) web_->StopLoading();
        OnLoadingErrorOccurred(Qel::Web::Controls::LOADING_ERROR_TYPE_TIMEOUT, String());
        return;
    }
    if (&timer != &timer_ || loadingError_) return;
    // The tick is taken before drawing, because NextPeriod works out the next wait from the moment
    // this frame began.
    long long start = 0;
    Qel::System::SystemTime::GetTicks(start);
    DrawLoadingImg();
    if (web_ && !web_->GetShowState()) {
        ViewerPictures::AdvanceFrame();
        timer_.Start(ViewerPictures::NextPeriod(start));
    }
}

// True keeps the web control from following the link, false lets it go on. A streaming link is
// therefore played and also answered with true.
bool FormContentViewURL::OnLoadingRequested(const String& url, Qel::Web::Controls::WebNavigationType)
{
    switch (KindOfLink(url)) {
    case LINK_RTSP: {
        String link(url);
        PlayRtspVideo(link);
        return true;
    }
    case LINK_WEB: return false;
    default: return true;   // a scheme the viewer does not open
    }
}

Qel::Web::Controls::DecisionPolicy FormContentViewURL::OnWebDataReceived(const String&, const Qel::Net::Http::HttpHeader&)
{
    return Qel::Web::Controls::WEB_DECISION_CONTINUE;
}

void FormContentViewURL::PlayRtspVideo(String& url)
{
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String(Qel::App::APPCONTROL_PROVIDER_VIDEO), String(Qel::App::APPCONTROL_OPERATION_PLAY)));
    if (!control) return;
    String path(L"path:");
    path.Append(url);
    Qel::Base::Collection::ArrayList list;
    list.Construct(2);
    list.Add(new String(L"type:video"));
    list.Add(new String(path));
    control->Start(&list, nullptr);
    list.RemoveAll(true);
}

void FormContentViewURL::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    OnAction(*this, source, actionId);
}
