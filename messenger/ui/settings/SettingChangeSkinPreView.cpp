/*
 * Feeds a gallery with skin pictures and turns the picture on screen into the chat background. The
 * gallery's count query is what loads the bitmaps, so GetItemCount has to run before a start index
 * is set, and CreateItem only reads what it left. Portrait and landscape have their own bitmap and
 * path arrays, picked by __nOrientation, which must be known before OnInitializing, like the
 * values given to StartPreViewImage. OnActionPerformed writes the choice to InitConst and
 * ChatResourceManager; OnTimerExpired later saves it and closes the form.
 */
#include "SettingChangeSkinPreView.h"

#include "ChatResourceManager.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "ParloTaskManager.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/GalleryItem.h"
#include "SettingChangeSkin.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Bitmap;

namespace {

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
// One mask for both uses, so the bars a tap hides are the same ones made translucent.
constexpr unsigned long kAllBars = FORM_ACTION_BAR_INDICATOR | FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_FOOTER;

}  // namespace

SettingChangeSkinPreView::~SettingChangeSkinPreView()
{
    // The manager of the application now; one made since does not know this form.
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    // The comparison also fails when OnInitializing never got as far as AddListener, since
    // __pTaskManager is then still null.
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
}

void SettingChangeSkinPreView::StartPreViewImage(const String& path, int index)
{
    // Only remembered here: the path is what Set applies until the gallery reports another item,
    // and GetBitmapChangeSkin turns the index into the start index.
    __currentPath = path;
    __nCurrentIndex = index;
}

bool SettingChangeSkinPreView::Initialize()
{
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingChangeSkinPreView"));
    SetOrientationType();
    return true;
}

result SettingChangeSkinPreView::OnInitializing()
{
    SetActionBarsTranslucent(kAllBars, true);
    SetHeaderStyle(HEADER_TITLE, Text("IDS_SETTINGS_CHANGESKIN_PREVIEW"));
    SetFooterStyle(FOOTER_ONE_BACK, Text("IDS_SETTINGS_CHANGESKIN_SET"), String());
    auto* gallery = new Gallery();
    const Qel::Graphics::Rectangle bounds = GetBounds();
    // The gallery belongs to the form only after AddControl, so a failed one is deleted here;
    // __pGallery stays null, which OnOrientationChanged checks.
    if (IsFailed(gallery->Construct(Qel::Graphics::Rectangle(0, 0, bounds.width, bounds.height)))) {
        delete gallery;
        return E_FAILURE;
    }
    __pGallery = gallery;
    __pGallery->SetName(String("IDC_SKIN_GALLERY"));
    __pGallery->SetItemProvider(*this);
    __pGallery->AddGalleryEventListener(*this);
    __pGallery->SetZoomingEnabled(false);
    AddControl(*__pGallery);
    __pGallery->Draw();
    // Loading the pictures sets the start index to the skin handed over.
    __pGallery->GetItemCount();
    __pGallery->SetCurrentItemIndex(__nStartIndex);
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    return E_SUCCESS;
}

result SettingChangeSkinPreView::OnTerminating()
{
    // The bitmaps are owned and freed here. __skinList holds bare pointers, so clearing it leaves
    // the strings themselves alone.
    for (auto& picture : __pictures) picture.reset();
    for (auto& picture : __picturesLand) picture.reset();
    __skinList.clear();
    return E_SUCCESS;
}

