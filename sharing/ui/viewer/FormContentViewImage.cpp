/*
 * Shows one picture item and moves between a loading animation, the thumbnail, the large image and
 * a failure picture. RefreshView events drive it: Refresh looks up the thumbnail, decodes the
 * large file if it is on disk and otherwise asks the content manager to load it, while a timer
 * redraws the animation. DrawImage turns the shared state (largeImage_, thumbnail_, waitingOver_,
 * thumbnailUnavailable_) into one picture on the label. Since each OnDraw asks for another
 * refresh, the cycle settles only because DrawImage skips a picture that is already shown. Opening
 * and saving work from the file at largeImagePath_ and need a decoded image first.
 */
#include "viewer/FormContentViewImage.h"

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Footer.h"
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
constexpr int kLargeImageMode = 8;
const wchar_t* const kBackground = L"00_fail_bg_02.png";

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

// Takes ownership of the list: RemoveAll(true) destroys the elements, then the list itself goes.
// Null is accepted, as events sent from here carry no arguments.
void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

FormContentViewImage::FormContentViewImage(PelagoContentManager* manager, const String* contentId, bool)
    : PelagoContentDetailViewer(manager, contentId, 2)
{
    Construct(String(L"IDF_FORMCONTENTVIEW_IMAGE"));
}

FormContentViewImage::~FormContentViewImage() = default;

