/*
 * Edits the project's music through `editableDocument`. `chooseMusic` reads the chosen file's
 * waveform in a background job and registers that job as the model's music analysis task. The
 * completion drops its result when the job was cancelled or the project generation changed.
 * Otherwise `installMusic` writes the track, waveform and inspector before a single commit.
 * `removeMusic` cancels the task before clearing anything. `setMusicStart` writes live and commits
 * on request, while `normalizeMusic` only writes.
 */
#include "editor/commands/edits/Music.h"

#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/analysis/AudioWaveform.h"
#include "editor/commands/rules/MediaFileTypes.h"
#include "editor/jobs/FailureText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace norvo::editor {

namespace {

// The read file becomes the music, replacing any before it.
void installMusic(AppModel& model, const std::string& path, Waveform waveform) {
    // The track's source duration is the length the waveform reader measured; the other settings
    // are `MusicTrack::make`'s defaults.
    const MusicTrack music = MusicTrack::make({.path = path, .sourceDuration = waveform.duration});
    editableDocument(model).project.edit([&](FramblyProject& project) { project.music = music; });
    model.analysis().musicWaveform.set(std::move(waveform.sound));
    model.selection().inspector.set(Inspector::music);
}

} // namespace

void Music::chooseMusic() {
    const std::vector<QString> chosen =
        model_.services().panels->chooseFilesToOpen({.title = QStringLiteral("Choose Music"),
                                                     .prompt = QStringLiteral("Use Music"),
                                                     .fileTypes = MediaFileTypes::audioExtensions(),
                                                     .allowsMultipleSelection = false});
    // A cancelled panel and an empty path both leave everything as it is.
    if (chosen.empty() || chosen.front().isEmpty()) return;
    const std::string path = chosen.front().toStdString();

    // The loading scope is moved into the completion and ended on each of its three paths, so the
    // loading count cannot stay raised.
    LoadingScope loading = model_.status().beginLoading();
    const JobHandle job;
    // The new job is registered as the current music task, so a newer read or `removeMusic` can
    // mark it cancelled.
    model_.analysis().replaceMusicAnalysisTask(job);
    model_.jobs().inBackground(
        [path, stop = job.stopToken()] {
            // The stop token lets a cancelled read end early instead of finishing work that would
            // be thrown away.
            return AudioWaveform::analyze(path, AudioWaveform::binCount, stop);
        },
        [model = &model_, job, path, generation = model_.document().projectGeneration(),
         loading](JobOutcome<Waveform> outcome) mutable {
            // Overtaken by a newer read, the music's removal, New or Open:
            // nothing to install and nothing to report.
            if (job.isCancelled() || model->document().projectGeneration() != generation) {
                loading.end();
                return;
            }
            if (!outcome.succeeded()) {
                loading.end();
                model->status().errorMessage.set(
                    QStringLiteral("The music could not be added: ") +
                    failureText(outcome.error(), QStringLiteral("The file could not be read.")));
                return;
            }
            // The project, waveform and inspector are all written before the commit, so one commit
            // covers the whole installation.
            installMusic(*model, path, std::move(outcome.value()));
            loading.end();
            model->commit(true);
        });
}

void Music::removeMusic() {
    // The read is cancelled first, so a read still under way cannot install the music again after
    // its removal.
    model_.analysis().cancelMusicAnalysis();
    editableDocument(model_).project.edit([](FramblyProject& project) { project.music.reset(); });
    model_.analysis().musicWaveform.set({});
    model_.commit(true);
}

void Music::setMusicStart(double value, std::optional<double> snapTolerance, bool commit) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    if (!project().music) return;
    // Within the timeline, then snapped, as the playhead is.
    const double start = model_.playback().timelineTime(value, snapTolerance);
    project.edit([&](FramblyProject& edited) { edited.music->start = start; });
    if (commit) model_.commit(true);
}

void Music::normalizeMusic() {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    if (!project().music) return;
    project.edit([](FramblyProject& edited) {
        MusicTrack& music = *edited.music;
        const double length = Timeline::duration(edited);
        // The start is held between 0 and the timeline's length: with a 30 s timeline, −2 becomes
        // 0 and 45 becomes 30.
        music.start = std::min(length, atLeast(music.start, 0));
        music.clampTrims();
        // Each fade is capped at half the length that plays: 10 s on the timeline lets each fade
        // run at most 5 s.
        const double half = music.timelineDuration(length) / 2;
        music.fadeIn = clamped(music.fadeIn, 0, half);
        music.fadeOut = clamped(music.fadeOut, 0, half);
    });
}

} // namespace norvo::editor
