#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Scene.h"
#include "core/values/Uuid.h"
#include "editor/jobs/JobRunner.h"
#include "editor/model/Captions.h"
#include "editor/model/Document.h"
#include "editor/model/ExportState.h"
#include "editor/model/FontPanelController.h"
#include "editor/model/Inspector.h"
#include "editor/model/MediaAnalysis.h"
#include "editor/model/MissingMedia.h"
#include "editor/model/Playback.h"
#include "editor/model/Preview.h"
#include "editor/model/Recovery.h"
#include "editor/model/SceneCropComponent.h"
#include "editor/model/Selection.h"
#include "editor/model/Status.h"
#include "editor/model/Updates.h"
#include "editor/model/UserSettings.h"
#include "editor/model/VoiceOver.h"
#include "editor/ports/AppModelServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <unordered_map>

namespace norvo::editor {

// The one editor model: the open project and everything the editor knows and
// does around it. It lives on the GUI thread; panels, alerts, the player, the
// engine, timers, settings and folders reach it through the services it is
// given, so it runs headless in tests.
//
// How it is cut. Each small model below owns the state of one concern, the
// state that changes together, with its own change signals: its observed
// fields are `Observed` values (read with `field()`, written with `set` or
// `edit`, which apply the notification rules), everything else is private
// behind methods. A model knows only the models it reads (the selection reads
// the document, the playback moves the selection through one callback), so
// each can be read on its own. Commands that reach across models live in
// command groups (editor/commands) that hold nothing but the model, one group
// per kind of edit, each made where it is used:
// `SceneTiming(model).setTransition(kind, sceneID)`. The model names none of
// them, so a change to one group recompiles only its users. What stays here
// is what belongs to no one concern: the commit point, which ends every edit
// by telling each model its part, and the constants of the run.
class AppModel final {
public:
    using Inspector = editor::Inspector;
    using SceneCropComponent = editor::SceneCropComponent;
    using SoundShape = editor::SoundShape;

    static constexpr const char* developmentVersion = "Development";
    static constexpr const char* uiTestingArgument = "--ui-testing";

    // Fills every field from constants and the settings, then starts the
    // launch jobs: the update check, the still-cache clean-up, the player's
    // time observer and the UI-test launch task.
    explicit AppModel(AppModelServices services);
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    static FramblyProject emptyProject() { return Document::emptyProject(); }

    // --- The run -------------------------------------------------------------
    const QUrl& feedbackURL() const { return feedbackURL_; }
    const QUrl& websiteURL() const { return websiteURL_; }
    const QString& version() const { return version_; }
    bool isUITesting() const { return isUITesting_; }
    PreviewPlayer& player() const { return *player_; }

    // --- State, one concern each -----------------------------------------------
    // The project, its file, unsaved changes and the undo history, to read
    // and observe. Only the editor writes them (`editableDocument`).
    const Document& document() const { return document_; }
    // Selected scenes and items, and the inspector shown.
    Selection& selection() { return selection_; }
    const Selection& selection() const { return selection_; }
    // Playhead, transport and timeline zoom.
    Playback& playback() { return playback_; }
    const Playback& playback() const { return playback_; }
    // The preview build the player plays.
    Preview& preview() { return preview_; }
    const Preview& preview() const { return preview_; }
    // Thumbnails, filmstrips and waveforms.
    MediaAnalysis& analysis() { return analysis_; }
    const MediaAnalysis& analysis() const { return analysis_; }
    // Elements whose file is gone.
    MissingMedia& missingMedia() { return missingMedia_; }
    const MissingMedia& missingMedia() const { return missingMedia_; }
    // The recovery file.
    Recovery& recovery() { return recovery_; }
    const Recovery& recovery() const { return recovery_; }
    // The running export.
    ExportState& exportState() { return exportState_; }
    const ExportState& exportState() const { return exportState_; }
    // Voice-over recording.
    VoiceOver& voiceOver() { return voiceOver_; }
    const VoiceOver& voiceOver() const { return voiceOver_; }
    // Automatic captions and the caption editor.
    Captions& captions() { return captions_; }
    const Captions& captions() const { return captions_; }
    // The user's editing preferences.
    UserSettings& settings() { return settings_; }
    const UserSettings& settings() const { return settings_; }
    // Newer versions of the application.
    Updates& updates() { return updates_; }
    const Updates& updates() const { return updates_; }
    // Alerts, the status line and long work under way.
    Status& status() { return status_; }
    const Status& status() const { return status_; }
    // The font panel and the text block it acts on.
    FontPanelController& fontPanel() { return fontPanel_; }
    const FontPanelController& fontPanel() const { return fontPanel_; }

