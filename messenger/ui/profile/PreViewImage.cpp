/*
 * Shows one picture in a gallery and, for the user's own picture, runs the change in steps. The
 * option list starts a picker or the camera, OnAppControlCompleted posts EVENT_CROP, the crop
 * result comes back to the same method and posts EVENT_UPLOAD, and OnUserEventReceivedN sends the
 * bytes. OnCallBack then reports the result, and OnTimerExpired closes the form or keeps it,
 * depending on __bStayAfterMessage. A buddy's picture takes a shorter path, from the request in
 * OnInitializing to OnCallBack_ByteBuffer. StartForm and SetImagePath must run before
 * OnInitializing, which reads the mode and the image name.
 */
#include "PreViewImage.h"

#include <algorithm>
#include <memory>

#include "AppControlStarter.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "MypageDataManager.h"
#include "ParloTaskManager.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/GalleryItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

PreViewImage* PreViewImage::formCheck = nullptr;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
constexpr unsigned long kAllBars = FORM_ACTION_BAR_INDICATOR | FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_FOOTER;
const char* const kDefaultPhoto = "/setting/parlo_message_photo_id.png";
// The suffix follows the extension, so MyCropImage.jpg is staged as MyCropImage.jpg2. The picture
// in use stays untouched until KeepOwnPicture replaces it.
String Staging(const char* path) { return String(path) + String("2"); }
}  // namespace

PreViewImage::~PreViewImage() {
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    // The saved pointer is used only if the singleton still holds the same manager; otherwise it
    // could point at an object that no longer exists.
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
}

// The path is both input and output: if no bitmap can be loaded, it is rewritten to NO_IMAGE_PATH
// so that it names what is really shown. The default photo skips the load and takes that fallback
// directly. The caller owns the bitmap.
Qel::Graphics::Bitmap* PreViewImage::ProfilePreViewImagePath(String& path) {
    Qel::Graphics::Bitmap* bitmap = path == String(kDefaultPhoto) ? nullptr : QMRImageConverter::GetBitmapHomeN(path);
    if (!bitmap) {
        path = String(NO_IMAGE_PATH);
        bitmap = QMRImageConverter::GetResourceBitmapN(path);
    }
    return bitmap;
}

// The mode decides how the image is read, so StartForm comes first. For the own picture it is a
// complete path; for a buddy it is a name that is turned into a local path, whose picture is shown
// until the full-size one arrives.
void PreViewImage::SetImagePath(const String& image, const String& buddyId) {
    if (__nMode == MODE_OWN) {
        __previewPath = image;
    } else {
        __buddyImageName = image;
        // Only a plain image name names a file below the pictures folder.
        if (!MypageDataManager::ProfileImagePath(image, __previewPath)) __previewPath = String(NO_IMAGE_PATH);
    }
    // Forgets the file of an earlier download, so that OnTerminating does not remove it on behalf
    // of the new picture.
    __downloadedFile.Clear();
    __pPicture.reset(ProfilePreViewImagePath(__previewPath));
    __buddyId = buddyId;
}

bool PreViewImage::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String(FORM_NAME));
    SetOrientationType();
    return true;
}

result PreViewImage::OnInitializing() {
    formCheck = this;
    SetActionBarsTranslucent(kAllBars, true);
    // A buddy without an image name has nothing to download, so the form shows the fallback
    // picture under its normal title.
    const bool loading = __nMode == MODE_BUDDY && !__buddyImageName.IsEmpty();
    SetHeaderStyle(HEADER_TITLE, Text(loading ? "IDS_COMMON_LOADING" : "IDS_PROFILE_PREVIEW_PICTURE"));
    if (__nMode == MODE_OWN) SetFooterStyle(28, Text("IDS_MYPAGE_PICTURE_CHANGE"), String());
    else SetFooterStyle(29, String(), String());
    const Rectangle area = GetClientAreaBounds();
    __pGallery = new Gallery();
    if (IsFailed(__pGallery->Construct(Rectangle(0, 0, area.width, area.height)))) {
        // The gallery has not been added to the form yet, so it has to be deleted here.
        delete __pGallery;
        __pGallery = nullptr;
        return E_FAILURE;
    }
    __pGallery->SetName(String("IDC_PREVIEW_GALLERY"));
    __pGallery->SetItemProvider(*this);
    __pGallery->AddGalleryEventListener(*this);
    __pGallery->SetZoomingEnabled(false);
    AddControl(*__pGallery);
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    Draw();
    if (loading) {
        // OnCallBack_ByteBuffer stops this animation and restores the title, whether the download
        // worked or not.
        PlayTitleAni();
        NewDataManager()->GetBuddyProfileImage(__buddyId);
    }
    return E_SUCCESS;
}

