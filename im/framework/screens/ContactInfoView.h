#pragma once
// The details of one buddy: display name, e-mail address (the contact id),
// presence status and status message in one tall row under the title bar.
// The contact comes with the event that opened the screen; each redraw
// reads a fresh copy of it from the contact model, and a change of that
// contact arriving while the screen is shown redraws the row.

#include "mvc/IMController.h"
#include "runtime/IMString.h"
#include "screen/IMScreen.h"

class Contact;

class ContactInfoController : public IMController {
public:
    // The row's elements: captions and the values under them.
    enum {
        kNameCaption = 201, kName = 202, kIdCaption = 203, kId = 204,
        kStatusCaption = 205, kStatus = 206, kMessageCaption = 207, kMessage = 208,
    };
    static constexpr int kItemHeight = 400;

    static ContactInfoController* Get();

    void processAction(const Qel::Ui::Control&, int, IMView*) override {}
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView*) override { return 1; }
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;

    // The resource id of the status text for a presence type.
    static const char* StatusTextId(int presenceType);

private:
    ContactInfoController() = default;
};

class ContactInfoView : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    IMController* getController() override { return ContactInfoController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override;
    void onModelUpdate(IMModel* model, void* data) override;
    void onModelUpdate(void* data) override;
    bool updateScreen() override;
    void willLossFocus() override;

    // The contact shown (the screen's copy from the opening event), or null.
    Contact* GetSelectedContact() const { return GetTransitionContact(); }
    void CleanUpContactInfoScreen() {}
    Qel::Ui::Controls::ListView* GetList() const { return list_; }

private:
    Qel::Ui::Controls::ListView* list_ = nullptr;
};
