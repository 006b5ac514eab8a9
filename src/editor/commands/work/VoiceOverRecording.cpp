/*
 * Records voice-overs in two stages joined by shared VoiceOver state: a starting flag, a recording
 * flag, the requested start time and the generation of the project asked for. toggleVoiceOver only
 * records the request and posts startRecording to a later turn of the GUI thread. startRecording
 * gives up if the request was cancelled or the project changed, and otherwise starts the recorder
 * with a meter callback. finishVoiceOver stops it and hands the file to addVoiceOver, which adds
 * the clip, commits and has loadWaveform read the waveform in the background.
 */
#include "editor/commands/work/VoiceOverRecording.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/analysis/AudioWaveform.h"
#include "editor/commands/playback/Transport.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>

namespace norvo::editor {

namespace {

// Each fade is also capped at half the recording. A 0.15 s take gets 0.075 s for both fades; a 3 s
// take gets 0.1 s in and 0.25 s out.
constexpr double longestFadeIn = 0.1;
constexpr double longestFadeOut = 0.25;

} // namespace

void VoiceOverRecording::toggleVoiceOver() {
    VoiceOver& voice = model_.voiceOver();
    // The same command finishes a running recording.
    if (voice.isRecordingVoice()) {
        finishVoiceOver();
        return;
    }
    // A start already posted and not yet run is not asked for twice.
    if (voice.isStartingVoice()) return;
    // Read before the stop, which returns the playhead to the start.
    const double start = model_.playback().playhead();
    Transport(model_).stop();
    voice.setVoiceRecordingStart(start);
    voice.setRecordingGeneration(model_.document().projectGeneration());
    voice.setStartingVoice(true);
    // The model is captured by reference and must outlive the posted call.
    model_.jobs().onMain([&model = model_] { VoiceOverRecording(model).startRecording(); });
}

void VoiceOverRecording::startRecording() {
    VoiceOver& voice = model_.voiceOver();
    // Cancelled meanwhile, or already begun by an earlier request.
    if (!voice.isStartingVoice() || voice.isRecordingVoice()) return;
    // New or Open came first: the recording was asked for a project that is
    // no longer open.
    if (voice.recordingGeneration() != model_.document().projectGeneration()) {
        voice.setStartingVoice(false);
        return;
    }
    try {
        // The recorder reports elapsed seconds and level, which feed the meter values.
        voice.voiceRecorder().start([&voice](double seconds, double level) {
            voice.voiceRecordingDuration.set(seconds);
            voice.voiceRecordingLevel.set(level);
        });
    } catch (const std::exception& error) {
        voice.setStartingVoice(false);
        model_.status().errorMessage.set(QString::fromStdString(error.what()));
        return;
    }
    voice.setStartingVoice(false);
    voice.isRecordingVoice.set(true);
}

void VoiceOverRecording::finishVoiceOver() {
    VoiceOver& voice = model_.voiceOver();
    std::optional<VoiceRecorder::Recording> recording;
    try {
        recording = voice.voiceRecorder().stop();
    } catch (const std::exception& error) {
        // The recording flag clears even when stopping fails.
        voice.isRecordingVoice.set(false);
        model_.status().errorMessage.set(QString::fromStdString(error.what()));
        return;
    }
    voice.isRecordingVoice.set(false);
    // No recording means there is nothing to add, and the meter values stay as they were.
    if (!recording) return;
    voice.voiceRecordingDuration.set(0);
    voice.voiceRecordingLevel.set(0);
    // The clip goes where the playhead stood at the request, in the project recorded for. When
    // this fails, addVoiceOver has already set any message, and the recording's own failure text
    // is not shown.
    if (!addVoiceOver(recording->path, recording->duration, voice.voiceRecordingStart(),
                      voice.recordingGeneration()))
        return;
    // A recording cut short is kept, and its reason is shown after the clip is added.
    if (!recording->failure.isEmpty()) model_.status().errorMessage.set(recording->failure);
}

void VoiceOverRecording::cancelPendingStart() {
    VoiceOver& voice = model_.voiceOver();
    if (!voice.isStartingVoice()) return;
    voice.setStartingVoice(false);
    voice.setRecordingGeneration(Uuid());
}

bool VoiceOverRecording::addVoiceOver(const QString& path, double duration, double start,
                                      const Uuid& generation) {
    if (model_.document().projectGeneration() != generation) {
        model_.status().errorMessage.set(notAddedMessage(path));
        return false;
    }
    // A non-finite duration or start adds nothing and shows no message.
    if (!std::isfinite(duration) || !std::isfinite(start)) return false;
    AudioClip fields;
    fields.path = path.toStdString();
    fields.sourceDuration = duration;
    fields.start = start;
    fields.fadeIn = std::min(0.5 * duration, longestFadeIn);
    fields.fadeOut = std::min(0.5 * duration, longestFadeOut);
    fields.ducksMusic = true;
    const AudioClip clip = AudioClip::make(fields);

    editableDocument(model_).project.edit(
        [&](FramblyProject& project) { project.audioClips.push_back(clip); });
    Selection& selection = model_.selection();
    selection.selectedAudioID.set(clip.id);
    // The inspector is set only when it changes.
    if (selection.inspector() != Inspector::audio) selection.inspector.set(Inspector::audio);
    model_.commit(true);
    // The commit comes first; the waveform arrives later and is not part of the undo step.
    loadWaveform(clip);
    return true;
}

QString VoiceOverRecording::notAddedMessage(const QString& path) {
    return QStringLiteral("The voice-over recording was not added because the project it was recorded for "
                          "is no longer open. The recording is kept as \u201C") +
           QFileInfo(path).fileName() + QStringLiteral("\u201D in the Recordings folder.");
}

void VoiceOverRecording::loadWaveform(const AudioClip& clip) {
    // Only the sound shape of the analysis is kept.
    model_.jobs().inBackground(
        [path = clip.path] { return AudioWaveform::analyze(path, AudioWaveform::binCount).sound; },
        [&model = model_, id = clip.id,
         generation = model_.document().projectGeneration()](JobOutcome<SoundShape> outcome) {
            // The result is dropped when the read failed, another project is open, or the clip was
            // deleted meanwhile.
            if (!outcome.succeeded() || model.document().projectGeneration() != generation ||
                !findByID<AudioClip>(model.document().project(), id))
                return;
            model.analysis().audioWaveforms.put(id, std::move(outcome.value()));
        });
}

} // namespace norvo::editor
