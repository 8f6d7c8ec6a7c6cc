#pragma once
// The full-screen viewer of a picture received in a chat: the downloaded
// file decoded and turned upright by its EXIF orientation in a gallery,
// with Save (footer item 101) into the handset's pictures.

#include "MediaViewerForm.h"

class ImageView : public MediaViewerForm {
public:
    static constexpr int ACTION_SAVE = 101;

    ImageView(void* owner, void* fileManager, const Qel::Base::String& path, int messageNo, int mediaKind);
    ~ImageView() override;

    result OnInitializing() override;
    Qel::Ui::Controls::GalleryItem* CreateItem(int index) override;

    int GetOrientation() const { return __nOrientation; }
    const Qel::Graphics::Bitmap* GetPicture() const { return __pPicture; }
    // What building the gallery gave (the failure when nothing is shown).
    result GetGalleryResult() const { return __galleryResult; }
    // The gallery rotation (degrees) of an EXIF orientation.
    static int RotationOf(int exifOrientation);

private:
    result CreateGallery(const Qel::Base::String& path);
    // The side of the square a large JPEG is decoded into; 0 to decode the
    // picture whole.
    int DecodedSide(const Qel::Base::String& path) const;

    Qel::Graphics::Bitmap* __pPicture = nullptr;
    int __nOrientation = 1;
    result __galleryResult = E_SUCCESS;
};
