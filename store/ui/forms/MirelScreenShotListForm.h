#pragma once
// Form 1029: a product's screenshots as a full-screen vertical pager. The
// current screenshot follows the finger; on release it settles on the
// nearest page (or the next one after a flick) with a timer-driven
// animation that moves 200 pixels per 10 ms, and a tap closes the form.
// Keys 100013 URL template, 100014 count, 100016 first index, 100015 "stop
// one page earlier". Every redraw copies parts of already decoded pictures
// into the one frame made at loading, so moving allocates nothing. Main
// thread.

#include <memory>
#include <vector>

#include "form/MirelFormBase.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Listeners.h"

class MirelScreenShotListForm : public MirelFormBase,
                                public Qel::Ui::ITouchEventListener,
                                public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int FRAME_WIDTH = 480;
    static constexpr int FRAME_HEIGHT = 800;
    static constexpr int ACTION_BACK = 2001;

    enum TouchState : unsigned char { IDLE = 0, PRESSED = 3, MOVING = 4, RELEASED = 5, FLICKED = 10 };

    MirelScreenShotListForm();
    ~MirelScreenShotListForm() override;

    MIResult Load() override;
    MIResult CreateSoftkey() override;
    result OnDraw() override;
    MIResult FillImage(CMirelRespImgBase* response) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                        const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                         const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchMoved(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                      const Qel::Ui::TouchEventInfo& info) override;

    int CurrentIndex() const { return current_; }
    int LastIndex() const { return last_; }
    int Offset() const { return offset_; }
    TouchState State() const { return state_; }
    int PictureCount() const { return static_cast<int>(pictures_.size()); }
    bool PictureFromFile(int index) const { return fromFile_.at(index); }
    bool AnimationRunning() const { return animating_; }
    const Qel::Graphics::Bitmap* Frame() const { return frame_.get(); }

private:
    void ReadParams(MIString& urlTemplate, int& count, bool& stopEarlier);
    void LoadPictures(const MIString& urlTemplate, int count);
    // Copies the current picture from row `shift` to the top of the frame and
    // the top `shift` rows of the next one below it, then asks for a redraw.
    void DrawShift(int shift);
    void Settle(int remaining, bool forwards);
    void StartTimer();
    void Close();

    std::vector<Qel::Graphics::Bitmap*> pictures_;
    std::vector<bool> fromFile_;
    std::unique_ptr<Qel::Graphics::Bitmap> frame_;
    std::unique_ptr<Qel::Graphics::Bitmap> blank_;  // opaque black, laid under each redraw
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    bool timerReady_ = false;
    bool animating_ = false;
    bool moved_ = false;
    bool pressed_ = false;
    bool advance_ = false;
    int offset_ = 0;
    int delta_ = 0;
    Qel::Graphics::Point pressPoint_, previousMove_, currentMove_, releasePoint_;
    TouchState state_ = IDLE;
    int current_ = -1;
    int last_ = 3;
};
