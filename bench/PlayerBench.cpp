// Preview playback of a 1080×1920 project: two 4 s clips joined by a 0.5 s
// dissolve and a third clip laid over them as a picture-in-picture from 1 s to
// 6 s, each clip a moving test picture with grain and a tone at a phone-like
// 16 Mbit/s, a keyframe every second. The project is built with the composition builder at preview scale
// 0.5 and 1 and played by the preview player on the monotonic clock (no audio
// device here; with one, its played sound would pace the run), once on all
// cores and once pinned to two (taskset), each in a process of its own.
//
// Reported per run: frames delivered per second and frames dropped, the wall
// time of playing the project against its duration (the ratio to real time),
// and scrub latency, from a seek to its frame on screen: single seeks to
// scattered times within one frame and exactly, and a drag that seeks every
// 1/30 s within one frame while cancelling the seek before (as the timeline
// ruler does), ending with one exact seek; for the drag, each picture shown
// counts from the seek it was rendered for, and the pictures shown per second
// are counted too; and the peak resident memory. The reference for the seeks,
// in the same run: each single seek's time made exactly by three fresh
// decoders of the clips side by side, without the player's kept frames and
// readers (decoding alone, nothing composited). Targets: no dropped frame at
// scale 0.5 on two cores at 30 fps; a median scrub latency under 60 ms.
//
// Usage: bench_PlayerBench

#include "LatencyFigures.h"
#include "PhoneClips.h"

#include "engine/build/BuiltVideo.h"
#include "engine/build/CompositionBuild.h"
#include "media/decode/VideoDecoder.h"
#include "media/playback/Player.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using namespace norvo::media;

constexpr int fps = bench::phoneClipFps;
constexpr double clipSeconds = bench::phoneClipSeconds;
using bench::median;
using bench::quoted;
using bench::runUntil;
using bench::worst;

fs::path clipPath(const fs::path& folder, int index) {
    return bench::phoneClipPath(folder, index);
}

FramblyProject project(const fs::path& folder) {
    const auto clip = [&](int index, TransitionKind transition) {
        return Scene::make({.path = clipPath(folder, index).string(),
                            .kind = MediaKind::video,
                            .sourceDuration = clipSeconds,
                            .transition = transition,
                            .transitionDuration = 0.5});
    };
    FramblyProject p;
    p.scenes = {clip(0, TransitionKind::cut), clip(1, TransitionKind::dissolve)};
    Scene inset = clip(2, TransitionKind::cut);
    inset.scale = 0.4;
    inset.offsetX = 0.45;
    inset.offsetY = -0.5;
    p.overlays = {VisualOverlay::make(Uuid::random(), inset, 1, clipSeconds + 1)};
    return p;
}

// Milliseconds from each seek to its frame on screen, one seek at a time.
std::vector<double> singleSeeks(Player& player, const std::vector<double>& targets, bool exact) {
    std::vector<double> latencies;
    const MediaTime tolerance = exact ? MediaTime::zero() : MediaTime(1, fps);
    for (const double target : targets) {
        QElapsedTimer timer;
        timer.start();
        bool landed = false;
        player.seek(MediaTime::seconds(target), tolerance, tolerance, [&](bool finished) {
            if (finished) latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            landed = true;
        });
        runUntil([&] { return landed; });
    }
    return latencies;
}

// The times of the single seeks, scattered over the project.
std::vector<double> seekTargets(double duration, unsigned seed) {
    std::vector<double> targets;
    unsigned state = seed;
    for (int i = 0; i < 40; ++i) {
        state = state * 1103515245u + 12345u;
        targets.push_back(duration * ((state >> 8) % 10000) / 10000.0);
    }
    return targets;
}

