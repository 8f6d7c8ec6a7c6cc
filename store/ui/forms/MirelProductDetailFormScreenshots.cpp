// The product page's screenshot section: the view-screenshots button on a
// slow network, otherwise (or once pressed) a strip of thumbnails whose
// first item is the video's when the product has one. A thumbnail opens the
// large gallery at its screenshot; the video item plays the video.

#include "forms/MirelProductDetailForm.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/IconListViewItem.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// The strip is as high as a thumbnail, 240, so one row fills it; the two heights have to change
// together.
constexpr int BITMAP_SMALL_SCREENSHOT = 13003;
constexpr int BITMAP_PLAY = 13052;
constexpr int STRIP_HEIGHT = 240;
const Dimension THUMBNAIL(144, 240);

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

// Tells where the screenshots begin in the page's list of image requests: at 1, or at 2 in the
// Brazilian store when the product has a content grade image. CreateItem adds this number and
// RefreshScreenshotItem takes it off again, so strip item 0 is image 1 or 2.
int MirelProductDetailForm::FirstScreenshotPosition()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    return detail != nullptr && MirelViewUtil::IsBrazilStore() && !detail->GetContentGradeImgUrl().IsEmpty() ? 2 : 1;
}

// The playable address decides, not the preview picture. All code that maps strip items to
// screenshots must ask this, since a video shifts them by one.
bool MirelProductDetailForm::HasVideo()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    return detail != nullptr && !detail->GetYoutubeRtspUrl().IsEmpty();
}

// Places the button at contentBottom_, the running lower edge of the page, and moves that edge
// below it. A button made earlier must be gone first, or this fails.
MIResult MirelProductDetailForm::CreateScreenShotButton()
{
    if (viewScreenshotsButton_ != nullptr) {
        MIREL_LOG("[MirelView]ScreenShotViewButton is not deallocated.");
        return E_FAILURE;
    }
    MIREL_VIEW_REQUIRE(scroll_);
    auto* button = new Button();
    button->SetName(MIString("IDC_PRODUCT_VIEW_SCREENSHOTS"));
    result r = button->Construct(Rectangle(12, contentBottom_, ClientRect().width - 24, 80),
                                 MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_VIEW_SCREENSHOTS"));
    if (!IsFailed(r)) {
        button->AddActionEventListener(*this);
        button->SetActionId(ACTION_VIEW_SCREENSHOTS);
        button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        button->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        r = button->SetTextSize(32);
    }
    if (!IsFailed(r)) r = scroll_->AddControl(*button);
    // A failed step skips those after it and ends here. The panel has not taken the button in that
    // case, so it is deleted here.
    if (IsFailed(r)) {
        delete button;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    viewScreenshotsButton_ = button;
    // With the edge at 500, the section's top becomes 488 and the edge moves to 500 + 80 + 12 =
    // 592. HandleButtonAction adds the 12 back to find the button's place.
    screenshotAreaTop_ = contentBottom_ - 12;
    contentBottom_ += button->GetHeight() + 12;
    return E_SUCCESS;
}

// Builds the strip, then queues one image request per item. With relayout false the page is still
// being laid out, so the caller places what follows and sends the requests; with true the controls
// below are moved and the requests sent here.
MIResult MirelProductDetailForm::CreateScreenShotWithIconListView(bool relayout)
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(detail);
    MIREL_VIEW_REQUIRE(scroll_);
    if (screenshotStrip_ != nullptr) {
        MIREL_LOG("[MirelView]IconList is not null.");
        return E_FAILURE;
    }
    const int width = ClientRect().width;
    auto strip = std::make_unique<IconListView>();
    strip->SetName(MIString("IDC_PRODUCT_SCREENSHOTS"));
    MIREL_VIEW_TRY(strip->Construct(Rectangle(12, contentBottom_, width - 24, STRIP_HEIGHT), THUMBNAIL,
                                    ICON_LIST_VIEW_STYLE_NORMAL, ICON_LIST_VIEW_SCROLL_DIRECTION_HORIZONTAL));
    // The form itself supplies the items: the strip calls back GetItemCount, CreateItem and
    // DeleteItem.
    MIREL_VIEW_TRY(strip->SetItemProvider(*this));
    strip->AddIconListViewItemEventListener(*this);
    MIREL_VIEW_TRY(strip->SetItemSpacing(13, 0));
    MIREL_VIEW_TRY(strip->SetMargin(ICON_LIST_VIEW_MARGIN_TYPE_TOP, 0));
    MIREL_VIEW_TRY(strip->SetMargin(ICON_LIST_VIEW_MARGIN_TYPE_BOTTOM, 0));
    MIREL_VIEW_TRY(scroll_->AddControl(*strip));
    // The panel owns the strip once it was added, so the smart pointer lets go. Until then it
    // frees the strip on each early return.
    screenshotStrip_ = strip.release();
    screenshotAreaTop_ = contentBottom_ - 12;
    contentBottom_ += screenshotStrip_->GetHeight() + 16;
    if (relayout) MIREL_VIEW_TRY(RelayoutAfterScreenshots());
    const int count = detail->GetScreenShotCount();
    const bool video = HasVideo();
    // Requests must be queued in the order of the strip's items, because CreateItem finds an image
    // by its position. The count includes the video: with a count of 5, item 0 takes the video's
    // picture and items 1 to 4 take screenshots 0 to 3.
    for (int i = 0; i < count; ++i) {
        if (video && i == 0) AddImageRequest(detail->GetYoutubeScreenShotUrl());
        else AddImageRequest(MirelViewUtil::ScreenShotUrlFromTemplate(detail->GetScreenShotImgUrl(), video ? i - 1 : i));
    }
    if (relayout) MIREL_VIEW_TRY(SendImageRequest());
    return E_SUCCESS;
}

// Moves what lies below the strip, starting from contentBottom_, which must already be under it.
// Controls the page doesn't have take no room; one that fails to move is logged and the others
// still follow.
MIResult MirelProductDetailForm::RelayoutAfterScreenshots()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    const int width = ClientRect().width;
    for (Button* button : {commentsButton_, recommendedButton_, problemReportButton_, bundlesButton_}) {
        if (button == nullptr) continue;
        if (IsFailed(button->SetPosition(12, contentBottom_))) MIREL_LOG("[MirelView] Failed to move a button");
        contentBottom_ += button->GetHeight() + 12;
    }
    if (facebookButton_ != nullptr) facebookButton_->SetPosition(24, contentBottom_);
    // Both share buttons stand in one row. At a width of 480 the second starts at (480 - 60) / 2 +
    // 36 = 246. The row's 102 is added once, even when both are enabled.
    if (twitterButton_ != nullptr) twitterButton_->SetPosition((width - 60) / 2 + 36, contentBottom_);
    if (config->GetFacebookEnabled() || config->GetTwitterEnabled()) contentBottom_ += 102;
    if (infoBox_ != nullptr) {
        if (IsFailed(infoBox_->SetPosition(12, contentBottom_))) MIREL_LOG("[MirelView] Failed to move the info box");
        contentBottom_ += infoBox_->GetHeight() + 12;
    }
    scroll_->RequestRedraw(true);
    return E_SUCCESS;
}

