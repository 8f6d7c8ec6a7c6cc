#pragma once
// The short notice of every screen: a nine-patch panel with a centred
// white text that hides itself after the given time. A child of the
// screen's base panel, kept above its other controls. Main thread.

#include <functional>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Panel.h"

class NotifyPanel : public Qel::Ui::Controls::Panel, public Qel::Base::Runtime::ITimerEventListener {
public:
    using Bitmap = Qel::Graphics::Bitmap;
    NotifyPanel() = default;
    ~NotifyPanel() override;
    // Hidden until a notice comes: its frame pictures are read then.
    result Construct(Qel::Ui::Controls::Panel* parent, int defaultY);
    // y -1 is the default position; a notice of several lines grows upwards.
    // Every one of the nine frame pictures is needed: without one the notice
    // is not shown (false).
    bool ShowNotification(const Qel::Base::String& text, int y, int durationMs);
    // Called once when the notice shown next hides itself (not when another
    // notice replaces it).
    void SetOnHidden(std::function<void()> hidden) { m_onHidden = std::move(hidden); }
    void StartTimer(int milliseconds);
    void StopTimer();

    int GetTextWidth() const { return m_nTextWidth; }
    int GetTextHeight() const { return m_nTextHeight; }
    const Qel::Base::String& GetText() const { return m_strText; }

    result OnDraw() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    // The nine frame pictures from the resource manager (not owned): left-top,
    // top, right-top, left, centre, right, left-bottom, bottom, right-bottom.
    bool LoadFrame();

    int m_nDefaultY = 0;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    Qel::Base::String m_strText;
    Qel::Ui::Controls::Panel* m_pParent = nullptr;
    Qel::Base::Runtime::Timer* m_pTimer = nullptr;
    const Bitmap* m_pFrame[9] = {};
    std::function<void()> m_onHidden;
};
