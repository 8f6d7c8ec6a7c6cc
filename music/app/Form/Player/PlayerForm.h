#pragma once
// The player screen (form 36): the playing entry's large picture (swiped
// sideways to go to the previous or next entry), its title, artist and
// album, a progress bar with the elapsed and the total time and how much of
// a catalogue preview has been fetched, the transport buttons, the
// play-list, information, shuffle and repeat buttons, a volume bar worked
// by its button, the side keys and its own icons, and a footer with the
// back button and, for a catalogue track outside the basket, an
// add-to-basket item. It drives the player and follows its callbacks and
// its own timers (refresh, slide, seek, volume bar and volume key).

#include <memory>

#include "Control/SlideCtrl.h"
#include "Form/Base/BaseForm.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

class MP3Info;

class PlayerForm : public BaseForm,
                   public Qel::Ui::IActionEventListener,
                   public Qel::Ui::IKeyEventListener,
                   public Qel::Base::Runtime::ITimerEventListener,
                   public ISlideCtrlEventListener {
public:
    using Bitmap = Qel::Graphics::Bitmap;
    using Timer = Qel::Base::Runtime::Timer;

    static constexpr int kPlayAction = 100;
    static constexpr int kPrevAction = 200;
    static constexpr int kNextAction = 201;
    static constexpr int kPlaylistAction = 401;
    static constexpr int kVolumeAction = 500;
    static constexpr int kShuffleAction = 600;
    static constexpr int kRepeatAction = 700;
    static constexpr int kAddToBasketAction = 900;
    static constexpr int kInfoAction = 1000;
    static constexpr int kErrorPopup = 1100;
    static constexpr int kBusyPopup = 1200;
    static constexpr int kSlideStep = 120;       // pixels per step of the picture slide
    static constexpr int kPictureSize = 480;
    static constexpr int kButtonRowTop = 602;   // the bottom button row, where the client area is tall enough
    static constexpr int kButtonSize = 80;

    PlayerForm() = default;
    ~PlayerForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void UpdatePlayerByBluetooth() override;

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void OnPlayerOpened(MusicPlayerType type, const MP3Info* info, unsigned long r) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, unsigned long r) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent, long received,
                                         long total) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerReadyToPlayNext() override;

    void OnTouchPressed(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
    void OnTouchLongPressed(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
    void OnTouchMoved(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;

    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnKeyPressed(const Qel::Ui::Control& source, Qel::Ui::KeyCode keyCode) override;
    void OnKeyReleased(const Qel::Ui::Control& source, Qel::Ui::KeyCode keyCode) override;
    void OnKeyLongPressed(const Qel::Ui::Control& source, Qel::Ui::KeyCode keyCode) override;
    void OnTimerExpired(Timer& timer) override;

    void OnSlideCtrlButtonPressed(int value) override;
    void OnSlideCtrlButtonMove(int value) override;
    void OnSlideCtrlButtonRelease(int value) override;
    void OnSlideCtrlBarClicked(int value) override;
    void OnSlideCtrlDownIconClicked(int value) override;
    void OnSlideCtrlUpIconClicked(int value) override;

    static Qel::Base::String GetStringBySeconds(int seconds);

    // For tests and the tree dump: the two sliders and the state of a slide.
    SlideCtrl* GetPlayPanel() const { return m_pPlayPanel; }
    SlideCtrl* GetVolumeBar() const { return m_pVolumeBar; }
    bool IsSliding() const { return m_bSliding; }
    bool HasBasketButton() const { return m_bBasketButton; }
    bool AreControlsShown() const;

private:
    // How far the picture, the progress bar, the texts and the bottom row
    // move up so that the row ends at the foot of the client area.
    int Lift() const;
    // Hears the volume bar's events for the screen (the screen itself hears the progress bar's).
    struct VolumeBarEvents : ISlideCtrlEventListener {
        explicit VolumeBarEvents(PlayerForm& owner) : form(owner) {}
        void OnSlideCtrlButtonPressed(int value) override;
        void OnSlideCtrlButtonMove(int value) override;
        void OnSlideCtrlButtonRelease(int value) override;
        void OnSlideCtrlBarClicked(int value) override;
        void OnSlideCtrlDownIconClicked(int value) override;
        void OnSlideCtrlUpIconClicked(int value) override;
        PlayerForm& form;
    };

    bool CreateFooter();
    bool GetImage();
    bool InitializeSlidingBitmap();
    void SetBackgroundImage();
    bool SetLeftRightBitmap();
    bool CreateLabel();
    bool CreateButtonControl();
    bool CreatePlayPanel();
    bool CreateVolumeBar();
    void ShowControls();
    void HideControls();
    void CreateBasketButton();
    void RemoveBasketButton();
    void UpdateBasketButton();
    void SetMusicInfo();
    void InitializeProgressBar();
    void StartTimer(Timer*& timer, int ms);
    void StopTimer(Timer*& timer);

    // Button pictures after the player's state.
    void SetPlayPictures(bool pause);
    void SetInfoButton();
    void SetShufflePictures();
    void SetRepeatPictures();
    // The entry's picture, or the no-image picture while one is fetched.
    Bitmap* FetchPicture(Bitmap* current, const MP3Info* entry, int direction);
    void RefreshPictures();
    // The picture area shows the slide composite or the entry's picture.
    void ShowPicture();
    void Redraw();
    // Progress bar texts and value from the player (step of the play timer).
    void UpdateProgress();
    void SetProgressRange();
    void SetProgressTexts(const Qel::Base::String& min, const Qel::Base::String& max);
    void ResetProgress(bool keepMaxText);
    // The slide composite for the offset and direction.
    void ComposeSlide();
    void FinishSlide();
    void SeekStep();
    void StepVolume(int delta, int limit);
    int ReadVolume() const;
    void WriteVolume(int value);
    void ShowVolumeBar(bool show);
    bool IsLastWithoutWrap(bool next) const;
    // The point in the base panel's coordinates.
    Point ClientPoint(const Qel::Ui::Control& source, const Point& point) const;

    Qel::Ui::Controls::Label* m_pPicture = nullptr;   // the picture area, under the other controls
    Qel::Ui::Controls::Panel* m_pLowerPanel = nullptr;
    Qel::Ui::Controls::Label* m_pLabelTitle = nullptr;
    Qel::Ui::Controls::Label* m_pLabelArtist = nullptr;
    Qel::Ui::Controls::Label* m_pLabelAlbum = nullptr;
    Qel::Ui::Controls::Label* m_pLabelControlBg = nullptr;
    Qel::Ui::Controls::Button* m_pButtonPlay = nullptr;
    Qel::Ui::Controls::Button* m_pButtonPrev = nullptr;
    Qel::Ui::Controls::Button* m_pButtonNext = nullptr;
    Qel::Ui::Controls::Button* m_pButtonPlaylist = nullptr;
    Qel::Ui::Controls::Button* m_pButtonShuffle = nullptr;
    Qel::Ui::Controls::Button* m_pButtonVolume = nullptr;
    Qel::Ui::Controls::Button* m_pButtonRepeat = nullptr;
    Qel::Ui::Controls::Button* m_pButtonInfo = nullptr;
    SlideCtrl* m_pPlayPanel = nullptr;
    SlideCtrl* m_pVolumeBar = nullptr;
    Timer* m_pSlidingTimer = nullptr;
    Timer* m_pVolumeBarTimer = nullptr;
    Timer* m_pVolumeKeyTimer = nullptr;
    Timer* m_pPlayTimer = nullptr;
    Timer* m_pSeekTimer = nullptr;
    unsigned char m_eSlideDirection = 0;       // 0 none, 1 to the next entry, 2 to the previous
    unsigned char m_eSeekDirection = 0;        // 1 rewind, 2 fast forward
    unsigned char m_eVolumeKeyDirection = 0;   // 0 up, 1 down
    Bitmap* m_pBackground = nullptr;
    std::unique_ptr<Bitmap> m_pBmpSliding;
    Bitmap* m_pBmpLeft = nullptr;
    Bitmap* m_pBmpRight = nullptr;
    // Copies of the two pictures of a running slide at the picture size.
    std::unique_ptr<Bitmap> m_pSlideFrom, m_pSlideTo;
    const Bitmap* m_pShownPicture = nullptr;
    bool m_bSliding = false;
    bool m_bLongPressed = false;
    bool m_bTouchMoved = false;
    int m_nSeekCount = 0;
    int m_nSlideOffset = 0;
    bool m_bSlideFinished = false;
    int m_nMaxVolume = 0;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    bool m_bBasketButton = false;
    Point m_ptTouchStart{0, 0};
    VolumeBarEvents m_volumeBarEvents{*this};
};
