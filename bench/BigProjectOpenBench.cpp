// Opening big projects: generated projects of 5, 200 and 1,000 scenes are
// opened through the editor model with its real services (the engine, the
// preview player, Qt's event loop and timers, the model's thread pool), and the bench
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
// The projects cycle over four media files made by the bench: two 1920×1080
// clips with sound (10 s, keyframes every 1 and 2 s), a 1080×1920 phone clip
// of 4 s and a 4000×3000 photo. Scene i lasts 1, 2 or 3 s of a stretch of its
// file that moves on with i; the scenes' transitions cycle through all seven
// kinds. A text block comes every ten scenes and an overlay of the phone clip
// every twenty; a voice clip and music play under them.
//
// "Done" is when every item has its entries, the preview is built and the
// model's thread pool (where the analysis runs) has stayed idle for 0.2 s,
// which is not counted. The reference, in the same run, is the time the ffmpeg command
// line takes to decode each of the three clips once, start to end.
//
// Usage: bench_BigProjectOpenBench [open | cycles | both (both)] [largest count (1000)]
//        bench_BigProjectOpenBench one <count> | cycle <count>   (a single child run)
// Pin the run from outside (taskset) to compare core counts.

#include "BenchModel.h"
#include "LatencyFigures.h"
#include "PhoneClips.h"
#include "ResidentMemory.h"
#include "Slideshows.h"

#include "editor/AppModel.h"
#include "editor/adapters/JobThreads.h"
#include "editor/commands/ProjectFiles.h"
#include "editor/files/ProjectFile.h"
#include "editor/model/Document.h"
#include "editor/model/MediaAnalysis.h"
#include "editor/model/Preview.h"
#include "media/ffmpeg/LargeBuffers.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <sched.h>

#include <array>
#include <cmath>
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

constexpr double landscapeSeconds = 10;
constexpr double voiceSeconds = 30;
constexpr double musicSeconds = 90;
constexpr int cycles = 100;

struct Media {
    fs::path landscape[2];
    fs::path phone;
    fs::path photo;
    fs::path voice;
    fs::path music;
};

Media makeMedia(const fs::path& folder) {
    fs::create_directories(folder);
    if (!bench::makePhoneClips(folder)) {
        std::fprintf(stderr, "ffmpeg could not make the phone clip\n");
        std::exit(1);
    }
    Media media;
    media.phone = bench::phoneClipPath(folder, 0);
    media.photo = bench::slideshowPhoto(folder);
    const std::string seconds = std::to_string(landscapeSeconds);
    for (int i = 0; i < 2; ++i) {
        media.landscape[i] = folder / ("landscape" + std::to_string(i) + ".mp4");
        if (fs::exists(media.landscape[i])) continue;
        bench::run(
            bench::ffmpeg("-f lavfi -i testsrc2=s=1920x1080:r=30:d=" + seconds +
                          " -f lavfi -i sine=f=" + std::to_string(220 + 200 * i) + ":r=48000:d=" + seconds +
                          " -vf \"noise=alls=6:allf=t,format=yuv420p\" -c:v libx264 -preset veryfast -g " +
                          std::to_string(30 * (i + 1)) + " -b:v 12M -c:a aac -shortest " +
                          bench::quoted(media.landscape[i])));
    }
    media.voice = folder / "voice.m4a";
    if (!fs::exists(media.voice))
        bench::run(bench::ffmpeg("-f lavfi -i \"sine=f=180:r=48000:d=" + std::to_string(voiceSeconds) +
                                 ",volume='0.5+0.4*sin(7*t)':eval=frame\" -c:a aac " +
                                 bench::quoted(media.voice)));
    media.music = folder / "music.m4a";
    if (!fs::exists(media.music))
        bench::run(bench::ffmpeg("-f lavfi -i \"sine=f=440:r=44100:d=" + std::to_string(musicSeconds) +
                                 "\" -ac 2 -c:a aac " + bench::quoted(media.music)));
    return media;
}

Scene videoScene(const fs::path& file, double sourceSeconds, double seconds, double offset) {
    Scene scene;
    scene.path = file.string();
    scene.kind = MediaKind::video;
    scene.sourceDuration = sourceSeconds;
    const double room = sourceSeconds - seconds;
    scene.trimStart = std::round(std::fmod(offset, room) * 100) / 100;
    scene.trimEnd = sourceSeconds - scene.trimStart - seconds;
    return scene;
}

FramblyProject project(const Media& media, int count) {
    constexpr std::array transitions{TransitionKind::cut,       TransitionKind::dissolve,
                                     TransitionKind::fadeBlack, TransitionKind::pushLeft,
                                     TransitionKind::pushRight, TransitionKind::slideUp,
                                     TransitionKind::wipe};
    FramblyProject p;
    double start = 0;
    for (int i = 0; i < count; ++i) {
        const double seconds = 1 + i % 3;
        Scene scene;
        switch (i % 4) {
        case 0:
        case 1:
            scene = videoScene(media.landscape[i % 4], landscapeSeconds, seconds, i * 0.37);
            break;
        case 2:
            scene = videoScene(media.phone, bench::phoneClipSeconds, seconds, i * 0.23);
            break;
        default:
            scene.path = media.photo.string();
            scene.kind = MediaKind::image;
            scene.imageDuration = seconds;
        }
        scene.transition = transitions[static_cast<std::size_t>(i) % transitions.size()];
        scene.transitionDuration = 0.3;
        p.scenes.push_back(Scene::make(scene));
        if (i % 10 == 0) {
            TextOverlay text;
            text.text = "Scene " + std::to_string(i + 1);
            text.start = start;
            text.duration = 1;
            p.texts.push_back(TextOverlay::make(text));
        }
        if (i % 20 == 0)
            p.overlays.push_back(VisualOverlay::make(
                Uuid::random(), Scene::make(videoScene(media.phone, bench::phoneClipSeconds, 1.5, i * 0.11)),
                start + 0.2, 1));
        start += seconds - 0.3;
    }
    AudioClip voice;
    voice.path = media.voice.string();
    voice.sourceDuration = voiceSeconds;
    voice.start = 1;
    p.audioClips.push_back(AudioClip::make(voice));
    MusicTrack music;
    music.path = media.music.string();
    music.sourceDuration = musicSeconds;
    p.music = MusicTrack::make(music);
    return p;
}

