#pragma once
// The image viewer: below the information header the item's picture (a
// loading animation while the large image comes, the list thumbnail when
// only that is at hand, the large image, or the failure picture). A tap
// opens the large image in the platform's image viewer; "Save image"
// copies it into the gallery.

#include <memory>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "viewer/PelagoContentDetailViewer.h"

class FormContentViewImage : public Qel::Ui::Controls::Form,
                             public PelagoContentDetailViewer,
                             public Qel::Ui::IActionEventListener,
                             public Ambrel::IAmbrelLayout,
                             public Qel::Base::Runtime::ITimerEventListener,
                             public Qel::Ui::ITouchEventListener,
                             public Qel::Ui::Controls::IScrollEventListener {
public:
    FormContentViewImage(PelagoContentManager* manager, const Qel::Base::String* contentId, bool unused);
    ~FormContentViewImage() override;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    void OnTouchPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;
    void OnTouchLongPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;
    void OnTouchReleased(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;
    void OnTouchMoved(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;
    void OnTouchFocusIn(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchFocusOut(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;
    void OnScrollEndReached(Qel::Ui::Control&, Qel::Ui::Controls::ScrollEndEvent) override {}

    bool RequestHTTP();
    bool DecodeImage();
    void DrawImage();
    void ShowImageViewer();
    void SaveImage();

    // What the viewer shows: 0 waiting, 1 thumbnail, 2 large image, 3 failure.
    int GetShownPicture() const { return shown_; }
    const Qel::Base::String& GetLargeImagePath() const { return largeImagePath_; }
    Qel::Ui::Controls::Label* GetImageLabel() const { return imageLabel_; }

private:
    void Refresh();

    Qel::Ui::Controls::Label* imageLabel_ = nullptr;
    bool touchPressed_ = false;
    Qel::Base::String largeImagePath_;
    std::unique_ptr<Qel::Graphics::Bitmap> largeImage_;
    Qel::Graphics::Bitmap* thumbnail_ = nullptr;
    bool waitingOver_ = false;
    bool thumbnailUnavailable_ = false;
    Qel::Graphics::Rectangle imageRect_;
    std::unique_ptr<Qel::Graphics::Canvas> canvas_;
    Qel::Base::Runtime::Timer timer_;
    bool timerReady_ = false;
    int shown_ = 0;
    long drawn_ = -1;   // kind * 100 + animation frame of the picture on the label
};
