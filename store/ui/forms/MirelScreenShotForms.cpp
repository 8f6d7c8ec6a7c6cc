#include "forms/MirelScreenShotForms.h"

#include <algorithm>
#include <memory>

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/GalleryItem.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using namespace Qel::Ui::Controls;

namespace {

// Indicator, header and footer.
constexpr unsigned long STORE_FORM_STYLE = 0x3002;
constexpr MirelBitmapId BITMAP_DEFAULT_SCREENSHOT = static_cast<MirelBitmapId>(13004);

}  // namespace

MirelLargeScreenShotForm::MirelLargeScreenShotForm()
{
    SetName(MIString("MirelLargeScreenShotForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DETAILS"));
    formStyle_ = STORE_FORM_STYLE;
}

MirelLargeScreenShotForm::~MirelLargeScreenShotForm() = default;

MIResult MirelLargeScreenShotForm::Create()
{
    MIREL_VIEW_TRY(MirelFormBase::Create());
    return BuildGallery();
}

MIResult MirelLargeScreenShotForm::BuildGallery()
{
    MIREL_VIEW_TRY(ViewParam().GetParam(100013, template_));
    MIREL_VIEW_TRY(ViewParam().GetParam(100014, count_));
    count_ = std::max(count_, 0);
    // The product page has downloaded the pictures: they are only looked up.
    for (int i = 0; i < count_; ++i) AddImageRequest(MirelViewUtil::ScreenShotUrlFromTemplate(template_, i));
    if (gallery_ != nullptr) {
        RemoveControl(*gallery_);
        gallery_ = nullptr;
    }
    auto gallery = std::make_unique<Qel::Ui::Controls::Gallery>();
    MIREL_VIEW_TRY(gallery->Construct(ClientRect()));
    MIREL_VIEW_TRY(gallery->SetItemProvider(*this));
    gallery->AddGalleryEventListener(*this);
    gallery->SetZoomingEnabled(false);
    MIREL_VIEW_TRY(AddControl(*gallery));
    gallery_ = gallery.release();
    return E_SUCCESS;
}

MIResult MirelLargeScreenShotForm::Load()
{
    MIREL_VIEW_REQUIRE(gallery_);
    gallery_->RequestRedraw(true);
    int index = -1;
    if (IsFailed(ViewParam().GetParam(100016, index)) || index < 0) index = 0;
    if (count_ > 0) MIREL_VIEW_TRY(gallery_->SetCurrentItemIndex(std::min(index, count_ - 1)));
    return E_SUCCESS;
}

Bitmap* MirelLargeScreenShotForm::Picture(const MIString& urlTemplate, int index, bool& fromFile)
{
    return LoadBitmapByUrl(MirelViewUtil::ScreenShotUrlFromTemplate(urlTemplate, index), BITMAP_DEFAULT_SCREENSHOT,
                           fromFile);
}

GalleryItem* MirelLargeScreenShotForm::CreateItem(int index)
{
    bool fromFile = false;
    std::unique_ptr<Bitmap> owned;
    Bitmap* picture = Picture(template_, index, fromFile);
    if (fromFile) owned.reset(picture);
    if (picture == nullptr) return nullptr;
    auto item = std::make_unique<GalleryItem>();
    if (IsFailed(item->Construct(*picture, GALLERY_IMAGE_ROTATION_0))) return nullptr;
    return item.release();
}

bool MirelLargeScreenShotForm::DeleteItem(int, GalleryItem* item)
{
    delete item;
    return true;
}

void MirelLargeScreenShotForm::OnGalleryItemClicked(Qel::Ui::Controls::Gallery&, int index)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    MirelViewParam params;
    params.AddParam(100013, template_);
    params.AddParam(100014, count_);
    params.AddParam(100016, index);
    manager->StackForm(1046, &params);
}

MIResult MirelLargeScreenShotForm::FillImage(CMirelRespImgBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    const int index = FindImageUrlIndex(response->GetImgPath());
    if (index < 0) return E_SUCCESS;
    MIREL_VIEW_TRY(MirelFormBase::FillImage(response));
    if (gallery_ != nullptr) gallery_->RefreshGallery(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
    return E_SUCCESS;
}

void MirelLargeScreenShotForm::HandleButtonAction(int actionId)
{
    if (actionId != ACTION_BACK) {
        MirelFormBase::HandleButtonAction(actionId);
        return;
    }
    OnFormBackRequested(*this);
}

void MirelLargeScreenShotForm::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    bool reload = false;
    if (IsFailed(ViewParam().GetParam(100088, reload))) reload = false;
    manager->RemoveForm(reload);
}

// ---- over the whole screen ----

MirelFullScreenShotForm::MirelFullScreenShotForm()
{
    SetName(MIString("MirelFullScreenShotForm"));
    SetViewTitle(String());
    formStyle_ = 0;
}

Dimension MirelFullScreenShotForm::FittedSize(const Dimension& picture, const Dimension& screen)
{
    const int w = picture.width, h = picture.height, W = screen.width, H = screen.height;
    if (w <= 0 || h <= 0) return picture;
    if (w > W || h > H) {
        // Too large for the screen: shrink to fit, keeping the proportions.
        if (static_cast<long long>(w) * H > static_cast<long long>(h) * W)
            return Dimension(W, std::max(1, static_cast<int>(static_cast<long long>(h) * W / w)));
        return Dimension(std::max(1, static_cast<int>(static_cast<long long>(w) * H / h)), H);
    }
    if (H - h < W - w) return Dimension(w + w * ((H - h) / h), H);
    return Dimension(W, h + h * ((W - w) / w));
}

GalleryItem* MirelFullScreenShotForm::CreateItem(int index)
{
    String urlTemplate;
    if (IsFailed(ViewParam().GetParam(100013, urlTemplate))) {
        MIREL_LOG("[MirelView]Fail to getParam of SCREENSHOTURLTEMPLATE");
        return nullptr;
    }
    bool fromFile = false;
    std::unique_ptr<Bitmap> owned;
    Bitmap* picture = Picture(urlTemplate, index, fromFile);
    if (picture == nullptr) return nullptr;
    if (fromFile) {
        owned.reset(picture);
        const Qel::Graphics::Rectangle client = ClientRect();
        if (IsFailed(picture->Scale(FittedSize(picture->GetSize(), Dimension(client.width, client.height)))))
            return nullptr;
    }
    auto item = std::make_unique<GalleryItem>();
    if (IsFailed(item->Construct(*picture, GALLERY_IMAGE_ROTATION_0))) return nullptr;
    return item.release();
}

void MirelFullScreenShotForm::OnGalleryItemClicked(Qel::Ui::Controls::Gallery&, int)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView]viewManager is not constructed.");
        return;
    }
    if (IsFailed(manager->RemoveForm(false))) MIREL_LOG("[MirelView]Fail to removeForm");
}