// Runs again on each count query, so it is made cheap to repeat: a slot that already has a bitmap
// is not decoded again, only its path pointer is renewed. An orientation that is neither portrait
// nor landscape gives a count of 0 and loads nothing.
void SettingChangeSkinPreView::GetBitmapChangeSkin()
{
    const bool land = IsLandscape(__nOrientation);
    if (land) __nItemCount = SettingChangeSkin::GetDefaultSkinList(this, true);
    else if (IsPortrait(__nOrientation)) __nItemCount = SettingChangeSkin::GetDefaultSkinList(this, false);
    else __nItemCount = 0;
    auto& pictures = land ? __picturesLand : __pictures;
    auto& paths = land ? __pPathsLand : __pPaths;
    // Three limits hold at once: the count returned, the three slots of the arrays and the length
    // of the list. A count of 3 with only 2 list entries fills slots 0 and 1.
    for (int i = 0; i < __nItemCount && i < 3 && i < static_cast<int>(__skinList.size()); ++i) {
        String& entry = *__skinList[i];
        int builtIn = 0;
        if (!pictures[i]) {
            if (QMRSystemUtil::CheckDefaultSkin(entry, builtIn)) {
                pictures[i].reset(QMRImageConverter::GetResourceBitmapN(entry));
            } else {
                pictures[i].reset(QMRImageConverter::GetBitmapChangeSkinN(entry));
                // A photo that does not decode stands for the first built-in skin.
                if (!pictures[i]) {
                    // entry refers to the string in the list itself, so the replacement reaches
                    // the path stored below too, and the path Set would apply matches the picture
                    // shown.
                    entry = String(land ? ChatResourceManager::DEFAULT_BG_LAND : ChatResourceManager::DEFAULT_BG);
                    pictures[i].reset(QMRImageConverter::GetResourceBitmapN(entry));
                }
            }
        }
        // The address is kept, not a copy, so the string must outlive its use in
        // OnGalleryCurrentItemChanged.
        paths[i] = &entry;
    }
    // Follows the item last shown and not the one first tapped, so after a rotation the gallery
    // can return to the same skin.
    __nStartIndex = __nCurrentIndex;
}

int SettingChangeSkinPreView::GetItemCount()
{
    GetBitmapChangeSkin();
    return __nItemCount;
}

// Null is returned for an unknown orientation, an index outside 0 to 2, or a slot without a
// bitmap. An item that is returned lives until DeleteItem frees it.
GalleryItem* SettingChangeSkinPreView::CreateItem(int index)
{
    const bool land = IsLandscape(__nOrientation);
    if ((!land && !IsPortrait(__nOrientation)) || index < 0 || index > 2) return nullptr;
    const Bitmap* picture = (land ? __picturesLand : __pictures)[index].get();
    if (picture == nullptr) return nullptr;
    auto* item = new GalleryItem();
    // With a count of 3, item 0 is built with the path of the user's photo besides its bitmap;
    // with a count of 2 no item gets that path.
    result r = index == 0 && __nItemCount != 2
                   ? item->Construct(*picture, GALLERY_IMAGE_ROTATION_0,
                                     land ? InitConst::CHANGE_SKINPATH_USER_LAND : InitConst::CHANGE_SKINPATH_USER)
                   : item->Construct(*picture, GALLERY_IMAGE_ROTATION_0);
    if (IsFailed(r)) {
        delete item;
        return nullptr;
    }
    return item;
}

bool SettingChangeSkinPreView::DeleteItem(int, GalleryItem* item)
{
    delete item;
    return true;
}

void SettingChangeSkinPreView::OnGalleryCurrentItemChanged(Gallery&, int index)
{
    // An index outside 0 to 2, an unfilled slot or an unknown orientation makes the current path
    // empty, while the index is stored as it came.
    const String* const* paths = IsLandscape(__nOrientation) ? __pPathsLand : IsPortrait(__nOrientation) ? __pPaths : nullptr;
    __currentPath = paths && index >= 0 && index < 3 && paths[index] ? *paths[index] : String();
    __nCurrentIndex = index;
    Draw();
    Show();
}

void SettingChangeSkinPreView::OnGalleryItemClicked(Gallery&, int)
{
    // The flag is turned first because the call below takes the new state. It starts as true, so
    // the first tap hides all three bars.
    __bBarsShown = !__bBarsShown;
    SetActionBarsVisible(kAllBars, __bBarsShown);
    Draw();
    Show();
}

