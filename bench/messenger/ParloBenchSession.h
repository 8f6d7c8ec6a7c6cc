#pragma once
// What the messenger's start-up and room benchmarks share: a host root of
// the messenger's own, a registered user whose calls the REST emulator
// answers, a store seeded with chats, a timed screen change and the bare
// application's form redraw they are set beside.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Frame.h"
#include "qeltest/QelTest.h"

namespace parlobench {

// A fresh host root for the messenger under the temporary folder.
std::string Root(const char* name);
// A registered user whose stored addresses lead to the emulator.
void Register();
// Whether the frame shows the form of that name (any but the manager's for null).
bool FormShown(const char* name);
// The calls of the start-up chain have ended: none left to cut off.
bool StartUpCallsDone();
// Seeds the store of a registered root: `chats` one-to-one chats, each with
// `messages` lines, written in one transaction. Returns the chat numbers.
std::vector<int> SeedChats(int chats, int messages);
// Parlo on a registered root whose calls the REST emulator answers: `seed`
// fills the store first, `session` runs once the buddies tab is shown, and
// the start-up chain's calls are then let finish before the application ends.
void RegisteredSession(benchmark::State& state, const char* name, const std::function<void()>& seed,
                       const std::function<void()>& session);
// The bare application's one form redrawn: the anchor of the screen changes.
void BareFormRedraw(benchmark::State& state);

// Runs one screen change and returns its time until the new form is drawn.
template <typename Step, typename Done>
double TimedChange(Step step, Done done) {
    auto start = std::chrono::steady_clock::now();
    step();
    qeltest::RunLoopUntil(done);
    Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace parlobench
