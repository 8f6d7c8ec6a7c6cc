#pragma once
// The player screen (form 36): the playing entry's picture, title, artist
// and album, the elapsed and total time, the transport buttons (previous,
// play/pause, next), the play-list, information, shuffle and repeat
// buttons, and a footer with the back button. It drives the player and
// follows its callbacks and its own 500 ms refresh timer.

#include "Form/Base/BaseForm.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

class PlayerForm : public BaseForm,
                   public Qel::Ui::IActionEventListener,
                   public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kPlayAction = 100;
    static constexpr int kPrevAction = 200;
    static constexpr int kNextAction = 201;
    static constexpr int kPlaylistAction = 401;
    static constexpr int kShuffleAction = 600;
    static constexpr int kRepeatAction = 700;
    static constexpr int kInfoAction = 1000;
    static constexpr int kErrorPopup = 1100;

    ~PlayerForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void UpdatePlayerByBluetooth() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, unsigned long r) override;
    void OnPlayerReadyToPlayNext() override;

    static Qel::Base::String GetStringBySeconds(int seconds);
    // The texts shown for the elapsed and the total time.
    Qel::Base::String GetPositionText() const;
    Qel::Base::String GetDurationText() const;

private:
    bool GetImage();
    void CreateLabel();
    void CreateButtonControl();
    void SetMusicInfo();
    void UpdateButtons();
    void UpdateTimes();
    void StartTimer(Qel::Base::Runtime::Timer*& timer, int ms);
    void StopTimer(Qel::Base::Runtime::Timer*& timer);
    Qel::Ui::Controls::Button* AddButton(const Qel::Graphics::Rectangle& rect, int actionId, const char16_t* name);

    void SetBackgroundImage();

    Qel::Ui::Controls::Label* m_pPicture = nullptr;   // the entry's large picture, under the other controls
    Qel::Ui::Controls::Panel* m_pLowerPanel = nullptr;
    Qel::Ui::Controls::Label* m_pLabelTitle = nullptr;
    Qel::Ui::Controls::Label* m_pLabelArtist = nullptr;
    Qel::Ui::Controls::Label* m_pLabelAlbum = nullptr;
    Qel::Ui::Controls::Label* m_pLabelPosition = nullptr;
    Qel::Ui::Controls::Label* m_pLabelDuration = nullptr;
    Qel::Ui::Controls::Button* m_pButtonPlay = nullptr;
    Qel::Ui::Controls::Button* m_pButtonPrev = nullptr;
    Qel::Ui::Controls::Button* m_pButtonNext = nullptr;
    Qel::Ui::Controls::Button* m_pButtonPlaylist = nullptr;
    Qel::Ui::Controls::Button* m_pButtonShuffle = nullptr;
    Qel::Ui::Controls::Button* m_pButtonRepeat = nullptr;
    Qel::Ui::Controls::Button* m_pButtonInfo = nullptr;
    Qel::Base::Runtime::Timer* m_pPlayTimer = nullptr;
};
