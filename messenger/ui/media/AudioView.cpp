/*
 * Shows a received sound as a one-item gallery whose picture is composed at run time.
 * Initialization sets up the bars and then the gallery; CreateItem loads the background, merges
 * the play button into it and wraps the result, and a click passes the form's path to the audio
 * player.
 */
#include "AudioView.h"

#include <memory>

#include "QMRImageConverter.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/GalleryItem.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;

AudioView::AudioView(void* owner, void* fileManager, const String& path, int msgNo, int mediaKind)
    : MediaViewerForm(owner, fileManager, path, msgNo, mediaKind, ACTION_SAVE) {}

AudioView::~AudioView() {
    delete __pPicture;
    __pPicture = nullptr;
}

result AudioView::OnInitializing() {
    result r = SetMediaBars("IDS_SETTINGS_CHANGESKIN_PREVIEW", {{ACTION_SAVE, "IDS_COMMON_SAVE"}});
    if (r != E_SUCCESS) return r;
    SetOrientationType();
    // Without a gallery the bars stay, and Save and back work as usual.
    if (CreateGallery(false)) RedrawFrame();
    return E_SUCCESS;
}

result AudioView::MergePlayButton(Bitmap& background, const Bitmap& button) {
    // Centres the button with integer halves: a 60 x 40 button on a 200 x 100 background lands at
    // (70, 30).
    Qel::Graphics::Point at(background.GetWidth() / 2 - button.GetWidth() / 2,
                            background.GetHeight() / 2 - button.GetHeight() / 2);
    return background.Merge(at, button, Qel::Graphics::Rectangle(0, 0, button.GetWidth(), button.GetHeight()));
}

Qel::Ui::Controls::GalleryItem* AudioView::CreateItem(int) {
    // The form owns the picture, so the previous one is freed first; the member is reassigned at
    // once, and a failed load leaves null for the destructor.
    delete __pPicture;
    __pPicture = QMRImageConverter::GetResourceBitmapN(String("/chatList/parlo_sound_bg.png"));
    if (__pPicture == nullptr) return nullptr;
    std::unique_ptr<Bitmap> button(QMRImageConverter::GetResourceBitmapN(String("/chatList/parlo_play_button.png")));
    if (!button || MergePlayButton(*__pPicture, *button) != E_SUCCESS) return nullptr;
    return MakeItem(__pPicture, 0);
}

void AudioView::OnGalleryItemClicked(Qel::Ui::Controls::Gallery&, int) {
    StartPlayerApplication(Qel::App::APPCONTROL_AUDIO, "audio", __path);
}
