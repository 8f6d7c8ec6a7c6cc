/*
 * Builds a popup from a frame list, an animation and a label, plays it, and later hides or deletes
 * it. Each start first runs the same cleanup as the destructor, so one object holds at most one
 * popup. Hiding leaves the popup, the animation and the frames alive until the next start or the
 * destructor.
 */
#include "ChatAnimationPopup.h"

#include <cstdio>
#include <memory>

#include "QMRImageConverter.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

ChatAnimationPopup::~ChatAnimationPopup() { Release(); }

// The animation was constructed on the frame list, so it is stopped before that list goes. The
// pointers are tested first and cleared last, so a call before any start, or a repeated one, does
// nothing.
void ChatAnimationPopup::Release() {
    if (__pAnimation) __pAnimation->Stop();
    if (__pFrames) __pFrames->RemoveAll(true);
    delete __pFrames;
    if (__pPopup) {
        __pPopup->SetShowState(false);
        __pPopup->RemoveAllControls();   // deletes the animation and the label
        delete __pPopup;
    }
    __pFrames = nullptr;
    __pPopup = nullptr;
    __pAnimation = nullptr;
}

void ChatAnimationPopup::AnimationStart(const String& title, const String& text) {
    Release();   // a second start replaces the first popup
    __pFrames = CreateFramesN();
    __pPopup = new Popup();
    __pPopup->Construct(true, Qel::Graphics::Dimension(WIDTH, HEIGHT));
    __pPopup->SetTitleText(title);
    int width = __pPopup->GetClientAreaBounds().width;
    __pAnimation = new Animation();
    __pAnimation->Construct(Rectangle(width / 2 - 30, 14, ANIMATION_SIZE, ANIMATION_SIZE), *__pFrames);
    // One pass of ten frames at 100 ms takes 1 second, so 10000 passes run for nearly three hours.
    __pAnimation->SetRepeatCount(REPEAT_COUNT);
    auto* label = new Label();
    label->Construct(Rectangle(0, 60, width, 80), text);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pPopup->AddControl(*__pAnimation);
    __pPopup->AddControl(*label);
    __pAnimation->Play();
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

Qel::Base::Collection::ArrayList* ChatAnimationPopup::CreateFramesN() {
    auto* frames = new Qel::Base::Collection::ArrayList();
    frames->Construct(FRAME_COUNT);
    for (int i = 0; i < FRAME_COUNT; ++i) {
        char name[64];
        // The number has two digits, so i = 7 asks for "..._07.png"; the names run from 00 to 09.
        std::snprintf(name, sizeof name, "/common/Processing/big/parlo_processing_ani_%02d.png", i);
        // The frame keeps its own copy of the picture.
        std::unique_ptr<Qel::Graphics::Bitmap> picture(QMRImageConverter::GetResourceBitmapN(String(name)));
        if (picture) frames->Add(new AnimationFrame(*picture, FRAME_MS));
    }
    return frames;
}

// After this GetPopup still returns the hidden popup, not null.
void ChatAnimationPopup::AnimationRemove() {
    if (__pPopup == nullptr) return;
    if (__pAnimation) __pAnimation->Stop();
    __pPopup->SetShowState(false);
}
