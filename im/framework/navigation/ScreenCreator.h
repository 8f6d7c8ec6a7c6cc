#pragma once
// The hidden form that receives every UI-thread hand-off of the IM manager:
// navigation events drive ScreenStates, view events go to the current
// screen, model updates to the screen that asked for them.

#include "Qel/Ui/Controls/Form.h"
#include "build/BuildProfile.h"

class ScreenStates;

class ScreenCreator : public Qel::Ui::Controls::Form {
public:
    ScreenCreator() = default;
    ~ScreenCreator() override = default;

    bool Initialize();
    void setScreenStatesObj(ScreenStates* states) { states_ = states; }
    ScreenStates* GetCurrentStateObject() const { return states_; }
    void setEventInfo(EVENT_T event) { event_ = event; }
    void setDataInfo(void* data) { data_ = data; }
    void* GetDataInfo() const { return data_; }

    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;

    // Handles one event as the posted user event would (the UI thread).
    void Dispatch(EVENT_T event, Qel::Base::Collection::IList* args);

private:
    ScreenStates* states_ = nullptr;
    EVENT_T event_ = 0;
    void* data_ = nullptr;
};

#include "Qel/Base/Object.h"
#include "seam/Notification.h"

// The data a navigation event carries with it, so that two transitions
// posted back to back each bring their own.
class TransitionData : public Qel::Base::Object {
public:
    explicit TransitionData(void* data) : data_(data) {}
    void* Get() const { return data_; }

private:
    void* data_;
};

// A model notification on its way to a screen. It goes with its record
// when the event is never handled (the loop ended first, or the screen is
// gone); the screen that handles it takes it.
class PendingNotification : public Qel::Base::Object {
public:
    explicit PendingNotification(Notification* notification) : notification_(notification) {}
    ~PendingNotification() override { DeleteNotification(notification_); }
    Notification* Take()
    {
        Notification* taken = notification_;
        notification_ = nullptr;
        return taken;
    }

private:
    Notification* notification_;
};
