/*
 * Pairs a bitmap with the time it stays on show, and keeps its own copy of the picture so that
 * frames can be stored by value.
 */
#include "Qel/Ui/Controls/AnimationFrame.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

AnimationFrame::AnimationFrame() = default;
// The result of Construct is dropped here: a negative duration leaves the frame without a bitmap.
AnimationFrame::AnimationFrame(const Graphics::Bitmap& frame, long duration) { Construct(frame, duration); }
AnimationFrame::~AnimationFrame() = default;

AnimationFrame::AnimationFrame(const AnimationFrame& other)
    : Base::Object(), bitmap_(CopyBitmap(other.bitmap_.get())), duration_(other.duration_) {}

AnimationFrame& AnimationFrame::operator=(const AnimationFrame& other) {
    if (this != &other) {
        bitmap_ = CopyBitmap(other.bitmap_.get());
        duration_ = other.duration_;
    }
    return *this;
}

result AnimationFrame::Construct(const Graphics::Bitmap& frame, long duration) {
    if (duration < 0) return E_INVALID_ARG;
    bitmap_ = CopyBitmap(&frame);
    duration_ = duration;
    // A bitmap that could not be copied is reported as an invalid argument.
    return bitmap_ ? E_SUCCESS : E_INVALID_ARG;
}

}}}  // namespace Qel::Ui::Controls