// Milliseconds for three plain decoders of the clips, one thread each, to
// reach the picture at each target (the clip time within a clip's length).
std::vector<double> referenceSeeks(const fs::path& folder, const std::vector<double>& targets) {
    std::vector<std::unique_ptr<VideoDecoder>> decoders;
    for (int i = 0; i < 3; ++i) {
        decoders.push_back(std::make_unique<VideoDecoder>(clipPath(folder, i)));
        decoders.back()->frame(MediaTime::zero());
    }
    std::vector<double> latencies;
    for (const double target : targets) {
        const MediaTime clipTime = MediaTime::seconds(std::fmod(target, clipSeconds));
        QElapsedTimer timer;
        timer.start();
        std::vector<std::thread> threads;
        for (const std::unique_ptr<VideoDecoder>& decoder : decoders)
            threads.emplace_back([&decoder, clipTime] { decoder->frame(clipTime); });
        for (std::thread& thread : threads)
            thread.join();
        latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return latencies;
}

struct Drag {
    std::vector<double> latencies; // per picture shown: since the seek it was rendered for
    int seeks = 0;
    double seconds = 0;
    double finalExact = 0;
};

// A drag along the ruler from 1 s to 5 s and back at 2 s per second.
Drag drag(Player& player) {
    Drag result;
    std::vector<double> positions;
    for (double t = 1; t < 5; t += 2.0 / fps)
        positions.push_back(t);
    for (double t = 5; t > 1; t -= 2.0 / fps)
        positions.push_back(t);
    std::vector<QElapsedTimer> issued;
    // A picture shows the latest seek whose position lies within a frame of it.
    const QMetaObject::Connection measuring = QObject::connect(&player, &Player::frameChanged, [&] {
        const std::shared_ptr<const PlayerFrame> shown = player.currentFrame();
        if (!shown) return;
        for (std::size_t seek = issued.size(); seek-- > 0;) {
            if (std::abs(positions[seek] - shown->time.seconds()) <= 1.0 / fps) {
                result.latencies.push_back(static_cast<double>(issued[seek].nsecsElapsed()) / 1e6);
                return;
            }
        }
    });
    QElapsedTimer whole;
    whole.start();
    bool over = false;
    QTimer ruler;
    ruler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ruler, &QTimer::timeout, [&] {
        player.cancelPendingSeeks();
        const std::size_t seek = issued.size();
        issued.emplace_back().start();
        if (seek + 1 < positions.size()) {
            ++result.seeks;
            player.seek(MediaTime::seconds(positions[seek]), MediaTime(1, fps), MediaTime(1, fps));
            return;
        }
        ruler.stop();
        player.seek(MediaTime::seconds(positions[seek]), MediaTime::zero(), MediaTime::zero(),
                    [&, seek](bool) {
                        result.finalExact = static_cast<double>(issued[seek].nsecsElapsed()) / 1e6;
                        result.seconds = static_cast<double>(whole.nsecsElapsed()) / 1e9;
                        over = true;
                    });
    });
    ruler.start(1000 / fps);
    runUntil([&] { return over; });
    QObject::disconnect(measuring);
    return result;
}

// One measured run in this process; prints one line of numbers.
int measure(double scale, const fs::path& folder) {
    const fs::path scratch = folder / ("build-" + std::to_string(getpid()));
    const engine::BuiltVideo built = engine::buildComposition(
        engine::RenderPlan::asIs(project(folder), scale), scratch, folder / "stills", {});
    auto item =
        std::make_shared<PlayerItem>(PlayerItem{built.composition, built.videoComposition, built.audioMix});
    const double duration = item->duration().seconds();

    Player player;
    player.replaceCurrentItem(item);
    runUntil([&] { return player.currentFrame() != nullptr; });
    QElapsedTimer wall;
    wall.start();
    player.play();
    runUntil([&] { return player.rate() == 0; });
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const PlaybackStatistics played = player.statistics();

    const std::vector<double> exactTargets = seekTargets(duration, 7);
    const std::vector<double> tolerant = singleSeeks(player, seekTargets(duration, 3), false);
    const std::vector<double> exact = singleSeeks(player, exactTargets, true);
    const Drag dragged = drag(player);
    rusage usage{}; // the player's peak, before the reference decoders
    getrusage(RUSAGE_SELF, &usage);
    const std::vector<double> reference = referenceSeeks(folder, exactTargets);
    std::printf("%dx%d %d %lld %lld %.4f %.4f %.1f %.1f %.1f %.1f %.1f %.1f %d %d %.3f %.1f %ld %.1f %.1f\n",
                item->videoComposition.renderSize.width, item->videoComposition.renderSize.height,
                player.isClockedByAudio() ? 1 : 0, static_cast<long long>(played.framesDelivered),
                static_cast<long long>(played.framesDropped), seconds, duration, median(tolerant),
                worst(tolerant), median(exact), worst(exact), median(dragged.latencies),
                worst(dragged.latencies), dragged.seeks, static_cast<int>(dragged.latencies.size()),
                dragged.seconds, dragged.finalExact, usage.ru_maxrss / 1024, median(reference),
                worst(reference));
    fs::remove_all(scratch);
    return 0;
}