// A manager per request, linked to the form (it forgets the form as it goes).
MypageDataManager* PreViewImage::NewDataManager() {
    auto* manager = new MypageDataManager();
    manager->SetCommonPopupInstance(this);
    return manager;
}

void PreViewImage::KeepOwnPicture(bool uploaded) {
    if (uploaded) {
        InitConst::MYIMAGE = String(CROP_IMAGE_PATH);
        InitialAppParent::SaveRegister();
        for (const char* target : {CROP_IMAGE_PATH, CROP_SQUARE_IMAGE_PATH})
            Qel::Io::File::Replace(Staging(target), String(target));
    } else {
        InitConst::MYIMAGE = String(kDefaultPhoto);
        InitialAppParent::SaveRegister();
    }
}

void PreViewImage::ShowOwnPicture() {
    // Works on a copy, because ProfilePreViewImagePath may rewrite its argument and the setting
    // must keep its value.
    __previewPath = InitConst::MYIMAGE;
    __pPicture.reset(ProfilePreViewImagePath(__previewPath));
}

void PreViewImage::OnUnwaitedEnd() {
    if (__nMode != MODE_OWN) return;
    // KeepOwnPicture may have changed the setting in the meantime, so the picture is loaded again
    // from it.
    ShowOwnPicture();
    RefreshGallery();
    Draw();
    Show();
}

result PreViewImage::OnTerminating() {
    // Removes just the file this form wrote itself; __downloadedFile stays empty if nothing was
    // saved.
    if (__nMode == MODE_BUDDY && !__buddyImageName.IsEmpty() && !__downloadedFile.IsEmpty())
        Qel::Io::File::Remove(__downloadedFile);
    delete __pOptionPopup;
    __pOptionPopup = nullptr;
    __pPicture.reset();
    formCheck = nullptr;
    return E_SUCCESS;
}

void PreViewImage::ReInitialize(Qel::Base::Collection::IList* args) {
    if (args) {
        // The form owns the argument list it is given, so the elements are freed first and then
        // the list.
        args->RemoveAll(true);
        delete args;
    }
    StringPopup_Stop(false);
}

GalleryItem* PreViewImage::CreateItem(int) {
    // GetItemCount reports one picture even when none could be loaded, so the missing bitmap is
    // caught here.
    if (!__pPicture) return nullptr;
    auto* item = new GalleryItem();
    if (IsFailed(item->Construct(*__pPicture, GALLERY_IMAGE_ROTATION_0))) {
        delete item;
        return nullptr;
    }
    return item;
}

bool PreViewImage::DeleteItem(int, GalleryItem* item) {
    delete item;
    return true;
}

void PreViewImage::OnGalleryItemClicked(Gallery&, int) {
    __bBarsShown = !__bBarsShown;
    SetActionBarsVisible(kAllBars, __bBarsShown);
    Draw();
    Show();
}

void PreViewImage::RefreshGallery() {
    // The gallery and the option list share GetItemCount, which answers 3 while the options are
    // open. Updating the gallery at that moment would make it ask for three pictures, so the
    // update is skipped.
    if (__pGallery && !__bOptionListOpen) __pGallery->UpdateGallery();
}

void PreViewImage::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    __nOrientation = status;
    if (__pGallery) {
        // The client area changes with the orientation, so the gallery is fitted to it before the
        // redraw.
        const Rectangle area = GetClientAreaBounds();
        __pGallery->SetBounds(Rectangle(0, 0, area.width, area.height));
    }
    Draw();
    Show();
}

