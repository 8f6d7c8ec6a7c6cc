// Changes from the chats tab into a room of 500 or 50,000 messages and
// back, next to the bare application's form redraw.
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "BaseForm.h"
#include "ChattingView.h"
#include "ParloBenchSession.h"

using namespace parlobench;

namespace {

void BM_BareFormRedraw(benchmark::State& state) { BareFormRedraw(state); }

// 25 scripted changes from the chats tab into a room of range(0) messages
// and 25 back, each timed from the request to the new form drawn: the
// opening is the benchmark's time, the way back `back_ms`. The resident
// memory with the room shown (`rss_kib`, the room opened last) and its
// growth over the chats tab shown before (`room_kib`), and the run's peak.
// Next to the bare application's form redraw.
void BM_ParloRoomOpen(benchmark::State& state) {
    std::vector<int> rooms;
    const int messages = static_cast<int>(state.range(0));
    long tabRss = 0, roomRss = 0;
    double backSeconds = 0;
    int backs = 0;
    RegisteredSession(state, "parlo-room-open", [&] { rooms = SeedChats(1, messages); }, [&] {
        BaseForm::TabbarSelected(1);
        qeltest::RunLoopUntil([] { return FormShown("CHAT"); });
        Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
        tabRss = qelbench::ResidentKiB();
        auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
        for (auto _ : state) {
            double openSeconds = 0;
            for (int change = 0; change < 25 && !rooms.empty(); ++change) {
                ChattingView* room = nullptr;
                openSeconds += TimedChange([&] {
                    room = new ChattingView();
                    room->Init(rooms.front());
                    BaseForm::PushForm(room);
                }, [&] { return frame->GetCurrentForm() == room; });
                roomRss = qelbench::ResidentKiB();
                backSeconds += TimedChange([] { BaseForm::Pop(); }, [] { return FormShown("CHAT"); });
                ++backs;
            }
            state.SetIterationTime(openSeconds / 25);
        }
    });
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["back_ms"] = backs > 0 ? backSeconds * 1000 / backs : 0;
    state.counters["rss_kib"] = static_cast<double>(roomRss);
    state.counters["room_kib"] = static_cast<double>(roomRss - tabRss);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}

}  // namespace

BENCHMARK(BM_BareFormRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ParloRoomOpen)->Arg(500)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
