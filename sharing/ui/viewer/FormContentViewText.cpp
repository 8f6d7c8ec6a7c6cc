/*
 * Shows a text item by writing it into an HTML file and loading that file in a web control, with a
 * label in the same place for the loading and failure pictures. While the raw contents are still
 * coming, a timer redraws the loading picture; once they are no longer in progress, it posts an
 * event that leads to a refresh. The refresh reads the item again, writes the page and decides
 * which of the two controls is visible. The page file lives as long as the form and is removed on
 * termination.
 */
#include "viewer/FormContentViewText.h"

#include <memory>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/System/SystemTime.h"
#include "app/Pelago.h"
#include "common/FormSupport.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "nimbo/NimboUtil.h"
#include "viewer/ShareTexts.h"
#include "viewer/ViewerPage.h"
#include "viewer/ViewerPictures.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// Posted by the timer as soon as the raw contents are no longer in progress, whatever the outcome;
// the handler just asks for a refresh, which finds out whether there is any text.
constexpr long kFailureRawContents = 9968;
constexpr long kRawContentDownloadFailed = 9969;
// Posted so that the storage box opens once the refresh has returned.
constexpr long kPageRefused = 7998;

}  // namespace

FormContentViewText::FormContentViewText(PelagoContentManager* manager, const String* contentId, bool)
    : PelagoContentDetailViewer(manager, contentId, 3)
{
    Construct(String(L"IDF_FORMCONTENTVIEW_TEXT"));
}

result FormContentViewText::OnInitializing()
{
    GetInfo();
    InitializeLayout();
    DrawContentInfo(-1);
    timerReady_ = !IsFailed(timer_.Construct(*this));
    // Either the timer or a posted refresh brings the first content. The refresh is sent as an
    // event, so it runs after initialization has returned.
    if (contentManager_ && contentManager_->IsProgressingRawContents()) {
        if (timerReady_) timer_.Start(ViewerPictures::kFramePeriodMs);
    } else {
        SendUserEvent(ScreenEvent::RefreshView, nullptr);
    }
    return E_SUCCESS;
}

result FormContentViewText::OnTerminating()
{
    // Only a timer whose Construct succeeded is cancelled.
    if (timerReady_) timer_.Cancel();
    // The path is empty if no page was ever attempted, and then there is nothing to remove.
    if (!pagePath_.IsEmpty()) Qel::Io::File::Remove(pagePath_);
    return E_SUCCESS;
}

// The labels come from the form's resource, but the web control is created here. It is deleted by
// hand until AddControl has succeeded, and web_ is set only after that, so a non-null web_ means
// an attached control and two linked labels.
result FormContentViewText::_Set_LinkedControls()
{
    infoLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBCONTENTINFO"), true));
    failure_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBDOWNFAILED"), true));
    if (infoLabel_ == nullptr || failure_ == nullptr) return E_FAILURE;
    failure_->SetShowState(false);
    auto* web = new Qel::Web::Controls::Web();
    result r = web->Construct(ViewerPictures::Area(false));
    if (IsFailed(r)) {
        delete web;
        return r;
    }
    web->SetCompositeMode(Qel::Web::Controls::WEB_COMPOSITE_MODE_TRANSPARENT);
    if (IsFailed(r = AddControl(*web))) {
        delete web;
        return r;
    }
    web_ = web;
    web_->SetFocus();
    Layout();
    return E_SUCCESS;
}

// The web control and the failure label get the same area, since they take turns in it. The area
// depends on itemTitle_, so this must run again whenever the title changes. Both labels must be
// linked already; only web_ is tested.
void FormContentViewText::Layout()
{
    const bool tall = IsTallTitle(itemTitle_);
    infoLabel_->SetBounds(InfoBounds());
    if (web_) web_->SetBounds(ViewerPictures::Area(tall));
    failure_->SetBounds(ViewerPictures::Area(tall));
    Invalidate(true);
}

result FormContentViewText::_InitalizeHeader()
{
    return InitializeViewerHeader(*this, *this, Nimbo::Util::GetStringRes(String(L"IDS_COM_OPT_DETAIL")));
}

result FormContentViewText::_InitalizeFooter() { return InitializeViewerFooter(*this, *this, kFooterCommon); }

// Each tick starts the timer again for the next one, so returning without Start ends the
// animation. The last loading picture then stays until the posted refresh replaces it.
void FormContentViewText::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (&timer != &timer_) return;
    long long start = 0;
    // Taken before the drawing, so that NextPeriod gets the time at which this tick's work began.
    Qel::System::SystemTime::GetTicks(start);
    DrawLoadingImg();
    if (contentManager_ == nullptr || !contentManager_->IsProgressingRawContents()) {
        SendUserEvent(kFailureRawContents, nullptr);
        return;
    }
    ViewerPictures::AdvanceFrame();
    timer_.Start(ViewerPictures::NextPeriod(start));
}

void FormContentViewText::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    // Freed before the switch because no case needs the arguments; the id alone decides.
    Screens::DeleteArgs(args);
    switch (requestId) {
    case kFailureRawContents: SendUserEvent(ScreenEvent::RefreshView, nullptr); break;
    case ScreenEvent::RefreshView:
    case ScreenEvent::RefreshActiveForm: OnHandleRefreshScreen(); break;
    case kPageRefused:
        if (FormMain* main = Screens::MainForm())
            main->MsgBox(String(L""), String(L"IDS_AMBR_POP_NOT_ENOUGH_STORAGE"), 1);
        break;
    case kRawContentDownloadFailed:
    case ScreenEvent::ContentsUpdated:
        // The update is not checked for which item it concerns, so any update refreshes this
        // viewer, provided its own item is still in the database. An item that is gone keeps what
        // is on screen.
        if (PelagoContentManager* manager = PelagoContentManager::GetInstance();
            manager && manager->IsContentExistInContentDB(contentId_))
            SendUserEvent(ScreenEvent::RefreshView, nullptr);
        break;
    default: break;
    }
}

