#pragma once
// A popup with a running processing animation and one line of text, shown
// by a chat screen while it waits for the server. The waiting form creates
// and deletes it.

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Ui { namespace Controls {
class Animation;
class Popup;
}}}

class ChatAnimationPopup {
public:
    static constexpr int FRAME_COUNT = 10, FRAME_MS = 100, REPEAT_COUNT = 10000;
    static constexpr int WIDTH = 400, HEIGHT = 232, ANIMATION_SIZE = 52;

    ChatAnimationPopup() = default;
    virtual ~ChatAnimationPopup();
    // Shows the popup with its title and the text under the animation.
    void AnimationStart(const Qel::Base::String& title, const Qel::Base::String& text);
    // Stops the animation and hides the popup; nothing before a start.
    void AnimationRemove();
    // The ten processing frames of 100 ms each, in order, in a new list
    // that owns them (a picture that cannot be loaded is left out).
    static Qel::Base::Collection::ArrayList* CreateFramesN();
    Qel::Ui::Controls::Popup* GetPopup() const { return __pPopup; }
    Qel::Ui::Controls::Animation* GetAnimation() const { return __pAnimation; }

private:
    void Release();

    Qel::Ui::Controls::Popup* __pPopup = nullptr;
    Qel::Ui::Controls::Animation* __pAnimation = nullptr;
    Qel::Base::Collection::ArrayList* __pFrames = nullptr;
};
