/*
 * Shows one timed notice at a time. ShowNotification checks the frame pictures, measures the text,
 * sizes the panel to it and starts the timer; OnDraw paints from the stored text size, and the
 * timer's expiry hides the panel and runs the callback. A newer notice takes over the same panel,
 * replacing the text, callback and timer together.
 */
#include "Control/NotifyPanel.h"

#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

constexpr int kFontSize = 32;

}  // namespace

NotifyPanel::~NotifyPanel() { StopTimer(); }

result NotifyPanel::Construct(Qel::Ui::Controls::Panel* parent, int defaultY) {
    if (!parent) return E_INVALID_ARG;
    result r = Panel::Construct(Rectangle(0, defaultY, 1, 1), Qel::Ui::Controls::GROUP_STYLE_NONE);
    if (r != E_SUCCESS) return r;
    m_nDefaultY = defaultY;
    m_pParent = parent;
    SetShowState(false);
    r = parent->AddControl(this);
    if (r != E_SUCCESS) return r;
    parent->SetControlAlwaysOnTop(*this, true);
    return E_SUCCESS;
}

// Asked at every notice: the resource manager keeps a picture until its
// group goes, and a group goes only with a change of screen.
bool NotifyPanel::LoadFrame() {
    static const char16_t* const kFrame[9] = {
        u"RES_NOTI_PANEL_LEFT_TOP", u"RES_NOTI_PANEL_TOP",         u"RES_NOTI_PANEL_RIGHT_TOP",
        u"RES_NOTI_PANEL_LEFT",     u"RES_NOTI_PANEL_CENTER",      u"RES_NOTI_PANEL_RIGHT",
        u"RES_NOTI_PANEL_LEFT_BOTTOM", u"RES_NOTI_PANEL_BOTTOM",   u"RES_NOTI_PANEL_RIGHT_BOTTOM"};
    ResManager* res = ResManager::ms_this;
    for (int i = 0; i < 9; ++i) {
        m_pFrame[i] = res ? res->GetBitmap(String(kFrame[i])) : nullptr;
        if (!m_pFrame[i]) {
            SONARA_LOG(LOG_TYPE_ERROR, "NotifyPanel", "The notice's frame picture %ls is missing",
                       kFrame[i]);
            // OnDraw tests only picture 0, so clearing it keeps an incomplete set from being
            // drawn.
            m_pFrame[0] = nullptr;
            return false;
        }
    }
    return true;
}

bool NotifyPanel::ShowNotification(const String& text, int y, int durationMs) {
    if (!LoadFrame()) return false;
    // Any earlier callback is dropped here, so SetOnHidden has to follow ShowNotification to apply
    // to this notice.
    m_onHidden = nullptr;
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
    // The margins are 18 at each side and 19 above and below, matching the point where OnDraw puts
    // the text.
    int width = m_nTextWidth + 36;
    int height = m_nTextHeight + 38;
    if (width < 320) {
        // OnDraw works out the panel size again from the text size, so the text width is raised as
        // well: 284 + 36 = 320.
        m_nTextWidth = 284;
        width = 320;
    }
    if (height < 70) {
        m_nTextHeight = kFontSize;
        height = 70;
    }
    int top = y == -1 ? m_nDefaultY : y;
    // Keeps the bottom edge in place: two lines start at y - 32 and are 102 high, ending at y + 70
    // just as one line does.
    if (lines > 1) top -= kFontSize * (lines - 1);
    SetBounds((480 - width) / 2, top, width, height);
    SetShowState(true);
    StartTimer(durationMs);
    if (m_pParent) m_pParent->RequestRedraw();
    return true;
}

void NotifyPanel::StartTimer(int milliseconds) {
    // The old timer goes first, so the expiry of a replaced notice cannot hide the new one early.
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
    // Moved to a local before the call, so the callback may show another notice and set a new
    // callback without replacing the one that is running.
    if (auto hidden = std::move(m_onHidden)) hidden();
}

result NotifyPanel::OnDraw() {
    if (!m_pFrame[0]) return E_SUCCESS;   // no notice shown yet
    Qel::Graphics::Canvas* canvas = GetCanvasN();
    if (!canvas) return E_SUCCESS;
    int w = m_nTextWidth + 36;
    int h = m_nTextHeight + 38;
    int cw = m_pFrame[0]->GetWidth();
    int ch = m_pFrame[0]->GetHeight();
    // The corners keep their size and the pieces between them are stretched, all measured by the
    // left-top picture. With 20 x 20 corners, a 320 x 70 panel leaves a middle of 280 x 30; a
    // middle of zero or less is skipped.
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
