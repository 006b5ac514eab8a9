// Opening big projects in the main window: the generated projects of
// BigProjects.h with 5, 200 and 1,000 scenes are opened through the editor
// model with its real services while the editor's main window shows it (its
// sidebar, timeline, canvas and inspector attached to the model), and, as the
// reference in the same run, through the model alone. For each it reports the
// time until the analysis and the preview are settled (every thumbnail,
// filmstrip and waveform made, the preview built and the model's thread pool idle
// for 0.2 s, which is not counted), the longest stall of the GUI thread from
// the opening on until it settled, and the resident memory once settled.
// Beside the longest stall it reports the longest the GUI thread worked
// between two runs of the stall timer ("busy"): its own CPU time, which a
// machine busy with other work does not lengthen.
//
// A stall is measured by a timer due every 5 ms that notes how late it runs:
// the longest lateness is the longest time a key press or a click would have
// waited for an answer. The project file is opened as the editor opens it
// (read on a background thread, then put in place and its jobs started on the
// GUI thread); the time until it is in place is reported as "open". Once
// settled, the window is used as a user would, and for each kind of use the
// longest time until the window has followed (the events the use posted
// handled, the window drawn) is reported:
// - "select": ten scenes across the project selected one after the other, as
//   a click on a scene does (the scene selected, the playhead at its start);
// - "scroll": the timeline scrolled to ten places across the project;
// - "zoom": the timeline zoomed in one step and back;
// - "trim": a scene in the middle trimmed by 0.2 s, then the trim undone.
//
// Each opening runs in a process of its own, so that every figure starts from
// an empty process. The model's caches are kept from one opening to the next:
// a first opening of the 5-scene project makes the preview's proxies and
// stills, as a project opened before finds them.
//
// The window is offscreen unless QT_QPA_PLATFORM says otherwise (under Xvfb:
// QT_QPA_PLATFORM=xcb). Pin the run from outside (taskset) to compare core
// counts.
//
// Usage: bench_BigProjectWindowBench [largest count (1000)] [rounds (1)]
//        bench_BigProjectWindowBench window <count> | model <count>   (a single child run)
//        bench_BigProjectWindowBench project <count> <file>   (writes the project, to open it in the editor)

#include "BenchModel.h"
#include "BigProjects.h"
#include "LatencyFigures.h"
#include "ResidentMemory.h"

#include "app/MainWindow.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/SceneTiming.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/files/ProjectFile.h"
#include "editor/model/Playback.h"
#include "editor/model/Selection.h"
#include "media/ffmpeg/LargeBuffers.h"
#include "ui/timeline/TimelineView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using namespace norvo::editor;
using namespace norvo::bench::big;

// How late a timer due every few milliseconds runs, while it runs, and how
// much of that time the GUI thread itself worked (its own CPU time between
// two runs of the timer): on a shared machine a late timer may have waited
// for a core as well, which the busy time tells apart.
class StallMeter {
public:
    static constexpr int period = 5;

    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    void start() {
        longest_ = 0;
        longestBusy_ = 0;
        over100_ = 0;
        since_.start();
        busySince_ = threadTime();
        timer_.start(period);
    }
    void stop() { timer_.stop(); }

    // Milliseconds.
    double longest() const { return longest_; }
    double longestBusy() const { return longestBusy_; }
    int stallsOver100() const { return over100_; }

private:
    // The CPU time of the calling thread, in milliseconds.
    static double threadTime() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    void tick() {
        const double late = static_cast<double>(since_.nsecsElapsed()) / 1e6 - period;
        since_.restart();
        const double busy = threadTime();
        longestBusy_ = std::max(longestBusy_, busy - busySince_);
        busySince_ = busy;
        longest_ = std::max(longest_, late);
        if (late > 100) ++over100_;
    }

    QTimer timer_;
    QElapsedTimer since_;
    double busySince_ = 0;
    double longest_ = 0;
    double longestBusy_ = 0;
    int over100_ = 0;
};

// Milliseconds until the event loop has handled what `act` posted.
template <class Act> double answerTime(Act act) {
    QElapsedTimer timer;
    timer.start();
    act();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The longest answer to selecting ten scenes across the project as clicks
// on them do.
double selectionAnswer(AppModel& model) {
    const std::vector<Scene> scenes = model.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    double longest = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        const std::size_t index = i * scenes.size() / 10;
        longest = std::max(longest, answerTime([&] {
                               model.selection().selectScene(scenes[index].id, Qt::NoModifier);
                               model.playback().seek(placements[index].start, std::nullopt, true);
                           }));
    }
    return longest;
}

