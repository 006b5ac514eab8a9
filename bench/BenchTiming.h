#pragma once

// Wall and CPU time of a piece of work, for the benchmarks' comparisons with
// reference commands run in the same process.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace norvo::bench {

struct Times {
    double wall = 0;
    double cpu = 0;
};

// CPU seconds (user and system) used so far by RUSAGE_SELF or, for commands
// that were waited for, RUSAGE_CHILDREN.
inline double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Times `work`, counting the CPU time of `who`.
template <class Work> Times measure(int who, Work&& work) {
    const double cpuBefore = cpuSeconds(who);
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            cpuSeconds(who) - cpuBefore};
}

// The medians of wall and CPU time over the rounds.
template <class Work> Times medianTimes(int rounds, int who, Work&& work) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < rounds; ++i) {
        const Times one = measure(who, work);
        wall.push_back(one.wall);
        cpu.push_back(one.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

} // namespace norvo::bench
