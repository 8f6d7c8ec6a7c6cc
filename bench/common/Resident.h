#pragma once
// The resident memory of this process, for the start-up benchmarks and the
// bare deliverable alike.

#include <cstdlib>
#include <fstream>
#include <string>

namespace qelbench {

// A "KiB" line of /proc/self/status (VmRSS: resident now, VmHWM: its peak).
inline long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string head = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(head, 0) == 0) return std::atol(line.c_str() + head.size());
    return 0;
}

inline long ResidentKiB() { return StatusKiB("VmRSS"); }
// The most this process has held resident since it started.
inline long PeakResidentKiB() { return StatusKiB("VmHWM"); }

// With QEL_BENCH_SMAPS=<folder>, the process's mappings at a measurement
// are copied to <folder>/<name>.smaps, for the per-mapping breakdown.
inline void KeepMappings(const std::string& name)
{
    const char* folder = std::getenv("QEL_BENCH_SMAPS");
    if (folder == nullptr || *folder == '\0') return;
    std::ifstream in("/proc/self/smaps");
    std::ofstream out(std::string(folder) + "/" + name + ".smaps");
    out << in.rdbuf();
}

}  // namespace qelbench