void PreViewImage::OptionPopupInit() {
    CloseOptionPopup();
    // Frees the popup of the previous round, which CloseOptionPopup merely hides.
    delete __pOptionPopup;
    __pOptionPopup = new Popup();
    __pOptionPopup->Construct(true, Qel::Graphics::Dimension(448, 400));
    __pOptionPopup->SetTitleText(Text("IDS_MYPAGE_PROFILE_SELETEPHOTO"));
    const Rectangle area = __pOptionPopup->GetClientAreaBounds();
    // Must be set before UpdateList below, because GetItemCount would otherwise report the
    // gallery's single picture and the list would have one row.
    __bOptionListOpen = true;
    __pOptionList = new ListView();
    // The height of 228 is exactly three rows of 76, the height CreateItem gives each row. A
    // fourth option needs a taller list and a lower cancel button, whose top is at 228 + 16 = 244.
    __pOptionList->Construct(Rectangle(0, 0, area.width, 228), true, false);
    __pOptionList->SetName(String("IDC_PREVIEW_OPTIONS"));
    __pOptionList->SetBackgroundColor(Qel::Graphics::Color(255, 255, 255));
    __pOptionList->SetItemProvider(*this);
    __pOptionList->AddListViewItemEventListener(*this);
    __pOptionPopup->AddControl(*__pOptionList);
    auto* cancel = new Button();
    cancel->Construct(Rectangle(28, 228 + 16, area.width - 56, 60), Text("IDS_COMMON_SK_CANCEL"));
    cancel->SetActionId(ACTION_CANCEL);
    cancel->AddActionEventListener(*this);
    __pOptionPopup->AddControl(*cancel);
    __optionCancelKey.Attach(*__pOptionPopup, *cancel, *this);
    __pOptionPopup->SetShowState(true);
    __pOptionPopup->Show();
    __pOptionList->UpdateList();
}

// Hidden now; deleted when the next one opens or the form ends, after the
// callback that closed it has returned.
void PreViewImage::CloseOptionPopup() {
    if (__pOptionPopup) __pOptionPopup->SetShowState(false);
    __bOptionListOpen = false;
}

ListItemBase* PreViewImage::CreateItem(int index, int itemWidth) {
    // The order of the rows is the order of the cases in OnListViewItemStateChanged, which goes by
    // index and not by element id. Change both together.
    static const struct { int element; const char* text; } kRows[] = {
        {ELEMENT_DEFAULT, "IDS_MYPAGE_DEFAULT_IMAGE"}, {ELEMENT_FILES, "IDS_COMMON_MYFILES"},
        {ELEMENT_CAMERA, "IDS_COMMON_TAKE_PHOTO"}};
    // Keeps the index inside kRows; the 2 has to follow the size of the table.
    if (index < 0 || index > 2) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 76), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(24, 0, itemWidth - 48, 76), kRows[index].element, Text(kRows[index].text), 36,
                     Qel::Graphics::Color(0, 0, 0), Qel::Graphics::Color(255, 255, 255),
                     Qel::Graphics::Color(255, 255, 255));
    return item;
}

bool PreViewImage::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void PreViewImage::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    // Closing first clears __bOptionListOpen, so the gallery can be refreshed again when the
    // result arrives.
    CloseOptionPopup();
    switch (index) {
    case 0:
        AnimationPopupStart_Setting(Text("IDS_COMMON_UPDATING"));
        // No file is involved here, so this choice skips the crop and upload events and ends in
        // OnCallBack.
        NewDataManager()->SetDefaultUserProfileImage();
        break;
    case 1:
        // The picker and the camera both answer through OnAppControlCompleted.
        AppControlStarter::Start(Qel::App::APPCONTROL_MEDIA, Qel::App::OPERATION_PICK,
                                 {String("type:image"), String("selectionType:single")}, this);
        break;
    case 2:
        AppControlStarter::Start(Qel::App::APPCONTROL_CAMERA, Qel::App::OPERATION_CAPTURE, {String("type:camera")}, this);
        break;
    default: break;
    }
}

void PreViewImage::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_CHANGE && __nMode == MODE_OWN) OptionPopupInit();
    if (actionId == ACTION_CANCEL) {
        CloseOptionPopup();
        Draw();
        Show();
    }
    // The base class sees every action, including the two handled above.
    MypageBase::OnActionPerformed(source, actionId);
}

bool PreViewImage::ImageTypeCheck(const String& path) {
    // Only the last dot of the file name counts and case is ignored: "trip.v2.JPG" gives "JPG",
    // then "jpg", and is accepted. A name without a dot is refused. When the result is false,
    // __contentType keeps its earlier value.
    String name = QMRSystemUtil::GetTextByToken_ImageName(path);
    int dot = -1;
    if (name.LastIndexOf(u'.', name.GetLength() - 1, dot) != E_SUCCESS || dot < 0) return false;
    String ext;
    name.SubString(dot + 1, ext);
    ext.ToLowerCase();
    if (ext == String("jpeg") || ext == String("jpg")) __contentType = "image/jpeg";
    else if (ext == String("gif")) __contentType = "image/gif";
    else if (ext == String("png")) __contentType = "image/png";
    else return false;
    return true;
}

