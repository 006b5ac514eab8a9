/*
 * Detaches a scene's sound and replaces the file behind a scene, each in three steps. A GUI-side
 * start keeps the project generation, the scene and a loading scope in a run record shared by
 * pointer. A background job reads the file and sees only copied values, never the record. The
 * completion callback builds a fresh SceneMedia around the model and calls the finish step, which
 * checks the generation, finds the scene again by identifier and edits the project in one commit.
 * The callback ends the loading after the finish step on every path.
 */
#include "editor/commands/work/SceneMedia.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/analysis/AudioWaveform.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/rules/CacheEntries.h"
#include "editor/commands/rules/MediaFileTypes.h"
#include "editor/commands/rules/MediaProbe.h"
#include "editor/jobs/FailureText.h"
#include "engine/errors/VideoComposerError.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// A replacement shorter than the scene by more than this is announced.
constexpr double shorterReplacementSlack = 0.01;

// The clip takes the scene's trims, rate, volume, fades and ducking, but its source length comes
// from the sound that was read, not from the scene's recorded source duration.
AudioClip detachedClip(const Scene& scene, const Waveform& sound, double start) {
    AudioClip clip;
    clip.sourceSceneID = scene.id;
    clip.path = scene.path;
    clip.sourceDuration = sound.duration;
    clip.start = start;
    clip.trimStart = scene.trimStart;
    clip.trimEnd = scene.trimEnd;
    clip.playbackRate = scene.playbackRate;
    clip.volume = scene.volume;
    clip.fadeIn = scene.audioFadeIn;
    clip.fadeOut = scene.audioFadeOut;
    clip.ducksMusic = scene.ducksMusic;
    return AudioClip::make(std::move(clip));
}

// `scene` with the file at `path` of the given length and dynamic range
// behind it.
Scene replacedScene(const Scene& scene, const QString& path, double sourceDuration, bool isHDR) {
    Scene replaced = scene;
    replaced.path = path.toStdString();
    replaced.sourceDuration = sourceDuration;
    replaced.isHDR = isHDR;
    // Only a video is retrimmed; a photo keeps its settings and takes just the new path, length
    // and range.
    if (replaced.kind == MediaKind::video) {
        // From the file's beginning, as much of it as the scene showed.
        replaced.trimStart = 0;
        // The scene's duration times its rate is the stretch of source it showed. Source 20 s,
        // duration 4 s at rate 1.5: 6 s shown, so trimEnd is 14 and the scene keeps its length.
        // With a 5 s source, 5 − 6 clamps to 0 and the scene ends earlier.
        replaced.trimEnd = std::max(sourceDuration - scene.duration() * scene.playbackRate, 0.0);
    }
    // The length may have shrunk, so the audio fades are clamped again against it.
    replaced.clampAudioFades();
    return replaced;
}

} // namespace

// A detach under way: the scene as it was asked for and where it started.
struct SceneMedia::Detach {
    Uuid generation;
    Scene scene;
    // The timeline start of the scene when the detach was asked for; the clip is placed there even
    // if the scene has moved since.
    double start = 0;
    // Keeps the loading state on for as long as the run record lives.
    LoadingScope loading;
    std::optional<Waveform> sound; // none: the sound could not be read
};

// A replacement under way: the scene and the chosen file.
struct SceneMedia::Replacement {
    Uuid generation;
    Uuid sceneID;
    QString path;
    LoadingScope loading;
    std::optional<ProbedMedia> probed; // none: `failure` tells why
    QString failure;
};

// --- Detaching the sound ------------------------------------------------------------

void SceneMedia::detachSelectedAudio() {
    const std::optional<std::size_t> index = model_.selection().selectedSceneIndex();
    // Needs both a selected scene and the detach predicate to pass.
    if (!index || !Predicates(model_).canDetachAudio()) return;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    // Placements are one per scene in track order; an index outside them means the selection is
    // out of step with the project.
    if (*index >= placements.size()) return;

    auto run = std::make_shared<Detach>();
    run->generation = model_.document().projectGeneration();
    run->scene = scenes[*index];
    run->start = placements[*index].start;
    run->loading = model_.status().beginLoading();
    // The callback keeps only this pointer, so the model must still exist when the job ends.
    AppModel* model = &model_;
    model_.jobs().inBackground(
        [path = run->scene.path] { return AudioWaveform::analyze(path, AudioWaveform::binCount); },
        [model, run](JobOutcome<Waveform> outcome) {
            // A failed read leaves `sound` empty, which finishDetach reports as unusable audio.
            if (outcome.succeeded()) run->sound = std::move(outcome.value());
            SceneMedia(*model).finishDetach(*run);
            run->loading.end();
        });
}

