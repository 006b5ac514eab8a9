/*
 * Restarts background analysis of the project's music, audio clips and scenes. Each load cancels
 * the job in its slot, clears any waveforms it owns, stores a fresh handle and passes the job a
 * copy of the current data, so only the latest request stays live.
 */
#include "editor/AppModel.h"

#include <QFileInfo>

namespace norvo::editor {

namespace {
bool fileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}
} // namespace

void AppModel::loadMusicAnalysis() {
    if (musicAnalysisTask) musicAnalysisTask->cancel();
    setMusicWaveform({});
    // Without music, or when its path is not a regular file, the waveform stays empty and no job
    // starts.
    if (!project_.music || !fileExists(project_.music->path)) return;
    const JobHandle job;
    musicAnalysisTask = job;
    analyseMusic(job, project_.music->path);
}

void AppModel::loadAudioAnalysis() {
    if (audioAnalysisTask) audioAnalysisTask->cancel();
    setAudioWaveforms({});
    const JobHandle job;
    audioAnalysisTask = job;
    analyseAudioClips(job, project_.audioClips);
}

void AppModel::loadSceneAnalysis() {
    if (sceneAnalysisTask) sceneAnalysisTask->cancel();
    const JobHandle job;
    sceneAnalysisTask = job;
    analyseScenes(job, project_.scenes);
}

// Reading waveforms and filmstrips. Not built yet: the jobs store nothing.
void AppModel::analyseMusic(JobHandle, std::string) {}
void AppModel::analyseAudioClips(JobHandle, std::vector<AudioClip>) {}
void AppModel::analyseScenes(JobHandle, std::vector<Scene>) {}

} // namespace norvo::editor
