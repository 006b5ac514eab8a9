/*
 * Runs the editor's background reads of media and keeps their results in observed caches keyed by
 * element identifier: the music waveform, audio clip waveforms, scene filmstrips and waveforms,
 * and thumbnails. Each load starts jobs on JobRunner. Before writing, their completions check the
 * project generation, and for music, audio and scenes also a JobHandle, so results of an older
 * project or a replaced job are dropped. Audio clips and thumbnails are read one item at a time,
 * each completion starting the next job through a shared run object, while scene files run side by
 * side. Per-file results are also written to and read back from KnownFiles, and scene entries are
 * moved aside and back across undo and redo.
 */
#include "editor/model/MediaAnalysis.h"

#include "core/project/ElementLookup.h"
#include "editor/analysis/AudioWaveform.h"
#include "editor/analysis/FileResults.h"
#include "editor/analysis/Filmstrips.h"
#include "editor/analysis/Thumbnails.h"
#include "editor/jobs/JobRunner.h"
#include "editor/model/Document.h"
#include "editor/ports/AppFolders.h"
#include "media/files/StoredPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <type_traits>

namespace norvo::editor {

namespace {

// False for a path media cannot name, so Qt is never asked about it, and false for folders and
// other entries that are not regular files.
bool fileExists(const std::string& path) {
    return media::isNameablePath(path) && QFileInfo(QString::fromStdString(path)).isFile();
}

// The frames of `png` at `times`, decoded; bytes shared by several times are
// decoded once.
FilmstripFrames decodedFrames(const std::map<double, QByteArray>& png, const std::vector<double>& times) {
    FilmstripFrames frames;
    // Keyed by the address of the byte buffer, not its contents: two times whose QByteArrays share
    // one buffer get one decode, while equal bytes held in separate buffers are decoded twice.
    std::map<const char*, Picture> decoded;
    for (const double time : times) {
        const auto found = png.find(time);
        // A time with no stored bytes is left out of the result; a time listed twice keeps its
        // first picture.
        if (found == png.end() || frames.contains(time)) continue;
        // try_emplace default-constructs the Picture only for a buffer not seen yet; isNew says
        // whether it still needs decoding.
        auto [picture, isNew] = decoded.try_emplace(found->second.constData());
        if (isNew) picture->second = Picture(found->second);
        frames.emplace(time, picture->second);
    }
    return frames;
}

// The PNG bytes of `frames` at `times`.
std::map<double, QByteArray> encodedFrames(const FilmstripFrames& frames, const std::vector<double>& times) {
    std::map<double, QByteArray> png;
    for (const double time : times)
        if (const auto found = frames.find(time); found != frames.end())
            png.emplace(time, found->second.png());
    return png;
}

// Whether one of `items` has the identifier `id`.
template <class Item> bool containsID(const std::vector<Item>& items, const Uuid& id) {
    return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
}

// Starts `job` as the newest of its kind, cancelling the one before.
JobHandle restart(std::optional<JobHandle>& task) {
    // The old handle is cancelled before being replaced, so completions holding a copy of it see
    // isCancelled and drop their results.
    if (task) task->cancel();
    const JobHandle job;
    task = job;
    return job;
}

} // namespace

// A run of the scene job over the video scenes of one file, and their frames
// and the file's waveform once read.
struct MediaAnalysis::SceneRun {
    JobHandle job;
    Uuid generation;
    std::string path;
    // Copies of the scenes using this file, filtered again against the project when the results
    // arrive.
    std::vector<Scene> scenes;
    // Times are appended scene after scene, so a time two scenes share appears twice.
    std::vector<double> times;                // every scene's filmstrip times
    // Filled from KnownFiles and then moved into the frame job, so it is empty once that job has
    // started.
    std::map<double, QByteArray> knownFrames; // as PNG bytes
    FilmstripFrames frames;
    std::optional<SoundShape> samples; // none when the sound could not be read
    // Background jobs still to finish: 1 for the frames, plus 1 when the waveform must be read;
    // the completion that brings it to 0 stores the results.
    int pending = 0;
};

// A sequential pass over a snapshot of the audio clips; `next` is the clip being read, or the
// first one not yet tried.
struct MediaAnalysis::AudioRun {
    JobHandle job;
    Uuid generation;
    std::vector<AudioClip> clips;
    std::size_t next = 0;
};

struct MediaAnalysis::ThumbnailRun {
    // One thumbnail to make: where it is stored and what it shows.
    struct Item {
        // Identifier the thumbnail is stored under: a scene's own, or an overlay's embedded
        // scene's.
        Uuid key;
        std::string path;
        MediaKind kind;
    };

