#pragma once

// Pins the calling process to its first cores, for runs that compare a
// machine's worth of cores with a small one.

#include <sched.h>

namespace norvo::bench {

inline void pinToCores(unsigned cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (unsigned c = 0; c < cores; ++c)
        CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

} // namespace norvo::bench
