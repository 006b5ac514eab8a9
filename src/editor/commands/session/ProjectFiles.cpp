/*
 * Carries out New, Open and Save of the one open project on the model's document. A file is read
 * either at once (loadProject) or on a background job (openProjectFile), and both paths end in
 * takeOpened, which installs the project and then starts the media check and the analyses. A
 * background read lands only while its opening request is still the current one; New and a later
 * open both end it. Before anything replaces the project, a voice-over in progress is finished
 * into it and unsaved changes are asked about.
 */
#include "editor/commands/session/ProjectFiles.h"

#include "core/files/JsonCodingError.h"
#include "core/values/ShownLengths.h"
#include "core/values/UnicodeText.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/playback/Transport.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "editor/files/MediaLocations.h"
#include "editor/files/ProjectFile.h"
#include "editor/model/MediaFailure.h"

#include <QFileInfo>

#include <exception>
#include <memory>
#include <optional>

namespace norvo::editor {

namespace {

// The failure texts passed here end in a colon and a space, so the error's own message follows on
// the same line.
QString withReason(const char* failure, const std::exception& error) {
    return QString::fromLatin1(failure) + QString::fromUtf8(error.what());
}

// "“name” is not a Norvo Video Frambly project.", with the reader's detail below.
QString notAProjectMessage(const QString& name, const std::exception& error) {
    return QStringLiteral("\u201C%1\u201D is not a Norvo Video Frambly project.\n").arg(name) +
           QString::fromUtf8(error.what());
}

} // namespace

bool ProjectFiles::confirmDiscardIfNeeded() {
    // A running recording belongs to the open project: it goes in before the
    // question, so the question covers it, and never into the next project.
    // One still starting never begins.
    VoiceOverRecording recording(model_);
    recording.cancelPendingStart();
    if (model_.voiceOver().isRecordingVoice()) recording.finishVoiceOver();
    Document& document = editableDocument(model_);
    if (!document.isDirty()) return true;
    AlertRequest question;
    question.message = QStringLiteral("Save changes to ") +
                       QString::fromStdString(elidedInMiddle(document.project().name, longestNameInAlert)) +
                       QStringLiteral("?");
    question.informativeText =
        QStringLiteral("Your project changes will be lost if you continue without saving.");
    question.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Don't Save")};
    // Escape presses Cancel, index 1, so dismissing the alert keeps the project.
    question.escapeButton = 1;
    switch (model_.services().alerts->run(question).button) {
    case 0:
        saveProject();
        // Saving can be cancelled in its panel or fail to write; the document is then still dirty,
        // and the caller is told not to go on.
        return !document.isDirty();
    case 2:
        return true;
    default:
        return false;
    }
}

void ProjectFiles::newProject() {
    if (!confirmDiscardIfNeeded()) return;

    Document& document = editableDocument(model_);
    document.renewGeneration();
    // Ending the opening changes the current request, so a background read still running for some
    // file is dropped when it lands.
    document.endOpening();
    model_.status().saidMediaFailures().forget();
    model_.captions().showsCaptionEditor.set(false);
    Transport(model_).stop();
    document.project.set(Document::emptyProject());
    document.projectURL.set(std::nullopt);

    Selection& selection = model_.selection();
    selection.selectedSceneID.set(std::nullopt);
    selection.selectedOverlayID.set(std::nullopt);
    selection.selectedTextID.set(std::nullopt);
    selection.selectedAudioID.set(std::nullopt);

    MediaAnalysis& analysis = model_.analysis();
    analysis.cancelAnalyses();
    model_.captions().cancelTranscription();
    analysis.emptyItemCaches();
    analysis.musicWaveform.set({});
    // The history restarts from the empty project, so undo cannot bring the old project back.
    document.history().reset(document.project());

    model_.missingMedia().reset();
    document.isDirty.set(false);

    // The player lets go of the old preview before its folder is removed, and the recovery file
    // goes with the unsaved work that was given up.
    model_.player().replaceCurrentItem(nullptr);
    model_.preview().removePreviewFolder();
    model_.recovery().removeRecovery();
}

void ProjectFiles::openProject() {
    if (!confirmDiscardIfNeeded()) return;
    OpenPanelRequest request;
    request.title = QStringLiteral("Open Frambly Project");
    request.fileTypes = {QString::fromLatin1(projectFileExtension)};
    request.folder = PanelFolder::projects;
    const std::vector<QString> chosen = model_.services().panels->chooseFilesToOpen(request);
    // Only the first chosen file is opened; a cancelled panel chooses none.
    if (chosen.empty() || chosen.front().isEmpty()) return;
    openProjectFile(chosen.front());
}

void ProjectFiles::loadProject(const QString& path) {
    // Ends any background open first, so a read still running for another file is dropped instead
    // of landing over this one.
    editableDocument(model_).endOpening();
    // The read runs here, on the calling thread; a throw becomes a failed outcome, so takeOpened
    // reports it as it would a background failure.
    takeOpened(
        [&] {
            try {
                return JobOutcome<FramblyProject>::success(readOpenedProject(path));
            } catch (...) {
                return JobOutcome<FramblyProject>::failure(std::current_exception());
            }
        }(),
        path);
}

void ProjectFiles::openProjectFile(const QString& path) {
    Document& document = editableDocument(model_);
    document.beginOpening(path);
    // The project as the user agreed to give it up; what is done to it while
    // the file is read is asked about before it goes.
    auto agreed = std::make_shared<const FramblyProject>(document.project());
    auto land = [&model = model_, path, request = document.openingRequest(),
                 agreed](JobOutcome<FramblyProject> read) {
        // Only the latest open lands: if New or another open changed the request meanwhile, this
        // read is dropped.
        if (model.document().openingRequest() == request)
            ProjectFiles(model).finishOpening(std::move(read), path, *agreed);
    };
    // readOpenedProject is static and touches no model, so it can run off the GUI thread.
    model_.jobs().inBackground([path] { return readOpenedProject(path); }, std::move(land));
}

void ProjectFiles::finishOpening(JobOutcome<FramblyProject> read, const QString& path,
                                 const FramblyProject& agreed) {
    editableDocument(model_).endOpening();
    // A failed read asks nothing: there is no project to put in place, and takeOpened still
    // reports the failure.
    if (read.succeeded() && !confirmDiscardOfChangesSince(agreed)) return;
    takeOpened(std::move(read), path);
}

bool ProjectFiles::confirmDiscardOfChangesSince(const FramblyProject& agreed) {
    const Document& document = model_.document();
    // A project that is dirty but unchanged since the question counts as agreed: the user already
    // chose to lose exactly that.
    const bool editedSince = document.isDirty() && document.project() != agreed;
    // A recording under way began after the question; it goes into the
    // project and is asked about with it.
    if (!editedSince && !model_.voiceOver().isRecordingVoice()) return true;
    return confirmDiscardIfNeeded();
}

FramblyProject ProjectFiles::readOpenedProject(const QString& path) {
    FramblyProject project = readProjectFile(path);
    resolveNearbyMedia(project, QFileInfo(path).absolutePath());
    return project;
}

void ProjectFiles::takeOpened(JobOutcome<FramblyProject> read, const QString& path) {
    const QFileInfo file(path);
    FramblyProject project;
    try {
        // value() rethrows the read's failure, so its type picks the message; a JSON decoding
        // failure means the file is no project at all.
        project = std::move(read.value());
    } catch (const JsonCodingError& error) {
        model_.status().errorMessage.set(notAProjectMessage(file.fileName(), error));
        return;
    } catch (const std::exception& error) {
        model_.status().errorMessage.set(withReason("The project could not be opened: ", error));
        return;
    }
    // The absolute path is stored, so a relative path given here still names the same file later.
    install(std::move(project), file.absoluteFilePath());
    checkOpenedProjectMedia();
    // Thumbnails are queued for the GUI thread instead of loading in the middle of this call.
    model_.jobs().onMain([&model = model_] { model.analysis().loadThumbnails(); });
    MediaAnalysis& analysis = model_.analysis();
    analysis.loadMusicAnalysis();
    analysis.loadAudioAnalysis();
    analysis.loadSceneAnalysis();
}

void ProjectFiles::install(FramblyProject project, const QString& path) {
    Document& document = editableDocument(model_);
    // Playback stops and the player drops its item before the project changes, so the old preview
    // never plays against the new project.
    document.renewGeneration();
    model_.status().saidMediaFailures().forget();

    model_.captions().cancelTranscription();
    model_.captions().showsCaptionEditor.set(false);
    model_.preview().cancelBuild();
    model_.playback().isPlaying.set(false);
    model_.player().pause();
    model_.player().replaceCurrentItem(nullptr);
    model_.playback().playhead.set(0);

    document.project.set(std::move(project));
    document.projectURL.set(path);

    Selection& selection = model_.selection();
    const std::vector<Scene>& scenes = document.project().scenes;
    // The first scene is selected, so the editor opens on something; an empty project selects
    // nothing.
    selection.selectedSceneID.set(scenes.empty() ? std::nullopt : std::optional<Uuid>(scenes.front().id));
    selection.selectedOverlayID.set(std::nullopt);
    selection.selectedTextID.set(std::nullopt);
    selection.selectedAudioID.set(std::nullopt);

    model_.analysis().emptyItemCaches();
    document.history().reset(document.project());
    document.isDirty.set(false);
}

// Runs only when the check ends on the project as opened: an edit made
// meanwhile gets neither the message nor the build.
void ProjectFiles::checkOpenedProjectMedia() {
    model_.missingMedia().refreshMissingMedia([&model = model_] {
        const int missing = model.missingMedia().missingMediaCount();
        if (missing > 0) {
            model.player().replaceCurrentItem(nullptr);
            const FramblyProject& project = model.document().project();
            const std::vector<std::string_view> files = model.missingMedia().missingPaths(project);
            // The count, then which files they are.
            model.status().errorMessage.set(missingMediaMessage(missing) + QLatin1Char('\n') +
                                            namedFiles(files, project));
            // Said here for all of them: a preview build that fails on one of
            // them says nothing more.
            for (const std::string_view file : files)
                model.status().saidMediaFailures().noteMissing(file);
        } else {
            // The preview is built only when every media file is present.
            model.preview().schedulePreview();
        }
    });
}

// A count of 1 gives "1 media file is missing. … locate it."; 3 gives "3 media files are missing.
// … locate them."
QString ProjectFiles::missingMediaMessage(int count) {
    const bool one = count == 1;
    return QString::number(count) + QStringLiteral(" media file") +
           (one ? QStringLiteral(" is") : QStringLiteral("s are")) +
           QStringLiteral(" missing. Choose Relink Missing Media\u2026 to locate ") +
           (one ? QStringLiteral("it") : QStringLiteral("them")) + QStringLiteral(".");
}

void ProjectFiles::saveProject() {
    // With no file yet, Save acts as Save As and asks for a location.
    saveProject(!model_.document().projectURL());
}

void ProjectFiles::saveProject(bool asNew) {
    Document& document = editableDocument(model_);
    std::optional<QString> target = document.projectURL();
    // The panel is shown when asked for, or when the project has never been saved; an empty choice
    // counts as cancelling.
    const bool chosen = asNew || !target;
    if (chosen) {
        SavePanelRequest request;
        request.title = QStringLiteral("Save Frambly Project");
        request.prompt = QStringLiteral("Save");
        request.suggestedName = suggestedFileName(document.project().name, projectFileExtension);
        request.fileTypes = {QString::fromLatin1(projectFileExtension)};
        request.folder = PanelFolder::projects;
        target = model_.services().panels->chooseSaveLocation(request);
        if (!target || target->isEmpty()) return;
    }
    // A project takes the name of the file the user chose for it (Save As
    // included), and an untitled one that of its file. Not an edit: no undo
    // step, undoing keeps the name, and it stays when the write fails.
    if (chosen || document.project().name == untitledProjectName) {
        const std::string name = projectNameForFile(*target);
        document.project.edit([&](FramblyProject& project) { project.name = name; });
        document.history().rename(name);
    }
    try {
        writeProjectFile(document.project(), *target);
    } catch (const std::exception& error) {
        model_.status().errorMessage.set(withReason("The project could not be saved: ", error));
        return;
    }
    // Reached only after a successful write: the project now has this file, is clean, and no
    // longer needs its recovery copy.
    document.projectURL.set(QFileInfo(*target).absoluteFilePath());
    document.isDirty.set(false);
    model_.recovery().removeRecovery();
}

} // namespace norvo::editor