// Whether every item of the open project has its thumbnail, filmstrip and
// waveform entries.
bool analysed(const AppModel& model) {
    const MediaAnalysis& analysis = model.analysis();
    const FramblyProject& p = model.document().project();
    for (const Scene& scene : p.scenes) {
        if (!analysis.thumbnails().contains(scene.id)) return false;
        if (scene.kind == MediaKind::video &&
            (!analysis.sceneFilmstrips().contains(scene.id) || !analysis.sceneWaveforms().contains(scene.id)))
            return false;
    }
    for (const VisualOverlay& overlay : p.overlays)
        if (!analysis.thumbnails().contains(overlay.scene.id)) return false;
    for (const AudioClip& clip : p.audioClips)
        if (!analysis.audioWaveforms().contains(clip.id)) return false;
    return !p.music || !analysis.musicWaveform().samples.empty();
}

bool previewBuilt(const AppModel& model) {
    return model.preview().previewFolder() && !model.preview().isBuildingPreview() &&
           !model.preview().previewNeedsRebuild();
}

// Runs the event loop until the analysis and the preview are done and the
// thread pool stayed idle for 0.2 s; seconds from `timer`'s start, without
// those 0.2 s. `picturesDone` gets the time the entries were complete.
// The model's background pool, where the analysis runs, has nothing to do.
bool jobsIdle(const AppModel& model) {
    const auto* pool = dynamic_cast<const JobPool*>(model.services().backgroundExecutor.get());
    return pool == nullptr || pool->isIdle();
}

double settle(const AppModel& model, const QElapsedTimer& timer, double* picturesDone = nullptr) {
    QElapsedTimer idle;
    bool idleSince = false;
    bool pictures = false;
    bench::runUntil([&] {
        if (!pictures && analysed(model)) {
            pictures = true;
            if (picturesDone) *picturesDone = static_cast<double>(timer.elapsed()) / 1000;
        }
        const bool quiet = pictures && previewBuilt(model) && jobsIdle(model);
        if (!quiet) {
            idleSince = false;
            return false;
        }
        if (!idleSince) {
            idleSince = true;
            idle.restart();
        }
        return idle.elapsed() >= 200;
    });
    return static_cast<double>(timer.elapsed() - 200) / 1000;
}

void spin(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    bench::runUntil([&] { return timer.elapsed() >= milliseconds; });
}

int cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return CPU_COUNT(&set);
}

// Opens the project of `count` scenes; with `cycling`, then runs the cycles.
int openOne(int argc, char** argv, int count, bool cycling) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the editor starts.
    media::returnLargeBuffersToSystem();
    QGuiApplication app(argc, argv);
    const fs::path sources = fs::temp_directory_path() / "norvo-big-project-bench";
    const Media media = makeMedia(sources);
    // The model's settings and caches (proxies, stills) are kept from run to
    // run, the project is written anew.
    const fs::path root = sources / "model";
    const fs::path work = sources / ("run-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(work);
    const QString file = QString::fromStdString((work / "project.frambly").string());
    writeProjectFile(project(media, count), file);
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
            Document& document = model->document();
            for (int i = 0; i < cycles; ++i) {
                const std::size_t index = static_cast<std::size_t>(i * 37 % count);
                document.project.edit([&](FramblyProject& p) { p.scenes[index].scale = 1.25; });
                model->changed(true);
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

void child(const char* self, const char* mode, int count) {
    const std::string command = std::string("'") + self + "' " + mode + " " + std::to_string(count);
    if (std::system(command.c_str()) != 0) std::printf("  %s %d failed\n", mode, count);
    std::fflush(stdout);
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
    const Media media = makeMedia(fs::temp_directory_path() / "norvo-big-project-bench");
    std::printf("opening generated projects through the editor model, %d cores\n", cores());
    std::printf("  reference: ffmpeg decodes each clip once on one thread in %.2f s, %.2f s and %.2f s\n",
                referenceDecode(media.landscape[0]), referenceDecode(media.landscape[1]),
                referenceDecode(media.phone));
    std::printf("  first opening, which makes the preview's proxies and stills that later openings reuse:\n");
    std::fflush(stdout);
    child(self.c_str(), "one", 5);
    if (std::strcmp(mode, "cycles"))
        for (int count : {5, 200, 1000})
            if (count <= largest) child(self.c_str(), "one", count);
    if (std::strcmp(mode, "open")) child(self.c_str(), "cycle", largest);
    return 0;
}
