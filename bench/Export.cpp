// Developer tool: reads a project file, prepares it for export (proxies in a
// cache under the scratch folder, reused by later runs), builds it at render
// scale 1 and exports it to a movie, printing each phase's wall time.
//
// Usage: bench_Export <project file> <movie.mp4> [scratch folder]

#include "core/ProjectJson.h"
#include "engine/BuiltVideo.h"
#include "engine/VideoComposer.h"
#include "engine/VideoComposerError.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PhaseClock {
public:
    void phase(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        std::printf("%-8s %8.3f s\n", name, std::chrono::duration<double>(now - last_).count());
        std::fflush(stdout);
        last_ = now;
    }
    void total() const {
        std::printf("%-8s %8.3f s\n", "total",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_ = start_;
};

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <project file> <movie.mp4> [scratch folder]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const fs::path scratch = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "norvo-export-tool";
    try {
        PhaseClock clock;
        const norvo::FramblyProject project = norvo::readProject(fileText(argv[1]));
        clock.phase("read");
        const norvo::engine::VideoComposer composer;
        const norvo::FramblyProject prepared = composer.preparedProject(
            project, scratch / "proxies", scratch / "stills", project.exportPreset, 1, "export-proxy-v2");
        clock.phase("prepare");
        const norvo::engine::BuiltVideo built =
            composer.build(prepared, scratch / "build", scratch / "stills", 1);
        clock.phase("build");
        fs::remove(argv[2]);
        composer.exportMovie(built, argv[2], {});
        clock.phase("export");
        clock.total();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