    // --- Commit point -------------------------------------------------------------
    // Ends every committed edit: keeps the items that follow a scene in step,
    // hands cached waveforms and thumbnails on to new items of an analysed
    // file, records one undo step when the project differs from the last
    // committed state, marks the project dirty, restarts the missing-media
    // check, schedules the autosave and, with `rebuild`, the preview build.
    // `photoHeadTrims` gives the seconds cut from the head of photo scenes by
    // this edit. A call made while a commit runs (from a reader of one of its
    // notifications) is refused.
    void commit(bool rebuild, const std::unordered_map<Uuid, double>& photoHeadTrims = {});
    // Ends a live edit (a gesture, a look, a crop): drops a running preview
    // build, marks the preview as stale and commits with a rebuild, so that a
    // paused preview shows the edit without Play; the player keeps its item
    // until the rebuilt one replaces it.
    void commitLiveEdit();
    // Restores the newest project of the undo or redo history and schedules
    // the autosave of it as a commit does; nothing happens while exporting,
    // when that history is empty, or when called while a commit runs.
    void undo();
    void redo();

    // --- What the commands run on -------------------------------------------------------
    // The panels, alerts, engine, clock and the other services the model was
    // given (the player and the recorder are owned by the model).
    const AppModelServices& services() const { return services_; }
    JobRunner& jobs() { return jobs_; }

    // --- Launch work ---------------------------------------------------------------
    // Loads the fixture project of the UI tests.
    void configureUITestProject();

    // --- Handles kept for the windows ------------------------------------------------
    // The editing window, once it shows.
    QObject* editorWindow() const { return editorWindow_; }
    void setEditorWindow(QObject* window) { editorWindow_ = window; }
    // The scene whose look was copied, to paste onto other scenes. It stays
    // across New and Open, and setting it notifies nobody.
    const std::optional<Scene>& copiedSceneAttributes() const { return copiedSceneAttributes_; }
    void setCopiedSceneAttributes(std::optional<Scene> scene) { copiedSceneAttributes_ = std::move(scene); }

private:
    // The launch work and the offer of an update the launch check found run
    // commands, so they are defined with them (commands/session/LaunchWork.cpp).
    void startLaunchJobs();
    void offerUpdate();
    // After undo and redo: the project was replaced by one of its history.
    void afterHistoryStep();

    // Services. The jobs are declared first so that they outlive every model
    // that posts through them.
    AppModelServices services_;
    JobRunner jobs_;
    std::unique_ptr<PreviewPlayer> player_;

    // The run.
    QUrl feedbackURL_;
    QUrl websiteURL_;
    QString version_;
    bool isUITesting_ = false;

    friend Document& editableDocument(AppModel& model);

    // State.
    Document document_;
    UserSettings settings_;
    Playback playback_;
    Selection selection_;
    Preview preview_;
    MediaAnalysis analysis_;
    MissingMedia missingMedia_;
    Recovery recovery_;
    ExportState exportState_;
    VoiceOver voiceOver_;
    Captions captions_;
    Updates updates_;
    Status status_;
    FontPanelController fontPanel_;

    QPointer<QObject> editorWindow_;
    std::optional<Scene> copiedSceneAttributes_;
    // Set while the commit point runs, so that it cannot be entered again.
    bool isCommitting_ = false;
};

} // namespace norvo::editor
