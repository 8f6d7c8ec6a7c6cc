// An application started by the platform gets its frame from the toolkit,
// and the frame goes away with the application.

#include <gtest/gtest.h>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui::Controls;

namespace {

// Runs a callback on the main loop that takes the frame from the running application, puts a form
// in it and looks for that form in the driver's dump. The checks after the run use the form count
// saved inside it and expect no active frame any more.
class AppFrameTest : public qeltest::HostRootTest {};

TEST_F(AppFrameTest, TheApplicationsFrameIsTheToolkitsActiveFrame) {
    Frame* seen = nullptr;
    // An ASSERT in the lambda returns from the lambda alone; -1 then still fails the count check
    // below.
    int forms = -1;
    ASSERT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&]() {
        Qel::App::Application* app = Qel::App::Application::GetInstance();
        ASSERT_NE(nullptr, app);
        ASSERT_NE(nullptr, app->GetAppFrame());
        seen = app->GetAppFrame()->GetFrame();
        ASSERT_NE(nullptr, seen);
        EXPECT_EQ(seen, Frame::GetActiveFrame());
        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER);
        seen->AddControl(*form);
        seen->SetCurrentForm(*form);
        Qel::Ui::UiDriver driver;
        EXPECT_NE(std::string::npos, driver.DumpTree().find("Form [0,0 480x800] current"));
        forms = seen->GetControlCount();
    }));
    EXPECT_EQ(1, forms);
    EXPECT_EQ(nullptr, Frame::GetActiveFrame());
}

}  // namespace
