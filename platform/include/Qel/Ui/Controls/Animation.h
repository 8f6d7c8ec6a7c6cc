#pragma once
// Plays a list of frames on the main loop, each for its duration, a number
// of times (0: until stopped). Listeners hear when it has played out.
// The animation copies the frames it is given. Belongs to its container.

#include <vector>

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/AnimationFrame.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Ui { namespace Controls {

enum AnimationStatus { ANIMATION_PLAYING = 0, ANIMATION_PAUSED = 1, ANIMATION_STOPPED = 2 };

class Animation : public Control {
public:
    Animation();
    ~Animation() override;

    // The list holds AnimationFrame objects; it stays the caller's.
    result Construct(const Graphics::Rectangle& rect, const Base::Collection::IList& animationFrames);
    result SetRepeatCount(int count);
    int GetRepeatCount() const { return repeat_; }
    int GetCurrentRepeatedCount() const { return played_; }
    result Play();
    result Pause();
    result Stop();
    AnimationStatus GetStatus() const { return status_; }
    int GetCurrentFrameIndex() const { return frame_; }
    void AddAnimationEventListener(IAnimationEventListener& l) { AddListenerTo(listeners_, l); }
    void RemoveAnimationEventListener(IAnimationEventListener& l) { RemoveListenerFrom(listeners_, l); }

    const char* GetTypeName() const override { return "Animation"; }
    void DescribeState(std::string& out) const override;

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    void Schedule();
    void Step();
    void CancelTimer();

    std::vector<AnimationFrame> frames_;
    int repeat_ = 1;
    int played_ = 0;
    int frame_ = 0;
    AnimationStatus status_ = ANIMATION_STOPPED;
    Host::LoopRef loop_;   // null once the loop is gone
    Host::EventLoop::TimerId timer_ = 0;
    std::vector<IAnimationEventListener*> listeners_;
};

}}}  // namespace Qel::Ui::Controls
