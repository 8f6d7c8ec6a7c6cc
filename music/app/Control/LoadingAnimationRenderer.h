#pragma once
// A list-row element that draws one of the ten frames of the loading
// animation; the screen that owns the row advances the frame with its own
// timer. The frames belong to the resource manager. Main thread.

#include "Qel/Base/Object.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/ListItemBase.h"

class LoadingAnimationRenderer : public Qel::Ui::Controls::ICustomElement, public Qel::Base::Object {
public:
    void LoadLoadingImage();
    // Frames above 9 select frame 0; the first SetNextLoadingFrame selects frame 0.
    void SetLoadingFrame(int frame) { m_nFrame = frame > 9 ? 0 : frame; }
    int GetLoadingFrame() const { return m_nFrame; }
    void SetNextLoadingFrame() { SetLoadingFrame(m_nFrame + 1); }
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    // The label and icon of a loading row, centred together on x = 240.
    static void GetLoadingItemRect(const Qel::Base::String& label, Qel::Graphics::Rectangle& labelRect,
                                   Qel::Graphics::Rectangle& iconRect);

private:
    Qel::Graphics::Bitmap* m_pFrames[10] = {};
    int m_nFrame = -1;
};
