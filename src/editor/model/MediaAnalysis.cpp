#include "editor/model/MediaAnalysis.h"

#include "editor/model/Document.h"
#include "editor/services/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace norvo::editor {

namespace {

bool fileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// Starts `job` as the newest of its kind, cancelling the one before.
JobHandle restart(std::optional<JobHandle>& task) {
    if (task) task->cancel();
    const JobHandle job;
    task = job;
    return job;
}

} // namespace

MediaAnalysis::MediaAnalysis(const Document& document, const AppFolders& folders, JobRunner& jobs)
    : document_(document), folders_(folders), jobs_(jobs) {}

MediaAnalysis::~MediaAnalysis() {
    for (auto* task : {&musicAnalysisTask_, &audioAnalysisTask_, &sceneAnalysisTask_})
        if (*task) (*task)->cancel();
}

void MediaAnalysis::loadMusicAnalysis() {
    if (musicAnalysisTask_) musicAnalysisTask_->cancel();
    musicWaveform.set({});
    const std::optional<MusicTrack>& music = document_.project().music;
    if (!music || !fileExists(music->path)) return;
    analyseMusic(restart(musicAnalysisTask_), music->path);
}

void MediaAnalysis::loadAudioAnalysis() {
    if (audioAnalysisTask_) audioAnalysisTask_->cancel();
    audioWaveforms.set({});
    analyseAudioClips(restart(audioAnalysisTask_), document_.project().audioClips);
}

void MediaAnalysis::loadSceneAnalysis() {
    analyseScenes(restart(sceneAnalysisTask_), document_.project().scenes);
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

// Reading waveforms and filmstrips. Not built yet: the jobs store nothing.
void MediaAnalysis::analyseMusic(JobHandle, std::string) {}
void MediaAnalysis::analyseAudioClips(JobHandle, std::vector<AudioClip>) {}
void MediaAnalysis::analyseScenes(JobHandle, std::vector<Scene>) {}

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