std::string selfPath() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

// Runs one measurement in a child process, pinned to `cores` when given.
bool report(const std::string& label, double scale, const fs::path& folder, unsigned cores) {
    std::string command =
        quoted(fs::path(selfPath())) + " --run " + std::to_string(scale) + " " + quoted(folder);
    if (cores > 0) command = "taskset -c 0-" + std::to_string(cores - 1) + " " + command;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return false;
    std::array<char, 512> line{};
    const bool read = std::fgets(line.data(), line.size(), child) != nullptr;
    if (pclose(child) != 0 || !read) return false;

    char size[32] = {};
    int audio = 0;
    long long delivered = 0, dropped = 0;
    double wall = 0, duration = 0, tm = 0, tw = 0, em = 0, ew = 0, dm = 0, dw = 0, dragSeconds = 0, final = 0;
    int seeks = 0, pictures = 0;
    long peakMegabytes = 0;
    double rm = 0, rw = 0;
    if (std::sscanf(line.data(),
                    "%31s %d %lld %lld %lf %lf %lf %lf %lf %lf %lf %lf %d %d %lf %lf %ld %lf %lf", size,
                    &audio, &delivered, &dropped, &wall, &duration, &tm, &tw, &em, &ew, &dm, &dw, &seeks,
                    &pictures, &dragSeconds, &final, &peakMegabytes, &rm, &rw) != 19)
        return false;
    std::printf("%-9s scale %.1f (%s), clock %s\n", label.c_str(), scale, size,
                audio ? "audio" : "monotonic");
    std::printf(
        "  playback: %lld frames delivered (%.1f per second), %lld dropped; %.3f s for %.3f s, %.3f x real "
        "time\n",
        delivered, static_cast<double>(delivered) / wall, dropped, wall, duration, wall / duration);
    std::printf(
        "  scrub: single seeks within a frame median %.1f ms, worst %.1f ms; exact median %.1f ms, worst "
        "%.1f ms\n",
        tm, tw, em, ew);
    std::printf("         drag of %d seeks: %.1f pictures per second, each on screen after its seek by "
                "median %.1f ms, "
                "worst %.1f ms; final exact seek %.1f ms\n",
                seeks, pictures / dragSeconds, dm, dw, final);
    std::printf("  reference: the exact single seeks by three plain decoders side by side, median %.1f ms, "
                "worst %.1f ms\n",
                rm, rw);
    std::printf("  peak resident memory %ld MB\n", peakMegabytes);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::string(argv[1]) == "--run") {
        QGuiApplication app(argc, argv);
        return measure(std::atof(argv[2]), argv[3]);
    }
    const fs::path folder = fs::temp_directory_path() / "norvo-player-bench";
    if (!bench::makePhoneClips(folder)) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    bool ok = true;
    for (const unsigned cores : {0u, 2u}) {
        const std::string label = cores == 0 ? std::to_string(all) + " cores" : "2 cores";
        for (const double scale : {0.5, 1.0})
            ok = report(label, scale, folder, cores) && ok;
    }
    std::printf("targets: no dropped frame at scale 0.5 on 2 cores at %d fps; scrub median under 60 ms\n",
                fps);
    return ok ? 0 : 1;
}
