/*
 * Shows a video item's thumbnail in a label above a text that sends the user to the browser.
 * Start-up, redraws and scroll ends send a refresh, and its handler looks the thumbnail up,
 * requests it if there is none, starts the animation if needed and calls DrawImage. DrawImage
 * remembers in drawn_ what it painted last and returns when nothing changed, which ends the circle
 * of refresh and redraw. In debug mode a touch on the thumbnail opens a menu whose actions copy
 * the picture to the gallery or hand it to the image viewer.
 */
#include "viewer/FormContentViewVideo.h"

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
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
constexpr int kListThumbnailMode = 9;

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

FormContentViewVideo::FormContentViewVideo(PelagoContentManager* manager, const String* contentId, bool)
    : PelagoContentDetailViewer(manager, contentId, 4)
{
    Construct(String(L"IDF_FORMCONTENTVIEW_VIDEO"));
}

result FormContentViewVideo::OnInitializing()
{
    // Read before the layout, because _Set_LinkedControls needs the title for the heights and the
    // id and directory for the thumbnail's path.
    GetInfo();
    InitializeLayout();
    DrawContentInfo(-1);
    timerReady_ = !IsFailed(timer_.Construct(*this));
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

result FormContentViewVideo::OnTerminating()
{
    if (timerReady_) timer_.Cancel();
    // The menu is created with new and not added to the form, so it is deleted here. With menu_
    // null, later touches and ShowContextMenu return early.
    delete menu_;
    menu_ = nullptr;
    return E_SUCCESS;
}

result FormContentViewVideo::OnDraw()
{
    // Sends a refresh with the redraw, so a thumbnail that has come since the last look is picked
    // up.
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

void FormContentViewVideo::OnScrollEndReached(Qel::Ui::Control&, Qel::Ui::Controls::ScrollEndEvent)
{
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
}

// "One. Two" has its stop at index 3, which gives "One." and " Two", trimmed and joined as
// "One.\nTwo". When the result is false, `lines` is left untouched.
bool FormContentViewVideo::SplitMessage(const String& text, String& lines)
{
    int dot = -1;
    if (text.IsEmpty() || IsFailed(text.IndexOf(L'.', 0, dot)) || dot < 0) return false;
    String first, second;
    text.SubString(0, dot + 1, first);
    text.SubString(dot + 1, second);
    first.Trim();
    second.Trim();
    lines = first;
    lines.Append(L"\n");
    lines.Append(second);
    return true;
}

result FormContentViewVideo::_Set_LinkedControls()
{
    infoLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBCONTENTINFO"), false));
    thumbLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBTHUMB"), true));
    panel_ = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL_VIDEO"), false));
    // All three controls are needed by the code below or by the drawing; the description label
    // further down may be missing.
    if (infoLabel_ == nullptr || thumbLabel_ == nullptr || panel_ == nullptr) return E_FAILURE;
    panel_->AddScrollEventListener(*this);
    thumbLabel_->AddTouchEventListener(*this);
    touchPressed_ = false;
    // Made once, so linking the controls again does not add the two items a second time.
    if (menu_ == nullptr) {
        menu_ = new Qel::Ui::Controls::ContextMenu();
        menu_->Construct(Qel::Graphics::Point(0, 0), Qel::Ui::Controls::CONTEXT_MENU_STYLE_LIST);
        menu_->AddItem(Nimbo::Util::GetStringRes(String(L"IDS_AMBR_SK4_SAVE_IMAGE")), kActionSaveSnapshot);
        menu_->AddItem(String(L"Show image"), kActionShowImage);
        menu_->AddActionEventListener(*this);
    }
    // The text resource has to contain a full stop in each language: without one the method fails
    // here, before the panel is placed and the thumbnail's path is set.
    String message;
    if (!SplitMessage(Nimbo::Util::GetStringRes(String(L"IDS_AMBR_BODY_YOU_CANNOT_WATCH_VIDEO_IN_AMBREL_OPEN_VIDEO_IN_BROWSER")),
                      message))
        return E_FAILURE;
    auto* description = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBDESC01"), true));
    if (description) {
        description->SetText(message);
        description->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    }
    const bool tall = IsTallTitle(itemTitle_);
    infoLabel_->SetBounds(InfoBounds());
    Rectangle panel = panel_->GetBounds();
    // The panel moves to just under the information header, whose height is 145 for a tall title
    // and 101 otherwise, the same numbers as in InfoBounds. Its width and height are kept.
    panel_->SetBounds(Rectangle(0, tall ? 145 : 101, panel.width, panel.height));
    if (tall && description) description->SetBounds(Rectangle(0, 382, 480, 140));
    Invalidate(true);
    thumbnailPath_.Clear();
    // The id becomes part of a file name, so it has to pass the manager's check first. Directory
    // "/a" and id "12" give "/a/12.thumb"; a refused id leaves the path empty, and saving or
    // showing the image then does nothing.
    if (PelagoContentManager::IsAcceptableContentId(contentId_)) {
        thumbnailPath_ = groupDirectory_;
        thumbnailPath_.Append(L"/");
        thumbnailPath_.Append(contentId_);
        thumbnailPath_.Append(L".thumb");
    }
    return E_SUCCESS;
}

result FormContentViewVideo::_InitalizeHeader()
{
    return InitializeViewerHeader(*this, *this, Nimbo::Util::GetStringRes(String(L"IDS_COM_OPT_DETAIL")));
}

result FormContentViewVideo::_InitalizeFooter() { return InitializeViewerFooter(*this, *this, kFooterCommon); }

void FormContentViewVideo::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
    if (requestId == kImageRequestCompleted) {
        // This event marks the picture as failed, but a thumbnail already held still wins, because
        // DrawImage tests thumbnail_ first.
        failed_ = true;
        DrawImage();
        return;
    }
    if (requestId != ScreenEvent::RefreshView && requestId != ScreenEvent::RefreshActiveForm) return;
    if (!contentId_.IsEmpty() && contentManager_) {
        // Looked up again while it has none: one asked again may have come.
        if (thumbnail_ == nullptr) contentManager_->LookupThumbnail(contentId_, thumbnail_, failed_);
        // Asked again by later refreshes as long as neither a picture nor a failure is known. The
        // 4 is the content type this viewer also passes to its base class.
        if (thumbnail_ == nullptr && !failed_)
            contentManager_->LoadThumbnail(contentId_, 4, groupDirectory_, &contentUrl_, kListThumbnailMode, 0, false);
        const bool fileThere = !thumbnailPath_.IsEmpty() && Qel::Io::File::IsFileExist(thumbnailPath_);
        // The animation starts if there is neither a picture, nor its file, nor a failure. The
        // IsRunning test keeps the many refreshes from starting a running timer again.
        if (thumbnail_ == nullptr && !fileThere && !failed_ && timerReady_ && !timer_.IsRunning())
            timer_.Start(ViewerPictures::kFramePeriodMs);
    }
    DrawImage();
}

// In a 480x280 area, 100x50 is smaller both ways and keeps its size at the top left. 300x600 is
// relatively taller than the area, so it takes the full height: width 300*280/600 = 140, x =
// (480-140)/2 = 170. 960x280 takes the full width: height 480*280/960 = 140, y = 70. The shapes
// are compared by cross products in long long, which avoids both rounding and int overflow. A size
// of zero or less gives an empty rectangle before anything is divided by it.
Rectangle FormContentViewVideo::FitThumbnail(int width, int height, const Rectangle& area)
{
    if (width <= 0 || height <= 0) return Rectangle(0, 0, 0, 0);
    if (width < area.width && height < area.height) return Rectangle(0, 0, width, height);
    if (static_cast<long long>(width) * area.height < static_cast<long long>(area.width) * height) {
        int w = static_cast<int>(static_cast<long long>(width) * area.height / height);
        return Rectangle((area.width - w) / 2, 0, w, area.height);
    }
    int h = static_cast<int>(static_cast<long long>(area.width) * height / width);
    return Rectangle(0, (area.height - h) / 2, area.width, h);
}

void FormContentViewVideo::DrawImage()
{
    if (thumbLabel_ == nullptr) return;
    // A thumbnail outranks a failure, and waiting is what remains when there is neither.
    int kind = thumbnail_ ? 1 : failed_ ? 2 : 0;
    FormMain* main = MainForm();
    // A picture the disk would not take is told so instead of as failed.
    const bool noRoom = kind == 2 && contentManager_ && contentManager_->IsPictureRefusedForRoom(contentId_);
    // One number for all that can change the picture: waiting at frame 7 is 7, the thumbnail 100,
    // a failure 200, a failure for lack of room 201. The values stay apart as long as the frame
    // index is below 100.
    long drawn = kind * 100 + (kind == 0 && main ? main->GetAnimationFrameIndex() : 0) + (noRoom ? 1 : 0);
    // Only a change is drawn: the redraw it causes asks for another refresh.
    if (drawn == drawn_) return;
    drawn_ = drawn;
    shown_ = kind;
    const Rectangle bounds = thumbLabel_->GetBounds();
    const Rectangle area(0, 0, bounds.width, bounds.height);
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(area))) return;
    if (kind == 1) {
        canvas.FillRectangle(Qel::Graphics::Color(255, 255, 255), area);
        canvas.DrawBitmap(FitThumbnail(thumbnail_->GetWidth(), thumbnail_->GetHeight(), area), *thumbnail_);
    } else if (kind == 0) {
        ViewerPictures::DrawLoadingFrame(canvas, area);
    } else {
        ViewerPictures::DrawFailure(canvas, area, String(L"00_fail_bg_04.png"), Qel::Graphics::Point(176, 100), 212,
                                    noRoom ? PelagoContentManager::PictureNotStoredText() : String());
    }
    Qel::Graphics::Bitmap picture;
    if (IsFailed(picture.Construct(canvas, area))) return;
    thumbLabel_->SetBackgroundBitmap(picture);
    thumbLabel_->Invalidate(false);
}