void PreViewImage::OnAppControlCompleted(const String& providerId, const String& operationId,
                                         const Qel::Base::Collection::IList* results) {
    const bool pick = (providerId == String(Qel::App::APPCONTROL_CAMERA) &&
                       operationId == String(Qel::App::OPERATION_CAPTURE)) ||
                      (providerId == String(Qel::App::APPCONTROL_MEDIA) && operationId == String(Qel::App::OPERATION_PICK));
    const bool crop = providerId == String(Qel::App::APPCONTROL_PROVIDER_IMAGE_EDITOR) &&
                      operationId == String(Qel::App::APPCONTROL_OPERATION_CROP);
    // Handles both rounds of the change: a picked or captured picture goes on to the crop, a
    // cropped one to the upload. Results of other operations are ignored.
    if ((!pick && !crop) || !results || results->GetCount() < 1) return;
    // The first result is the outcome and the second, if there is one, the path. Any outcome but
    // success ends the change without a message, and the form stays as it was.
    const auto* outcome = dynamic_cast<const String*>(results->GetAt(0));
    const auto* path = results->GetCount() > 1 ? dynamic_cast<const String*>(results->GetAt(1)) : nullptr;
    if (!outcome || *outcome != String(Qel::App::APPCONTROL_RESULT_SUCCEEDED)) return;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    // A crop result without a path is passed on as an empty string, which OnUserEventReceivedN
    // turns into the failure message.
    args->Add(new String(path ? *path : String()));
    if (pick) {
        if (!path || !ImageTypeCheck(*path)) {
            // The list is not sent in this case, so it is freed here; once sent, it is freed by
            // OnUserEventReceivedN.
            args->RemoveAll(true);
            delete args;
            // Without this, OnTimerExpired would close the form after the message instead of
            // letting the user choose again.
            __bStayAfterMessage = true;
            MessagePopupView_Start(true, Text("IDS_COMMON_NOFILEFORMAT"), 1500);
            return;
        }
        __bCropPending = true;
        SendUserEvent(EVENT_CROP, args);
    } else {
        AnimationPopupStart_Setting(Text("IDS_COMMON_UPDATING"));
        SendUserEvent(EVENT_UPLOAD, args);
    }
}

void PreViewImage::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) {
    const auto* given = args && args->GetCount() > 0 ? dynamic_cast<const String*>(args->GetAt(0)) : nullptr;
    // The fallback applies when no string came with the event at all; an empty string is kept as
    // it is.
    String path = given ? *given : __previewPath;
    // The flag lets each accepted picture start one crop. A repeated EVENT_CROP finds it cleared
    // and just has its arguments freed.
    if (requestId == EVENT_CROP && __bCropPending) {
        __bCropPending = false;
        StringPopup_Start(Text("IDS_COMMON_WAITING"));
        AppControlStarter::Start(Qel::App::APPCONTROL_PROVIDER_IMAGE_EDITOR, Qel::App::APPCONTROL_OPERATION_CROP,
                                 {String("type:image"), String("path:") + path}, this);
        StringPopup_Stop(false);
    } else if (requestId == EVENT_UPLOAD) {
        Qel::Base::ByteBuffer* bytes = path.IsEmpty() ? nullptr : SendCropImageByteBuffer(path);
        if (bytes) {
            NewDataManager()->SetValueUpdateUserProfileImage(bytes, __contentType);
        } else {
            // Ends the progress popup that OnAppControlCompleted opened, as no request was sent
            // that could end it through OnCallBack.
            AnimationPopupStop_Setting(false);
            __bStayAfterMessage = true;
            MessagePopupView_Start(true, Text("IDS_MYPAGE_UPDATE_FAIL"), 1500);
        }
    }
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
}

