#pragma once
// Start-up benchmarks of a deliverable: the time from entering the
// application framework (what QelMain does) to the first drawn form, and
// the resident memory then, next to a bare platform application whose
// start-up adds one empty form.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "qeltest/QelTest.h"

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

inline long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Starts and ends the application once per iteration in the host root set
// up by the caller; `shown`, when given, says when its first form is up
// (else it is up once the framework has started).
inline void StartToFirstDrawnForm(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
                                  const std::vector<std::string>& argv,
                                  const std::function<bool()>& shown = {})
{
    long rss = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        qeltest::RunOnMainLoop(factory, [&] {
            if (shown) qeltest::RunLoopUntil(shown);
            Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rss = ResidentKiB();
        }, argv);
        state.SetIterationTime(seconds);
    }
    state.counters["rss_kib"] = static_cast<double>(rss);
}

// Times `step` over `count` runs inside one started application, after
// `setUp`: each iteration's time is one step's share.
template <class Step>
void TimeSteps(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
               const std::vector<std::string>& argv, const std::function<void()>& setUp, int count, Step step)
{
    qeltest::RunOnMainLoop(factory, [&] {
        setUp();
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < count; ++i) step(i);
            Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count);
        }
    }, argv);
}

// The bare application's screen change: a new empty form replaces the shown one.
inline void ShowNewEmptyForm()
{
    Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
    Qel::Ui::Controls::Form* old = frame->GetCurrentForm();
    auto* form = new Qel::Ui::Controls::Form();
    form->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
    frame->AddControl(*form);
    frame->SetCurrentForm(*form);
    if (old) frame->RemoveControl(*old);
    form->Draw();
    form->Show();
}

}  // namespace qelbench
