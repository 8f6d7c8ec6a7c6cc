/*
 * Runs posted tasks one after another on a single background thread, oldest first. Post queues a
 * task and starts the thread if there is none, Run takes tasks off the front, and Flush waits
 * until the queue is empty and nothing is under way. One process-wide Writer holds the queue, the
 * flags and the thread ids under one mutex, and one condition variable signals both new and
 * finished work.
 */
#include "store/StoreWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Writer {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<const void*, std::function<void()>>> tasks;
    std::thread thread;
    std::thread::id runner;
    bool running = false;   // a task is under way
    bool stopping = false;
    std::thread::id ui;

    ~Writer()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            changed.notify_all();
        }
        if (thread.joinable()) thread.join();
    }

    void Run()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return stopping || !tasks.empty(); });
            if (tasks.empty()) return;   // stopping, nothing left
            std::function<void()> task = std::move(tasks.front().second);
            // Off the queue before it runs, so a Post of the same key during the run queues a
            // fresh task instead of being dropped.
            tasks.pop_front();
            running = true;
            // A task may itself call Post or OnUiThread, which take this same non-recursive mutex.
            hold.unlock();
            task();
            hold.lock();
            running = false;
            changed.notify_all();
        }
    }
};

Writer& TheWriter()
{
    static Writer writer;
    return writer;
}

}  // namespace

void StoreWriter::MarkUiThread()
{
    Writer& w = TheWriter();
    std::lock_guard<std::mutex> hold(w.lock);
    w.ui = std::this_thread::get_id();
}

bool StoreWriter::OnUiThread()
{
    Writer& w = TheWriter();
    std::lock_guard<std::mutex> hold(w.lock);
    return w.ui == std::this_thread::get_id();
}

void StoreWriter::Post(const void* key, std::function<void()> task)
{
    Writer& w = TheWriter();
    std::lock_guard<std::mutex> hold(w.lock);
    for (const auto& waiting : w.tasks) {
        if (waiting.first == key) return;
    }
    w.tasks.emplace_back(key, std::move(task));
    if (!w.thread.joinable()) {
        w.stopping = false;
        w.thread = std::thread([&w] { w.Run(); });
        w.runner = w.thread.get_id();
    }
    w.changed.notify_all();
}

void StoreWriter::Flush()
{
    Writer& w = TheWriter();
    std::unique_lock<std::mutex> hold(w.lock);
    // A task waiting here would wait for its own running flag, which clears only after it returns.
    if (w.runner == std::this_thread::get_id()) return;
    w.changed.wait(hold, [&] { return w.tasks.empty() && !w.running; });
}

void StoreWriter::Stop()
{
    Writer& w = TheWriter();
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.ui = std::thread::id();
        if (!w.thread.joinable() || w.runner == std::this_thread::get_id()) return;
        w.stopping = true;
        thread = std::move(w.thread);
        w.changed.notify_all();
    }
    // Joined outside the lock, since Run needs the lock to drain the queue and leave.
    thread.join();
    std::lock_guard<std::mutex> hold(w.lock);
    w.runner = std::thread::id();
}
