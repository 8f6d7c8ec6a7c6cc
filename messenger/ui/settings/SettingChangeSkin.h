#pragma once
// The chat-skin chooser: the two built-in backgrounds and, once one was set,
// the user's own photo as a grid of thumbnails, the current one marked.
// A tap opens the preview, where the choice is confirmed; a photo picked
// from the phone's pictures or taken with the camera is cut into the
// portrait and landscape backgrounds and applied at once.

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "SettingBase.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "Qel/Graphics/Bitmap.h"

class ParloTaskManager;
class SettingChangeSkinPreView;

class SettingChangeSkin : public SettingBase,
                          public Qel::App::IAppControlEventListener,
                          public Qel::Ui::Controls::IIconListViewItemProvider,
                          public Qel::Ui::Controls::IIconListViewItemEventListener,
                          public IParloTaskListener,
                          public CommonPopup {
public:
    static constexpr long EVENT_DONE = 5000, EVENT_FAILED = 5001, EVENT_CROP = 5002;
    static constexpr int THUMB_WIDTH = 130, THUMB_HEIGHT = 195;
    // The skins offered, in grid order: portrait and landscape pictures.
    static Qel::Base::String __pBitmapPath[3], __pBitmapPath_Land[3];

    SettingChangeSkin();
    ~SettingChangeSkin() override;
    void GetPreFormOrientationStatus_ChangeSkin(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnAppControlCompleted(const Qel::Base::String& providerId, const Qel::Base::String& operationId,
                               const Qel::Base::Collection::IList* result) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnIconListViewItemStateChanged(Qel::Ui::Controls::IconListView& view, int index,
                                        Qel::Ui::Controls::IconListViewItemStatus status) override;
    Qel::Ui::Controls::IconListViewItem* CreateItem(int index) override;
    bool DeleteItem(int index, Qel::Ui::Controls::IconListViewItem* item) override;
    int GetItemCount() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;
    void OnCallBack(bool, bool) override {}
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    // Fills the two skin lists from the settings values.
    static void SetSkinPath();
    // The preview's skin list: references to the entries for the
    // orientation; the number appended.
    static int GetDefaultSkinList(SettingChangeSkinPreView* preview, bool landscape);
    // Cuts the own photo at path and reloads both chat backgrounds.
    bool SaveChangeSkinBitmap(const Qel::Base::String& path);
    // Makes the thumbnails of the own photo (indexes 4 and 5).
    bool UserSelectSkinCheck();
    // The picture at path scaled to width x height (marked: with the check).
    Qel::Graphics::Bitmap* ImageReSize(int width, int height, const Qel::Base::String& path, bool marked);
    // A copy of the picture, with the check picture when marked; null on failure.
    Qel::Graphics::Bitmap* GetOutLineBitmap(Qel::Graphics::Bitmap* picture, bool marked);

    Qel::Ui::Controls::IconListView* GetIconList() const { return __pIconList; }
    // Which thumbnail item index shows: 0-5 as in the thumbnail list, -1 for the fallback.
    int ThumbnailOf(int index) const;

private:
    void SaveCurrent(bool withOwnPaths);
    void RestoreSaved();
    void StartPicture(const wchar_t* provider, const wchar_t* operation, std::initializer_list<const char*> args);
    void PlaceIconList();
    static bool IsLandscape(int orientation) { return orientation == 2 || orientation == 4; }
    static bool IsPortrait(int orientation) { return orientation == 1 || orientation == 3; }

    Qel::Graphics::Bitmap* __pCheck = nullptr;
    // 0 built-in 1, 1 built-in 2, 2 and 3 the same marked, 4 and 5 the own
    // photo and its marked copy while there is one.
    std::vector<std::unique_ptr<Qel::Graphics::Bitmap>> __thumbnails;
    Qel::Ui::Controls::IconListView* __pIconList = nullptr;
    ParloTaskManager* __pTaskManager = nullptr;
    int __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    bool __bRotationSeen = false;
    bool __bPickPending = false;
    int __nSavedSkin = 1;
    Qel::Base::String __savedPath, __savedPathLand, __savedPathUser, __savedPathUserLand;
    int __nItemCount = 2;
};
