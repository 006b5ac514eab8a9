#include "editor/model/MediaAnalysis.h"

#include "editor/analysis/AudioWaveform.h"
#include "editor/analysis/Filmstrips.h"
#include "editor/analysis/Thumbnails.h"
#include "editor/jobs/JobRunner.h"
#include "editor/model/Document.h"
#include "editor/services/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <type_traits>

namespace norvo::editor {

namespace {

bool fileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// Whether one of `items` has the identifier `id`.
template <class Item> bool containsID(const std::vector<Item>& items, const Uuid& id) {
    return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
}

// Starts `job` as the newest of its kind, cancelling the one before.
JobHandle restart(std::optional<JobHandle>& task) {
    if (task) task->cancel();
    const JobHandle job;
    task = job;
    return job;
}

} // namespace

// What one run of the scene job has to do and has done.
struct MediaAnalysis::SceneRun {
    JobHandle job;
    Uuid generation;
    std::vector<Scene> scenes;
    std::size_t next = 0; // the scene being read, or to read next
    // The results of the scene being read, and how many of them are still out.
    std::vector<QByteArray> frames;
    Samples samples;
    int pending = 0;
};

struct MediaAnalysis::AudioRun {
    JobHandle job;
    Uuid generation;
    std::vector<AudioClip> clips;
    std::size_t next = 0;
};

struct MediaAnalysis::ThumbnailRun {
    // One thumbnail to make: where it is stored and what it shows.
    struct Item {
        Uuid key;
        std::string path;
        MediaKind kind;
    };

