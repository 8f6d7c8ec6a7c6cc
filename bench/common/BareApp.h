#pragma once
// The bare platform application: one empty form, nothing else. The start-up
// benchmarks run it in their own process and as a deliverable of its own
// (bench/common/BareDeliverable.cpp).

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

namespace qelbench {

// A platform application that shows one empty form.
class BareApp : public Qel::App::Application {
public:
    static Qel::App::Application* CreateInstance() { return new BareApp(); }
    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        auto* form = new Qel::Ui::Controls::Form();
        form->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        frame->AddControl(*form);
        frame->SetCurrentForm(*form);
        return true;
    }
    bool OnAppTerminating(Qel::App::AppRegistry&, bool) override { return true; }
};

}  // namespace qelbench
