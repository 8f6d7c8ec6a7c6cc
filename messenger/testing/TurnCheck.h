#pragma once
// Turns the phone under the current form (portrait, both landscapes, back
// to portrait) and checks each time that the form follows: its client area
// is as wide as the turn makes it, every control it shows stands inside
// that area, and the screen passes the readable-text report; each runs the
// caller's own checks too (given the turn's name). A picture of each turn is
// kept as an artifact.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/TextFinding.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/QelTest.h"

namespace parlotest {

inline void ExpectTurnsWithThePhone(Qel::Ui::UiDriver& driver, const std::string& screen,
                                    const std::function<void(const std::string&)>& alsoCheck = {}) {
    auto* form = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm();
    ASSERT_NE(form, nullptr) << screen;
    for (auto status : {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE,
                        Qel::Ui::ORIENTATION_STATUS_PORTRAIT}) {
        const bool landscape = status != Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
        const std::string name = screen + (landscape ? " in landscape " : " in portrait ") +
                                 std::to_string(static_cast<int>(status));
        ASSERT_EQ(driver.Rotate(status), E_SUCCESS) << name;
        // The form turns with the screen; its client area may be lower than
        // wide in portrait too, while a keypad is open.
        const Qel::Graphics::Rectangle turned = form->GetBounds();
        EXPECT_EQ(landscape, turned.width > turned.height) << name;
        const Qel::Graphics::Rectangle area = form->GetClientAreaBounds();
        for (int i = 0; i < form->GetControlCount(); ++i) {
            const Qel::Ui::Control* control = form->GetControl(i);
            if (control == nullptr || !control->GetShowState()) continue;
            const Qel::Graphics::Rectangle b = control->GetBounds();
            EXPECT_LE(b.x + b.width, area.width) << name << ": " << control->GetName().ToUtf8();
            EXPECT_LE(b.y + b.height, area.height) << name << ": " << control->GetName().ToUtf8();
        }
        qeltest::ExpectScreenReadable(driver, name);
        if (alsoCheck) alsoCheck(name);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-turn-" + std::to_string(static_cast<int>(status)) +
                                 "-" + screen + ".png"),
                  E_SUCCESS);   // an artifact
    }
}

// Every text of the form's bars, off ones too, stands out from its item by
// 3:1 at least (the report does not count an item that is off).
inline void ExpectBarTextsLegible(Qel::Ui::UiDriver& driver, const std::string& screen) {
    for (const auto& finding : driver.TextReport())
        if (finding.path.find("/Footer") != std::string::npos || finding.path.find("/Header") != std::string::npos)
            EXPECT_GE(finding.contrast, Qel::Ui::TextFinding::MIN_CONTRAST) << screen << ": " << finding.ToLine();
}

}  // namespace parlotest