int MirelProductDetailForm::GetItemCount()
{
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (detail == nullptr) {
        MIREL_LOG("[MirelView]func:%s, respXml is not allocated", __func__);
        return 4;
    }
    // The video's item is included in this number.
    return detail->GetScreenShotCount();
}

// Returns a new bitmap that the caller owns, or null when any step fails. The thumbnail passed in
// is scaled in place, so it must not be a shared bitmap.
Bitmap* MirelProductDetailForm::MergeBitmapOutofYoutubeImgN(Bitmap* thumbnail)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    Bitmap* shared = repository ? repository->BitmapById(BITMAP_PLAY) : nullptr;
    if (shared == nullptr || thumbnail == nullptr) return nullptr;
    // The shared play icon stays as it is: a copy is faded and scaled.
    auto play = std::make_unique<Bitmap>();
    if (IsFailed(play->Construct(*shared, Rectangle(0, 0, shared->GetWidth(), shared->GetHeight()))) ||
        IsFailed(play->SetAlphaConstant(178)) || IsFailed(play->Scale(Dimension(80, 80))) ||
        IsFailed(thumbnail->Scale(THUMBNAIL)))
        return nullptr;
    // The icon is centred: (144 - 80) / 2 = 32 across and (240 - 80) / 2 = 80 down. The thumbnail
    // is drawn first, as the faded icon has to lie over it.
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, THUMBNAIL.width, THUMBNAIL.height))) ||
        IsFailed(canvas.DrawBitmap(Point(0, 0), *thumbnail)) || IsFailed(canvas.DrawBitmap(Point(32, 80), *play))) {
        MIREL_LOG("[MirelView] Failed to draw the video thumbnail");
        return nullptr;
    }
    auto merged = std::make_unique<Bitmap>();
    if (IsFailed(merged->Construct(canvas, Rectangle(0, 0, THUMBNAIL.width, THUMBNAIL.height)))) {
        MIREL_LOG("[MirelView] Failed to make the video thumbnail");
        return nullptr;
    }
    return merged.release();
}

