#pragma once
// The resident memory of this process, for the start-up benchmarks and the
// bare deliverable alike.

#include <cstdlib>
#include <fstream>
#include <string>

namespace qelbench {

inline long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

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