// The longest answer to scrolling the timeline to ten places across it.
double scrollAnswer(ui::TimelineView& timeline) {
    QScrollBar* bar = timeline.horizontalScrollBar();
    double longest = 0;
    for (int i = 1; i <= 10; ++i)
        longest = std::max(longest, answerTime([&] { bar->setValue(bar->maximum() * (i % 10) / 9); }));
    return longest;
}

// The longest answer to zooming in one step and back.
double zoomAnswer(AppModel& model) {
    const double scale = model.playback().timelineScale();
    double longest = answerTime([&] { model.playback().timelineScale.set(scale + 18); });
    return std::max(longest, answerTime([&] { model.playback().timelineScale.set(scale); }));
}

// The longest answer to trimming the end of the middle scene and undoing it.
double trimAnswer(AppModel& model) {
    const std::vector<Scene>& scenes = model.document().project().scenes;
    const Scene scene = scenes[scenes.size() / 2];
    double longest = answerTime([&] {
        SceneTiming(model).trimScene(scene.id, false, -0.2, scene.trimStart, scene.trimEnd,
                                     scene.imageDuration);
    });
    return std::max(longest, answerTime([&] { model.undo(); }));
}

// Opens the project of `count` scenes, in the main window when `windowed`.
int openOne(int argc, char** argv, int count, bool windowed) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the editor starts.
    media::returnLargeBuffersToSystem();
    QApplication application(argc, argv);
    const fs::path sources = benchFolder();
    const Media media = makeMedia(sources);
    const fs::path root = sources / "model";
    const fs::path work = sources / ("window-run-" + std::to_string(QCoreApplication::applicationPid()));
    const QString file = writeRunProject(work, media, count);
    {
        const std::unique_ptr<AppModel> model = bench::makeBenchModel(root);
        std::optional<app::MainWindow> window;
        if (windowed) {
            window.emplace(*model);
            window->show();
            bench::runUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
        }
        const bench::Memory empty = bench::residentMemory();
        StallMeter stalls;
        stalls.start();
        QElapsedTimer timer;
        timer.start();
        ProjectFiles(*model).openProjectFile(file);
        bench::runUntil([&] { return model->document().projectURL() || model->status().errorMessage(); });
        const double opened = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        double pictures = 0;
        const double done = settle(*model, timer, &pictures);
        stalls.stop();
        const bench::Memory settled = bench::residentMemory();
        const double select = selectionAnswer(*model);
        auto* timeline = window ? window->findChild<ui::TimelineView*>(QStringLiteral("timeline")) : nullptr;
        const double scroll = timeline ? scrollAnswer(*timeline) : 0;
        const double zoom = zoomAnswer(*model);
        const double trim = trimAnswer(*model);
        if (model->status().errorMessage())
            std::printf("  (the model reported: %s)\n", model->status().errorMessage()->toUtf8().constData());
        std::printf("  %5d scenes, %-6s %d cores: open %.2f s, pictures %5.1f s, settled %5.1f s; longest "
                    "stall %6.0f ms (%d over 100 ms, busy %.0f ms); resident %4ld MB settled (peak %4ld, %ld "
                    "before); "
                    "select %.0f, scroll %.0f, zoom %.0f, trim %.0f ms\n",
                    count, windowed ? "window" : "model", cores(), opened, pictures, done, stalls.longest(),
                    stalls.stallsOver100(), stalls.longestBusy(), settled.current, settled.peak,
                    empty.current, select, scroll, zoom, trim);
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 && !std::strcmp(argv[1], "project")) {
        QCoreApplication application(argc, argv);
        const Media media = makeMedia(benchFolder());
        writeProjectFile(project(media, std::max(std::atoi(argv[2]), 1)), QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    if (argc > 2 && (!std::strcmp(argv[1], "window") || !std::strcmp(argv[1], "model")))
        return openOne(argc, argv, std::max(std::atoi(argv[2]), 1), !std::strcmp(argv[1], "window"));
    const int largest = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 1;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    makeMedia(benchFolder());
    std::printf("opening generated projects in the main window and through the model alone, %d cores\n",
                cores());
    std::printf("  first opening, which makes the preview's proxies and stills that later openings reuse:\n");
    std::fflush(stdout);
    runChild(self.c_str(), "model", 5);
    for (int round = 0; round < rounds; ++round)
        for (int count : {5, 200, 1000}) {
            if (count > largest) continue;
            runChild(self.c_str(), "model", count);
            runChild(self.c_str(), "window", count);
        }
    return 0;
}
