#pragma once
// The base of every screen: its contract with the form manager (construct,
// describe itself for the history, restore itself), a full-size base panel
// that receives every control the screen adds, a touch sound, a notice
// panel, the common network-error message and empty handlers for the
// request, player, popup and touch callbacks. Main thread only.

#include "Control/IPopupEventListener.h"
#include "Control/NotifyPanel.h"
#include "Form/HistoryFormData.h"
#include "Player/IMusicPlayerEventListener.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/IFormBackEventListener.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Uix/TouchEffect.h"
#include "request/IRequestEventListener.h"

class BaseForm : public Qel::Ui::Controls::Form,
                 public IPopupEventListener,
                 public IRequestEventListener,
                 public IMusicPlayerEventListener,
                 public Qel::Ui::ITouchEventListener,
                 public Qel::Ui::Controls::IFormBackEventListener,
                 public Qel::Ui::IOrientationEventListener {
public:
    using String = Qel::Base::String;
    using Point = Qel::Graphics::Point;
    using TouchInfo = Qel::Ui::TouchEventInfo;
    BaseForm() = default;
    ~BaseForm() override = default;

    virtual void FinalInitializing() {}
    // Constructs the platform form with the screen's style.
    virtual bool Construct() = 0;
    // A new history entry, or null for a screen never kept in the history.
    virtual HistoryFormData* CreateFormData() const = 0;
    virtual void OnHistoryBack(const HistoryFormData* data) = 0;
    virtual void UpdatePlayerByBluetooth() {}
    virtual result SetControlAlwaysAtBottom(Qel::Ui::Control& control, bool atBottom);
    virtual void AddTouchEventListener(const Qel::Ui::ITouchEventListener& listener);
    virtual void RemoveTouchEventListener(const Qel::Ui::ITouchEventListener& listener);
    virtual void RecalculateBasePanel();
    // The height of a control placed at y: the given one, cut at the foot of
    // the client area so that it never runs under the footer.
    int FitHeight(int y, int height) const;
    virtual void ShowNotification(const String& text, int y, int durationMs);
    // A notice that covers nothing the screen shows: it stands at the foot of
    // the client area, and the screen keeps its text above it (through
    // OnNoticeBandChanged) while it shows.
    void ShowNoticeAtFoot(const String& text, int durationMs);
    // The height at the foot of the client area the notice takes; 0 when none.
    int GetNoticeBand() const { return m_nNoticeBand; }
    virtual void PlayTouchSound();
    virtual void ShowNetworkError();
    // A basket add or removal that failed while the basket is in doubt (its
    // answer lost: the service reads the basket again) may have been made:
    // says so and returns true; false, saying nothing, for any other failure.
    static bool TellBasketChangeInDoubt(RequestType type);
    // Shows the notice the previous screen left for this one, once.
    void ShowPendingTooltip();

    // The control lands on the base panel once it exists.
    result AddControl(const Qel::Ui::Control& control) override;
    result RemoveControl(const Qel::Ui::Control& control) override;
    using Qel::Ui::Controls::Form::AddControl;
    using Qel::Ui::Controls::Form::RemoveControl;
    Qel::Ui::Controls::Panel* GetBasePanel() const { return m_pBasePanel; }
    NotifyPanel* GetNotifyPanel() const { return m_pNotifyPanel; }

    result OnInitializing() override;
    result OnTerminating() override;

    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType, RequestData*) override {}
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void OnPlayerOpened(MusicPlayerType, const MP3Info*, unsigned long) override {}
    void OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long) override {}
    void OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState) override {}
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int, long, long) override {}
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long) override {}
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType) override {}
    void OnPlayerReadyToPlayNext() override {}

    void OnPopupActionOk(int) override {}
    void OnPopupActionClose(int) override {}
    void OnPopupActionCancel(int) override {}
    void OnPopupActionYes(int) override {}
    void OnPopupActionNo(int) override {}
    // Back while a loading popup is up leaves the screen as Back does; the
    // screen's requests are cancelled as it goes. When one of them is a
    // change that went out (a purchase, a basket or card change, a
    // sign-up), it is given up first (what it may have changed is marked in
    // doubt and read again) and a box says that it may have been done.
    bool OnPopupLoadingCancelled(int popupId) override;

    void OnTouchPressed(const Qel::Ui::Control&, const Point&, const TouchInfo&) override {}
    void OnTouchLongPressed(const Qel::Ui::Control&, const Point&, const TouchInfo&) override {}
    void OnTouchReleased(const Qel::Ui::Control&, const Point&, const TouchInfo&) override {}
    void OnTouchMoved(const Qel::Ui::Control&, const Point&, const TouchInfo&) override {}
    void OnTouchDoublePressed(const Qel::Ui::Control&, const Point&, const TouchInfo&) override {}
    void OnTouchFocusIn(const Qel::Ui::Control&, const Point&, const TouchInfo&) override {}
    void OnTouchFocusOut(const Qel::Ui::Control&, const Point&, const TouchInfo&) override {}

    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    virtual void OnKeypadShowStatusChanged();
    // The notice band came or went: a screen with text at its foot lays it
    // out again above GetNoticeBand().
    virtual void OnNoticeBandChanged() {}
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

protected:
    Qel::Uix::TouchEffect* m_pTouchEffect = nullptr;
    Qel::Ui::Controls::Panel* m_pBasePanel = nullptr;
    NotifyPanel* m_pNotifyPanel = nullptr;

private:
    void SetNoticeBand(int height);
    int m_nNoticeBand = 0;
};
