// Runs many generated projects through the engine: each seed's project is
// built and its composition checked, and every few seeds it is also exported
// and the movie checked. A failing seed is printed with its problems and the
// project file that reproduces it; a crash prints the seed it happened on.
//
// Usage: bench_GeneratedProjects [cases (1000)] [first seed (1)] [export every (25)]
// Exits 1 when any case failed.

#include "support/GeneratedCase.h"
#include "support/GuiApplication.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::atomic<std::uint64_t> currentSeed = 0; // lock-free, so the crash handler may read it
char crashText[64];

extern "C" void reportCrash(int signal) {
    const int length = std::snprintf(crashText, sizeof crashText, "\ncrashed on seed %lld (signal %d)\n",
                                     static_cast<long long>(currentSeed.load()), signal);
    if (length > 0) [[maybe_unused]]
        auto written = write(STDERR_FILENO, crashText, static_cast<std::size_t>(length));
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::uint64_t argument(int argc, char** argv, int index, std::uint64_t fallback) {
    return argc > index ? std::strtoull(argv[index], nullptr, 10) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const std::uint64_t cases = argument(argc, argv, 1, 1000);
    const std::uint64_t first = argument(argc, argv, 2, 1);
    const std::uint64_t exportEvery = std::max<std::uint64_t>(argument(argc, argv, 3, 25), 1);
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(signal, reportCrash);

    norvo::testing::ensureGuiApplication();
    const norvo::testing::ProjectMedia& media = norvo::testing::projectMedia();
    const norvo::testing::TemporaryFolder work;
    std::uint64_t failures = 0, exports = 0;
    const auto began = std::chrono::steady_clock::now();
    for (std::uint64_t seed = first; seed < first + cases; ++seed) {
        currentSeed = seed;
        const bool exporting = (seed - first) % exportEvery == 0;
        const auto result = norvo::testing::runGeneratedCase(seed, work.path(), exporting, media);
        exports += result.exported;
        if (!result.problems.empty()) {
            ++failures;
            std::fputs(norvo::testing::describeFailure(seed, result).c_str(), stdout);
            std::fflush(stdout);
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%llu cases from seed %llu (%llu exported): %llu failed, %.1f s\n",
                static_cast<unsigned long long>(cases), static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(exports), static_cast<unsigned long long>(failures), elapsed);
    return failures == 0 ? 0 : 1;
}
