/*
 * Builds two notice popups from top to bottom and turns the pressed button into a return value. In
 * both, content_.height is the running bottom edge: CreateDetail places the text and moves it
 * down, and CreateButton continues from there, so the two must run in that order. The server
 * notice first copies its parameters into members, which then decide the layout, the check box and
 * the meaning of each button. Its image is requested while the popup is built and added by
 * FillImage when it arrives. The state of the check box is written to the configuration before the
 * popup closes.
 */
#include "forms/MirelNoticePopups.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelDescriptionPanel.h"

#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Null while there is no CMirelUtil instance; both popups check for that before they store
// anything.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// Shared by both popups. The caller's pointer is set only once the panel has accepted the box, so
// on failure it keeps its old value and the box is deleted here.
MIResult AddCheck(MirelPopupBase& popup, const Rectangle& bounds, CheckButton*& check)
{
    MIREL_VIEW_REQUIRE(popup.DetailPanel());
    auto* box = new CheckButton();
    result r = box->Construct(bounds, CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false,
                              MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NEVER_SHOW_AGAIN"));
    if (!IsFailed(r)) r = popup.DetailPanel()->AddControl(*box);
    if (IsFailed(r)) {
        delete box;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    check = box;
    return E_SUCCESS;
}

// A present key that does not read ends the reading; an absent one is skipped.
template <typename T>
result ReadIfPresent(const MirelViewParam& params, int key, T& out)
{
    // An absent key leaves the member at its default; a missing 100083, for example, keeps layout_
    // at 0, which means no buttons.
    if (!params.HasParam(key)) return E_SUCCESS;
    return params.GetParam(key, out);
}

}  // namespace

// ---- store notice ----

MirelNorwendAppsNotiPopup::MirelNorwendAppsNotiPopup()
{
    popupTitle_ = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION");
}

MIResult MirelNorwendAppsNotiPopup::CreateDetail()
{
    String text = MirelViewUtil::LocalizedString("IDS_DELMA_POP_LAUNCH_NORWEND_APPS_NOTI_MSG");
    int width = content_.width, height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(width - 10, 34, text, height));
    // The label starts at 10 and the content ends 34 below it: a text 68 high gives 10 + 34 + 68 =
    // 112, where the button begins.
    content_.height = 10;
    MIREL_VIEW_TRY(AddLabelAt(Rectangle(10, 10, width - 10, height), text, 34));
    content_.height += 34 + height;
    return E_SUCCESS;
}

MIResult MirelNorwendAppsNotiPopup::CreateButton()
{
    String label = MirelViewUtil::LocalizedString("IDS_DELMA_SK3_CONFIRM");
    int width = content_.width, measure = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(300, 34, label, measure));
    // At least 60 high, and taller for a label that wraps: a measured 50 gives 60, a measured 68
    // gives 78.
    int height = measure < 60 ? 60 : measure + 10;
    MIREL_VIEW_TRY(AddButtonAt(Rectangle(10, content_.height, width - 10, height), label, ACTION_CONFIRM));
    content_.height += 10 + height;
    MIREL_VIEW_TRY(AddCheck(*this, Rectangle(10, content_.height, width - 10, 72), check_));
    content_.height += 82;
    return E_SUCCESS;
}

void MirelNorwendAppsNotiPopup::HandleButtonAction(int actionId)
{
    CMirelConfiguration* config = Config();
    if (actionId != ACTION_CONFIRM || config == nullptr) return;
    // A missing check box counts as not ticked, so false is stored.
    config->SetDoNotShowNorwendAppsNoti(check_ != nullptr && check_->IsSelected(), true);
    CloseWith(7043);
}

// ---- server notice ----

