#pragma once
// The form of a sound received in a chat: the sound background with a play
// button in its middle; a tap hands the file to the handset's audio player;
// Save (footer item 103) moves it into the handset's sounds.

#include "MediaViewerForm.h"

class AudioView : public MediaViewerForm {
public:
    static constexpr int ACTION_SAVE = 103;

    AudioView(void* owner, void* fileManager, const Qel::Base::String& path, int msgNo, int mediaKind);
    ~AudioView() override;

    result OnInitializing() override;
    Qel::Ui::Controls::GalleryItem* CreateItem(int index) override;
    void OnGalleryItemClicked(Qel::Ui::Controls::Gallery& gallery, int index) override;

    const Qel::Graphics::Bitmap* GetPicture() const { return __pPicture; }
    // Draws the button whole into the middle of the background.
    static result MergePlayButton(Qel::Graphics::Bitmap& background, const Qel::Graphics::Bitmap& button);

private:
    Qel::Graphics::Bitmap* __pPicture = nullptr;
};
