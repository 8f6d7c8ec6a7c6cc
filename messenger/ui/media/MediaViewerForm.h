#pragma once
// Base of the forms that show one downloaded medium of a chat (picture,
// video, sound) in a gallery: the preview title, a footer with Save and the
// back button, Save moving the file into the handset's media folder of its
// kind, and the back key deleting the downloaded file. Either way the file
// store's paused transfers start again. The downloaded file belongs to the
// form until it is saved.

#include "MediaForm.h"
#include "Qel/Ui/Controls/Gallery.h"

class FileManager;
namespace Qel { namespace Graphics { class Bitmap; } }

class MediaViewerForm : public MediaForm,
                        public Qel::Ui::Controls::IGalleryItemProvider,
                        public Qel::Ui::Controls::IGalleryEventListener {
public:
    // saveActionId: the footer item of Save, different per kind of medium.
    MediaViewerForm(void* owner, void* fileManager, const Qel::Base::String& path, int msgNo, int mediaKind,
                    int saveActionId);
    ~MediaViewerForm() override;

    bool Initialize() override;
    result OnTerminating() override { return E_SUCCESS; }
    // Save and the saving notice's Cancel; nothing reaches BaseForm, whose
    // tab and back ids the Save ids share.
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

    int GetItemCount() override { return 1; }
    bool DeleteItem(int index, Qel::Ui::Controls::GalleryItem* item) override;
    void OnGalleryCurrentItemChanged(Qel::Ui::Controls::Gallery&, int) override {}
    void OnGalleryItemClicked(Qel::Ui::Controls::Gallery&, int) override {}
    void OnGallerySlideShowStarted(Qel::Ui::Controls::Gallery&) override {}
    void OnGallerySlideShowStopped(Qel::Ui::Controls::Gallery&) override {}

    Qel::Ui::Controls::Gallery* GetGallery() const { return __pGallery; }
    const Qel::Base::String& GetPath() const { return __path; }
    bool IsSaved() const { return __bSaved; }

protected:
    // A new gallery over the client area, this form its provider and
    // listener; false (and no gallery) when it cannot be added.
    bool CreateGallery(bool zooming);
    void RemoveGallery();
    // The item from the picture, turned by rotation (degrees); null when
    // there is no picture.
    Qel::Ui::Controls::GalleryItem* MakeItem(const Qel::Graphics::Bitmap* picture, int rotation);
    // Lets go of what holds the file before it is moved or deleted.
    virtual void ReleasePlayer() {}

    void* __pOwner;
    FileManager* __pFileManager;
    Qel::Ui::Controls::Gallery* __pGallery = nullptr;
    Qel::Ui::Controls::GalleryItem* __pGalleryItem = nullptr;
    Qel::Base::String __path;
    int __nMsgNo;
    int __nMediaKind;
    bool __bSaved = false;

private:
    void Save();
    const int __nSaveActionId;
};