MIResult MirelNotificationPopup::GetParams()
{
    const MirelViewParam& params = ViewParam();
    // The title is read apart from the chain below: if it is absent or unreadable, popupTitle_
    // keeps its value and the other parameters are still read.
    if (params.HasParam(100080) && !IsFailed(params.GetParam(100080, noticeTitle_))) popupTitle_ = noticeTitle_;
    result r = E_SUCCESS;
    // Each read runs only if the one before succeeded. After a failure the members already read
    // keep their values and the later ones stay at their defaults.
    if (!IsFailed(r)) r = ReadIfPresent(params, 100078, id_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100079, type_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100081, contentText_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100082, imageUrl_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100083, layout_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100084, firstAction_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100085, secondAction_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100086, firstUrl_);
    if (!IsFailed(r)) r = ReadIfPresent(params, 100087, secondUrl_);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelNotificationPopup::CreateDetail()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    // The result is not used on purpose of layout: the notice is built from whatever could be
    // read.
    GetParams();
    int width = content_.width;
    if (!imageUrl_.IsEmpty()) {
        AddImageRequest(imageUrl_);
        MIREL_VIEW_TRY(SendImageRequest());
        // The room is reserved before the image arrives, so the text and buttons below need not
        // move when FillImage adds it.
        content_.height += 240;
    }
    int measure = 0;
    result r = MirelViewUtil::GetTextHeight(width, 34, contentText_, measure);
    // A notice without text gets no panel and takes up no height; the result of the measuring is
    // passed on.
    if (contentText_.IsEmpty() || IsFailed(r)) return r;
    // The panel grows with the text up to a limit: a measured 100 gives 134, 201 gives 235, and
    // anything longer stays at 235.
    int height = measure < 202 ? measure + 34 : 235;
    Rectangle bounds(10, content_.height, width - 10, height);
    auto* panel = new MirelDescriptionPanel();
    String empty;
    r = panel->ConstructWithBackgroundTransparency(bounds, empty, false);
    if (!IsFailed(r)) r = DetailPanel()->AddControl(*panel);
    if (IsFailed(r)) {
        delete panel;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    contentPanel_ = panel;
    MIREL_VIEW_TRY(panel->SetText(contentText_));
    content_.height += height + 10;
    return E_SUCCESS;
}

MIResult MirelNotificationPopup::CreateButton()
{
    MIREL_VIEW_REQUIRE(DetailPanel());
    int width = content_.width;
    // Any layout other than 1 or 2 adds no button, which is the case BackKeyAction answers with
    // ACTION_DISMISS. For a width of 440, layout 2 puts the buttons at 10 to 210 and 230 to 430.
    if (layout_ == 1) {
        MIREL_VIEW_TRY(AddButtonAt(Rectangle(10, content_.height, width - 20, 60),
                                   MirelViewUtil::LocalizedString("IDS_DELMA_SK_OK"), ACTION_FIRST));
    } else if (layout_ == 2) {
        MIREL_VIEW_TRY(AddButtonAt(Rectangle(10, content_.height, width / 2 - 20, 60),
                                   MirelViewUtil::LocalizedString("IDS_DELMA_SK_OK"), ACTION_FIRST));
        MIREL_VIEW_TRY(AddButtonAt(Rectangle(width / 2 + 10, content_.height, width / 2 - 20, 60),
                                   MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL"), ACTION_SECOND));
    }
    content_.height += 10 + 60;
    // The same two types are tested in SetNotificationPopupShowSet, which requires check_; change
    // both places together.
    if (type_ == 3 || type_ == 4) {
        MIREL_VIEW_TRY(AddCheck(*this, Rectangle(10, content_.height, width - 20, 75), check_));
        content_.height += 75;
    }
    return E_SUCCESS;
}

// An image that fits keeps its size and is centred on y = 100: 200 x 100 in a width of 440 lands
// at (110, 50). A tall one is scaled to a height of 200: 200 x 400 becomes 100 x 200 at (160, 10).
Rectangle MirelNotificationPopup::ImageBounds(int w, int h, int W)
{
    bool toWidth;
    if (h <= 200 && w < W) return Rectangle(W / 2 - 10 - w / 2, 100 - h / 2, w, h);
    if (h <= 200 && w > W) toWidth = true;
    else if (h > 200 && w < W) toWidth = false;
    else toWidth = w > h;
    if (toWidth) {
        // Multiplies before dividing, since h / w in integers would be 0 for a wide image.
        int height = W * h / w;
        return Rectangle(10, 100 - height / 2, W - 40, height);
    }
    return Rectangle(W / 2 - 10 - 100 * w / h, 10, 200 * w / h, 200);
}

MIResult MirelNotificationPopup::FillImage(CMirelRespImgBase* image)
{
    MIREL_VIEW_REQUIRE(image);
    MIREL_VIEW_REQUIRE(DetailPanel());
    // An answer for an image this popup did not ask for is ignored and is not an error.
    if (FindImageUrlIndex(image->GetImgPath()) < 0) return E_SUCCESS;
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    // The unique_ptr frees the bitmap on every way out of the method, including the early returns.
    std::unique_ptr<Qel::Graphics::Bitmap> bitmap(repository ? repository->CreateBitmapN(image->GetImgPath()) : nullptr);
    // Without a bitmap the notice stays usable; only the reserved room remains blank.
    if (!bitmap) return E_SUCCESS;
    Rectangle bounds = ImageBounds(bitmap->GetWidth(), bitmap->GetHeight(), content_.width);
    auto* button = new Button();
    result r = button->Construct(bounds, String());
    if (!IsFailed(r)) {
        button->SetNormalBackgroundBitmap(*bitmap);
        button->SetPressedBackgroundBitmap(*bitmap);
        r = DetailPanel()->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    imageButton_ = button;
    button->RequestRedraw(true);
    return E_SUCCESS;
}

// The stored set holds two entries, type 3 before type 4, each as flag;id. Only the entry of this
// notice's type is replaced: with "0;0|1;40" stored, a ticked type 3 notice with id 25 writes
// "1;25|1;40". Other types have no check box and return at once.
MIResult MirelNotificationPopup::SetNotificationPopupShowSet()
{
    if (type_ != 3 && type_ != 4) return E_SUCCESS;
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(check_);
    MIREL_VIEW_REQUIRE(config);
    // The defaults stand in for entries that the stored text lacks, so the result has two parts
    // even on first use.
    String slots[2] = {String("0;0"), String("0;0")};
    String stored = config->GetNotificationPopupShowSet();
    if (!stored.IsEmpty()) {
        Qel::Base::Utility::StringTokenizer tokens(stored, String("|"));
        String token;
        for (int i = 0; tokens.GetNextToken(token) == E_SUCCESS; ++i) slots[i == 0 ? 0 : 1] = token;
    }
    slots[type_ == 3 ? 0 : 1] = String(check_->IsSelected() ? "1;" : "0;") + id_;
    config->SetNotificationPopupShowSet(slots[0] + String("|") + slots[1], true);
    return E_SUCCESS;
}

void MirelNotificationPopup::LaunchBrowserPage(MIString url)
{
    if (url.IsEmpty()) return;
    if (IsFailed(MirelViewUtil::OpenUrlInBrowser(url))) MIREL_LOG("[MirelView] The browser did not start");
}

void MirelNotificationPopup::HandleButtonAction(int actionId)
{
    if (MirelViewManager::Existing() == nullptr) return;
    // Runs before every close, the dismissal included, and its result is not checked, so a failure
    // to store does not keep the popup open.
    SetNotificationPopupShowSet();
    if (actionId == ACTION_DISMISS) return CloseWith(ReturnValue());
    if (actionId != ACTION_FIRST && actionId != ACTION_SECOND) return;
    bool first = actionId == ACTION_FIRST;
    // An action outside 1 to 6 keeps the popup's current return value.
    int value = ReturnValue();
    switch (first ? firstAction_ : secondAction_) {
    case 1: value = 7044; break;
    case 2: value = 7046; break;
    case 3: value = 7045; break;
    case 4:
    case 5: value = 7047; break;
    case 6:
        LaunchBrowserPage(first ? firstUrl_ : secondUrl_);
        value = first ? 7046 : 7000;
        break;
    default: break;
    }
    // Comes after the switch so that type 1 overrides the value but not the effect: with action 6
    // on the first button the page still opens, and 7048 is returned.
    if (type_ == 1) value = first ? 7048 : 7049;
    CloseWith(value);
}
