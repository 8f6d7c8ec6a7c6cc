/*
 * Declares a form that is its own listener for button actions, user events, timer ticks and scroll
 * ends, so those callbacks share the private fields below without locks or helper objects. The
 * pictures, the flags about waiting and the code of the picture on show are kept apart, and the
 * getters report them without changing anything. The linked controls are plain pointers that start
 * as null.
 */
#pragma once
// The location viewer: the item's static map picture (the loading
// animation, the list thumbnail or the failure picture until it comes) and
// its address; the fit button opens the full-screen map.

#include <memory>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "viewer/PelagoContentDetailViewer.h"

class FormContentViewLocation : public Qel::Ui::Controls::Form,
                                public PelagoContentDetailViewer,
                                public Qel::Ui::IActionEventListener,
                                public Ambrel::IAmbrelLayout,
                                public Qel::Base::Runtime::ITimerEventListener,
                                public Qel::Ui::Controls::IScrollEventListener {
public:
    static constexpr int kActionFit = 101;

    FormContentViewLocation(PelagoContentManager* manager, const Qel::Base::String* contentId, bool unused);

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnScrollEndReached(Qel::Ui::Control&, Qel::Ui::Controls::ScrollEndEvent) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    void RequestHTTP();
    bool DecodeImage();
    void DrawImage();
    void DrawFailedStatus(bool noRoom = false);

    // 0 waiting, 1 thumbnail, 2 map picture, 3 failure.
    int GetShownPicture() const { return shown_; }
    Qel::Ui::Controls::Button* GetFitButton() const { return fit_; }
    Qel::Ui::Controls::Label* GetAddressLabel() const { return addressLabel_; }
    double GetLatitude() const { return latitude_; }
    double GetLongitude() const { return longitude_; }

private:
    // Null until the controls are linked; GetAddressLabel and GetFitButton return these pointers
    // as they are, so a caller must be ready for null.
    Qel::Ui::Controls::Label* addressLabel_ = nullptr;
    Qel::Ui::Controls::Label* mapLabel_ = nullptr;
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Qel::Ui::Controls::Button* fit_ = nullptr;
    Qel::Base::String largeMapPath_;
    // Owned here and freed with the form, unlike thumbnail_, a plain pointer that the form's
    // members do not release by themselves.
    std::unique_ptr<Qel::Graphics::Bitmap> map_;
    Qel::Graphics::Bitmap* thumbnail_ = nullptr;
    bool waitingOver_ = false;
    bool thumbnailUnavailable_ = false;
    Qel::Graphics::Rectangle imageRect_;
    Qel::Base::Runtime::Timer timer_;
    // Starts false because the timer object exists before its separate Construct step, which can
    // fail.
    bool timerReady_ = false;
    // Starts at 0, so GetShownPicture reports waiting before anything has been drawn.
    int shown_ = 0;
    long drawn_ = -1;
};
