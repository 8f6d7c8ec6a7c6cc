#pragma once
// The full-screen preview of the chat skins the chooser offers: a gallery
// of the pictures in the present orientation, starting at the tapped one;
// Set makes the skin on screen the chat skin, saves it and goes back; a tap
// on the picture hides or shows the bars.

#include <memory>
#include <vector>

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/IGalleryEventListener.h"
#include "Qel/Ui/Controls/IGalleryItemProvider.h"
#include "SettingBase.h"

namespace Qel { namespace Ui { namespace Controls { class Gallery; } } }
class ParloTaskManager;

class SettingChangeSkinPreView : public SettingBase,
                                 public Qel::Ui::Controls::IGalleryItemProvider,
                                 public Qel::Ui::Controls::IGalleryEventListener,
                                 public IParloTaskListener,
                                 public CommonPopup {
public:
    SettingChangeSkinPreView() = default;
    ~SettingChangeSkinPreView() override;
    void GetPreFormOrientationStatus_SkinPreView(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    void StartPreViewImage(const Qel::Base::String& path, int index);
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnGalleryCurrentItemChanged(Qel::Ui::Controls::Gallery& gallery, int index) override;
    void OnGalleryItemClicked(Qel::Ui::Controls::Gallery& gallery, int index) override;
    void OnGallerySlideShowStarted(Qel::Ui::Controls::Gallery&) override {}
    void OnGallerySlideShowStopped(Qel::Ui::Controls::Gallery&) override {}
    Qel::Ui::Controls::GalleryItem* CreateItem(int index) override;
    bool DeleteItem(int index, Qel::Ui::Controls::GalleryItem* item) override;
    int GetItemCount() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;
    void OnCallBack(bool, bool) override {}
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    // The skin list the chooser fills (references to its class-wide lists).
    void ClearSkinList() { __skinList.clear(); }
    void AddSkin(Qel::Base::String& path) { __skinList.push_back(&path); }
    // Cuts the own photo for the present orientation and reloads its background.
    bool ChangeSkinBitmap_Orientation(const Qel::Base::String& path);

    const Qel::Base::String& GetCurrentPath() const { return __currentPath; }
    int GetCurrentIndex() const { return __nCurrentIndex; }
    bool AreBarsShown() const { return __bBarsShown; }
    Qel::Ui::Controls::Gallery* GetGallery() const { return __pGallery; }

private:
    static bool IsLandscape(int orientation) { return orientation == 2 || orientation == 4; }
    static bool IsPortrait(int orientation) { return orientation == 1 || orientation == 3; }
    void GetBitmapChangeSkin();

    const Qel::Base::String* __pPaths[3] = {};
    std::unique_ptr<Qel::Graphics::Bitmap> __pictures[3];
    const Qel::Base::String* __pPathsLand[3] = {};
    std::unique_ptr<Qel::Graphics::Bitmap> __picturesLand[3];
    Qel::Ui::Controls::Gallery* __pGallery = nullptr;
    std::vector<Qel::Base::String*> __skinList;
    int __nOrientation = Qel::Ui::ORIENTATION_STATUS_NONE;
    ParloTaskManager* __pTaskManager = nullptr;
    Qel::Base::String __currentPath;
    int __nStartIndex = 0;
    int __nItemCount = 0;
    int __nCurrentIndex = 0;
    bool __bBarsShown = true;
    bool __bRotationSeen = false;
};
