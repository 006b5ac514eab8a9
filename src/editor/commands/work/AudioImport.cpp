/*
 * Imports sound files as audio clips through a shared Run that carries one import across
 * background jobs. addAudioFilesRequestedIn creates the run, and readNextFile starts one waveform
 * analysis per file and is called again from that job's completion. finish adds the clips once the
 * last file is read. Each completion first compares the project generation with the one the
 * request was made in; on a mismatch the run ends its loading scope and is dropped without
 * touching the project. All clips of one import enter the project in a single edit and commit.
 */
#include "editor/commands/work/AudioImport.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/analysis/AudioWaveform.h"
#include "editor/commands/rules/MediaFileTypes.h"
#include "editor/commands/rules/NewMediaItems.h"
#include "editor/commands/rules/SkippedFiles.h"

#include <QFileInfo>

namespace norvo::editor {

// One import under way: the files, where their clips start, and what has been
// read so far.
struct AudioImport::Run {
    // The project generation at request time, compared on every completion to drop a run that New
    // or Open has outlived.
    Uuid generation;
    std::vector<QString> files;
    // The playhead at request time; each clip starts here even if the playhead moves while files
    // are read.
    double start = 0;
    // Held from the request until finish, or until an abandoned completion ends it, so the app
    // counts as loading throughout.
    LoadingScope loading;
    std::size_t next = 0; // the file being read, or to read next
    std::vector<AudioClip> clips;
    // Index i belongs to clips[i]; for each file both grow together or neither does.
    std::vector<SoundShape> waveforms; // one per clip
    std::vector<QString> skipped;      // file names, with their reasons
};

void AudioImport::chooseAudio() {
    const std::vector<QString> files = model_.services().panels->chooseFilesToOpen(
        {QStringLiteral("Add Audio"), QStringLiteral("Add Audio"), MediaFileTypes::audioExtensions(), true});
    // A cancelled panel returns no files, and nothing is started.
    if (!files.empty()) addAudioFiles(files);
}

void AudioImport::addAudioFiles(const std::vector<QString>& files) {
    // Uses the current generation, so a direct call can never be stale when it starts.
    addAudioFilesRequestedIn(model_.document().projectGeneration(), files);
}

void AudioImport::addAudioFilesRequestedIn(const Uuid& generation, const std::vector<QString>& files) {
    // These tests run only once, at the request; an export that starts later does not stop a run
    // already under way.
    if (files.empty() || model_.exportState().isExporting() || model_.document().project().scenes.empty() ||
        !isCurrent(generation))
        return;
    // Shared so that each completion lambda keeps the run alive until the next step takes it over.
    auto run = std::make_shared<Run>();
    run->generation = generation;
    run->files = files;
    run->start = model_.playback().playhead();
    run->loading = model_.status().beginLoading();
    readNextFile(std::move(run));
}

bool AudioImport::isCurrent(const Uuid& generation) const {
    return model_.document().projectGeneration() == generation;
}

void AudioImport::readNextFile(std::shared_ptr<Run> run) {
    // Reached after the last file's completion increments next; files is never empty here, so at
    // least one analysis runs first.
    if (run->next == run->files.size()) {
        finish(std::move(run));
        return;
    }
    AppModel* model = &model_;
    model_.jobs().inBackground(
        [path = run->files[run->next].toStdString()] {
            return AudioWaveform::analyze(path, AudioWaveform::binCount);
        },
        [model, run](JobOutcome<Waveform> outcome) {
            // A new AudioImport is built from the model pointer, because the object that started
            // the job may be gone by the time it completes.
            AudioImport import(*model);
            if (!import.isCurrent(run->generation)) {
                run->loading.end();
                return;
            }
            const QString& path = run->files[run->next];
            // A file whose analysis succeeds with a duration below SourceWindow::shortestLength is
            // skipped, just like an unreadable one.
            if (outcome.succeeded() && outcome.value().duration >= SourceWindow::shortestLength) {
                run->clips.push_back(addedAudioClip(path, outcome.value().duration, run->start));
                run->waveforms.push_back(std::move(outcome.value().sound));
            } else {
                // A successful analysis that was too short carries no exception, so its reason
                // comes from the path alone.
                const std::exception_ptr error = outcome.succeeded() ? nullptr : outcome.error();
                run->skipped.push_back(skippedName(path, skippedAudioReason(path, error)));
            }
            // Advanced only after the outcome is recorded, because the path above is found by
            // indexing files with next.
            ++run->next;
            import.readNextFile(run);
        });
}

void AudioImport::finish(std::shared_ptr<Run> run) {
    Selection& selection = model_.selection();
    // With nothing added, the audio selection is cleared and no commit is made, though the status
    // still lists the skipped files.
    if (run->clips.empty()) {
        selection.selectedAudioID.set(std::nullopt);
    } else {
        // Each waveform is there by the time its clip shows.
        std::vector<std::pair<Uuid, SoundShape>> waveforms;
        for (std::size_t i = 0; i < run->clips.size(); ++i)
            waveforms.emplace_back(run->clips[i].id, std::move(run->waveforms[i]));
        model_.analysis().audioWaveforms.put(std::move(waveforms));
        editableDocument(model_).project.edit([&](FramblyProject& project) {
            project.audioClips.insert(project.audioClips.end(), run->clips.begin(), run->clips.end());
        });
        // The clip of the last readable file, in request order, becomes selected.
        selection.selectedAudioID.set(run->clips.back().id);
        selection.inspector.set(Inspector::audio);
        model_.commit(true);
    }
    // Loading ends on both paths before the status line is set.
    run->loading.end();
    model_.status().statusMessage.set(audioImportStatus(static_cast<int>(run->clips.size()), run->skipped));
}

} // namespace norvo::editor
