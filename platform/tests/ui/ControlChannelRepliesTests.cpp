// Over the control socket of a running application, every line gets exactly
// one reply line, in order, an empty one included; a command that would do
// nothing (a touch off the screen, a key code no key has, a number that
// does not fit) answers an error with its reason and touches nothing; the
// application goes on answering afterwards.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "qeltest/ChannelClient.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Rectangle;

namespace {

struct Taps : IActionEventListener {
    int count = 0;
    void OnActionPerformed(const Control&, int) override { ++count; }
};

class ControlChannelRepliesTest : public qeltest::HostRootTest {};

TEST_F(ControlChannelRepliesTest, EveryLineGetsOneReplyAndNothingAnswersOkForNothing) {
    const std::string keys = " (keys: 1 side up, 2 side down, 16 enter, 32 back, 33 menu, 34 camera, 35 power)";
    struct Case {
        std::string line;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"ui tap 5000 5000", "error E_OUT_OF_RANGE point 5000,5000 is off the 480x800 screen"},
        {"ui tap -10 -10", "error E_OUT_OF_RANGE point -10,-10 is off the 480x800 screen"},
        {"ui tap 480 400", "error E_OUT_OF_RANGE point 480,400 is off the 480x800 screen"},
        {"ui longpress 9000 9000", "error E_OUT_OF_RANGE point 9000,9000 is off the 480x800 screen"},
        {"ui drag 0 0 9000 9000", "error E_OUT_OF_RANGE point 9000,9000 is off the 480x800 screen"},
        {"ui drag -1 0 10 10", "error E_OUT_OF_RANGE point -1,0 is off the 480x800 screen"},
        {"ui key -1", "error E_INVALID_ARG no key has the code -1" + keys},
        {"ui key 0", "error E_INVALID_ARG no key has the code 0" + keys},
        {"ui key 4294967297", "error E_INVALID_ARG no key has the code 4294967297" + keys},   // not key 1
        {"ui rotate 4294967297", "error bad ui command rotate"},
        {"app.event 99999999999999999999", "error E_OUT_OF_RANGE event id 99999999999999999999 does not fit a request id"},
        {"", "error empty command"},
        {"  \t ", "error empty command"},
        {"\r", "error empty command"},
        // What does something still answers ok, and the application lives on.
        {"ui tap 240 400", "ok"},
        {"ui key 33", "ok"},
        {"ui drag 10 10 470 790", "ok"},
        {"app.state", "ok foreground"},
    };
    std::string lines;
    for (const Case& c : cases) lines += c.line + "\n";
    std::vector<std::string> replies;
    Taps taps;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame.AddControl(*form);
        auto* button = new Button();
        button->Construct(Rectangle(40, 300, 400, 200), "Go");
        button->SetActionId(1);
        button->AddActionEventListener(taps);
        form->AddControl(*button);
        bool done = false;
        std::thread client([&] {
            // Everything in one write; then one more command, whose reply
            // must come next (no line was answered twice).
            qeltest::ChannelClient c(Root() + "/control.sock");
            if (c.Connected() && c.Send(lines)) {
                for (size_t i = 0; i < cases.size(); ++i) replies.push_back(c.ReadLine());
                replies.push_back(c.Ask("app.state"));
            }
            done = true;
        });
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }));
        client.join();
    }), E_SUCCESS);
    // Exactly one reply per line, in order: the next command's reply follows.
    ASSERT_EQ(cases.size() + 1, replies.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
    EXPECT_EQ("ok foreground", replies.back());
    // Only the tap on the screen reached the button.
    EXPECT_EQ(1, taps.count);
}

}  // namespace
