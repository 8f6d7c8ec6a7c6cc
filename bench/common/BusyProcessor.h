#pragma once
// Every thread of this process, and a thread that does nothing but spin, on
// one processor while an object lives: a hand-off between two threads then
// waits for the scheduler as it does on a handset's single core beside a
// busy application (a thread that gives its processor away hands it to the
// spinning thread for the rest of a time slice). The processor is the one
// the calling thread runs on (pin the program, `taskset -c`, to choose
// it); threads made meanwhile by a pinned thread start pinned too. At the
// end the spinning thread stops and every thread of the process may use the
// processors the calling thread could use before.
//
// With two processors, every thread of the process on two and the spinning
// thread on one of them (the calling thread's): a handset's two cores with a
// busy application on one, where a thread that spins while it waits for
// another keeps that one from the only free processor. The second is the
// next one the calling thread may use (a program pinned to one processor
// gets one).

#include <dirent.h>
#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace qelbench {

class BusyProcessor {
public:
    explicit BusyProcessor(int processors = 1)
    {
        sched_getaffinity(0, sizeof before_, &before_);
        int cpu = sched_getcpu();
        if (cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &before_)) {
            cpu = 0;
            while (cpu < CPU_SETSIZE - 1 && !CPU_ISSET(cpu, &before_)) ++cpu;
        }
        cpu_set_t one, used;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        used = one;
        for (int next = (cpu + 1) % CPU_SETSIZE; processors > 1 && next != cpu; next = (next + 1) % CPU_SETSIZE)
            if (CPU_ISSET(next, &before_)) {
                CPU_SET(next, &used);
                --processors;
            }
        SetEveryThread(used);
        spinner_ = std::thread([this, one] {
            sched_setaffinity(0, sizeof one, &one);
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~BusyProcessor()
    {
        stop_.store(true, std::memory_order_relaxed);
        spinner_.join();
        SetEveryThread(before_);
    }
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    // The threads of the process as /proc lists them now.
    static std::vector<pid_t> Threads()
    {
        std::vector<pid_t> tids;
        if (DIR* dir = opendir("/proc/self/task")) {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.') tids.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
            closedir(dir);
        }
        return tids;
    }
    static void SetEveryThread(const cpu_set_t& set)
    {
        for (pid_t tid : Threads()) sched_setaffinity(tid, sizeof set, &set);
    }

    cpu_set_t before_;
    std::atomic<bool> stop_{false};
    std::thread spinner_;
};

}  // namespace qelbench