result FormContentViewImage::OnInitializing()
{
    // The stored details must be read before the layout is built, because _Set_LinkedControls
    // works from itemTitle_, groupDirectory_ and contentId_.
    GetInfo();
    InitializeLayout();
    DrawContentInfo(-1);
    // Constructed before the first refresh is sent, since that refresh can reach RequestHTTP,
    // which starts the timer. If construction fails, timerReady_ stays false and the viewer runs
    // without animation ticks.
    timerReady_ = !IsFailed(timer_.Construct(*this));
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

result FormContentViewImage::OnTerminating()
{
    if (timerReady_) timer_.Cancel();
    return E_SUCCESS;
}

result FormContentViewImage::OnDraw()
{
    // Every draw asks for a refresh, so a file that has arrived since the last one is picked up
    // here.
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

result FormContentViewImage::_Set_LinkedControls()
{
    infoLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBCONTENTINFO"), false));
    imageLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBIMAGE"), false));
    if (infoLabel_ == nullptr || imageLabel_ == nullptr) return E_FAILURE;
    const bool tall = IsTallTitle(itemTitle_);
    infoLabel_->SetBounds(InfoBounds());
    const Rectangle area = ViewerPictures::Area(tall);
    imageLabel_->SetBounds(area);
    // LoadBitmapN hands over a bitmap that must be deleted here, unlike the one DrawImage takes
    // from the shared image resource, which it leaves alone.
    if (Qel::Graphics::Bitmap* background = Nimbo::Util::LoadBitmapN(String(kBackground))) {
        background->Scale(Qel::Graphics::Dimension(area.width, area.height));
        imageLabel_->SetBackgroundBitmap(*background);
        delete background;
    }
    // A content id that could steer a path names no file.
    largeImagePath_.Clear();
    // Directory "/g" and id "42" give "/g/42.jpg". For a refused id the path stays empty, and
    // Refresh, RequestHTTP and DecodeImage all test for that before touching the disk or asking
    // for a load.
    if (PelagoContentManager::IsAcceptableContentId(contentId_)) {
        largeImagePath_ = groupDirectory_;
        largeImagePath_.Append(L"/");
        largeImagePath_.Append(contentId_);
        largeImagePath_.Append(L".jpg");
    }
    touchPressed_ = false;
    imageLabel_->AddTouchEventListener(*this);
    return E_SUCCESS;
}

result FormContentViewImage::_InitalizeHeader()
{
    return InitializeViewerHeader(*this, *this, Nimbo::Util::GetStringRes(String(L"IDS_COM_OPT_DETAIL")));
}

result FormContentViewImage::_InitalizeFooter() { return InitializeViewerFooter(*this, *this, kFooterImage); }

void FormContentViewImage::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    // No branch reads the arguments, so they are released first, whatever the request id is.
    DeleteList(args);
    if (requestId == kImageRequestCompleted) {
        waitingOver_ = true;
        DrawImage();
    } else if (requestId == ScreenEvent::RefreshView || requestId == ScreenEvent::RefreshActiveForm) {
        Refresh();
    }
}

// Picks the next step from what is at hand. A decoded image, or the end of waiting, leads straight
// to drawing; a file on disk is decoded; otherwise a load is requested.
void FormContentViewImage::Refresh()
{
    // The lookup is repeated on each refresh until it yields a thumbnail or reports that there is
    // none. The thumbnail is borrowed: this class never deletes it.
    if (contentManager_ && !largeImage_ && thumbnail_ == nullptr && !thumbnailUnavailable_)
        contentManager_->LookupThumbnail(contentId_, thumbnail_, thumbnailUnavailable_);
    const bool fileThere = !largeImagePath_.IsEmpty() && Qel::Io::File::IsFileExist(largeImagePath_);
    if (largeImage_ || fileThere || waitingOver_) {
        // The order matters: an image already in memory is not decoded again, and DecodeImage
        // still gets its try after waiting is over, so a file that came late replaces the
        // thumbnail or the failure picture. With waitingOver_ set, an unreadable file is kept and
        // not requested again, which prevents an endless round of fetching.
        if (largeImage_ || DecodeImage() || waitingOver_) {
            DrawImage();
            return;
        }
        Qel::Io::File::Remove(largeImagePath_);   // unreadable while still waiting: fetch it again
    }
    // When the load is accepted nothing is drawn here; the timer's next tick does it. When it is
    // not, no answer may come, so the current state is drawn at once.
    if (!RequestHTTP()) DrawImage();
}

bool FormContentViewImage::RequestHTTP()
{
    // Refreshes can come in quick succession; the IsRunning test keeps them from restarting a
    // timer that is already counting.
    if (timerReady_ && !timer_.IsRunning()) timer_.Start(ViewerPictures::kFramePeriodMs);
    if (contentManager_ == nullptr || largeImagePath_.IsEmpty()) return false;
    return contentManager_->LoadThumbnail(contentId_, 2, groupDirectory_, &contentUrl_, kLargeImageMode, -1, false);
}

bool FormContentViewImage::DecodeImage()
{
    if (largeImagePath_.IsEmpty() || !Qel::Io::File::IsFileExist(largeImagePath_)) return false;
    Qel::Media::Image codec;
    if (IsFailed(codec.Construct())) return false;
    std::unique_ptr<Qel::Graphics::Bitmap> bitmap(codec.DecodeN(largeImagePath_, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return false;
    // Set together with largeImage_ and only after the size checks, so the source rectangle
    // matches the bitmap and neither side is zero when DrawImage passes them to FitLarge.
    imageRect_ = Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    largeImage_ = std::move(bitmap);
    return true;
}

void FormContentViewImage::DrawImage()
{
    if (imageLabel_ == nullptr) return;
    const Rectangle bounds = imageLabel_->GetBounds();
    const Rectangle area(0, 0, bounds.width, bounds.height);
    // The canvas is made once, at the label's size, and reused for every later frame. A failed
    // Construct drops it, so the next call tries again.
    if (!canvas_) {
        canvas_ = std::make_unique<Qel::Graphics::Canvas>();
        if (IsFailed(canvas_->Construct(area))) {
            canvas_.reset();
            return;
        }
    }
    // What is drawn now; the label is only redrawn when that changes, so
    // that the redraw it causes (which asks for a refresh) settles.
    int kind = largeImage_ ? 2 : thumbnail_ ? 1 : (!waitingOver_ && !thumbnailUnavailable_) ? 0 : 3;
    FormMain* main = MainForm();
    // A picture the disk would not take is told so instead of as failed.
    const bool noRoom = kind == 3 && contentManager_ && contentManager_->IsPictureRefusedForRoom(contentId_);
    // One number identifies the picture: animation frame 5 gives 5, the thumbnail 100, the large
    // image 200, a failure 300, or 301 when the disk had no room. The kinds stay apart as long as
    // the frame index is below 100.
    long drawn = kind * 100 + (kind == 0 && main ? main->GetAnimationFrameIndex() : 0) + (noRoom ? 1 : 0);
    // A thumbnail is good enough to stop the animation. OnTimerExpired then leaves the timer
    // stopped and Refresh sends no further request, though it still decodes the large file once
    // that exists.
    if (kind == 1) waitingOver_ = true;
    if (drawn == drawn_) return;
    drawn_ = drawn;
    shown_ = kind;
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    Qel::Graphics::Bitmap* background = images->GetResource(String(kBackground));
    if (kind == 2) {
        // The background goes down first because the fitted picture need not cover the whole area,
        // and the reused canvas still holds the previous frame.
        if (background) canvas_->DrawBitmap(area, *background);
        canvas_->DrawBitmap(ViewerPictures::FitLarge(imageRect_.width, imageRect_.height, area), *largeImage_, imageRect_);
    } else if (kind == 1) {
        if (background) canvas_->DrawBitmap(area, *background);
        canvas_->DrawBitmap(ViewerPictures::FitThumbnail(thumbnail_->GetWidth(), thumbnail_->GetHeight(), area), *thumbnail_);
    } else if (kind == 0) {
        ViewerPictures::DrawLoadingFrame(*canvas_, area);
    } else {
        ViewerPictures::DrawFailure(*canvas_, area, String(kBackground), Qel::Graphics::Point(176, 170), 282,
                                    noRoom ? PelagoContentManager::PictureNotStoredText() : String());
        if (Qel::Ui::Controls::Footer* footer = GetFooter()) {
            footer->SetItemEnabled(2, false);
            footer->Invalidate(true);
        }
    }
    Qel::Graphics::Bitmap picture;
    if (IsFailed(picture.Construct(*canvas_, area))) return;
    imageLabel_->SetBackgroundBitmap(picture);
    imageLabel_->Invalidate(false);
}

void FormContentViewImage::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    // The listener could be called for another timer; only this form's own one drives the
    // animation.
    if (&timer != &timer_) return;
    long long start = 0;
    Qel::System::SystemTime::GetTicks(start);
    DrawImage();
    // The timer is started anew for each frame, so leaving out the start ends the animation. The
    // current frame is drawn before AdvanceFrame moves on, and the start tick was read before
    // drawing so that NextPeriod can take the drawing time into account.
    if (!largeImage_ && !waitingOver_ && !thumbnailUnavailable_) {
        ViewerPictures::AdvanceFrame();
        timer_.Start(ViewerPictures::NextPeriod(start));
    }
}

void FormContentViewImage::OnTouchPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                          const Qel::Ui::TouchEventInfo&)
{
    touchPressed_ = true;
}

void FormContentViewImage::OnTouchFocusOut(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                           const Qel::Ui::TouchEventInfo&)
{
    // A finger that slides off the label cancels the tap: the release that follows finds the flag
    // cleared and opens nothing.
    touchPressed_ = false;
}

void FormContentViewImage::OnTouchReleased(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                           const Qel::Ui::TouchEventInfo&)
{
    // The flag is cleared before the viewer is opened, so one press counts for one release.
    const bool open = touchPressed_;
    touchPressed_ = false;
    if (open) ShowImageViewer();
}

void FormContentViewImage::OnTouchLongPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                              const Qel::Ui::TouchEventInfo&)
{
    ShowImageViewer();
}

