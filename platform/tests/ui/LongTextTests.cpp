// A list row whose title is a text of a megabyte (a product name as a
// server may send it) is drawn shortened with "..." at once, and the main
// loop goes on answering the control channel meanwhile: laying the text out
// costs what can show, not its length times its length.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "qeltest/ChannelClient.h"
#include "qeltest/LongTextRow.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

constexpr int kMegabyte = 1 << 20;

class LongTextTest : public qeltest::HostRootTest {};

TEST_F(LongTextTest, ARowWithAMegabyteTitleIsDrawnShortenedWhileTheChannelAnswers) {
    const String name = qeltest::LongProductName(kMegabyte);
    qeltest::LongTextRow row(name);
    struct Answer {
        std::string command;
        std::string reply;
    };
    std::vector<Answer> answers;
    for (const std::string& command : {"ui png " + Root() + "/row.png", std::string("app.state"), std::string("ui texts"),
                                       std::string("app.state"), "ui png " + Root() + "/again.png", std::string("app.state")})
        answers.push_back(Answer{command, std::string()});
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        frame.AddControl(*form);
        auto* list = new ListView();
        list->Construct(Rectangle(0, 0, 480, form->GetClientAreaBounds().height));
        list->SetName("IDC_PRODUCTS");
        list->SetItemProvider(row);
        form->AddControl(*list);
        auto* label = new Label();
        label->Construct(Rectangle(0, 120, 480, 60), name);
        form->AddControl(*label);
        frame.ScheduleRedraw();
        std::atomic<bool> done{false};
        std::thread client([&] {
            qeltest::ChannelClient c(Root() + "/control.sock");
            for (Answer& a : answers)
                if (c.Connected()) a.reply = c.Ask(a.command);
            done = true;
        });
        // Answered within the wait; how fast is the benchmarks' question.
        // Laying the text out in quadratic time, as before, took 40 s for a
        // quarter of this text, some ten minutes for the whole.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done.load(); }, std::chrono::seconds(120)));
        client.join();
    }), E_SUCCESS);
    for (const Answer& a : answers) EXPECT_EQ(0u, a.reply.rfind("ok", 0)) << a.command << ": " << a.reply.substr(0, 200);
    // The row's title and the label were drawn shortened with "..." at
    // their boxes; the report names the whole text. Each report line up to
    // its quoted text: states, box, contrast, reasons, path.
    const std::string& report = answers[2].reply;
    std::vector<std::string> heads;
    for (size_t at = 0; (at = report.find("\\n", at)) != std::string::npos; at += 2)
        heads.push_back(report.substr(at + 2, report.find('"', at) - at - 2));
    int shortened = 0;
    for (const std::string& head : heads)
        if (head.find("row:0/element:1 ") != std::string::npos || head.find(" Form/Label ") != std::string::npos) {
            EXPECT_NE(std::string::npos, head.find("ellipsis")) << head;
            ++shortened;
        }
    EXPECT_EQ(2, shortened) << report.substr(0, 300);
    const std::string whole = "\"" + name.ToUtf8() + "\"";
    EXPECT_NE(std::string::npos, report.find(whole));
}

}  // namespace
