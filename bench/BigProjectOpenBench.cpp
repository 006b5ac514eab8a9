// Opening big projects: generated projects of 5, 200 and 1,000 scenes are
// opened through the editor model with its real services (the engine, the
// preview player, Qt's event loop and timers, the model's thread pools), and the bench
// reports the time until the analysis is done (every thumbnail, filmstrip and
// waveform made and the preview built) and the resident memory after it.
// Each count runs in a process of its own, so that every figure starts from
// an empty process. A second run opens the 1,000-scene project, lets it
// settle, then repeats 100 edit/undo cycles at a brisk pace (each edit and
// each undo followed by 40 ms of the event loop, so later steps cancel the
// work of earlier ones) and reports the memory before and after, once
// settled again. The model's caches are kept from one opening to the next:
// a first opening of the 5-scene project makes the proxies and stills, as a
// project opened before finds them.
//
// The projects are those of BigProjects.h.
//
// "Done" is when every item has its entries, the preview is built and the
// model's thread pool (where the analysis runs) has stayed idle for 0.2 s, which is
// not counted. The reference, in the same run, is the time the ffmpeg command
// line takes to decode each of the three clips once, start to end.
//
// Usage: bench_BigProjectOpenBench [open | cycles | both (both)] [largest count (1000)]
//        bench_BigProjectOpenBench one <count> | cycle <count>   (a single child run)
// Pin the run from outside (taskset) to compare core counts.

#include "BenchModel.h"
#include "BigProjects.h"
#include "LatencyFigures.h"
#include "ResidentMemory.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/files/ProjectFile.h"
#include "editor/model/Document.h"
#include "media/ffmpeg/LargeBuffers.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using namespace norvo::editor;
using namespace norvo::bench::big;

constexpr int cycles = 100;

void spin(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    bench::runUntil([&] { return timer.elapsed() >= milliseconds; });
}

// Opens the project of `count` scenes; with `cycling`, then runs the cycles.
int openOne(int argc, char** argv, int count, bool cycling) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the editor starts.
    media::returnLargeBuffersToSystem();
    QGuiApplication app(argc, argv);
    const fs::path sources = benchFolder();
    const Media media = makeMedia(sources);
    // The model's settings and caches (proxies, stills) are kept from run to
    // run, the project is written anew.
    const fs::path root = sources / "model";
    const fs::path work = sources / ("run-" + std::to_string(QCoreApplication::applicationPid()));
    const QString file = writeRunProject(work, media, count);
    {
        const std::unique_ptr<AppModel> model = bench::makeBenchModel(root);
        const bench::Memory empty = bench::residentMemory();
        QElapsedTimer timer;
        timer.start();
        ProjectFiles(*model).loadProject(file);
        const double shown = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        double pictures = 0;
        const double done = settle(*model, timer, &pictures);
        const bench::Memory settled = bench::residentMemory();
        if (model->status().errorMessage())
            std::printf("  (the model reported: %s)\n", model->status().errorMessage()->toUtf8().constData());
        if (!cycling) {
            std::printf("  %5d scenes, %d cores: project open %.2f s, pictures and waveforms %.1f s, "
                        "all done %.1f s; resident memory %ld MB once settled (peak %ld MB, %ld MB before "
                        "opening)\n",
                        count, cores(), shown, pictures, done, settled.current, settled.peak, empty.current);
        } else {
            Document& document = editableDocument(*model);
            for (int i = 0; i < cycles; ++i) {
                const std::size_t index = static_cast<std::size_t>(i * 37 % count);
                document.project.edit([&](FramblyProject& p) { p.scenes[index].scale = 1.25; });
                model->commit(true);
                spin(40);
                model->undo();
                spin(40);
            }
            QElapsedTimer after;
            after.start();
            const double again = settle(*model, after);
            const bench::Memory last = bench::residentMemory();
            std::printf("  %5d scenes, %d cores, %d edit/undo cycles: resident memory %ld MB settled "
                        "before, %ld MB settled after (%+.1f %%; peak %ld MB); settling after the last "
                        "cycle took %.1f s\n",
                        count, cores(), cycles, settled.current, last.current,
                        100.0 * static_cast<double>(last.current - settled.current) /
                            static_cast<double>(settled.current),
                        last.peak, again);
        }
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return 0;
}

// Seconds the ffmpeg command line takes to decode `clip` once.
double referenceDecode(const fs::path& clip) {
    QElapsedTimer timer;
    timer.start();
    bench::run(bench::ffmpeg("-threads 1 -i " + bench::quoted(clip) + " -f null -"));
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "both";
    if (!std::strcmp(mode, "one") || !std::strcmp(mode, "cycle")) {
        const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
        return openOne(argc, argv, std::max(count, 1), !std::strcmp(mode, "cycle"));
    }
    const int largest = argc > 2 ? std::atoi(argv[2]) : 1000;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const Media media = makeMedia(benchFolder());
    std::printf("opening generated projects through the editor model, %d cores\n", cores());
    std::printf("  reference: ffmpeg decodes each clip once on one thread in %.2f s, %.2f s and %.2f s\n",
                referenceDecode(media.landscape[0]), referenceDecode(media.landscape[1]),
                referenceDecode(media.phone));
    std::printf("  first opening, which makes the preview's proxies and stills that later openings reuse:\n");
    std::fflush(stdout);
    runChild(self.c_str(), "one", 5);
    if (std::strcmp(mode, "cycles"))
        for (int count : {5, 200, 1000})
            if (count <= largest) runChild(self.c_str(), "one", count);
    if (std::strcmp(mode, "open")) runChild(self.c_str(), "cycle", largest);
    return 0;
}
