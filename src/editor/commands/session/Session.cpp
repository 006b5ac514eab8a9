#include "editor/commands/session/Session.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "editor/files/ProjectFile.h"

namespace norvo::editor {

namespace {

constexpr const char* recoveredName = "Recovered Project";

template <class Item> std::optional<Uuid> firstRecoveredID(const std::vector<Item>& items) {
    if (items.empty()) return std::nullopt;
    return items.front().id;
}

} // namespace

void Session::offerRecoveryIfNeeded() {
    Recovery& recovery = model_.recovery();
    if (!recovery.beginOffer()) return;
    std::optional<FramblyProject> project = recovery.readRecovery();
    if (!project) return;

    AlertRequest question;
    question.message = QStringLiteral("Recover unsaved project?");
    question.informativeText = QStringLiteral("Frambly found changes from an interrupted session.");
    question.buttons = {QStringLiteral("Recover"), QStringLiteral("Discard")};
    // The question has no cancel: Escape keeps the unsaved work, as Recover
    // does. Only the Discard button deletes it.
    question.escapeButton = 0;
    if (model_.services().alerts->run(question).button != 0) {
        recovery.removeRecovery();
        return;
    }
    recover(std::move(*project));
}

void Session::standIn(const FramblyProject& project) {
    Document& document = editableDocument(model_);
    document.project.set(project);
    document.history().setLastProjectState(project);
}

// The file stays until the project is saved, a new one is started, the
// application quits or the next autosave replaces it.
void Session::recover(FramblyProject project) {
    if (project.name == untitledProjectName) project.name = recoveredName;
    Document& document = editableDocument(model_);
    document.project.set(std::move(project));
    document.projectURL.set(std::nullopt);

    Selection& selection = model_.selection();
    const FramblyProject& recovered = document.project();
    selection.selectedSceneID.set(firstRecoveredID(recovered.scenes));
    selection.selectedOverlayID.set(std::nullopt);
    selection.selectedTextID.set(firstRecoveredID(recovered.texts));
    selection.selectedAudioID.set(firstRecoveredID(recovered.audioClips));

    document.history().reset(recovered);
    document.isDirty.set(true);

    model_.missingMedia().refreshMissingMedia([&model = model_] {
        if (model.missingMedia().missingMediaCount() == 0) model.preview().schedulePreview();
    });
    model_.jobs().onMain([&model = model_] { model.analysis().loadThumbnails(); });
    MediaAnalysis& analysis = model_.analysis();
    analysis.loadMusicAnalysis();
    analysis.loadAudioAnalysis();
    analysis.loadSceneAnalysis();
}

void Session::prepareForTermination(bool keepRecoveryWhenDirty) {
    VoiceOver& voiceOver = model_.voiceOver();
    if (voiceOver.isRecordingVoice()) {
        if (keepRecoveryWhenDirty) {
            // Ending without questions: the recording goes into the project,
            // and so into the recovery file kept below.
            VoiceOverRecording(model_).finishVoiceOver();
        } else {
            voiceOver.voiceRecorder().cancel();
            voiceOver.isRecordingVoice.set(false);
        }
    }
    // A start still under way belongs to no project now: it never begins.
    VoiceOverRecording(model_).cancelPendingStart();

    const bool keepsRecovery = keepRecoveryWhenDirty && model_.document().isDirty();
    if (keepsRecovery) {
        model_.recovery().flushAutosave();
    } else {
        model_.recovery().cancelAutosave();
    }
    model_.preview().cancelBuild();
    model_.missingMedia().cancelCheck();
    model_.analysis().cancelAnalyses();
    model_.captions().cancelTranscription();
    model_.updates().stopInstall();

    model_.player().replaceCurrentItem(nullptr);
    model_.preview().removePreviewFolder();
    if (!keepsRecovery) model_.recovery().removeRecovery();
}

} // namespace norvo::editor