bool PreViewImage::MakeCropImage(const String& path) {
    Qel::Media::Image image;
    if (IsFailed(image.Construct())) return false;
    std::unique_ptr<Qel::Graphics::Bitmap> whole(image.DecodeN(path, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!whole) return false;
    const int w = whole->GetWidth(), h = whole->GetHeight();
    const int side = std::min(w, h);
    // Cuts equally from both ends of the longer side. A 640 by 480 picture gives side 480 and the
    // rectangle (80, 0, 480, 480); 480 by 640 gives (0, 80, 480, 480). With equal sides both
    // offsets are 0 and the whole picture is used.
    const Rectangle square = w > h ? Rectangle((w - h) / 2, 0, side, side) : Rectangle(0, (h - w) / 2, side, side);
    Qel::Graphics::Bitmap cut;
    if (IsFailed(cut.Construct(*whole, square))) return false;
    return !IsFailed(image.EncodeToFile(cut, Qel::Media::IMG_FORMAT_JPG, Staging(CROP_SQUARE_IMAGE_PATH), true));
}

Qel::Base::ByteBuffer* PreViewImage::SendCropImageByteBuffer(const String& path) {
    QMRSystemUtil::MakeDirectory(String("/Home/MypageImage/"));
    Qel::Media::Image image;
    if (IsFailed(image.Construct())) return nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> whole(image.DecodeN(path, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    // The thumbnail is made from the same source file, so this has to happen before that file is
    // removed below.
    if (!whole || !MakeCropImage(path)) return nullptr;
    if (IsFailed(image.EncodeToFile(*whole, Qel::Media::IMG_FORMAT_JPG, Staging(CROP_IMAGE_PATH), true))) return nullptr;
    // Both staging files exist by now, so the crop result is no longer needed. If it cannot be
    // removed, the upload is given up.
    if (IsFailed(Qel::Io::File::Remove(path))) return nullptr;
    Qel::Io::FileAttributes attributes;
    // The size sets the capacity of the buffer, so a missing or empty staging file ends here.
    if (IsFailed(Qel::Io::File::GetAttributes(Staging(CROP_IMAGE_PATH), attributes)) ||
        attributes.GetFileSize() <= 0)
        return nullptr;
    Qel::Io::File file;
    if (IsFailed(file.Construct(Staging(CROP_IMAGE_PATH), String("r")))) return nullptr;
    auto bytes = std::make_unique<Qel::Base::ByteBuffer>();
    if (IsFailed(bytes->Construct(static_cast<int>(attributes.GetFileSize()))) || IsFailed(file.Read(*bytes)))
        return nullptr;
    // Reading moved the position to the end, so it is put back for whoever reads the bytes next.
    bytes->SetPosition(0);
    // Ownership passes to the caller; on the earlier returns the unique_ptr frees the buffer.
    return bytes.release();
}

void PreViewImage::OnCallBack(bool failed, bool imageUploaded) {
    if (failed) {
        AnimationPopupStop_Setting(false);
        __bStayAfterMessage = true;
        WriteFailureMessage("IDS_MYPAGE_UPDATE_FAIL", 1500);
        return;
    }
    (void)imageUploaded;   // the manager kept the picture
    // The picture is loaded before the message appears, so that OnTimerExpired can refresh the
    // gallery with it.
    ShowOwnPicture();
    AnimationPopupStop_Setting(false);
    // After a success the form closes with its message; after a failure it stays open for another
    // try.
    __bStayAfterMessage = false;
    MessagePopupView_Start(false, Text("IDS_MYPAGE_UPDATE_SUCCESS"), 1500);
}

void PreViewImage::OnCallBack_ByteBuffer(Qel::Base::ByteBuffer* bytes, bool failed, const String& buddyId) {
    String file;
    // The id becomes part of a file name below, so one that ProfileImagePath refuses is treated
    // like a failed download.
    if (bytes && !failed && MypageDataManager::ProfileImagePath(buddyId, file)) {
        Qel::Media::Image image;
        Qel::Base::ByteBuffer copy;
        copy.Construct(*bytes);
        std::unique_ptr<Qel::Graphics::Bitmap> picture(
            image.Construct() == E_SUCCESS ? image.DecodeN(copy, Qel::Media::IMG_FORMAT_JPG,
                                                           Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)
                                           : nullptr);
        // If the bytes cannot be decoded, the picture already on show is kept.
        if (picture) __pPicture = std::move(picture);
        String saved = String("/Home/MypageImage/") + buddyId + String(".jpg");
        QMRSystemUtil::MakeDirectory(String("/Home/MypageImage/"));
        Qel::Io::File out;
        if (out.Construct(saved, String("w+")) == E_SUCCESS && out.Write(copy) == E_SUCCESS) {
            // Set only after a complete write, so OnTerminating removes this file when the form
            // ends.
            __previewPath = __downloadedFile = saved;
        }
    } else {
        __bStayAfterMessage = true;
        MessagePopupView_Start(true, Text("IDS_COMMON_ROADING_FAIL"), 1500);
    }
    StopTitleAni();
    SetHeaderStyle(HEADER_TITLE, Text("IDS_PROFILE_PREVIEW_PICTURE"));
    RefreshGallery();
    Draw();
    Show();
}

void PreViewImage::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (!__bStayAfterMessage) {
        RefreshGallery();
        MessagePopupView_Stop(false);
        // Closes the form last, after the gallery and the message are dealt with, and returns
        // without touching any member again.
        Pop();
        return;
    }
    MessagePopupView_Stop(true);
    __bStayAfterMessage = false;
}
