#pragma once

#include "core/project/AudioClip.h"
#include "core/project/FramblyProject.h"
#include "core/project/Scene.h"
#include "core/values/Uuid.h"
#include "editor/analysis/AudioWaveform.h"
#include "editor/analysis/Picture.h"
#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"
#include "editor/model/ObservedEntries.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvo::editor {

class AppFolders;
class Document;
class JobRunner;

// What the editor learned from the media by looking at it: thumbnails,
// filmstrips and waveforms (each with its file's true peak) keyed by element
// identifier (an overlay's
// thumbnail under its embedded scene's), and the jobs that read them.
//
// The caches live in memory only. Results are tied to their items by
// identifier: one whose item has left the project is dropped (scenes, audio
// clips), as is the music's when the music's file changed. A result that
// arrives after New or Open (the project generation changed) is dropped too.
class MediaAnalysis {
public:
    // Age after which a still movie of the still cache is deleted at start.
    static constexpr double stillCacheMaximumAge = 7 * 24 * 3600;

    MediaAnalysis(Document& document, const AppFolders& folders, JobRunner& jobs);
    ~MediaAnalysis();

    // The jobs store their results entry by entry, naming the keys they
    // wrote; the pictures come decoded.
    ObservedEntries<Uuid, Picture> thumbnails;
    ObservedEntries<Uuid, std::vector<Picture>> sceneFilmstrips;
    ObservedEntries<Uuid, SoundShape> sceneWaveforms;
    Observed<SoundShape> musicWaveform;
    ObservedEntries<Uuid, SoundShape> audioWaveforms;

    // Each cancels its running job and starts a new one for the open project.
    //
    // The music job empties `musicWaveform` and, when the music's file
    // exists, reads its waveform; a measured length that differs from the
    // stored one corrects the music's `sourceDuration` and trims without an
    // undo step (on a clean project the committed state follows, so the
    // refresh never shows as an edit).
    void loadMusicAnalysis();
    // Empties `audioWaveforms` and reads the clips' waveforms one at a time;
    // a clip whose file is missing or unreadable gets no entry.
    void loadAudioAnalysis();
    // Reads the video scenes' filmstrips and waveforms, files side by side:
    // one reader takes the frames of all scenes of a file in source order,
    // beside one read of its sound, and the scenes get their entries at once;
    // what was made of an unchanged file before is taken again (KnownFiles).
    // Photos and missing files are passed over; sound that cannot be read
    // gives an empty waveform. A cancelled job stores nothing more.
    void loadSceneAnalysis();

    // Makes every thumbnail, one at a time: the scenes', then the overlays'
    // (under the embedded scene's identifier), each file's made once; one
    // that cannot be made leaves the old entry. `then` runs on the GUI thread
    // when the pass ends, also when New or Open ended it early.
    void loadThumbnails(std::function<void()> then = {});
    // Makes the thumbnail of one file in the background and stores it under
    // `key`; nothing is stored when the file cannot be read or another
    // project was opened meanwhile.
    void loadThumbnail(const Uuid& key, std::string path, MediaKind kind);

    // For another project: cancels the music, audio and scene jobs, keeping
    // their handles.
    void cancelAnalyses();
    // For another project: empties the thumbnails, filmstrips and the scenes'
    // and audio clips' waveforms (the music's is emptied by its job).
    void emptyItemCaches();

    // Drops the thumbnails, filmstrips and waveforms of `scenes`, which leave
    // the project or their file, keeping them aside under each scene's
    // identifier and file for an undo or redo that brings them back.
    void setAsideSceneEntries(const std::vector<Scene>& scenes);
    // After an undo or redo from `before`: each scene that came back, or
    // whose file changed, gets the entries kept aside for it and that file,
    // else a new thumbnail (its filmstrip and waveform come from the scene
    // job); the entries of scenes that left, or of the file a scene left,
    // are set aside.
    void restoreAfterHistoryStep(const FramblyProject& before);

    // A new audio clip or overlay of a file that an item of `committed` used
    // shows that item's waveform or thumbnail at once.
    void carryOver(const FramblyProject& project, const FramblyProject& committed);

    // Cancels the music job, if one runs, and holds `job` as the music job in
    // its place: for a read of the music started elsewhere (choosing music),
    // which the next music job cancels in turn.
    void replaceMusicAnalysisTask(const JobHandle& job);
    // Cancels the music job, if one runs.
    void cancelMusicAnalysis();

    const std::optional<JobHandle>& musicAnalysisTask() const { return musicAnalysisTask_; }
    const std::optional<JobHandle>& audioAnalysisTask() const { return audioAnalysisTask_; }
    const std::optional<JobHandle>& sceneAnalysisTask() const { return sceneAnalysisTask_; }

    // Where still movies are cached.
    QString stillCacheFolder() const;
    // Deletes the entries of `folder` last modified before `now` minus the
    // maximum age. Runs off the GUI thread; failures are ignored.
    static void pruneStillCache(const QString& folder, const QDateTime& now);

private:
    struct SceneRun;
    struct AudioRun;
    struct ThumbnailRun;

    void analyseMusic(JobHandle job, std::string path);
    void applyMusicWaveform(const std::string& path, const Waveform& waveform);
    void analyseAudioClips(JobHandle job, std::vector<AudioClip> clips);
    void analyseNextAudioClip(std::shared_ptr<AudioRun> run);
    void analyseScenes(JobHandle job, const std::vector<Scene>& scenes);
    void analyseNextScene(std::shared_ptr<SceneRun> run);
    void storeSceneResults(std::shared_ptr<SceneRun> run);
    void makeNextThumbnail(std::shared_ptr<ThumbnailRun> run);
    // Puts back what was set aside for `scene` and its file, if anything.
    void restoreSetAside(const Scene& scene);
    bool isCurrent(const Uuid& generation) const;

    Document& document_;
    const AppFolders& folders_;
    JobRunner& jobs_;
    std::optional<JobHandle> musicAnalysisTask_;
    std::optional<JobHandle> audioAnalysisTask_;
    std::optional<JobHandle> sceneAnalysisTask_;

    // What a scene had when it left the project or its file.
    struct SetAside {
        std::optional<Picture> thumbnail;
        std::optional<std::vector<Picture>> filmstrip;
        std::optional<SoundShape> waveform;
    };
    std::map<std::pair<Uuid, std::string>, SetAside> setAside_;
};

} // namespace norvo::editor
