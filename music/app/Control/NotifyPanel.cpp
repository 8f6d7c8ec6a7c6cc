#include "Control/NotifyPanel.h"

#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

constexpr int kFontSize = 32;

}  // namespace

NotifyPanel::~NotifyPanel() { StopTimer(); }

result NotifyPanel::Construct(Qel::Ui::Controls::Panel* parent, int defaultY, const Bitmap* frame[9]) {
    for (int i = 0; i < 9; ++i)
        if (!frame[i]) return E_INVALID_ARG;
    if (!parent) return E_INVALID_ARG;
    result r = Panel::Construct(Rectangle(0, defaultY, 1, 1), Qel::Ui::Controls::GROUP_STYLE_NONE);
    if (r != E_SUCCESS) return r;
    m_nDefaultY = defaultY;
    for (int i = 0; i < 9; ++i) m_pFrame[i] = frame[i];
    m_pParent = parent;
    SetShowState(false);
    r = parent->AddControl(this);
    if (r != E_SUCCESS) return r;
    parent->SetControlAlwaysOnTop(*this, true);
    return E_SUCCESS;
}

void NotifyPanel::ShowNotification(const String& text, int y, int durationMs) {
    m_strText = text;
    Qel::Graphics::Dimension extent;
    Util::GetTextExtent(kFontSize, text, extent, Qel::Graphics::FONT_STYLE_PLAIN);
    int widest = 0;
    int lines = Util::GetTextLineCount(kFontSize, 440, text, Qel::Graphics::FONT_STYLE_PLAIN, &widest);
    if (lines <= 1) {
        m_nTextWidth = extent.width;
        m_nTextHeight = kFontSize;
    } else {
        m_nTextWidth = widest;
        m_nTextHeight = kFontSize * lines;
    }
    int width = m_nTextWidth + 36;
    int height = m_nTextHeight + 38;
    if (width < 320) {
        m_nTextWidth = 284;
        width = 320;
    }
    if (height < 70) {
        m_nTextHeight = kFontSize;
        height = 70;
    }
    int top = y == -1 ? m_nDefaultY : y;
    if (lines > 1) top -= kFontSize * (lines - 1);
    SetBounds((480 - width) / 2, top, width, height);
    SetShowState(true);
    StartTimer(durationMs);
    if (m_pParent) m_pParent->RequestRedraw();
}

void NotifyPanel::StartTimer(int milliseconds) {
    StopTimer();
    m_pTimer = new Qel::Base::Runtime::Timer();
    if (m_pTimer->Construct(*this) != E_SUCCESS || m_pTimer->Start(milliseconds) != E_SUCCESS) StopTimer();
}

void NotifyPanel::StopTimer() {
    if (!m_pTimer) return;
    m_pTimer->Cancel();
    delete m_pTimer;
    m_pTimer = nullptr;
}

void NotifyPanel::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    SetShowState(false);
    if (m_pParent) m_pParent->RequestRedraw();
}

result NotifyPanel::OnDraw() {
    Qel::Graphics::Canvas* canvas = GetCanvasN();
    if (!canvas) return E_SUCCESS;
    int w = m_nTextWidth + 36;
    int h = m_nTextHeight + 38;
    int cw = m_pFrame[0]->GetWidth();
    int ch = m_pFrame[0]->GetHeight();
    int midW = w - 2 * cw;
    int midH = h - 2 * ch;
    canvas->DrawBitmap(Point(0, 0), *m_pFrame[0]);
    canvas->DrawBitmap(Point(w - cw, 0), *m_pFrame[2]);
    canvas->DrawBitmap(Point(0, h - ch), *m_pFrame[6]);
    canvas->DrawBitmap(Point(w - cw, h - ch), *m_pFrame[8]);
    if (midW > 0) {
        canvas->DrawBitmap(Rectangle(cw, 0, midW, ch), *m_pFrame[1]);
        canvas->DrawBitmap(Rectangle(cw, h - ch, midW, ch), *m_pFrame[7]);
    }
    if (midH > 0) {
        canvas->DrawBitmap(Rectangle(0, ch, cw, midH), *m_pFrame[3]);
        canvas->DrawBitmap(Rectangle(w - cw, ch, cw, midH), *m_pFrame[5]);
    }
    if (midW > 0 && midH > 0) canvas->DrawBitmap(Rectangle(cw, ch, midW, midH), *m_pFrame[4]);
    Util::DrawText(canvas, 18, 19, m_strText, kFontSize, Qel::Graphics::Color(255, 255, 255), m_nTextWidth,
                   m_nTextHeight, Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Qel::Graphics::TEXT_WRAP_WORD_WRAP, true);
    delete canvas;
    return E_SUCCESS;
}
