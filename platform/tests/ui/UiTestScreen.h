#pragma once
// A screen to test on: a main loop bound to the test's thread, a frame and
// one current form of the given style, and a driver for them.

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"

struct UiTestScreen {
    explicit UiTestScreen(unsigned long formStyle = Qel::Ui::Controls::FORM_STYLE_NORMAL) {
        loop.BindToCurrentThread();
        frame.Construct();
        form = new Qel::Ui::Controls::Form();
        form->Construct(formStyle);
        frame.AddControl(*form);
    }

    // Press and release at one point, through the frame.
    void Tap(const Qel::Graphics::Point& p) {
        frame.InjectTouch(Qel::Ui::TOUCH_PRESSED, p);
        frame.InjectTouch(Qel::Ui::TOUCH_RELEASED, p);
    }

    Qel::Host::EventLoop loop;
    Qel::Ui::Controls::Frame frame;
    Qel::Ui::Controls::Form* form = nullptr;
    Qel::Ui::UiDriver driver{&frame};
};
