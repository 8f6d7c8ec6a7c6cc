/*
 * Plays a list of bitmaps as a timed sequence on the event loop. Play starts a chain in which
 * Schedule arms a timer for the current frame, the timer calls Step, and Step advances, redraws
 * and schedules again. A Step that finds status_ other than playing ends the chain. Pause keeps
 * frame_ and played_, while Stop rewinds to the first frame; listeners are told only of a run that
 * used up its repeat count.
 */
#include "Qel/Ui/Controls/Animation.h"

#include "Qel/Base/Collection/IList.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

Animation::Animation() { SetFocusable(false); }

Animation::~Animation() { CancelTimer(); }

result Animation::Construct(const Graphics::Rectangle& rect, const Base::Collection::IList& animationFrames) {
    frames_.clear();
    for (int i = 0; i < animationFrames.GetCount(); ++i) {
        const auto* frame = dynamic_cast<const AnimationFrame*>(animationFrames.GetAt(i));
        if (!frame || !frame->GetFrame()) return E_INVALID_ARG;
        frames_.push_back(*frame);
    }
    if (frames_.empty()) return E_INVALID_ARG;
    return SetBounds(rect);
}

result Animation::SetRepeatCount(int count) {
    if (count < 0) return E_INVALID_ARG;
    repeat_ = count;
    return E_SUCCESS;
}

void Animation::CancelTimer() {
    if (timer_ && loop_) loop_->CancelTimer(timer_);
    timer_ = 0;
}

void Animation::Schedule() {
    auto token = GetLifeToken();
    // A duration of 0 becomes 1 ms, so a step still goes through the event loop.
    long ms = frames_[frame_].GetDuration();
    timer_ = loop_->AddTimer(std::chrono::milliseconds(ms > 0 ? ms : 1), [this, token]() {
        if (!*token) return;
        // Cleared before Step, because Step may schedule the next frame and store a new id that
        // must survive.
        timer_ = 0;
        Step();
    });
}

void Animation::Step() {
    if (status_ != ANIMATION_PLAYING) return;
    if (++frame_ >= static_cast<int>(frames_.size())) {
        ++played_;
        // A repeat count of 0 loops without end. With 3 frames and a count of 2, the sixth step
        // raises played_ to 2 and ends the run.
        if (repeat_ > 0 && played_ >= repeat_) {
            // frame_ has just run past the end; painting indexes frames_ with it, so it goes back
            // to the last picture.
            frame_ = static_cast<int>(frames_.size()) - 1;
            status_ = ANIMATION_STOPPED;
            RequestRedraw();
            DispatchScope scope;
            auto token = GetLifeToken();
            // Iterates over a copy, since a listener may change the list or even destroy this
            // control.
            std::vector<IAnimationEventListener*> listeners = listeners_;
            for (auto* l : listeners) {
                if (!*token) return;
                l->OnAnimationStopped(*this);
            }
            return;
        }
        frame_ = 0;
    }
    RequestRedraw();
    Schedule();
}

result Animation::Play() {
    if (frames_.empty()) return E_INVALID_STATE;
    loop_ = Host::EventLoop::Current();
    if (!loop_) return E_INVALID_STATE;
    if (status_ == ANIMATION_PLAYING) return E_SUCCESS;
    // Only a stopped animation starts over; a paused one goes on from its frame and loop count.
    if (status_ == ANIMATION_STOPPED) {
        frame_ = 0;
        played_ = 0;
    }
    status_ = ANIMATION_PLAYING;
    Schedule();
    RequestRedraw();
    return E_SUCCESS;
}

result Animation::Pause() {
    if (status_ != ANIMATION_PLAYING) return E_INVALID_OPERATION;
    CancelTimer();
    status_ = ANIMATION_PAUSED;
    return E_SUCCESS;
}

result Animation::Stop() {
    CancelTimer();
    status_ = ANIMATION_STOPPED;
    frame_ = 0;
    RequestRedraw();
    return E_SUCCESS;
}

void Animation::PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) {
    PaintBackground(painter, screen);
    if (frames_.empty()) return;
    const Graphics::Bitmap* b = frames_[frame_].GetFrame();
    if (!b) return;
    painter.Image(Graphics::Rectangle(screen.x + (screen.width - b->GetWidth()) / 2,
                                      screen.y + (screen.height - b->GetHeight()) / 2, b->GetWidth(), b->GetHeight()),
                  *b);
}

void Animation::DescribeState(std::string& out) const {
    static const char* names[] = {"playing", "paused", "stopped"};
    out += std::string(" ") + names[status_] + " frame=" + std::to_string(frame_) + "/" + std::to_string(frames_.size());
}

}}}  // namespace Qel::Ui::Controls
