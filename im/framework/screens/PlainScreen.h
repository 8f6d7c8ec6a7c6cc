#pragma once
// A screen with a title bar and one line of text: the common base of the
// screens that are only entered and left through the navigation so far.
// Each screen class keeps its own name, title and controller.

#include "mvc/IMController.h"
#include "screen/IMScreen.h"

// The controller of a plain screen: no actions of its own beyond the
// common popup actions of the controller base.
class PlainController : public IMController {
public:
    void processAction(const Qel::Ui::Control&, int, IMView*) override {}
    // A plain screen lays itself out for the turned client area.
    void processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view) override;
    static PlainController* Get();
};

class PlainScreen : public IMScreen {
public:
    // The form's name and the resource id of its title text.
    PlainScreen(const char* name, const char* titleId);
    // The title line's inset from each side, as the other screens' texts.
    static constexpr int kMargin = 12;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    IMController* getController() override { return PlainController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel* model, void* data) override;
    void onModelUpdate(void* data) override;
    bool updateScreen() override;
    // The controls for the client area: the title across its width (lower
    // in portrait, which has room above it); screens with more controls
    // lay them out below ContentTop().
    virtual void LayoutControls();

protected:
    int ContentTop() const;
    const char* name_;
    const char* titleId_;
};

#define IM_PLAIN_SCREEN(ClassName, titleId)                  \
    class ClassName : public PlainScreen {                   \
    public:                                                  \
        ClassName() : PlainScreen(#ClassName, titleId) {}    \
    };