    Uuid generation;
    std::vector<Item> items;
    std::size_t next = 0;
    bool overlaysListed = false;
    std::function<void()> then;
};

MediaAnalysis::MediaAnalysis(Document& document, const AppFolders& folders, JobRunner& jobs)
    : document_(document), folders_(folders), jobs_(jobs) {}

MediaAnalysis::~MediaAnalysis() {
    cancelAnalyses();
}

bool MediaAnalysis::isCurrent(const Uuid& generation) const {
    return document_.projectGeneration() == generation;
}

void MediaAnalysis::cancelAnalyses() {
    for (auto* task : {&musicAnalysisTask_, &audioAnalysisTask_, &sceneAnalysisTask_})
        if (*task) (*task)->cancel();
}

void MediaAnalysis::emptyItemCaches() {
    thumbnails.set({});
    sceneFilmstrips.set({});
    sceneWaveforms.set({});
    audioWaveforms.set({});
    setAside_.clear();
}

void MediaAnalysis::loadMusicAnalysis() {
    cancelMusicAnalysis();
    musicWaveform.set({});
    const std::optional<MusicTrack>& music = document_.project().music;
    if (!music || !fileExists(music->path)) return;
    analyseMusic(restart(musicAnalysisTask_), music->path);
}

void MediaAnalysis::analyseMusic(JobHandle job, std::string path) {
    jobs_.inBackground(
        [path, stop = job.stopToken()] {
            return AudioWaveform::analyze(path, AudioWaveform::binCount, stop);
        },
        [this, job, path, generation = document_.projectGeneration()](JobOutcome<Waveform> outcome) {
            if (!outcome.succeeded() || job.isCancelled() || !isCurrent(generation)) return;
            applyMusicWaveform(path, outcome.value());
        });
}

void MediaAnalysis::applyMusicWaveform(const std::string& path, const Waveform& waveform) {
    const std::optional<MusicTrack>& music = document_.project().music;
    if (!music || music->path != path) return;
    musicWaveform.set(waveform.samples);
    if (music->sourceDuration == waveform.duration) return;
    // The file's real length, not an edit: no commit, no undo step.
    document_.project.edit([&](FramblyProject& project) {
        project.music->sourceDuration = waveform.duration;
        project.music->clampTrims();
    });
    if (!document_.isDirty()) document_.history().setLastProjectState(document_.project());
}

void MediaAnalysis::replaceMusicAnalysisTask(const JobHandle& job) {
    cancelMusicAnalysis();
    musicAnalysisTask_ = job;
}

void MediaAnalysis::cancelMusicAnalysis() {
    if (musicAnalysisTask_) musicAnalysisTask_->cancel();
}

void MediaAnalysis::loadAudioAnalysis() {
    if (audioAnalysisTask_) audioAnalysisTask_->cancel();
    audioWaveforms.set({});
    analyseAudioClips(restart(audioAnalysisTask_), document_.project().audioClips);
}

void MediaAnalysis::analyseAudioClips(JobHandle job, std::vector<AudioClip> clips) {
    analyseNextAudioClip(std::make_shared<AudioRun>(
        AudioRun{std::move(job), document_.projectGeneration(), std::move(clips), 0}));
}

void MediaAnalysis::analyseNextAudioClip(std::shared_ptr<AudioRun> run) {
    while (run->next < run->clips.size() && !fileExists(run->clips[run->next].path))
        ++run->next;
    if (run->next == run->clips.size() || run->job.isCancelled()) return;
    const AudioClip& clip = run->clips[run->next];
    jobs_.inBackground(
        [path = clip.path, stop = run->job.stopToken()] {
            return AudioWaveform::analyze(path, AudioWaveform::binCount, stop).samples;
        },
        [this, run](JobOutcome<Samples> outcome) {
            // A cancelled job's late result is dropped too: the newer job
            // emptied the cache and reads the clip again.
            if (!isCurrent(run->generation) || run->job.isCancelled()) return;
            const Uuid& id = run->clips[run->next].id;
            if (outcome.succeeded() && containsID(document_.project().audioClips, id))
                audioWaveforms.edit(
                    [&](std::map<Uuid, Samples>& waveforms) { waveforms[id] = std::move(outcome.value()); });
            ++run->next;
            analyseNextAudioClip(run);
        });
}

void MediaAnalysis::loadSceneAnalysis() {
    analyseScenes(restart(sceneAnalysisTask_), document_.project().scenes);
}

void MediaAnalysis::analyseScenes(JobHandle job, std::vector<Scene> scenes) {
    auto run = std::make_shared<SceneRun>();
    run->job = std::move(job);
    run->generation = document_.projectGeneration();
    run->scenes = std::move(scenes);
    analyseNextScene(std::move(run));
}

void MediaAnalysis::analyseNextScene(std::shared_ptr<SceneRun> run) {
    const auto passedOver = [](const Scene& scene) {
        return scene.kind == MediaKind::image || !fileExists(scene.path);
    };
    while (run->next < run->scenes.size() && passedOver(run->scenes[run->next]))
        ++run->next;
    if (run->next == run->scenes.size() || run->job.isCancelled()) return;

    // The filmstrip and the waveform are read at once.
    const Scene& scene = run->scenes[run->next];
    const std::stop_token stop = run->job.stopToken();
    run->pending = 2;
    jobs_.inBackground([scene, stop] { return filmstrip(scene, filmstripFrameCount, stop); },
                       [this, run](JobOutcome<std::vector<QByteArray>> outcome) {
                           run->frames =
                               outcome.succeeded() ? std::move(outcome.value()) : std::vector<QByteArray>{};
                           if (--run->pending == 0) storeSceneResults(run);
                       });
    jobs_.inBackground([path = scene.path,
                        stop] { return AudioWaveform::analyze(path, AudioWaveform::binCount, stop).samples; },
                       [this, run](JobOutcome<Samples> outcome) {
                           run->samples = outcome.succeeded() ? std::move(outcome.value()) : Samples{};
                           if (--run->pending == 0) storeSceneResults(run);
                       });
}

void MediaAnalysis::storeSceneResults(std::shared_ptr<SceneRun> run) {
    if (!isCurrent(run->generation)) return;
    const Uuid& id = run->scenes[run->next].id;
    if (containsID(document_.project().scenes, id)) {
        sceneFilmstrips.edit([&](std::map<Uuid, std::vector<QByteArray>>& filmstrips) {
            filmstrips[id] = std::move(run->frames);
        });
        sceneWaveforms.edit(
            [&](std::map<Uuid, Samples>& waveforms) { waveforms[id] = std::move(run->samples); });
    }
    run->frames = {};
    run->samples = {};
    ++run->next;
    analyseNextScene(std::move(run));
}

void MediaAnalysis::loadThumbnails(std::function<void()> then) {
    auto run = std::make_shared<ThumbnailRun>();
    run->generation = document_.projectGeneration();
    run->then = std::move(then);
    for (const Scene& scene : document_.project().scenes)
        run->items.push_back({scene.id, scene.path, scene.kind});
    makeNextThumbnail(std::move(run));
}

void MediaAnalysis::makeNextThumbnail(std::shared_ptr<ThumbnailRun> run) {
    if (run->next == run->items.size() && !run->overlaysListed) {
        // The overlays as they are once the scenes are done.
        run->overlaysListed = true;
        for (const VisualOverlay& overlay : document_.project().overlays)
            run->items.push_back({overlay.scene.id, overlay.scene.path, overlay.scene.kind});
    }
    if (run->next == run->items.size()) {
        if (run->then) run->then();
        return;
    }
    const ThumbnailRun::Item& item = run->items[run->next];
    jobs_.inBackground([path = item.path, kind = item.kind] { return thumbnail(path, kind); },
                       [this, run](JobOutcome<std::optional<QByteArray>> outcome) {
                           if (!isCurrent(run->generation)) {
                               if (run->then) run->then();
                               return;
                           }
                           const Uuid& key = run->items[run->next].key;
                           if (outcome.succeeded() && outcome.value())
                               thumbnails.edit([&](std::map<Uuid, QByteArray>& pictures) {
                                   pictures[key] = std::move(*outcome.value());
                               });
                           ++run->next;
                           makeNextThumbnail(run);
                       });
}

void MediaAnalysis::loadThumbnail(const Uuid& key, std::string path, MediaKind kind) {
    jobs_.inBackground([path = std::move(path), kind] { return thumbnail(path, kind); },
                       [this, key, generation = document_.projectGeneration()](
                           JobOutcome<std::optional<QByteArray>> outcome) {
                           if (!isCurrent(generation) || !outcome.succeeded() || !outcome.value()) return;
                           thumbnails.edit([&](std::map<Uuid, QByteArray>& pictures) {
                               pictures[key] = std::move(*outcome.value());
                           });
                       });
}

void MediaAnalysis::carryOver(const FramblyProject& project, const FramblyProject& committed) {
    for (const AudioClip& clip : project.audioClips) {
        if (audioWaveforms().contains(clip.id)) continue;
        const auto match = std::find_if(committed.audioClips.begin(), committed.audioClips.end(),
                                        [&](const AudioClip& old) { return old.path == clip.path; });
        if (match == committed.audioClips.end()) continue;
        audioWaveforms.edit([&](std::map<Uuid, Samples>& waveforms) {
            if (const auto found = waveforms.find(match->id); found != waveforms.end())
                waveforms[clip.id] = found->second;
        });
    }
    for (const VisualOverlay& overlay : project.overlays) {
        if (thumbnails().contains(overlay.scene.id)) continue;
        const auto match =
            std::find_if(committed.overlays.begin(), committed.overlays.end(),
                         [&](const VisualOverlay& old) { return old.scene.path == overlay.scene.path; });
        if (match == committed.overlays.end()) continue;
        thumbnails.edit([&](std::map<Uuid, QByteArray>& pictures) {
            if (const auto found = pictures.find(match->scene.id); found != pictures.end())
                pictures[overlay.scene.id] = found->second;
        });
    }
}

void MediaAnalysis::setAsideSceneEntries(const std::vector<Scene>& scenes) {
    const auto take = [](auto& cache, const Uuid& id) {
        using Value = typename std::remove_cvref_t<decltype(cache())>::mapped_type;
        std::optional<Value> value;
        const auto found = cache().find(id);
        if (found == cache().end()) return value;
        value = found->second;
        cache.edit([&](auto& entries) { entries.erase(id); });
        return value;
    };
    for (const Scene& scene : scenes) {
        SetAside entries{take(thumbnails, scene.id), take(sceneFilmstrips, scene.id),
                         take(sceneWaveforms, scene.id)};
        if (entries.thumbnail || entries.filmstrip || entries.waveform)
            setAside_[{scene.id, scene.path}] = std::move(entries);
    }
}

void MediaAnalysis::restoreSetAside(const Scene& scene) {
    const auto found = setAside_.find({scene.id, scene.path});
    if (found == setAside_.end()) return;
    SetAside entries = std::move(found->second);
    setAside_.erase(found);
    const auto put = [&](auto& cache, auto& value) {
        if (value) cache.edit([&](auto& map) { map[scene.id] = std::move(*value); });
    };
    put(thumbnails, entries.thumbnail);
    put(sceneFilmstrips, entries.filmstrip);
    put(sceneWaveforms, entries.waveform);
}

void MediaAnalysis::restoreAfterHistoryStep(const FramblyProject& before) {
    const std::vector<Scene>& now = document_.project().scenes;
    std::vector<Scene> leaving;
    for (const Scene& old : before.scenes) {
        const auto kept =
            std::find_if(now.begin(), now.end(), [&](const Scene& s) { return s.id == old.id; });
        if (kept == now.end() || kept->path != old.path) leaving.push_back(old);
    }
    setAsideSceneEntries(leaving);
    for (const Scene& scene : now) {
        const auto old = std::find_if(before.scenes.begin(), before.scenes.end(),
                                      [&](const Scene& s) { return s.id == scene.id; });
        if (old != before.scenes.end() && old->path == scene.path) continue;
        restoreSetAside(scene);
        if (!thumbnails().contains(scene.id) && fileExists(scene.path))
            loadThumbnail(scene.id, scene.path, scene.kind);
    }
}

QString MediaAnalysis::stillCacheFolder() const {
    return QDir(folders_.cacheFolder()).filePath(QStringLiteral("Stills"));
}

void MediaAnalysis::pruneStillCache(const QString& folder, const QDateTime& now) {
    const QDir directory(folder);
    if (!directory.exists()) return;
    const QDateTime cutOff = now.addSecs(-static_cast<qint64>(stillCacheMaximumAge));
    const auto entries =
        directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A date that cannot be read counts as long ago.
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && modified >= cutOff) continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace norvo::editor
