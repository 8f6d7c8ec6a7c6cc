#include "MediaViewerForm.h"

#include "FileManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/GalleryItem.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

MediaViewerForm::MediaViewerForm(void* owner, void* fileManager, const String& path, int msgNo, int mediaKind,
                                 int saveActionId)
    : __pOwner(owner), __pFileManager(static_cast<FileManager*>(fileManager)), __path(path), __nMsgNo(msgNo),
      __nMediaKind(mediaKind), __nSaveActionId(saveActionId) {}

MediaViewerForm::~MediaViewerForm() { __path = String(); }

bool MediaViewerForm::Initialize() {
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

bool MediaViewerForm::CreateGallery(bool zooming) {
    RemoveGallery();
    __pGallery = new Gallery();
    if (__pGallery->Construct(GetClientRect()) != E_SUCCESS) {
        delete __pGallery;
        __pGallery = nullptr;
        return false;
    }
    __pGallery->AddGalleryEventListener(*this);
    __pGallery->SetItemProvider(*this);
    if (AddControl(*__pGallery) != E_SUCCESS) {
        delete __pGallery;
        __pGallery = nullptr;
        return false;
    }
    if (!zooming) __pGallery->SetZoomingEnabled(false);
    return true;
}

void MediaViewerForm::RemoveGallery() {
    if (__pGallery == nullptr) return;
    RemoveControl(*__pGallery);   // deletes it with its item
    __pGallery = nullptr;
    __pGalleryItem = nullptr;
}

GalleryItem* MediaViewerForm::MakeItem(const Qel::Graphics::Bitmap* picture, int rotation) {
    if (picture == nullptr) return nullptr;
    auto* item = new GalleryItem();
    if (item->Construct(*picture, static_cast<GalleryImageRotation>(rotation)) != E_SUCCESS) {
        delete item;
        return nullptr;
    }
    __pGalleryItem = item;
    return item;
}

bool MediaViewerForm::DeleteItem(int, GalleryItem* item) {
    if (item == __pGalleryItem) __pGalleryItem = nullptr;
    delete item;
    return true;
}

void MediaViewerForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId == __nSaveActionId) {
        if (!__bSaved) Save();
    } else if (actionId == ACTION_CANCEL) {
        if (__pFileManager) __pFileManager->RemoveMediaFile(__path, __nMediaKind);
        OnHide();
    }
}

void MediaViewerForm::Save() {
    ReleasePlayer();
    OnShow(String(), QMRSystemUtil::GetStringTableStr(String("IDS_FILE_SAVING")), KIND_CANCEL, *this);
    result r = __pFileManager ? __pFileManager->FileSaveToMediaFolder(__path, __nMediaKind, __nMsgNo) : E_INVALID_STATE;
    OnHide();
    if (r == E_SUCCESS) {
        OnShow(String(), QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_SAVED")), KIND_SAVED, *this);
        __bSaved = true;
    } else {
        OnShow(String(), QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_NOT_SAVE")), KIND_NOT_SAVED, *this);
    }
    if (__pFileManager) __pFileManager->ReStartFileLoad();
    NoTimerSafeDelete();
    // Leaves without deleting: the file was moved, or stays for a later try.
    BaseForm::OnFormBackRequested(*this);
}

void MediaViewerForm::OnFormBackRequested(Form&) {
    ReleasePlayer();
    FileManager::FileRemove(__path);
    if (__pFileManager) __pFileManager->ReStartFileLoad();
    BaseForm::OnFormBackRequested(*this);
}

void MediaViewerForm::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    if (__pGallery == nullptr || __pGalleryItem == nullptr) return;
    __pGallery->SetBounds(GetClientRect());
    RequestRedraw();
}
