#pragma once

#include "core/AudioClip.h"
#include "core/FramblyProject.h"
#include "core/Scene.h"
#include "core/Uuid.h"
#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {

class AppFolders;
class Document;
class JobRunner;

// What the editor learned from the media by looking at it: thumbnails,
// filmstrips and waveforms keyed by element identifier (an overlay's
// thumbnail under its embedded scene's), and the jobs that read them.
class MediaAnalysis {
public:
    using Samples = std::vector<float>;

    // Age after which a still movie of the still cache is deleted at start.
    static constexpr double stillCacheMaximumAge = 7 * 24 * 3600;

    MediaAnalysis(const Document& document, const AppFolders& folders, JobRunner& jobs);
    ~MediaAnalysis();

    Observed<std::map<Uuid, QByteArray>> thumbnails; // PNG bytes
    Observed<std::map<Uuid, std::vector<QByteArray>>> sceneFilmstrips;
    Observed<std::map<Uuid, Samples>> sceneWaveforms;
    Observed<Samples> musicWaveform;
    Observed<std::map<Uuid, Samples>> audioWaveforms;

    // Each cancels its running job and starts a new one for the open project.
    void loadMusicAnalysis();
    void loadAudioAnalysis();
    void loadSceneAnalysis();

    // A new audio clip or overlay of a file that an item of `committed` used
    // shows that item's waveform or thumbnail at once.
    void carryOver(const FramblyProject& project, const FramblyProject& committed);

    const std::optional<JobHandle>& musicAnalysisTask() const { return musicAnalysisTask_; }
    const std::optional<JobHandle>& audioAnalysisTask() const { return audioAnalysisTask_; }
    const std::optional<JobHandle>& sceneAnalysisTask() const { return sceneAnalysisTask_; }

    // Where still movies are cached.
    QString stillCacheFolder() const;
    // Deletes the entries of `folder` last modified before `now` minus the
    // maximum age. Runs off the GUI thread; failures are ignored.
    static void pruneStillCache(const QString& folder, const QDateTime& now);

private:
    void analyseMusic(JobHandle job, std::string path);
    void analyseAudioClips(JobHandle job, std::vector<AudioClip> clips);
    void analyseScenes(JobHandle job, std::vector<Scene> scenes);

    const Document& document_;
    const AppFolders& folders_;
    JobRunner& jobs_;
    std::optional<JobHandle> musicAnalysisTask_;
    std::optional<JobHandle> audioAnalysisTask_;
    std::optional<JobHandle> sceneAnalysisTask_;
};

} // namespace norvo::editor
