// Developer tool: reads a project file, prepares it for export (proxies in a
// cache under the scratch folder, reused by later runs; with eight cores or
// more, missing ones render while the project is built and exported, as in
// the editor), builds it at render scale 1 and exports it to a movie through
// the engine alone, printing the time of reading the file and how the
// export's time splits (ExportSplit.h).
//
// Usage: bench_Export <project file> <movie.mp4> [scratch folder]

#include "ExportSplit.h"
#include "ProjectFile.h"

#include "engine/VideoComposer.h"
#include "engine/build/BuiltVideo.h"
#include "engine/errors/VideoComposerError.h"
#include "media/ffmpeg/LargeBuffers.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using norvo::bench::ExportSplit;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <project file> <movie.mp4> [scratch folder]\n", argv[0]);
        return 2;
    }
    // The editor gives large buffers back to the system as they are freed;
    // so does its export here.
    norvo::media::returnLargeBuffersToSystem();
    QGuiApplication app(argc, argv);
    const fs::path scratch = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "norvo-export-tool";
    try {
        const auto reading = ExportSplit::now();
        const norvo::FramblyProject project = norvo::bench::readProjectFile(argv[1]);
        ExportSplit split;
        split.start = ExportSplit::now();
        std::printf("%-12s %8.3f s\n", "read", ExportSplit::seconds(reading, split.start));

        const norvo::engine::VideoComposer composer;
        split.prepareBegan = ExportSplit::now();
        const norvo::engine::RenderPlan plan =
            composer.planExport(project, scratch / "proxies", scratch / "stills");
        split.prepared = split.buildBegan = ExportSplit::now();
        const norvo::engine::BuiltVideo built = composer.build(plan, scratch / "build", scratch / "stills");
        split.built = ExportSplit::now();
        fs::remove(argv[2]);
        bool first = true;
        split.writing = ExportSplit::now();
        composer.exportMovie(built, argv[2], [&](double) {
            if (!std::exchange(first, false)) return;
            split.firstFrame = ExportSplit::now();
        });
        split.end = ExportSplit::now();
        split.print();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