// Starts from the state where the web control is visible and lets the failure paths swap it for
// the label, so an earlier failure or loading picture does not outlive a successful refresh.
void FormContentViewText::OnHandleRefreshScreen()
{
    if (failure_ == nullptr || web_ == nullptr) return;
    failure_->SetShowState(false);
    web_->SetShowState(true);
    GetInfo();
    // Trimming first makes a text of nothing but white space count as a failed download.
    description_.Trim();
    if (description_.IsEmpty()) {
        itemTitle_ = Nimbo::Util::GetStringRes(String(L"IDS_DLNA_POP_FAILED_TO_DOWNLOAD"));
        time_ = -1;
        sender_.Clear();
    }
    // Placed after the title may have been replaced by the failure message, because the title
    // decides the height of the areas, and before the drawing, because DrawFailedImg takes its
    // size from the label.
    Layout();
    if (description_.IsEmpty()) {
        DrawFailedImg();
    } else if (const result r = CreateTextContentHtmlFile(); !IsFailed(r)) {
        web_->LoadUrl(pagePath_);
    } else if (r == E_INVALID_ARG) {
        DrawFailedImg();
    } else {
        // The disk took no page: said so, on the picture and once in a
        // box, rather than shown as an empty one. The next refresh (a
        // content stored, the viewer opened again) writes it again.
        String head, rest;
        Screens::SplitFirstSentence(Screens::Res(L"IDS_AMBR_POP_NOT_ENOUGH_STORAGE"), head, rest);
        DrawFailedImg(head);
        if (!storageTold_) SendUserEvent(kPageRefused, nullptr);
        storageTold_ = true;
    }
    // Drawn last, so the information header shows the title, time and sender as this refresh left
    // them.
    DrawContentInfo(-1);
    Invalidate(true);
}

// Zooming is switched off in the viewport, so long unbroken strings are wrapped by word-break
// instead of running off the side. The page declares UTF-8, which the written file has to match.
String FormContentViewText::BuildPage(const String& description)
{
    String page(L"<html><head><meta name=\"viewport\" content=\"initial-scale=1.0, minimum-scale=1.0, "
                L"maximum-scale=1.0, user-scalable=no\" />");
    page.Append(L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>");
    page.Append(L"<style type=\"text/css\">html{width:100%; height:100%}");
    page.Append(L"body{width:100%; height:100%; margin:0px; padding:0px;background-color:white;"
                L"word-break:break-all;font-size:24px;color:#111111;text-align:left}");
    page.Append(L"</style></head><body>");
    page.Append(ShareTexts::EscapeText(description));
    page.Append(L"</body></html>");
    return page;
}

result FormContentViewText::CreateTextContentHtmlFile()
{
    // A content id that could steer the path writes no file.
    if (!PelagoContentManager::IsAcceptableContentId(contentId_)) return E_INVALID_ARG;
    // The path is stored before the write, so OnTerminating also tries to remove the file when the
    // write failed.
    pagePath_.Format(256, L"/Home/C/%ls.html", contentId_.GetPointer());
    Qel::Io::Directory::Create(String(L"/Home/C"), false);
    // The pair must be replaced before the single newline: "a\r\nb" becomes "a<br>b", while the
    // other order would leave a stray carriage return before the tag. This changes description_
    // itself, which GetInfo loads again at the next refresh.
    description_.Replace(String(L"\r\n"), String(L"<br>"));
    description_.Replace(String(L"\n"), String(L"<br>"));
    return ViewerPage::WriteWhole(pagePath_, BuildPage(description_));
}

void FormContentViewText::DrawLoadingImg()
{
    if (failure_ == nullptr) return;
    failure_->SetShowState(true);
    if (web_) web_->SetShowState(false);
    const Rectangle bounds = failure_->GetBounds();
    // The canvas starts at 0, 0 and takes only the size from the label, whose own position belongs
    // to the form.
    const Rectangle area(0, 0, bounds.width, bounds.height);
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(area))) return;
    ViewerPictures::DrawLoadingFrame(canvas, area);
    // The grey frame is drawn after the animation picture so that it stays on top.
    canvas.SetForegroundColor(Qel::Graphics::Color(160, 160, 160));
    canvas.DrawRectangle(area);
    Qel::Graphics::Bitmap picture;
    if (IsFailed(picture.Construct(canvas, area))) return;
    failure_->SetBackgroundBitmap(picture);
    failure_->Invalidate(false);
}

// Works like DrawLoadingImg but stands still. The text is handed on to the failure picture; the
// refresh passes the first sentence of the storage message here. If the canvas or bitmap cannot be
// made, the label is visible with its previous background.
void FormContentViewText::DrawFailedImg(const String& text)
{
    if (failure_ == nullptr) return;
    failure_->SetShowState(true);
    if (web_) web_->SetShowState(false);
    const Rectangle bounds = failure_->GetBounds();
    const Rectangle area(0, 0, bounds.width, bounds.height);
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(area))) return;
    ViewerPictures::DrawFailure(canvas, area, String(L"00_fail_bg_02.png"), Qel::Graphics::Point(176, 170), 282, text);
    Qel::Graphics::Bitmap picture;
    if (IsFailed(picture.Construct(canvas, area))) return;
    failure_->SetBackgroundBitmap(picture);
    failure_->Invalidate(false);
}

void FormContentViewText::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    // The result is ignored because this viewer has no actions of its own to try afterwards.
    OnAction(*this, source, actionId);
}
