#pragma once

#include <functional>

namespace norvo::engine {

// Turns written frame times into progress reports: a fraction of the movie's
// duration, reported only when it has risen by at least 0.01 since the last
// report and never above 0.99 until the movie is finished, then 1.0 once.
class ExportProgress {
public:
    ExportProgress(std::function<void(double)> report, double durationSeconds);

    // After a frame showing at `frameSeconds` was written.
    void frameWritten(double frameSeconds);
    // After the movie was finished.
    void finished();

private:
    std::function<void(double)> report_;
    double duration_;
    double last_ = -1.0;
};

} // namespace norvo::engine