void SceneMedia::finishDetach(Detach& run) {
    // Answers for a project that is no longer open are dropped with no message.
    if (model_.document().projectGeneration() != run.generation) return;
    if (!run.sound) {
        run.loading.end();
        model_.status().errorMessage.set(QStringLiteral("The selected clip does not contain usable audio."));
        return;
    }
    // The scene is looked up again by identifier, because its index may have changed while the job
    // ran.
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), run.scene.id);
    if (!index) return;
    const std::vector<AudioClip>& clips = model_.document().project().audioClips;
    // A clip already detached from this scene, say by an earlier request finishing first, means no
    // second clip.
    if (std::any_of(clips.begin(), clips.end(),
                    [&](const AudioClip& clip) { return clip.sourceSceneID == run.scene.id; }))
        return;

    const AudioClip clip = detachedClip(run.scene, *run.sound, run.start);
    // The waveform just read is stored under the new clip's identifier, so the clip needs no
    // second read.
    model_.analysis().audioWaveforms.put(clip.id, run.sound->sound);
    // Muting the scene and adding the clip happen in one edit, and the commit makes them a single
    // undo step.
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        project.scenes[*index].muted = true;
        project.audioClips.push_back(clip);
    });
    Selection& selection = model_.selection();
    selection.selectedAudioID.set(clip.id);
    selection.inspector.set(Inspector::audio);
    run.loading.end();
    model_.commit(true);
}

// --- Replacing the file -------------------------------------------------------------

void SceneMedia::replaceSelectedScene() {
    const std::optional<Scene> scene = model_.selection().selectedScene();
    // The file panel is not even shown while exporting.
    if (!scene || model_.exportState().isExporting()) return;
    const bool photo = scene->kind == MediaKind::image;
    const std::vector<QString> files = model_.services().panels->chooseFilesToOpen(
        {photo ? QStringLiteral("Replace Photo") : QStringLiteral("Replace Clip"), QStringLiteral("Replace"),
         photo ? MediaFileTypes::imageExtensions() : MediaFileTypes::movieExtensions(), false});
    // An empty list means the panel was cancelled.
    if (files.empty()) return;

    auto run = std::make_shared<Replacement>();
    run->generation = model_.document().projectGeneration();
    run->sceneID = scene->id;
    run->path = files.front();
    run->loading = model_.status().beginLoading();
    AppModel* model = &model_;
    model_.jobs().inBackground(
        [engine = model_.services().engine, path = run->path, kind = scene->kind] {
            ProbedMedia probed = probe(*engine, path);
            // A file of the other kind is thrown as unsupported, so it takes the same failure path
            // and message as an unreadable file.
            if (probed.inspection.kind != kind)
                throw engine::VideoComposerError::unsupported(path.toStdString());
            return probed;
        },
        [model, run](JobOutcome<ProbedMedia> outcome) {
            if (outcome.succeeded())
                run->probed = std::move(outcome.value());
            else
                run->failure = failureText(outcome.error(), QStringLiteral("The file could not be read."));
            SceneMedia(*model).finishReplacement(*run);
            run->loading.end();
        });
}

void SceneMedia::finishReplacement(Replacement& run) {
    if (model_.document().projectGeneration() != run.generation) return;
    if (!run.probed) {
        run.loading.end();
        model_.status().errorMessage.set(QStringLiteral("The media could not be replaced: ") + run.failure);
        return;
    }
    // The scene as it stands now: edits made meanwhile count.
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), run.sceneID);
    // A scene deleted or undone away meanwhile ends the replacement silently.
    if (!index) return;
    // The length before the replacement, measured on the scene as it stands now.
    const double before = model_.document().project().scenes[*index].duration();
    const engine::MediaInspection& inspection = run.probed->inspection;
    const std::optional<Scene> installed = installReplacement(
        run.sceneID, run.path, inspection.kind, inspection.duration, inspection.isHDR, run.probed->thumbnail);
    run.loading.end();
    // Example: before 5.0 s, after 4.98 s gives 0.02, which exceeds 0.01, so the note is shown.
    // After 4.995 s gives 0.005, so nothing is shown.
    if (installed && before - installed->duration() > shorterReplacementSlack)
        model_.status().statusMessage.set(
            QStringLiteral("The replacement is shorter, so this scene now ends earlier."));
}

std::optional<Scene> SceneMedia::installReplacement(const Uuid& id, const QString& path, MediaKind kind,
                                                    double sourceDuration, bool isHDR,
                                                    std::optional<Picture> thumbnail) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    // The kind is checked against the current scene, and a mismatch installs nothing.
    if (!index || model_.document().project().scenes[*index].kind != kind) return std::nullopt;
    const Scene& replaced = model_.document().project().scenes[*index];
    const Scene scene = replacedScene(replaced, path, sourceDuration, isHDR);
    MediaAnalysis& analysis = model_.analysis();
    // Gets the scene as it was, before the edit replaces its path.
    analysis.setAsideSceneEntries({replaced});
    editableDocument(model_).project.edit([&](FramblyProject& project) { project.scenes[*index] = scene; });

    // The probed thumbnail replaces the old one under the same scene identifier.
    setCacheEntry(analysis.thumbnails, id, std::move(thumbnail));
    model_.commit(true);
    // Analysis is read only after the commit, when the project already points at the new file.
    analysis.loadSceneAnalysis();
    return scene;
}

} // namespace norvo::editor