void FormContentViewVideo::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (&timer != &timer_) return;
    long long start = 0;
    Qel::System::SystemTime::GetTicks(start);
    // Draws the current frame before advancing. The label's redraw brings a refresh that looks the
    // thumbnail up again, so the animation also serves as polling; it stops by not starting the
    // timer once there is a picture or a failure.
    DrawImage();
    if (thumbnail_ == nullptr && !failed_) {
        ViewerPictures::AdvanceFrame();
        timer_.Start(ViewerPictures::NextPeriod(start));
    }
}

void FormContentViewVideo::OnTouchPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                          const Qel::Ui::TouchEventInfo&)
{
    touchPressed_ = true;
}

void FormContentViewVideo::OnTouchFocusOut(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                           const Qel::Ui::TouchEventInfo&)
{
    // A finger that slides off the label ends the press, so letting go afterwards opens no menu.
    touchPressed_ = false;
}

void FormContentViewVideo::OnTouchReleased(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                                           const Qel::Ui::TouchEventInfo&)
{
    // The press is read and cleared before the tests, so a release ends it even when no menu is
    // shown.
    const bool pressed = touchPressed_;
    touchPressed_ = false;
    if (!pressed || pApp == nullptr || !pApp->IsDebugMode() || menu_ == nullptr) return;
    // From the label to the form, then half the menu lower.
    Rectangle label = source.GetAbsoluteBounds();
    Rectangle form = GetAbsoluteBounds();
    // With the label at y 150, the form at y 50, a touch at y 40 and two items, y is 150 - 50 + 40
    // = 140 plus one ITEM_HEIGHT.
    Qel::Graphics::Point at(label.x - form.x + point.x,
                            label.y - form.y + point.y + menu_->GetItemCount() * Qel::Ui::Controls::ContextMenu::ITEM_HEIGHT / 2);
    ShowContextMenu(at);
}

