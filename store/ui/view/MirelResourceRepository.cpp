#include "view/MirelResourceRepository.h"

#include "view/MirelViewLog.h"

#include "Qel/App/AppResource.h"
#include "Qel/App/Application.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"

namespace {

MirelResourceRepository* instance = nullptr;

// Resource file of each id, 13000 first; 13064 has none.
const char* const FILE_NAMES[MirelResourceRepository::BITMAP_COUNT] = {
    "splash.jpg",
    "default_icon_list.png",
    "default_icon_detail.png",
    "default_screenshot_small.png",
    "default_screenshot_large.png",
    "default_cvcnumber.png",
    "twitter_normal.png",
    "twitter_press.png",
    "facebook_normal.png",
    "facebook_press.png",
    "rating_on.png",
    "rating_off.png",
    "rating_half.png",
    "big_rating_on.png",
    "big_rating_off.png",
    "coupon_low.png",
    "coupon_medium.png",
    "coupon_high.png",
    "coupon_off.png",
    "control_rating_on.png",
    "control_rating_off.png",
    "badge_widget.png",
    "badge_widget_small.png",
    "badge_theme.png",
    "badge_theme_small.png",
    "update_app_icon.png",
    "button_yellow_bg.png",
    "button_yellow_bg_press.png",
    "button_yellow_bg_disabled.png",
    "button_minitab_left_bg.png",
    "button_minitab_left_bg_focus.png",
    "button_minitab_right_bg.png",
    "button_minitab_right_bg_focus.png",
    "button_minitab_middle_bg.png",
    "button_minitab_middle_bg_focus.png",
    "bg_minitab.png",
    "corner_description_lt.png",
    "corner_description_lb.png",
    "corner_description_rt.png",
    "corner_description_rb.png",
    "animation_wait_0.png",
    "animation_wait_1.png",
    "animation_wait_2.png",
    "animation_wait_3.png",
    "animation_wait_4.png",
    "animation_wait_5.png",
    "animation_wait_6.png",
    "animation_wait_7.png",
    "animation_wait_8.png",
    "animation_wait_9.png",
    "search_input_bg.jpg",
    "search_button_icon.png",
    "play_icon.png",
    "default_banner.png",
    "header_icon_list.png",
    "header_icon_more.png",
    "footer_icon_featured.png",
    "footer_icon_top.png",
    "footer_icon_category.png",
    "footer_icon_mypage.png",
    "contextmenu_check_icon.png",
    "tick_box_up.png",
    "tick_box_down.png",
    "tick_box_dim.png",
    "",
    "corner_description_lt_masslumora.png",
    "corner_description_lb_masslumora.png",
    "corner_description_rt_masslumora.png",
    "corner_description_rb_masslumora.png",
    "comment_seller.png",
    "comment_D.png",
    "comment_D_press.png",
    "comment_M.png",
    "comment_M_press.png",
    "no_item.png",
    "default_img_brzail_content_grade.png",
    "SelfUpdate_Splash_1.jpg",
    "SelfUpdate_Splash_2.jpg",
    "SelfUpdate_Splash_3.jpg",
    "button_minitab_left_bg_press.png",
    "button_minitab_right_bg_press.png",
    "button_minitab_middle_bg_press.png",
    "AgeRestricted_all.png",
    "AgeRestricted_12.png",
    "AgeRestricted_15.png",
    "AgeRestricted_18.png",
    "footer_icon_featured_press.png",
    "footer_icon_top_press.png",
    "footer_icon_category_press.png",
    "footer_icon_mypage_press.png",
    "animation_big_wait_0.png",
    "animation_big_wait_1.png",
    "animation_big_wait_2.png",
    "animation_big_wait_3.png",
    "animation_big_wait_4.png",
    "animation_big_wait_5.png",
    "animation_big_wait_6.png",
    "animation_big_wait_7.png",
    "animation_big_wait_8.png",
    "animation_big_wait_9.png",
    "fold.png",
    "expand.png",
    "splash_norwendapps.jpg",
};

}  // namespace

MirelResourceRepository::MirelResourceRepository() = default;
MirelResourceRepository::~MirelResourceRepository() = default;

MirelResourceRepository* MirelResourceRepository::Instance()
{
    if (instance != nullptr) return instance;
    auto* created = new MirelResourceRepository();
    result r = created->Construct();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete created;
        return nullptr;
    }
    instance = created;
    return instance;
}

void MirelResourceRepository::RemoveInstance()
{
    delete instance;
    instance = nullptr;
}

MIResult MirelResourceRepository::Construct()
{
    decoder_.reset(new Qel::Media::Image());
    MIREL_VIEW_TRY(decoder_->Construct());
    return E_SUCCESS;
}

const char* MirelResourceRepository::FileName(int id)
{
    if (id < MIREL_BITMAP_FIRST || id > MIREL_BITMAP_LAST) return "";
    return FILE_NAMES[id - MIREL_BITMAP_FIRST];
}

Qel::Graphics::Bitmap* MirelResourceRepository::BitmapById(int id)
{
    if (id < MIREL_BITMAP_FIRST || id > MIREL_BITMAP_LAST) return nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap>& slot = bitmaps_[static_cast<std::size_t>(id - MIREL_BITMAP_FIRST)];
    if (slot) return slot.get();
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppResource* resource = app ? app->GetAppResource() : nullptr;
    if (resource == nullptr || FileName(id)[0] == '\0') return nullptr;
    slot.reset(resource->GetBitmapN(MIString(FileName(id))));
    if (slot) ++loads_;
    else MIREL_LOG("[MirelView] Failed to load bitmap id: %x", id);
    return slot.get();
}

Qel::Graphics::Bitmap* MirelResourceRepository::CreateBitmapN(const MIString& path)
{
    if (!Qel::Io::File::IsFileExist(path)) return nullptr;
    Qel::Graphics::Bitmap* bitmap = decoder_->DecodeN(path, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    if (bitmap == nullptr) {
        // A damaged download: remove it so that it is fetched again.
        Qel::Io::File::Remove(path);
    }
    return bitmap;
}
