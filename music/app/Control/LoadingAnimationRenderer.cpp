/*
 * Fetches the ten frames, draws the current one and computes where a loading row's label and icon
 * go.
 */
#include "Control/LoadingAnimationRenderer.h"

#include "resource/ResManager.h"
#include "util/UtilText.h"

using Qel::Base::String;

void LoadingAnimationRenderer::LoadLoadingImage() {
    for (int i = 0; i < 10; ++i) {
        String key;
        key.Format(48, u"RES_COMMON_IMAGE_PROCESSING_52_%d", i);
        m_pFrames[i] = ResManager::ms_this ? ResManager::ms_this->GetBitmap(key) : nullptr;
    }
}

bool LoadingAnimationRenderer::OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                                      Qel::Ui::Controls::ListItemDrawingStatus) {
    // Nothing is drawn while the frame is still -1 or its picture was not found.
    if (m_nFrame >= 0 && m_nFrame <= 9 && m_pFrames[m_nFrame]) canvas.DrawBitmap(rect, *m_pFrames[m_nFrame]);
    return true;
}

void LoadingAnimationRenderer::GetLoadingItemRect(const String& label, Qel::Graphics::Rectangle& labelRect,
                                                  Qel::Graphics::Rectangle& iconRect) {
    Qel::Graphics::Dimension extent;
    Util::GetTextExtent(38, label, extent, Qel::Graphics::FONT_STYLE_PLAIN);
    int w = extent.width;
    // Half of the whole group: a 52 icon, a gap of 10 and the label. A label 100 wide gives 81, so
    // the icon starts at 159 and the label runs from 221 to 321, which is even around 240.
    int h = (w + 62) / 2;
    labelRect = Qel::Graphics::Rectangle(302 - h, 30, w, 40);
    iconRect = Qel::Graphics::Rectangle(240 - h, 24, 52, 52);
}
