#pragma once
// One picture of an animation and how long it stays; the frame keeps its
// own copy of the picture.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Graphics/Bitmap.h"

namespace Qel { namespace Ui { namespace Controls {

class AnimationFrame : public Base::Object {
public:
    AnimationFrame();
    AnimationFrame(const Graphics::Bitmap& frame, long duration);
    ~AnimationFrame() override;
    AnimationFrame(const AnimationFrame& other);
    AnimationFrame& operator=(const AnimationFrame& other);

    result Construct(const Graphics::Bitmap& frame, long duration);
    const Graphics::Bitmap* GetFrame() const { return bitmap_.get(); }
    long GetDuration() const { return duration_; }
    void SetDuration(long duration) { duration_ = duration; }

private:
    std::unique_ptr<Graphics::Bitmap> bitmap_;
    long duration_ = 0;
};

}}}  // namespace Qel::Ui::Controls
