#pragma once
// The phone-number viewer: the number on a large dial button under the
// information header; pressing it starts a voice call.

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "viewer/PelagoContentDetailViewer.h"

class FormContentViewNumber : public Qel::Ui::Controls::Form,
                              public PelagoContentDetailViewer,
                              public Qel::Ui::IActionEventListener,
                              public Ambrel::IAmbrelLayout {
public:
    static constexpr int kActionDial = 251;

    FormContentViewNumber(PelagoContentManager* manager, const Qel::Base::String* contentId, bool unused);

    result OnInitializing() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;
    virtual void _InitUI();

    // The plain font size at which the number fits 234 pixels (from 32 down
    // by a sixteenth, at least 1, a step) and the text's size in it.
    static int FitDialFont(const Qel::Base::String& number, int& width, int& height);
    // "tel:" with the digits and plus signs of the text, in their order.
    static Qel::Base::String DialAddress(const Qel::Base::String& text);

    Qel::Ui::Controls::Button* GetDialButton() const { return dial_; }

private:
    Qel::Ui::Controls::Button* dial_ = nullptr;
};