void FormContentViewVideo::ShowContextMenu(const Qel::Graphics::Point& position)
{
    if (menu_ == nullptr) return;
    menu_->SetAnchorPosition(position);
    menu_->SetShowState(true);
    menu_->Show();
}

void FormContentViewVideo::ShowImageViewer()
{
    if (thumbnail_ == nullptr || thumbnailPath_.IsEmpty()) return;
    const String shared(L"/Home/Share/extimg.jpg");
    // The result is not looked at, since the directory may exist already; the copy below fails if
    // there is none. The fixed name means that copies do not pile up.
    Qel::Io::Directory::Create(String(L"/Home/Share"), false);
    if (IsFailed(Qel::Io::File::Copy(thumbnailPath_, shared, false))) return;
    // The viewer is another application, so it gets the shared directory's outside path,
    // "/Share/<application id>/", instead of "/Home/Share/".
    String path(L"path:/Share/");
    path.Append(pApp->GetAppId());
    path.Append(L"/extimg.jpg");
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String(Qel::App::APPCONTROL_PROVIDER_IMAGE), String(Qel::App::APPCONTROL_OPERATION_VIEW)));
    if (!control) return;
    Qel::Base::Collection::ArrayList list;
    list.Construct(2);
    list.Add(new String(L"type:image"));
    list.Add(new String(path));
    control->Start(&list, nullptr);
    list.RemoveAll(true);
}

void FormContentViewVideo::SaveVideoSnapshotImage()
{
    FormMain* main = MainForm();
    if (thumbnail_ == nullptr || thumbnailPath_.IsEmpty() || main == nullptr) return;
    String gallery;
    // The name depends on the id alone: item "12" goes to "/Media/Images/Ambrel_12.jpg", so saving
    // the same item twice meets its own earlier copy.
    gallery.Format(256, L"/Media/Images/Ambrel_%ls.jpg", contentId_.GetPointer());
    Qel::Content::ContentManager platformContents;
    platformContents.Construct();
    result r = Qel::Content::ContentManagerUtil::CopyToMediaDirectory(thumbnailPath_, gallery);
    const String title(L"IDS_AMBR_OPT1_AMBREL");
    Qel::Content::ImageContentInfo info;
    // Tested before IsFailed, because an existing file is itself a failure code but gets its own
    // message. info is constructed from the copied file, so that step runs after a successful
    // copy.
    if (r == E_FILE_ALREADY_EXIST) {
        main->MsgBox(title, String(L"IDS_AMBR_POP_IMAGE_ALREADY_EXISTS_IN_GALLERY"), 1);
    } else if (IsFailed(r) || IsFailed(info.Construct(gallery))) {
        main->MsgBox(title, String(L"IDS_AMBR_POP_FAILED_TO_SAVE_IMAGE"), 1);
    } else {
        platformContents.CreateContent(info);
        main->MsgBox(title, String(L"IDS_AMBR_POP_IMAGE_SAVED_IN_GALLERY"), 1);
    }
}

void FormContentViewVideo::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    // The common actions come first. False does not always mean an unknown action, as a declined
    // deletion returns it too; such ids match neither of the two below.
    if (OnAction(*this, source, actionId)) return;
    if (pApp == nullptr || MainForm() == nullptr || !pApp->IsDebugMode()) return;
    if (actionId == kActionSaveSnapshot) SaveVideoSnapshotImage();
    else if (actionId == kActionShowImage) ShowImageViewer();
}
