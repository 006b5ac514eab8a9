#pragma once

// When one export reached each of its points, printed the same way for an
// export through the engine alone and one through the editor model, so that
// their times compare line by line.

#include <chrono>
#include <cstdio>

namespace norvo::bench {

struct ExportSplit {
    using Clock = std::chrono::steady_clock;

    Clock::time_point start; // the export asked for, the project in memory
    Clock::time_point prepareBegan, prepared;
    Clock::time_point buildBegan, built;
    Clock::time_point writing;    // the engine's writer called
    Clock::time_point firstFrame; // its first frame written (its first progress report)
    Clock::time_point end;        // the movie complete at the destination

    static Clock::time_point now() { return Clock::now(); }
    static double seconds(Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    }

    // Set-up runs to the writer's call, the first frame from there to the
    // first frame written (the writer's own start and that frame), the frames
    // from there until the movie is in place.
    void print() const {
        line("prepare", prepareBegan, prepared);
        line("build", buildBegan, built);
        line("set-up", start, writing);
        line("first frame", writing, firstFrame);
        line("frames", firstFrame, end);
        line("total", start, end);
        std::fflush(stdout);
    }

private:
    static void line(const char* name, Clock::time_point from, Clock::time_point to) {
        std::printf("%-12s %8.3f s\n", name, seconds(from, to));
    }
};

} // namespace norvo::bench
