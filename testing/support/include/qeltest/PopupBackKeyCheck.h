#pragma once
// The back key on a popup that has a Back, Cancel or No button: it closes the
// popup as that button does. A table of popups, one row each: how to open
// the popup (with the screen below it) and the button's text. A test runs
// each row twice on fresh screens, closing the popup once with the back key
// and once with the button, and compares what the screen shows after (the
// current form and every text the readable-text report finds).

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/QelTest.h"

namespace qeltest {

struct PopupBackKeyRow {
    std::string name;
    std::function<void()> open;   // opens the popup, with what lies below it
    std::string button;           // the text of its Back, Cancel or No button
};

// The shown popup's button with the text, or null when no shown popup has one.
inline Qel::Ui::Control* PopupButton(const std::string& text) {
    Qel::Ui::Control* button = Qel::Ui::UiDriver().FindByText(Qel::Base::String::FromUtf8(text));
    for (Qel::Ui::Control* c = button; c != nullptr; c = c->GetParent())
        if (dynamic_cast<Qel::Ui::Controls::Popup*>(c) != nullptr) return button;
    return nullptr;
}

// The current form's name and the texts on the screen, one a line; a time
// of day is left out (the two runs a row compares may fall in two minutes).
inline std::string ScreenNow() {
    Qel::Ui::UiDriver driver;
    driver.Settle();
    Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
    std::string screen = frame->GetCurrentForm() ? frame->GetCurrentForm()->GetName().ToUtf8() : "";
    static const std::regex kTimeOfDay("\\d{1,2}:\\d{2}( ?[AaPp][Mm])?");
    for (const Qel::Ui::TextFinding& finding : driver.TextReport()) {
        const std::string text = finding.text.ToUtf8();
        if (!std::regex_match(text, kTimeOfDay)) screen += "\n" + text;
    }
    return screen;
}

// Opens the row's popup and closes it with the back key or its button: the
// popup is gone; what the screen shows then (empty when it did not open).
inline std::string CloseAndNote(const PopupBackKeyRow& row, bool byBackKey) {
    SCOPED_TRACE(row.name + (byBackKey ? ", the back key" : ", its button"));
    Qel::Ui::UiDriver driver;
    row.open();
    Qel::Ui::Control* button = nullptr;
    if (::testing::Test::HasFatalFailure() ||
        !RunLoopUntil([&] { return (button = PopupButton(row.button)) != nullptr; })) {
        ADD_FAILURE() << "no popup with \"" << row.button << "\" opened:\n" << driver.DumpTree();
        return std::string();
    }
    EXPECT_EQ(byBackKey ? driver.PressBack() : driver.Tap(*button), E_SUCCESS);
    EXPECT_EQ(PopupButton(row.button), nullptr) << "the popup stayed up";
    return ScreenNow();
}

}  // namespace qeltest
