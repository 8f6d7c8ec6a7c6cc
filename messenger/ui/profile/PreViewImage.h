#pragma once
// The full-screen profile picture form, named "PREVIEW": the user's own
// picture with a button to change it (the default picture, one from the
// phone's pictures or a new camera shot, cropped, re-encoded and uploaded),
// or a buddy's picture downloaded at full size. A tap on the picture hides
// or shows the bars. formCheck points at the live form, so that a full-size
// picture arriving after it closed is dropped.

#include <memory>

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "MypageBase.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/IGalleryEventListener.h"
#include "Qel/Ui/Controls/IGalleryItemProvider.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"

namespace Qel { namespace Ui { namespace Controls { class Gallery; class ListView; class Popup; } } }
class MypageDataManager;
class ParloTaskManager;

class PreViewImage : public MypageBase,
                     public Qel::Ui::Controls::IListViewItemEventListener,
                     public Qel::Ui::Controls::IListViewItemProvider,
                     public Qel::App::IAppControlEventListener,
                     public Qel::Ui::Controls::IGalleryEventListener,
                     public Qel::Ui::Controls::IGalleryItemProvider,
                     public IParloTaskListener,
                     public CommonPopup {
public:
    static constexpr const char* FORM_NAME = "PREVIEW";
    static constexpr int MODE_OWN = 5001, MODE_BUDDY = 5002;
    static constexpr int ACTION_CHANGE = 415, ACTION_CANCEL = 5104;
    static constexpr int ELEMENT_DEFAULT = 5101, ELEMENT_FILES = 5102, ELEMENT_CAMERA = 5103;
    static constexpr long EVENT_CROP = 5200, EVENT_UPLOAD = 5201;
    static constexpr const char* CROP_IMAGE_PATH = "/Home/MypageImage/MyCropImage.jpg";
    static constexpr const char* CROP_SQUARE_IMAGE_PATH = "/Home/MypageImage/MyCropSquareImage.jpg";
    static constexpr const char* NO_IMAGE_PATH = "/setting/parlo_no_images.png";
    static PreViewImage* formCheck;

    PreViewImage() = default;
    ~PreViewImage() override;
    void StartForm(int mode) { __nMode = mode; }
    void SetImagePath(const Qel::Base::String& image, const Qel::Base::String& buddyId);
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    void OnGalleryCurrentItemChanged(Qel::Ui::Controls::Gallery&, int) override {}
    void OnGalleryItemClicked(Qel::Ui::Controls::Gallery& gallery, int index) override;
    void OnGallerySlideShowStarted(Qel::Ui::Controls::Gallery&) override {}
    void OnGallerySlideShowStopped(Qel::Ui::Controls::Gallery&) override {}
    Qel::Ui::Controls::GalleryItem* CreateItem(int index) override;
    bool DeleteItem(int index, Qel::Ui::Controls::GalleryItem* item) override;
    // The gallery's one picture, or the option list's three rows while open.
    int GetItemCount() override { return __bOptionListOpen ? 3 : 1; }

    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}

    void OnAppControlCompleted(const Qel::Base::String& providerId, const Qel::Base::String& operationId,
                               const Qel::Base::Collection::IList* results) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnCallBack(bool failed, bool imageUploaded) override;
    void OnUnwaitedEnd() override;
    // The own picture the server took (uploaded) or removed, kept in the
    // settings and the picture files, whether the form is there or not.
    static void KeepOwnPicture(bool uploaded);
    void OnCallBack_ByteBuffer(Qel::Base::ByteBuffer* image, bool failed, const Qel::Base::String& buddyId) override;
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    // The content type for the picked file's extension; false for a file
    // that is no JPEG, GIF or PNG picture.
    bool ImageTypeCheck(const Qel::Base::String& path);
    // The centred square of the cropped picture, written as the staging
    // thumbnail; false on any failure.
    bool MakeCropImage(const Qel::Base::String& path);
    // The staging picture and thumbnail of the crop result, and the
    // picture's bytes for the upload; null on any failure.
    Qel::Base::ByteBuffer* SendCropImageByteBuffer(const Qel::Base::String& path);

    const Qel::Base::String& GetPreviewPath() const { return __previewPath; }
    const Qel::Base::String& GetContentType() const { return __contentType; }
    bool AreBarsShown() const { return __bBarsShown; }
    Qel::Ui::Controls::Popup* GetOptionPopup() const { return __pOptionPopup; }

private:
    Qel::Graphics::Bitmap* ProfilePreViewImagePath(Qel::Base::String& path);
    void OptionPopupInit();
    void CloseOptionPopup();
    MypageDataManager* NewDataManager();
    void ShowOwnPicture();
    void RefreshGallery();

    int __nMode = MODE_OWN;
    Qel::Ui::OrientationStatus __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    Qel::Ui::Controls::Gallery* __pGallery = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> __pPicture;
    Qel::Ui::Controls::Popup* __pOptionPopup = nullptr;   // owned, with its list and button
    PopupCancelKey __optionCancelKey;
    Qel::Ui::Controls::ListView* __pOptionList = nullptr;
    bool __bOptionListOpen = false;
    bool __bStayAfterMessage = false;
    bool __bCropPending = false;
    bool __bBarsShown = true;
    Qel::Base::String __buddyImageName, __buddyId, __previewPath, __downloadedFile, __contentType;
    ParloTaskManager* __pTaskManager = nullptr;
};