    Uuid generation;
    std::vector<Item> items;
    std::size_t next = 0;
    // Set once the overlays have been appended after the scenes, so they are appended only once.
    bool overlaysListed = false;
    // Called when the pass ends, also when the generation changed.
    std::function<void()> then;
    // The pictures of this pass by their bytes: items of one file share one
    // image.
    std::map<const char*, Picture> pictures;
};

MediaAnalysis::MediaAnalysis(Document& document, const AppFolders& folders, JobRunner& jobs)
    : document_(document), folders_(folders), jobs_(jobs) {}

// Cancels the music, audio and scene jobs; thumbnail passes hold no handle and are not cancelled
// here.
MediaAnalysis::~MediaAnalysis() {
    cancelAnalyses();
}

bool MediaAnalysis::isCurrent(const Uuid& generation) const {
    // A result is current only while the generation it was started under is still the document's.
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
    // Set-aside entries go too, along with the caches they came from.
    setAside_.clear();
}

void MediaAnalysis::loadMusicAnalysis() {
    cancelMusicAnalysis();
    musicWaveform.set({});
    const std::optional<MusicTrack>& music = document_.project().music;
    // With no music or a missing file, the waveform stays empty and no job runs; the cancelled
    // handle stays in musicAnalysisTask_.
    if (!music || !fileExists(music->path)) return;
    analyseMusic(restart(musicAnalysisTask_), music->path);
}

void MediaAnalysis::analyseMusic(JobHandle job, std::string path) {
    jobs_.inBackground(
        [path, stop = job.stopToken()] {
            // The handle's stop token is passed along so that a cancel can end the read in the
            // background.
            return AudioWaveform::analyze(path, AudioWaveform::binCount, stop);
        },
        [this, job, path, generation = document_.projectGeneration()](JobOutcome<Waveform> outcome) {
            if (!outcome.succeeded() || job.isCancelled() || !isCurrent(generation)) return;
            applyMusicWaveform(path, outcome.value());
        });
}

void MediaAnalysis::applyMusicWaveform(const std::string& path, const Waveform& waveform) {
    const std::optional<MusicTrack>& music = document_.project().music;
    // The music may have been removed or replaced while its file was read; a waveform of another
    // file is dropped.
    if (!music || music->path != path) return;
    musicWaveform.set(waveform.sound);
    // Only a measured length that differs edits the project: a stored 180.0 and a measured 181.5
    // set sourceDuration to 181.5, then clampTrims runs on it.
    if (music->sourceDuration == waveform.duration) return;
    // The file's real length, not an edit: no commit, no undo step.
    document_.project.edit([&](FramblyProject& project) {
        project.music->sourceDuration = waveform.duration;
        project.music->clampTrims();
    });
    // On a clean project the committed state moves to the corrected one, so it stays clean; a
    // dirty project's committed state is left as it is.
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
    // The clips are copied, so edits made during the pass do not change which clips it reads.
    analyseAudioClips(restart(audioAnalysisTask_), document_.project().audioClips);
}

void MediaAnalysis::analyseAudioClips(JobHandle job, std::vector<AudioClip> clips) {
    analyseNextAudioClip(std::make_shared<AudioRun>(
        AudioRun{std::move(job), document_.projectGeneration(), std::move(clips), 0}));
}

void MediaAnalysis::analyseNextAudioClip(std::shared_ptr<AudioRun> run) {
    // Clips whose file is missing are skipped without a job and get no entry.
    while (run->next < run->clips.size() && !fileExists(run->clips[run->next].path))
        ++run->next;
    // A cancelled run stops here, before starting the next read.
    if (run->next == run->clips.size() || run->job.isCancelled()) return;
    const AudioClip& clip = run->clips[run->next];
    jobs_.inBackground(
        [path = clip.path, stop = run->job.stopToken()] {
            return AudioWaveform::analyze(path, AudioWaveform::binCount, stop).sound;
        },
        [this, run](JobOutcome<SoundShape> outcome) {
            // A cancelled job's late result is dropped too: the newer job
            // emptied the cache and reads the clip again.
            if (!isCurrent(run->generation) || run->job.isCancelled()) return;
            // The identifier comes from the snapshot; the entry is stored only while a clip with
            // that identifier is still in the project.
            const Uuid& id = run->clips[run->next].id;
            if (outcome.succeeded() && containsID(document_.project().audioClips, id))
                audioWaveforms.put(id, std::move(outcome.value()));
            // A failed read still advances, so one bad file does not stop the clips after it.
            ++run->next;
            analyseNextAudioClip(run);
        });
}

void MediaAnalysis::loadSceneAnalysis() {
    // The caches are not emptied here; entries are overwritten scene by scene as each file
    // finishes.
    analyseScenes(restart(sceneAnalysisTask_), document_.project().scenes);
}

void MediaAnalysis::analyseScenes(JobHandle job, const std::vector<Scene>& scenes) {
    // The video scenes by file, files in the order they first appear; the
    // files are read side by side. Only the scenes read are copied.
    std::vector<std::shared_ptr<SceneRun>> files;
    std::map<std::string, std::shared_ptr<SceneRun>> byPath;
    for (const Scene& scene : scenes) {
        // Photos and paths that media cannot name get no run, and so no filmstrip or waveform
        // entries from this job.
        if (scene.kind == MediaKind::image || !media::isNameablePath(scene.path)) continue;
        // operator[] inserts a null entry for a new path; it stays null when the file is missing,
        // so later scenes of that path check the file again and are skipped too.
        std::shared_ptr<SceneRun>& file = byPath[scene.path];
        if (!file) {
            if (!fileExists(scene.path)) continue;
            file = std::make_shared<SceneRun>();
            // Every file run shares the one job handle, so one cancel stops them all.
            file->job = job;
            file->generation = document_.projectGeneration();
            file->path = scene.path;
            files.push_back(file);
        }
        for (const double time : filmstripTimes(scene, filmstripFrameCount))
            file->times.push_back(time);
        file->scenes.push_back(scene);
    }
    // Each file starts its own jobs right away, so files are read side by side, in order of first
    // appearance.
    for (std::shared_ptr<SceneRun>& file : files)
        analyseNextScene(std::move(file));
}

void MediaAnalysis::analyseNextScene(std::shared_ptr<SceneRun> run) {
    // This file's frames and waveform from an earlier run are loaded first; when read returns
    // false, nothing is started and the scenes of this file get no entries.
    const bool exists = KnownFiles::read(run->path, [&](const FileResults& known) {
        run->knownFrames = known.frames;
        run->samples = known.waveform;
    });
    if (!exists) return;
    const std::stop_token stop = run->job.stopToken();
    // With no known waveform, pending is 2, and whichever of the two completions runs second calls
    // storeSceneResults; with a known waveform, it is 1.
    run->pending = 1 + (run->samples ? 0 : 1);
    // One reader goes through the file for all its scenes, beside the
    // waveform; frames made before are only decoded, and a file whose frames
    // are all known is not opened.
    jobs_.inBackground(
        [path = run->path, times = run->times, known = std::move(run->knownFrames), stop] {
            DecodingFrameGrabber grabber(path, stop);
            return filmstripFrames(times, grabber, decodedFrames(known, times), stop);
        },
        [this, run](JobOutcome<FilmstripFrames> outcome) {
            // A failed frame read still counts down, with no frames, so the waveform is stored all
            // the same.
            run->frames = outcome.succeeded() ? std::move(outcome.value()) : FilmstripFrames{};
            if (--run->pending == 0) storeSceneResults(run);
        });
    if (!run->samples)
        jobs_.inBackground(
            [path = run->path, stop] {
                return AudioWaveform::analyze(path, AudioWaveform::binCount, stop).sound;
            },
            [this, run](JobOutcome<SoundShape> outcome) {
                // A failed read leaves samples empty: the scenes get empty waveforms and
                // KnownFiles keeps its old one.
                if (outcome.succeeded()) run->samples = std::move(outcome.value());
                if (--run->pending == 0) storeSceneResults(run);
            });
}

void MediaAnalysis::storeSceneResults(std::shared_ptr<SceneRun> run) {
    // A run of an earlier project writes nothing, not even to KnownFiles.
    if (!isCurrent(run->generation)) return;
    KnownFiles::update(run->path, [&](FileResults& known) {
        // Kept: the frames this run asked for, and a waveform that was read.
        known.frames = encodedFrames(run->frames, run->times);
        if (run->samples) known.waveform = run->samples;
    });
    // A cancelled run leaves the entries to the run that replaced it.
    if (run->job.isCancelled()) return;
    // Scenes deleted while the file was read get no entries; matching is by identifier.
    std::set<Uuid> present;
    for (const Scene& scene : document_.project().scenes)
        present.insert(scene.id);
    std::erase_if(run->scenes, [&](const Scene& scene) { return !present.contains(scene.id); });
    if (run->scenes.empty()) return;
    std::vector<std::pair<Uuid, std::vector<Picture>>> filmstrips;
    std::vector<std::pair<Uuid, SoundShape>> waveforms;
    for (const Scene& scene : run->scenes) {
        // Each scene's filmstrip is built from the frames shared by all scenes of the file.
        filmstrips.emplace_back(scene.id, filmstripFrom(scene, filmstripFrameCount, run->frames));
        // Without samples, every scene of the file gets an empty waveform, so an entry is still
        // stored.
        waveforms.emplace_back(scene.id, run->samples.value_or(SoundShape{}));
    }
    // All scenes of the file are put in one call per cache.
    sceneFilmstrips.put(std::move(filmstrips));
    sceneWaveforms.put(std::move(waveforms));
}

void MediaAnalysis::loadThumbnails(std::function<void()> then) {
    // There is no job handle: a pass ends at its last item or, through isCurrent, when the
    // generation changes.
    auto run = std::make_shared<ThumbnailRun>();
    run->generation = document_.projectGeneration();
    run->then = std::move(then);
    // A path the system cannot name shows no picture: it is not listed.
    for (const Scene& scene : document_.project().scenes)
        if (media::isNameablePath(scene.path)) run->items.push_back({scene.id, scene.path, scene.kind});
    makeNextThumbnail(std::move(run));
}

void MediaAnalysis::makeNextThumbnail(std::shared_ptr<ThumbnailRun> run) {
    if (run->next == run->items.size() && !run->overlaysListed) {
        // The overlays as they are once the scenes are done.
        run->overlaysListed = true;
        for (const VisualOverlay& overlay : document_.project().overlays)
            if (media::isNameablePath(overlay.scene.path))
                run->items.push_back({overlay.scene.id, overlay.scene.path, overlay.scene.kind});
    }
    // Reached when the list is done, and on the first call when no scene or overlay path is
    // nameable.
    if (run->next == run->items.size()) {
        if (run->then) run->then();
        return;
    }
    const ThumbnailRun::Item& item = run->items[run->next];
    // A file's thumbnail is made once and then taken for every item showing
    // it: the picture of this pass, or its bytes decoded off the GUI thread.
    std::optional<QByteArray> known;
    // Only a stored PNG for this item's media kind counts; one file used with two kinds keeps two.
    KnownFiles::read(item.path, [&](const FileResults& results) {
        if (const auto found = results.thumbnails.find(item.kind); found != results.thumbnails.end())
            known = found->second;
    });
    std::optional<Picture> shown;
    // Reuse goes by the address of the bytes' buffer: a picture is found only if this pass stored
    // it under that same buffer.
    if (known)
        if (const auto found = run->pictures.find(known->constData()); found != run->pictures.end())
            shown = found->second;
    jobs_.inBackground(
        [path = item.path, kind = item.kind, known = std::move(known), shown = std::move(shown)] {
            // The order is the picture already decoded, then the stored PNG decoded here, then a
            // thumbnail made from the file.
            if (shown) return shown;
            return known ? std::optional<Picture>(*known) : thumbnail(path, kind);
        },
        [this, run](JobOutcome<std::optional<Picture>> outcome) {
            // A pass of an older project stops here but still calls `then`, so `then` runs however
            // the pass ends.
            if (!isCurrent(run->generation)) {
                if (run->then) run->then();
                return;
            }
            const ThumbnailRun::Item& item = run->items[run->next];
            if (outcome.succeeded() && outcome.value()) {
                // emplace keeps a PNG already stored for this kind; a thumbnail made from the file
                // adds one for the next run.
                KnownFiles::update(item.path, [&](FileResults& results) {
                    results.thumbnails.emplace(item.kind, outcome.value()->png());
                });
                // Keyed by the address of the PNG buffer of the picture just made.
                run->pictures.emplace(outcome.value()->png().constData(), *outcome.value());
                thumbnails.put(item.key, std::move(*outcome.value()));
            }
            // A failed or empty result leaves the old entry and moves on to the next item.
            ++run->next;
            makeNextThumbnail(run);
        });
}

void MediaAnalysis::loadThumbnail(const Uuid& key, std::string path, MediaKind kind) {
    jobs_.inBackground(
        [path = std::move(path), kind] { return thumbnail(path, kind); },
        [this, key, generation = document_.projectGeneration()](JobOutcome<std::optional<Picture>> outcome) {
            if (!isCurrent(generation) || !outcome.succeeded() || !outcome.value()) return;
            thumbnails.put(key, std::move(*outcome.value()));
        });
}

void MediaAnalysis::carryOver(const FramblyProject& project, const FramblyProject& committed) {
    for (const AudioClip& clip : project.audioClips) {
        // Clips that already have a waveform keep it.
        if (audioWaveforms().contains(clip.id)) continue;
        // The first committed clip using the same file is the source; its waveform is copied under
        // the new clip's identifier only when the cache has one.
        const auto match = std::find_if(committed.audioClips.begin(), committed.audioClips.end(),
                                        [&](const AudioClip& old) { return old.path == clip.path; });
        if (match == committed.audioClips.end()) continue;
        audioWaveforms.edit([&](std::map<Uuid, SoundShape>& waveforms) {
            if (const auto found = waveforms.find(match->id); found != waveforms.end())
                waveforms[clip.id] = found->second;
        });
    }
    for (const VisualOverlay& overlay : project.overlays) {
        if (thumbnails().contains(overlay.scene.id)) continue;
        const auto match =
            std::find_if(committed.overlays.begin(), committed.overlays.end(),
                         [&](const VisualOverlay& old) { return old.scene.path == overlay.scene.path; });
        // As for clips: the thumbnail of the first committed overlay on the same file is copied
        // under the new overlay's scene identifier.
        if (match == committed.overlays.end()) continue;
        thumbnails.edit([&](std::map<Uuid, Picture>& pictures) {
            if (const auto found = pictures.find(match->scene.id); found != pictures.end())
                pictures[overlay.scene.id] = found->second;
        });
    }
}

void MediaAnalysis::setAsideSceneEntries(const std::vector<Scene>& scenes) {
    // Removes one entry from a cache and returns a copy of it, or nothing when the scene had none.
    const auto take = [](auto& cache, const Uuid& id) {
        using Value = typename std::remove_cvref_t<decltype(cache())>::mapped_type;
        std::optional<Value> value;
        const auto found = cache().find(id);
        if (found == cache().end()) return value;
        value = found->second;
        cache.erase(id);
        return value;
    };
    for (const Scene& scene : scenes) {
        SetAside entries{take(thumbnails, scene.id), take(sceneFilmstrips, scene.id),
                         take(sceneWaveforms, scene.id)};
        // The key is identifier and file, so entries come back only for the same scene on the same
        // file; a scene with nothing is not recorded, and a later set-aside under the same key
        // replaces the earlier one.
        if (entries.thumbnail || entries.filmstrip || entries.waveform)
            setAside_[{scene.id, scene.path}] = std::move(entries);
    }
}

void MediaAnalysis::restoreSetAside(const Scene& scene) {
    const auto found = setAside_.find({scene.id, scene.path});
    if (found == setAside_.end()) return;
    // Moved out and erased, so a set-aside is restored at most once.
    SetAside entries = std::move(found->second);
    setAside_.erase(found);
    // Only the entries the scene had are put back; a missing one is left for the jobs to make.
    const auto put = [&](auto& cache, auto& value) {
        if (value) cache.put(scene.id, std::move(*value));
    };
    put(thumbnails, entries.thumbnail);
    put(sceneFilmstrips, entries.filmstrip);
    put(sceneWaveforms, entries.waveform);
}

void MediaAnalysis::restoreAfterHistoryStep(const FramblyProject& before) {
    const std::vector<Scene>& now = document_.project().scenes;
    std::vector<Scene> leaving;
    for (const Scene& old : before.scenes) {
        const Scene* kept = findByID(now, old.id);
        // A scene leaves when it is gone or now uses another file; either way its entries are set
        // aside under the old file.
        if (!kept || kept->path != old.path) leaving.push_back(old);
    }
    // Setting aside runs before restoring. For a scene moved from file x back to y, the x entries
    // leave first and the y entries then come back; the other order would take the restored
    // entries away again.
    setAsideSceneEntries(leaving);
    for (const Scene& scene : now) {
        const Scene* old = findByID<Scene>(before, scene.id);
        // Scenes that are unchanged keep what they have.
        if (old && old->path == scene.path) continue;
        restoreSetAside(scene);
        // Only the thumbnail is made here; the filmstrip and waveform come from the scene job.
        if (!thumbnails().contains(scene.id) && fileExists(scene.path))
            loadThumbnail(scene.id, scene.path, scene.kind);
    }
}

QString MediaAnalysis::stillCacheFolder() const {
    // A folder named Stills inside the app's cache folder.
    return QDir(folders_.cacheFolder()).filePath(QStringLiteral("Stills"));
}

void MediaAnalysis::pruneStillCache(const QString& folder, const QDateTime& now) {
    const QDir directory(folder);
    if (!directory.exists()) return;
    // With the 7-day maximum of 604800 seconds, an entry modified 8 days before `now` is deleted
    // and one modified 6 days before is kept; one exactly at the cut-off is kept.
    const QDateTime cutOff = now.addSecs(-static_cast<qint64>(stillCacheMaximumAge));
    const auto entries =
        directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A date that cannot be read counts as long ago.
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && modified >= cutOff) continue;
        // A link to a folder goes to QFile::remove rather than removeRecursively, so the folder it
        // points to is not walked.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace norvo::editor