void SettingChangeSkinPreView::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    if (actionId == ACTION_ONE) {
        int builtIn = 0;
        if (QMRSystemUtil::CheckDefaultSkin(__currentPath, builtIn)) {
            // Numbers 1 and 3 both select the first skin, and other numbers the second. A builtIn
            // of 3 therefore stores CHANGE_SKIN 1 with both DEFAULT_BG and DEFAULT_BG_LAND: the
            // two orientations are set as a pair, whichever was on screen.
            const bool first = builtIn == 1 || builtIn == 3;
            InitConst::CHANGE_SKIN = first ? 1 : 2;
            InitConst::CHANGE_SKINPATH = String(first ? ChatResourceManager::DEFAULT_BG : ChatResourceManager::DEFAULT_BG_2);
            InitConst::CHANGE_SKINPATH_LAND =
                String(first ? ChatResourceManager::DEFAULT_BG_LAND : ChatResourceManager::DEFAULT_BG_LAND_2);
        } else {
            InitConst::CHANGE_SKIN_FLAG = 1;
            InitConst::CHANGE_SKINPATH = InitConst::CHANGE_SKINPATH_USER = String(SKIN_CROP_PORT);
            InitConst::CHANGE_SKINPATH_LAND = InitConst::CHANGE_SKINPATH_USER_LAND = String(SKIN_CROP_LAND);
            // 0 marks the user's own photo; OnOrientationChanged tests for it before it touches
            // the crop paths.
            InitConst::CHANGE_SKIN = 0;
        }
        ChatResourceManager* chat = ChatResourceManager::GetInstance();
        // Both backgrounds are set now, not just the one for the present orientation, so the chat
        // has the new skin after a turn as well.
        chat->SetChatViewBgImage(InitConst::CHANGE_SKINPATH, true);
        chat->SetChatViewBgImage_Land(InitConst::CHANGE_SKINPATH_LAND, true);
        MessagePopupView_Start(false, Text("IDS_COMMON_CHANGING"), 1500);
    }
    SettingBase::OnActionPerformed(source, actionId);
}

// Saving comes before Pop, which closes this form and so stays last.
void SettingChangeSkinPreView::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    InitialAppParent::SaveRegister();
    MessagePopupView_Stop(false);
    Pop();
}

// Returns false when the cut fails or the background does not load. In an unknown orientation the
// cut alone decides, and nothing is reloaded.
bool SettingChangeSkinPreView::ChangeSkinBitmap_Orientation(const String& path)
{
    const Qel::Graphics::Rectangle bounds = GetBounds();
    if (MakeSkinCropImage(path, static_cast<Qel::Ui::OrientationStatus>(__nOrientation), bounds.width, bounds.height) != E_SUCCESS)
        return false;
    ChatResourceManager* chat = ChatResourceManager::GetInstance();
    if (IsLandscape(__nOrientation)) return chat->SetChatViewBgImage_Land(InitConst::CHANGE_SKINPATH_LAND, true) != nullptr;
    if (IsPortrait(__nOrientation)) return chat->SetChatViewBgImage(InitConst::CHANGE_SKINPATH, true) != nullptr;
    return true;
}

void SettingChangeSkinPreView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status)
{
    // The first event may merely repeat the orientation the form opened with, and then there is
    // nothing to lay out. Opened in 1, a first event of 1 returns here, while a first event of 2,
    // or a later 1, goes on.
    if (!__bRotationSeen) {
        __bRotationSeen = true;
        if (status == __nOrientation) return;
    }
    __nOrientation = status;
    if (InitConst::CHANGE_SKIN == 0 && (IsLandscape(status) || IsPortrait(status))) {
        const bool land = IsLandscape(status);
        if ((land ? InitConst::CHANGE_SKINPATH_LAND : InitConst::CHANGE_SKINPATH).IsEmpty()) {
            ChangeSkinBitmap_Orientation(land ? InitConst::CHANGE_SKINPATH_USER_LAND : InitConst::CHANGE_SKINPATH_USER);
        } else {
            InitConst::CHANGE_SKINPATH_LAND = String(SKIN_CROP_LAND);
            InitConst::CHANGE_SKINPATH = String(SKIN_CROP_PORT);
        }
    }
    // Without a gallery the orientation and skin paths above are still brought up to date;
    // OnInitializing then starts from them.
    if (__pGallery == nullptr) return;
    const Qel::Graphics::Rectangle bounds = GetBounds();
    __pGallery->SetBounds(Qel::Graphics::Rectangle(0, 0, bounds.width, bounds.height));
    __pGallery->UpdateGallery();
    __pGallery->Draw();
    // Same order as in OnInitializing: the count query loads the bitmaps of the new orientation if
    // they are not there yet and renews __nStartIndex, which the next line reads.
    __pGallery->GetItemCount();
    __pGallery->SetCurrentItemIndex(__nStartIndex);
}
