/*
 * Shows one location item: its address, and a map picture that goes through the same loading,
 * thumbnail, ready and failure stages as the image viewer. RefreshView events look up the
 * thumbnail, decode the map file or request it, and a timer animates the wait. DrawImage chooses
 * what the map label shows and skips a state it has already drawn, which stops the loop of draw,
 * refresh and draw again. The fit button appears with the finished map and switches to the
 * full-screen map form. If that form's page cannot be stored, the form sends itself an event and
 * shows the message from there.
 */
#include "viewer/FormContentViewLocation.h"

#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"
#include "Qel/System/SystemTime.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"
#include "viewer/ViewerPictures.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

constexpr long kImageRequestCompleted = 7999;
// The viewer's own: the full-screen map's page was refused by the disk.
constexpr long kMapPageRefused = 9001;
constexpr int kLargeImageMode = 8;

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

// Destroys the elements along with the list; null is allowed and does nothing.
void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

FormContentViewLocation::FormContentViewLocation(PelagoContentManager* manager, const String* contentId, bool)
    : PelagoContentDetailViewer(manager, contentId, 5)
{
    Construct(String(L"IDF_FORMCONTENTVIEW_LOC"));
}

result FormContentViewLocation::OnInitializing()
{
    GetInfo();
    InitializeLayout();
    DrawContentInfo(-1);
    // Fills the coordinates and the address from the item's description, so it has to follow
    // GetInfo and come before the address is put on the label.
    Pelago::ReadLocationAndAddress(description_, latitude_, longitude_, address_);
    // The label is null when the layout step stopped before finding it; the form then carries on
    // without an address.
    if (addressLabel_) {
        addressLabel_->SetTextColor(Qel::Graphics::Color(17, 17, 17));
        addressLabel_->SetText(address_);
    }
    // Must precede the refresh event, because the request that event may lead to starts the timer
    // only if timerReady_ is set.
    timerReady_ = !IsFailed(timer_.Construct(*this));
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

result FormContentViewLocation::OnTerminating()
{
    // A timer whose Construct failed is not cancelled.
    if (timerReady_) timer_.Cancel();
    return E_SUCCESS;
}

result FormContentViewLocation::OnDraw()
{
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

void FormContentViewLocation::OnScrollEndReached(Qel::Ui::Control&, Qel::Ui::Controls::ScrollEndEvent)
{
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
}

result FormContentViewLocation::_Set_LinkedControls()
{
    // The path is settled before the controls are looked up, so it is valid or empty even when a
    // missing control ends this method early. An id that is not acceptable leaves it empty, which
    // turns off both loading and decoding.
    largeMapPath_.Clear();
    if (PelagoContentManager::IsAcceptableContentId(contentId_)) {
        largeMapPath_ = groupDirectory_;
        largeMapPath_.Append(L"/");
        largeMapPath_.Append(contentId_);
        largeMapPath_.Append(L".jpg");
    }
    infoLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBCONTENTINFO"), false));
    if (infoLabel_ == nullptr) return E_FAILURE;
    panel_ = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL_LOC"), false));
    if (panel_ == nullptr) return E_FAILURE;
    panel_->AddScrollEventListener(*this);
    mapLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBDOWNFAILED"), true));
    addressLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBADDRESS"), true));
    if (mapLabel_ == nullptr || addressLabel_ == nullptr) return E_FAILURE;
    // The map is kept beneath the panel's other controls, and the fit button is put on top further
    // down, so the button stays visible and can be pressed over the map.
    panel_->SetControlAlwaysAtBottom(*mapLabel_, true);
    const bool tall = IsTallTitle(itemTitle_);
    infoLabel_->SetBounds(InfoBounds());
    Rectangle panel = panel_->GetBounds();
    // A tall title pushes the panel 44 pixels down, from 101 to 145; its width and height are
    // kept.
    panel_->SetBounds(Rectangle(0, tall ? 145 : 101, panel.width, panel.height));
    // Until AddControl succeeds the button belongs to this method, so both failure paths delete
    // it. fit_ is assigned only afterwards, which means a non-null fit_ is a button that sits in
    // the panel.
    auto* fit = new Qel::Ui::Controls::Button();
    if (IsFailed(fit->Construct(Rectangle(404, 318, 58, 58), String(L"")))) {
        delete fit;
        return E_FAILURE;
    }
    fit->SetActionId(kActionFit);
    fit->AddActionEventListener(*this);
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    if (Qel::Graphics::Bitmap* normal = images->GetResource(String(L"00_button_fit_normal.png")))
        fit->SetNormalBackgroundBitmap(*normal);
    if (Qel::Graphics::Bitmap* pressed = images->GetResource(String(L"00_button_fit_press.png")))
        fit->SetPressedBackgroundBitmap(*pressed);
    if (IsFailed(panel_->AddControl(*fit))) {
        delete fit;
        return E_FAILURE;
    }
    fit_ = fit;
    panel_->SetControlAlwaysOnTop(*fit_, true);
    // Hidden until DrawImage has a decoded map to show.
    fit_->SetShowState(false);
    Invalidate(true);
    return E_SUCCESS;
}

result FormContentViewLocation::_InitalizeHeader()
{
    return InitializeViewerHeader(*this, *this, String(L"Detail"));
}

result FormContentViewLocation::_InitalizeFooter() { return InitializeViewerFooter(*this, *this, kFooterCommon); }

void FormContentViewLocation::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    // The arguments are not used by any branch and are freed before the first return.
    DeleteList(args);
    // The request has ended, whether or not it brought a file. With waitingOver_ set, DrawImage
    // replaces the loading animation by the thumbnail or the failure picture until a later refresh
    // decodes the map.
    if (requestId == kImageRequestCompleted) {
        waitingOver_ = true;
        DrawImage();
        return;
    }
    if (requestId == kMapPageRefused) {
        if (FormMain* main = MainForm()) main->MsgBox(String(L""), String(L"IDS_AMBR_POP_NOT_ENOUGH_STORAGE"), 1);
        return;
    }
    if (requestId != ScreenEvent::RefreshView && requestId != ScreenEvent::RefreshActiveForm) return;
    if (!map_ && thumbnail_ == nullptr && !thumbnailUnavailable_ && contentManager_)
        contentManager_->LookupThumbnail(contentId_, thumbnail_, thumbnailUnavailable_);
    const bool fileThere = !largeMapPath_.IsEmpty() && Qel::Io::File::IsFileExist(largeMapPath_);
    // Nothing local and still waiting: ask for the map and draw the present state at once, without
    // waiting for the timer's first tick.
    if (!map_ && !fileThere && !waitingOver_) {
        RequestHTTP();
        DrawImage();
        return;
    }
    // Reached with a decoded map, a file on disk or the waiting over. A file that cannot be
    // decoded is removed and requested again only while waiting; afterwards it is left, so a
    // broken picture does not cause request after request.
    if (!map_ && !DecodeImage() && !waitingOver_) {
        Qel::Io::File::Remove(largeMapPath_);   // unreadable while still waiting: fetch it again
        RequestHTTP();
    }
    DrawImage();
}

void FormContentViewLocation::RequestHTTP()
{
    // Started even when no load can be requested, and left alone if it is already running.
    if (timerReady_ && !timer_.IsRunning()) timer_.Start(ViewerPictures::kFramePeriodMs);
    if (contentManager_ && !largeMapPath_.IsEmpty())
        contentManager_->LoadThumbnail(contentId_, 2, groupDirectory_, &contentUrl_, kLargeImageMode, -1, false);
}

bool FormContentViewLocation::DecodeImage()
{
    if (largeMapPath_.IsEmpty() || !Qel::Io::File::IsFileExist(largeMapPath_)) return false;
    Qel::Media::Image codec;
    if (IsFailed(codec.Construct())) return false;
    // The decoded bitmap is held by the unique_ptr at once, so the early return for an empty size
    // frees it and leaves map_ unchanged.
    std::unique_ptr<Qel::Graphics::Bitmap> bitmap(codec.DecodeN(largeMapPath_, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return false;
    imageRect_ = Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    map_ = std::move(bitmap);
    return true;
}

void FormContentViewLocation::DrawImage()
{
    if (mapLabel_ == nullptr) return;
    // The order is the priority: a decoded map wins over a thumbnail, and a thumbnail wins over a
    // failure, so a failed load is not shown as such while the thumbnail is available.
    int kind = map_ ? 2 : thumbnail_ ? 1 : (waitingOver_ || thumbnailUnavailable_) ? 3 : 0;
    FormMain* main = MainForm();
    const bool noRoom = kind == 3 && contentManager_ && contentManager_->IsPictureRefusedForRoom(contentId_);
    // Frame 7 of the animation gives 7, the thumbnail 100, the map 200, and a failure 300 or,
    // without room on the disk, 301. A new frame or a new reason therefore counts as a change.
    long drawn = kind * 100 + (kind == 0 && main ? main->GetAnimationFrameIndex() : 0) + (noRoom ? 1 : 0);
    // Done before the early return below. From here on refreshes request nothing more, but they
    // still decode the map file when it turns up.
    if (kind == 1) waitingOver_ = true;
    // Only a change is drawn: the redraw it causes asks for another refresh.
    if (drawn == drawn_) return;
    drawn_ = drawn;
    shown_ = kind;
    // The map goes to the label as it was decoded, with no canvas or fitting in between, and the
    // button for the full-screen map comes with it.
    if (kind == 2) {
        mapLabel_->SetBackgroundBitmap(*map_);
        mapLabel_->Invalidate(false);
        if (fit_) {
            fit_->SetShowState(true);
            fit_->Invalidate(false);
        }
        return;
    }
    if (kind == 3) {
        DrawFailedStatus(noRoom);
        return;
    }
    const Rectangle bounds = mapLabel_->GetBounds();
    const Rectangle area(0, 0, bounds.width, bounds.height);
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(area))) return;
    if (kind == 1) {
        // White fills whatever part of the area the fitted thumbnail does not cover.
        canvas.FillRectangle(Qel::Graphics::Color(255, 255, 255), area);
        canvas.DrawBitmap(ViewerPictures::FitThumbnail(thumbnail_->GetWidth(), thumbnail_->GetHeight(), area), *thumbnail_);
    } else {
        ViewerPictures::DrawLoadingFrame(canvas, area);
    }
    Qel::Graphics::Bitmap picture;
    if (IsFailed(picture.Construct(canvas, area))) return;
    mapLabel_->SetBackgroundBitmap(picture);
    mapLabel_->Invalidate(false);
}

// Draws the failure picture on a canvas of its own and takes the fit button away. An empty text
// stands for an ordinary failure; the storage text is passed only when the map was refused for
// lack of room.
void FormContentViewLocation::DrawFailedStatus(bool noRoom)
{
    if (mapLabel_ == nullptr) return;
    const Rectangle bounds = mapLabel_->GetBounds();
    const Rectangle area(0, 0, bounds.width, bounds.height);
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(area))) return;
    // A map the disk would not take is told so instead of as failed.
    ViewerPictures::DrawFailure(canvas, area, String(L"00_fail_bg_04.png"), Qel::Graphics::Point(176, 100), 212,
                                noRoom ? PelagoContentManager::PictureNotStoredText() : String());
    Qel::Graphics::Bitmap picture;
    // If the bitmap cannot be made the label keeps its old background, but it is still redrawn and
    // the button is still hidden.
    if (!IsFailed(picture.Construct(canvas, area))) mapLabel_->SetBackgroundBitmap(picture);
    mapLabel_->Invalidate(false);
    if (fit_) {
        fit_->SetShowState(false);
        fit_->Invalidate(false);
    }
}

void FormContentViewLocation::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (&timer != &timer_) return;
    long long start = 0;
    Qel::System::SystemTime::GetTicks(start);
    DrawImage();
    // The thumbnail is tested directly here, so the animation ends as soon as one is found. After
    // a completed request without a thumbnail, waitingOver_ is not looked at and the timer keeps
    // ticking, while DrawImage skips the unchanged failure picture.
    if (!map_ && thumbnail_ == nullptr && !thumbnailUnavailable_) {
        ViewerPictures::AdvanceFrame();
        timer_.Start(ViewerPictures::NextPeriod(start));
    }
}

void FormContentViewLocation::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    if (OnAction(*this, source, actionId)) return;
    FormMain* main = MainForm();
    // Other actions end here, as does the fit action when there is no main form to switch. A full
    // disk is reported through kMapPageRefused, which comes back to OnUserEventReceivedN.
    if (actionId != kActionFit || main == nullptr) return;
    // The full-screen map's page could not be written: told, once the
    // button's handler returned.
    if (main->SwitchForm(FormId::ViewLocationFull, &contentId_, -1, -1) == E_STORAGE_FULL)
        SendUserEvent(kMapPageRefused, nullptr);
}
