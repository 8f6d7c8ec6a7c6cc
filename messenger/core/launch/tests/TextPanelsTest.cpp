// The first-run forms' text panels: line spacing by text length and the
// phone's language, and a panel as tall as its text drawing every line.
#include <string>

#include <gtest/gtest.h>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/TextFinding.h"
#include "Qel/Ui/UiDriver.h"
#include "TextPanels.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

// The language is set through DeviceProfile's static Set, not held in the fixture, so TearDown
// puts "eng" back after each test, including one that stopped early at a failed ASSERT.
class TextPanelsTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        Qel::Host::DeviceProfile::Set("settings.Language", "eng");
        HostRootTest::TearDown();
    }
};

TEST_F(TextPanelsTest, LineSpacingFollowsLengthAndLanguage) {
    // The pairs 119/120 and 132/133 pin the edges. In English the services spacing is 4 up to 119
    // characters and 1 from 120, while the guide spacing stays 6 up to 132 and drops to 0 at 133.
    // At 40 characters "kat" already gives 1 and 0, and "rus" loses only the guide spacing.
    const struct {
        const char* language;
        int length;
        int services;   // the terms form's services text
        int guide;      // the popups' guide panel
    } cases[] = {
        {"eng", 40, 4, 6},  {"kat", 40, 1, 0},  {"rus", 40, 4, 0},  {"kor", 40, 4, 6},
        {"eng", 119, 4, 6}, {"eng", 120, 1, 6}, {"eng", 132, 1, 6}, {"eng", 133, 1, 0},
    };
    for (const auto& c : cases) {
        // All rows share the same checks, so the trace tells which language and length failed.
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.length));
        ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Language", c.language), E_SUCCESS);
        const String text(std::string(c.length, 'a').c_str());
        EXPECT_EQ(ExtendPanel::ServicesLineSpacing(text), c.services);
        EXPECT_EQ(CustomPanel::LineSpacingFor(text), c.guide);
        // A new panel for each row keeps one row's spacing out of the next, and shows that init
        // applies the same value LineSpacingFor returns.
        CustomPanel panel;
        ASSERT_EQ(panel.init(Qel::Graphics::Rectangle(0, 0, 400, 50), text), E_SUCCESS);
        EXPECT_EQ(panel.GetLineSpacing(), c.guide);
    }
}

TEST_F(TextPanelsTest, APanelAsTallAsItsTextShowsItWhole) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  auto* form = new Qel::Ui::Controls::Form();
                  form->Construct(0);
                  auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                  frame->AddControl(*form);
                  frame->SetCurrentForm(*form);
                  const String text("Parlo lets you chat with the people in your address book, for free, as long "
                                    "as you like, from wherever you are.");
                  auto* tall = new ExtendPanel();
                  // The starting height of 40 is well under the 120 checked below, so that check
                  // passes only if the panel has grown.
                  tall->init(Qel::Graphics::Rectangle(20, 20, 300, 40), text, 30, Qel::Graphics::TEXT_ALIGNMENT_TOP,
                             Qel::Graphics::Color::COLOR_BLACK, 4);
                  tall->FitHeight();
                  form->AddControl(*tall);
                  EXPECT_GT(tall->GetBounds().height, 120);   // several lines
                  Qel::Ui::UiDriver driver;
                  // This has to run before the panel is shrunk back to 40, which cuts the text.
                  EXPECT_SCREEN_READABLE(driver);
                  // Kept short, it ends in "..." as a panel of fixed size should.
                  tall->SetBounds(Qel::Graphics::Rectangle(20, 20, 300, 40));
                  // One finding marked "ellipsis" is enough, and an empty report fails the test.
                  bool ellipsis = false;
                  for (const auto& finding : driver.TextReport())
                      ellipsis = ellipsis || finding.States().find("ellipsis") != std::string::npos;
                  EXPECT_TRUE(ellipsis);
              }),
              E_SUCCESS);
}

}  // namespace
