#pragma once

// The process's resident memory as the kernel counts it.

#include <cstdlib>
#include <fstream>
#include <string>

namespace norvo::bench {

// The peak so far and the current, in MB.
struct Memory {
    long peak = 0;
    long current = 0;
};

inline Memory residentMemory() {
    Memory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        const auto megabytes = [&] { return std::atol(line.c_str() + line.find(':') + 1) / 1024; };
        if (line.starts_with("VmHWM:")) memory.peak = megabytes();
        if (line.starts_with("VmRSS:")) memory.current = megabytes();
    }
    return memory;
}

} // namespace norvo::bench
