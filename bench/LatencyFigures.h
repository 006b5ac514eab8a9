#pragma once

// Waiting on the GUI thread's event loop, and the figures the benchmarks
// report of a series of latencies.

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace norvo::bench {

// Runs the event loop until `done` holds, checking every millisecond.
template <class Done> void runUntil(Done done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(1);
    if (!done()) loop.exec();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace norvo::bench