IconListViewItem* MirelProductDetailForm::CreateItem(int index)
{
    CMirelConfiguration* config = Config();
    if (ProductDetail() == nullptr || config == nullptr) return nullptr;
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    if (repository == nullptr) {
        MIREL_LOG("[MirelView]pResourceRepository is null");
        return nullptr;
    }
    std::unique_ptr<Bitmap> owned;
    const String path = ImagePathAt(index + FirstScreenshotPosition());
    if (!path.IsEmpty()) owned.reset(repository->CreateBitmapN(path));
    std::unique_ptr<Bitmap> image;
    if (owned) {
        image = std::move(owned);
    } else {
        Bitmap* fallback = repository->BitmapById(BITMAP_SMALL_SCREENSHOT);
        if (fallback == nullptr) return nullptr;
        image = std::make_unique<Bitmap>();
        if (IsFailed(image->Construct(*fallback, Rectangle(0, 0, fallback->GetWidth(), fallback->GetHeight()))))
            return nullptr;
    }
    std::unique_ptr<Bitmap> shown;
    // Only the video's item gets the play icon, and only while YouTube is enabled in the
    // configuration; otherwise item 0 is scaled like the rest.
    if (index == 0 && HasVideo() && config->GetYouTubeEnabled()) {
        shown.reset(MergeBitmapOutofYoutubeImgN(image.get()));
        if (!shown) return nullptr;
    } else {
        if (IsFailed(image->Scale(THUMBNAIL))) return nullptr;
        shown = std::move(image);
    }
    auto* item = new (std::nothrow) IconListViewItem();
    if (item == nullptr) {
        MIREL_LOG("[MirelView]Failed to new IconListViewItem");
        return nullptr;
    }
    if (IsFailed(item->Construct(*shown, nullptr, shown.get(), shown.get()))) {
        MIREL_LOG("[MirelView]Failed to construct IconListViewItem");
        delete item;
        return nullptr;
    }
    return item;
}

// The counterpart of CreateItem. True tells the strip that the item has been freed here.
bool MirelProductDetailForm::DeleteItem(int, IconListViewItem* item)
{
    delete item;
    return true;
}

// Called with a position in the list of image requests. Only the four positions from the first
// screenshot on are served: with a first position of 2, positions 2 to 5 refresh items 0 to 3, and
// others, such as the product's own image, are ignored.
void MirelProductDetailForm::RefreshScreenshotItem(int position)
{
    const int first = FirstScreenshotPosition();
    if (position < first || position > first + 3) return;
    if (screenshotStrip_ == nullptr) {
        MIREL_LOG("[MirelView]func:%s, IconList is not allocated.", __func__);
        return;
    }
    // The modify type makes the strip build the item anew through CreateItem, which then looks up
    // the image path again.
    if (IsFailed(screenshotStrip_->RefreshList(position - first, LIST_REFRESH_TYPE_ITEM_MODIFY))) {
        MIREL_LOG("[MirelView] Failed to refresh the screenshot strip");
        return;
    }
    screenshotStrip_->RequestRedraw(true);
}

void MirelProductDetailForm::OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelRespXmlProductDetails* detail = ProductDetail();
    if (manager == nullptr || detail == nullptr) return;
    const bool video = HasVideo();
    // With a video, item 0 has no place in the gallery, so it is handled before the index is
    // converted.
    if (video && index == 0) {
        CallAppControlVideo(detail->GetYoutubeRtspUrl());
        return;
    }
    MirelViewParam params;
    params.AddParam(100013, detail->GetScreenShotImgUrl());
    // The gallery knows only screenshots, so the video is taken off both numbers. With a count of
    // 5 and a video, pressing item 3 opens the gallery with 4 pictures at number 2.
    params.AddParam(100014, detail->GetScreenShotCount() - (video ? 1 : 0));
    params.AddParam(100016, index - (video ? 1 : 0));
    params.AddParam(100088, false);
    if (IsFailed(manager->StackForm(1047, &params))) MIREL_LOG("[MirelView] Failed to stack the screenshots");
}

// Starts the platform's video player with the address, given as "key:value" strings. If no player
// is found, nothing happens.
void MirelProductDetailForm::CallAppControlVideo(const MIString& url)
{
    String type("type:video");
    String path = String("path:") + url;
    Qel::Base::Collection::ArrayList args;
    // The list holds pointers to the two local strings, so it must be emptied without deleting
    // them on both ways out.
    if (IsFailed(args.Construct(10)) || IsFailed(args.Add(&type)) || IsFailed(args.Add(&path))) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "failed to build the arguments");
        args.RemoveAll(false);
        return;
    }
    Qel::App::AppManager* apps = Qel::App::AppManager::GetInstance();
    std::unique_ptr<Qel::App::AppControl> control(
        apps ? apps->FindAppControlN(String("qel.appcontrol.VIDEO"), String("qel.appcontrol.operation.PLAY"))
             : nullptr);
    if (control) control->Start(&args, nullptr);
    args.RemoveAll(false);  // the strings are this function's
}
