#pragma once

// The big projects that the benchmarks open: generated projects of any
// number of scenes over four media files made by the bench (two 1920×1080
// clips with sound of 10 s, keyframes every 1 and 2 s, a 1080×1920 phone clip
// of 4 s and a 4000×3000 photo). Scene i lasts 1, 2 or 3 s of a stretch of its
// file that moves on with i; the scenes' transitions cycle through all seven
// kinds. A text block comes every ten scenes and an overlay of the phone clip
// every twenty; a voice clip and music play under them. Also: whether the
// editor model has analysed such a project and built its preview, and a
// wait until it has settled.

#include "LatencyFigures.h"
#include "PhoneClips.h"
#include "Slideshows.h"

#include "editor/AppModel.h"
#include "editor/adapters/JobThreads.h"
#include "editor/files/ProjectFile.h"
#include "editor/model/Document.h"
#include "editor/model/MediaAnalysis.h"
#include "editor/model/Preview.h"

#include <QElapsedTimer>

#include <sched.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace norvo::bench::big {

namespace fs = std::filesystem;

constexpr double landscapeSeconds = 10;
constexpr double voiceSeconds = 30;
constexpr double musicSeconds = 90;

struct Media {
    fs::path landscape[2];
    fs::path phone;
    fs::path photo;
    fs::path voice;
    fs::path music;
};

inline Media makeMedia(const fs::path& folder) {
    fs::create_directories(folder);
    if (!makePhoneClips(folder)) {
        std::fprintf(stderr, "ffmpeg could not make the phone clip\n");
        std::exit(1);
    }
    Media media;
    media.phone = phoneClipPath(folder, 0);
    media.photo = slideshowPhoto(folder);
    const std::string seconds = std::to_string(landscapeSeconds);
    for (int i = 0; i < 2; ++i) {
        media.landscape[i] = folder / ("landscape" + std::to_string(i) + ".mp4");
        if (fs::exists(media.landscape[i])) continue;
        run(ffmpeg("-f lavfi -i testsrc2=s=1920x1080:r=30:d=" + seconds +
                   " -f lavfi -i sine=f=" + std::to_string(220 + 200 * i) + ":r=48000:d=" + seconds +
                   " -vf \"noise=alls=6:allf=t,format=yuv420p\" -c:v libx264 -preset veryfast -g " +
                   std::to_string(30 * (i + 1)) + " -b:v 12M -c:a aac -shortest " +
                   quoted(media.landscape[i])));
    }
    media.voice = folder / "voice.m4a";
    if (!fs::exists(media.voice))
        run(ffmpeg("-f lavfi -i \"sine=f=180:r=48000:d=" + std::to_string(voiceSeconds) +
                   ",volume='0.5+0.4*sin(7*t)':eval=frame\" -c:a aac " + quoted(media.voice)));
    media.music = folder / "music.m4a";
    if (!fs::exists(media.music))
        run(ffmpeg("-f lavfi -i \"sine=f=440:r=44100:d=" + std::to_string(musicSeconds) +
                   "\" -ac 2 -c:a aac " + quoted(media.music)));
    return media;
}

inline Scene videoScene(const fs::path& file, double sourceSeconds, double seconds, double offset) {
    Scene scene;
    scene.path = file.string();
    scene.kind = MediaKind::video;
    scene.sourceDuration = sourceSeconds;
    const double room = sourceSeconds - seconds;
    scene.trimStart = std::round(std::fmod(offset, room) * 100) / 100;
    scene.trimEnd = sourceSeconds - scene.trimStart - seconds;
    return scene;
}

inline FramblyProject project(const Media& media, int count) {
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
            scene = videoScene(media.phone, phoneClipSeconds, seconds, i * 0.23);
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
                Uuid::random(), Scene::make(videoScene(media.phone, phoneClipSeconds, 1.5, i * 0.11)),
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
inline bool analysed(const editor::AppModel& model) {
    const editor::MediaAnalysis& analysis = model.analysis();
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

inline bool previewBuilt(const editor::AppModel& model) {
    return model.preview().previewFolder() && !model.preview().isBuildingPreview() &&
           !model.preview().previewNeedsRebuild();
}

// The model's background pool, where the analysis runs, has nothing to do.
inline bool jobsIdle(const editor::AppModel& model) {
    const auto* pool = dynamic_cast<const editor::JobPool*>(model.services().backgroundExecutor.get());
    return pool == nullptr || pool->isIdle();
}

// Runs the event loop until the analysis and the preview are done and the
// model's thread pool stayed idle for 0.2 s; seconds from `timer`'s start,
// without those 0.2 s. `picturesDone` gets the time the entries were complete.
inline double settle(const editor::AppModel& model, const QElapsedTimer& timer,
                     double* picturesDone = nullptr) {
    QElapsedTimer idle;
    bool idleSince = false;
    bool pictures = false;
    runUntil([&] {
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

// The folder of the bench's media and of the model's settings and caches
// (proxies, stills), which are kept from run to run.
inline fs::path benchFolder() {
    return fs::temp_directory_path() / "norvo-big-project-bench";
}

// Writes the project of `count` scenes anew into `work`, a run's own folder;
// its file.
inline QString writeRunProject(const fs::path& work, const Media& media, int count) {
    fs::create_directories(work);
    const QString file = QString::fromStdString((work / "project.frambly").string());
    editor::writeProjectFile(project(media, count), file);
    return file;
}

// Runs this bench again as `self mode count`, a child process of its own.
inline void runChild(const char* self, const char* mode, int count) {
    const std::string command = std::string("'") + self + "' " + mode + " " + std::to_string(count);
    if (std::system(command.c_str()) != 0) std::printf("  %s %d failed\n", mode, count);
    std::fflush(stdout);
}

// The cores this process may run on.
inline int cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return CPU_COUNT(&set);
}

} // namespace norvo::bench::big