void FormContentViewImage::OnTouchDoublePressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                                const Qel::Ui::TouchEventInfo&)
{
    ShowImageViewer();
}

void FormContentViewImage::ShowImageViewer()
{
    // Without a decoded large image there is nothing to open, even if a thumbnail is showing.
    if (!largeImage_) return;
    const String shared(L"/Home/Share/extimg.jpg");
    // The result is not checked, since the directory may exist already; if it could not be made,
    // the copy below fails and ends the method.
    Qel::Io::Directory::Create(String(L"/Home/Share"), false);
    // The copy replaces the shared picture in one step.
    if (IsFailed(Qel::Io::File::Copy(largeImagePath_, shared, false))) return;
    // The other application gets a different spelling of the location, with this application's id
    // in it, and not the /Home path used for the copy.
    String path(L"path:/Share/");
    if (pApp) path.Append(pApp->GetAppId());
    path.Append(L"/extimg.jpg");
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String(Qel::App::APPCONTROL_PROVIDER_IMAGE), String(Qel::App::APPCONTROL_OPERATION_VIEW)));
    if (!control) return;
    Qel::Base::Collection::ArrayList list;
    list.Construct(2);
    list.Add(new String(L"type:image"));
    list.Add(new String(path));
    control->Start(&list, nullptr);
    // The strings were allocated here, so they are destroyed here, after Start has returned. The
    // list itself lives on the stack.
    list.RemoveAll(true);
}

void FormContentViewImage::SaveImage()
{
    FormMain* main = MainForm();
    if (!largeImage_ || main == nullptr) return;
    String gallery;
    // The name depends on the content id alone: id "42" always becomes
    // "/Media/Images/Ambrel_42.jpg". Saving the same item twice therefore meets the existing file
    // and is answered with the "already exists" message below.
    gallery.Format(256, L"/Media/Images/Ambrel_%ls.jpg", contentId_.GetPointer());
    Qel::Content::ContentManager platformContents;
    platformContents.Construct();
    result r = Qel::Content::ContentManagerUtil::CopyToMediaDirectory(largeImagePath_, gallery);
    const String title(L"IDS_AMBR_OPT1_AMBREL");
    if (r == E_FILE_ALREADY_EXIST) {
        main->MsgBox(title, String(L"IDS_AMBR_POP_IMAGE_ALREADY_EXISTS_IN_GALLERY"), 1);
    } else if (IsFailed(r)) {
        main->MsgBox(title, String(L"IDS_AMBR_POP_FAILED_TO_SAVE_IMAGE"), 1);
    } else {
        // The copied file is also registered as image content, which needs an info object built
        // from its new path.
        Qel::Content::ImageContentInfo info;
        if (!IsFailed(info.Construct(gallery))) {
            platformContents.CreateContent(info);
            main->MsgBox(String(L""), String(L"IDS_AMBR_POP_IMAGE_SAVED_IN_GALLERY"), 1);
        } else {
            main->MsgBox(String(L""), String(L"IDS_AMBR_POP_FAILED_TO_SAVE_IMAGE"), 1);
        }
    }
}

void FormContentViewImage::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    // The shared viewer actions get the first chance; a true result means the action was dealt
    // with there.
    if (OnAction(*this, source, actionId)) return;
    if (actionId == kActionSaveImage) SaveImage();
}
