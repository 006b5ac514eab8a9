#pragma once

#include "core/Enumeration.h"
#include "core/FramblyProject.h"
#include "core/Scene.h"
#include "core/UpdateInfo.h"
#include "core/Uuid.h"
#include "editor/AppModelServices.h"
#include "editor/ExportPhase.h"
#include "editor/JobHandle.h"
#include "editor/JobRunner.h"
#include "editor/PreviewQuality.h"
#include "editor/SavedTextStyle.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <Qt>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norvo::editor {

// The one editor model: the open project, where it is stored, what is
// selected, which inspector shows, the media analysis caches, the user's
// settings, the state of every background job and the undo history. It lives
// on the GUI thread, and everything outside it (panels, alerts, the player,
// the engine, timers, settings, folders) reaches it through the services it is
// given.
//
// Observed fields have a getter, a setter and an `edit…` accessor that changes
// the value in place, and a `…Changed` signal. Assigning a value equal to the
// stored one notifies nobody; an in-place change always notifies. Plain fields
// are public members that never notify; constant fields have getters only.
class AppModel final : public QObject {
    Q_OBJECT

public:
    // The inspector tab shown; also which kind of selection the commands on
    // the selection act on.
    enum class Inspector { scene, overlay, text, audio, music, output };

    using Samples = std::vector<float>;

    // Settings keys of the model.
    static constexpr const char* previewQualityKey = "norvo.video-frambly.previewQuality";
    static constexpr const char* snappingKey = "norvo.video-frambly.snapping";
    static constexpr const char* loopPlaybackKey = "norvo.video-frambly.loopPlayback";
    static constexpr const char* safeAreaKey = "norvo.video-frambly.safeArea";
    static constexpr const char* textStylesKey = "norvo.video-frambly.textStyles";
    static constexpr const char* updatePromptedVersionKey = "norvo.video-frambly.updatePromptedVersion";

    static constexpr const char* developmentVersion = "Development";
    static constexpr const char* uiTestingArgument = "--ui-testing";
    static constexpr double initialTimelineScale = 72;
    // Age after which a still movie of the still cache is deleted at start.
    static constexpr double stillCacheMaximumAge = 7 * 24 * 3600;

    // Fills every field from constants and the settings, then starts the
    // launch jobs: the update check, the still-cache clean-up, the player's
    // time observer and the UI-test launch task.
    explicit AppModel(AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // The empty project a new model starts with.
    static FramblyProject emptyProject();

    // --- Constant fields ---------------------------------------------------
    const QUrl& feedbackURL() const { return feedbackURL_; }
    const QUrl& websiteURL() const { return websiteURL_; }
    const QString& version() const { return version_; }
    PreviewPlayer& player() const { return *player_; }
    bool isUITesting() const { return isUITesting_; }
    VoiceRecorder& voiceRecorder() const { return *voiceRecorder_; }

    // --- Observed fields ---------------------------------------------------
    bool showsCaptionEditor() const { return showsCaptionEditor_; }
    void setShowsCaptionEditor(bool value) {
        assignObserved(showsCaptionEditor_, std::move(value), &AppModel::showsCaptionEditorChanged);
    }
    template <class Change> void editShowsCaptionEditor(Change&& change) {
        editObserved(showsCaptionEditor_, std::forward<Change>(change), &AppModel::showsCaptionEditorChanged);
    }

    bool isTranscribing() const { return isTranscribing_; }
    void setIsTranscribing(bool value) {
        assignObserved(isTranscribing_, std::move(value), &AppModel::isTranscribingChanged);
    }
    template <class Change> void editIsTranscribing(Change&& change) {
        editObserved(isTranscribing_, std::forward<Change>(change), &AppModel::isTranscribingChanged);
    }

    PreviewQuality previewQuality() const { return previewQuality_; }
    void setPreviewQuality(PreviewQuality value);
    template <class Change> void editPreviewQuality(Change&& change) {
        const PreviewQuality old = previewQuality_;
        editObserved(previewQuality_, std::forward<Change>(change), &AppModel::previewQualityChanged);
        afterPreviewQualityWrite(old);
    }

    double previewBuildSeconds() const { return previewBuildSeconds_; }
    void setPreviewBuildSeconds(double value) {
        assignObserved(previewBuildSeconds_, std::move(value), &AppModel::previewBuildSecondsChanged);
    }
    template <class Change> void editPreviewBuildSeconds(Change&& change) {
        editObserved(previewBuildSeconds_, std::forward<Change>(change),
                     &AppModel::previewBuildSecondsChanged);
    }

    const FramblyProject& project() const { return project_; }
    void setProject(FramblyProject value) {
        assignObserved(project_, std::move(value), &AppModel::projectChanged);
    }
    template <class Change> void editProject(Change&& change) {
        editObserved(project_, std::forward<Change>(change), &AppModel::projectChanged);
    }

    const std::optional<QString>& projectURL() const { return projectURL_; }
    void setProjectURL(std::optional<QString> value) {
        assignObserved(projectURL_, std::move(value), &AppModel::projectURLChanged);
    }
    template <class Change> void editProjectURL(Change&& change) {
        editObserved(projectURL_, std::forward<Change>(change), &AppModel::projectURLChanged);
    }

    const std::optional<Uuid>& selectedSceneID() const { return selectedSceneID_; }
    void setSelectedSceneID(std::optional<Uuid> value);
    template <class Change> void editSelectedSceneID(Change&& change) {
        const std::optional<Uuid> old = selectedSceneID_;
        editObserved(selectedSceneID_, std::forward<Change>(change), &AppModel::selectedSceneIDChanged);
        afterSelectedSceneIDWrite(old);
    }

    const std::set<Uuid>& selectedSceneIDs() const { return selectedSceneIDs_; }
    void setSelectedSceneIDs(std::set<Uuid> value) {
        assignObserved(selectedSceneIDs_, std::move(value), &AppModel::selectedSceneIDsChanged);
    }
    template <class Change> void editSelectedSceneIDs(Change&& change) {
        editObserved(selectedSceneIDs_, std::forward<Change>(change), &AppModel::selectedSceneIDsChanged);
    }

    const std::optional<Uuid>& selectedTextID() const { return selectedTextID_; }
    void setSelectedTextID(std::optional<Uuid> value) {
        assignObserved(selectedTextID_, std::move(value), &AppModel::selectedTextIDChanged);
    }
    template <class Change> void editSelectedTextID(Change&& change) {
        editObserved(selectedTextID_, std::forward<Change>(change), &AppModel::selectedTextIDChanged);
    }

    const std::optional<Uuid>& selectedAudioID() const { return selectedAudioID_; }
    void setSelectedAudioID(std::optional<Uuid> value) {
        assignObserved(selectedAudioID_, std::move(value), &AppModel::selectedAudioIDChanged);
    }
    template <class Change> void editSelectedAudioID(Change&& change) {
        editObserved(selectedAudioID_, std::forward<Change>(change), &AppModel::selectedAudioIDChanged);
    }

    const std::optional<Uuid>& selectedOverlayID() const { return selectedOverlayID_; }
    void setSelectedOverlayID(std::optional<Uuid> value) {
        assignObserved(selectedOverlayID_, std::move(value), &AppModel::selectedOverlayIDChanged);
    }
    template <class Change> void editSelectedOverlayID(Change&& change) {
        editObserved(selectedOverlayID_, std::forward<Change>(change), &AppModel::selectedOverlayIDChanged);
    }

    const std::map<Uuid, QByteArray>& thumbnails() const { return thumbnails_; }
    void setThumbnails(std::map<Uuid, QByteArray> value) {
        assignObserved(thumbnails_, std::move(value), &AppModel::thumbnailsChanged);
    }
    template <class Change> void editThumbnails(Change&& change) {
        editObserved(thumbnails_, std::forward<Change>(change), &AppModel::thumbnailsChanged);
    }

    const std::map<Uuid, std::vector<QByteArray>>& sceneFilmstrips() const { return sceneFilmstrips_; }
    void setSceneFilmstrips(std::map<Uuid, std::vector<QByteArray>> value) {
        assignObserved(sceneFilmstrips_, std::move(value), &AppModel::sceneFilmstripsChanged);
    }
    template <class Change> void editSceneFilmstrips(Change&& change) {
        editObserved(sceneFilmstrips_, std::forward<Change>(change), &AppModel::sceneFilmstripsChanged);
    }

    const std::map<Uuid, Samples>& sceneWaveforms() const { return sceneWaveforms_; }
    void setSceneWaveforms(std::map<Uuid, Samples> value) {
        assignObserved(sceneWaveforms_, std::move(value), &AppModel::sceneWaveformsChanged);
    }
    template <class Change> void editSceneWaveforms(Change&& change) {
        editObserved(sceneWaveforms_, std::forward<Change>(change), &AppModel::sceneWaveformsChanged);
    }

    const Samples& musicWaveform() const { return musicWaveform_; }
    void setMusicWaveform(Samples value) {
        assignObserved(musicWaveform_, std::move(value), &AppModel::musicWaveformChanged);
    }
    template <class Change> void editMusicWaveform(Change&& change) {
        editObserved(musicWaveform_, std::forward<Change>(change), &AppModel::musicWaveformChanged);
    }

    const std::map<Uuid, Samples>& audioWaveforms() const { return audioWaveforms_; }
    void setAudioWaveforms(std::map<Uuid, Samples> value) {
        assignObserved(audioWaveforms_, std::move(value), &AppModel::audioWaveformsChanged);
    }
    template <class Change> void editAudioWaveforms(Change&& change) {
        editObserved(audioWaveforms_, std::forward<Change>(change), &AppModel::audioWaveformsChanged);
    }

    Inspector inspector() const { return inspector_; }
    void setInspector(Inspector value) {
        assignObserved(inspector_, std::move(value), &AppModel::inspectorChanged);
    }
    template <class Change> void editInspector(Change&& change) {
        editObserved(inspector_, std::forward<Change>(change), &AppModel::inspectorChanged);
    }

    bool isDirty() const { return isDirty_; }
    void setIsDirty(bool value) { assignObserved(isDirty_, std::move(value), &AppModel::isDirtyChanged); }
    template <class Change> void editIsDirty(Change&& change) {
        editObserved(isDirty_, std::forward<Change>(change), &AppModel::isDirtyChanged);
    }

    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool value) {
        assignObserved(isLoading_, std::move(value), &AppModel::isLoadingChanged);
    }
    template <class Change> void editIsLoading(Change&& change) {
        editObserved(isLoading_, std::forward<Change>(change), &AppModel::isLoadingChanged);
    }

    bool isBuildingPreview() const { return isBuildingPreview_; }
    void setIsBuildingPreview(bool value) {
        assignObserved(isBuildingPreview_, std::move(value), &AppModel::isBuildingPreviewChanged);
    }
    template <class Change> void editIsBuildingPreview(Change&& change) {
        editObserved(isBuildingPreview_, std::forward<Change>(change), &AppModel::isBuildingPreviewChanged);
    }

    bool previewNeedsRebuild() const { return previewNeedsRebuild_; }
    void setPreviewNeedsRebuild(bool value) {
        assignObserved(previewNeedsRebuild_, std::move(value), &AppModel::previewNeedsRebuildChanged);
    }
    template <class Change> void editPreviewNeedsRebuild(Change&& change) {
        editObserved(previewNeedsRebuild_, std::forward<Change>(change),
                     &AppModel::previewNeedsRebuildChanged);
    }

    bool isExporting() const { return isExporting_; }
    void setIsExporting(bool value) {
        assignObserved(isExporting_, std::move(value), &AppModel::isExportingChanged);
    }
    template <class Change> void editIsExporting(Change&& change) {
        editObserved(isExporting_, std::forward<Change>(change), &AppModel::isExportingChanged);
    }

    double exportProgress() const { return exportProgress_; }
    void setExportProgress(double value) {
        assignObserved(exportProgress_, std::move(value), &AppModel::exportProgressChanged);
    }
    template <class Change> void editExportProgress(Change&& change) {
        editObserved(exportProgress_, std::forward<Change>(change), &AppModel::exportProgressChanged);
    }

    ExportPhase exportPhase() const { return exportPhase_; }
    void setExportPhase(ExportPhase value) {
        assignObserved(exportPhase_, std::move(value), &AppModel::exportPhaseChanged);
    }
    template <class Change> void editExportPhase(Change&& change) {
        editObserved(exportPhase_, std::forward<Change>(change), &AppModel::exportPhaseChanged);
    }

    bool isRecordingVoice() const { return isRecordingVoice_; }
    void setIsRecordingVoice(bool value) {
        assignObserved(isRecordingVoice_, std::move(value), &AppModel::isRecordingVoiceChanged);
    }
    template <class Change> void editIsRecordingVoice(Change&& change) {
        editObserved(isRecordingVoice_, std::forward<Change>(change), &AppModel::isRecordingVoiceChanged);
    }

    double voiceRecordingDuration() const { return voiceRecordingDuration_; }
    void setVoiceRecordingDuration(double value) {
        assignObserved(voiceRecordingDuration_, std::move(value), &AppModel::voiceRecordingDurationChanged);
    }
    template <class Change> void editVoiceRecordingDuration(Change&& change) {
        editObserved(voiceRecordingDuration_, std::forward<Change>(change),
                     &AppModel::voiceRecordingDurationChanged);
    }

    double voiceRecordingLevel() const { return voiceRecordingLevel_; }
    void setVoiceRecordingLevel(double value) {
        assignObserved(voiceRecordingLevel_, std::move(value), &AppModel::voiceRecordingLevelChanged);
    }
    template <class Change> void editVoiceRecordingLevel(Change&& change) {
        editObserved(voiceRecordingLevel_, std::forward<Change>(change),
                     &AppModel::voiceRecordingLevelChanged);
    }

    const std::vector<SavedTextStyle>& savedTextStyles() const { return savedTextStyles_; }
    void setSavedTextStyles(std::vector<SavedTextStyle> value) {
        assignObserved(savedTextStyles_, std::move(value), &AppModel::savedTextStylesChanged);
    }
    template <class Change> void editSavedTextStyles(Change&& change) {
        editObserved(savedTextStyles_, std::forward<Change>(change), &AppModel::savedTextStylesChanged);
    }

    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> value) {
        assignObserved(errorMessage_, std::move(value), &AppModel::errorMessageChanged);
    }
    template <class Change> void editErrorMessage(Change&& change) {
        editObserved(errorMessage_, std::forward<Change>(change), &AppModel::errorMessageChanged);
    }

    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    void setStatusMessage(std::optional<QString> value) {
        assignObserved(statusMessage_, std::move(value), &AppModel::statusMessageChanged);
    }
    template <class Change> void editStatusMessage(Change&& change) {
        editObserved(statusMessage_, std::forward<Change>(change), &AppModel::statusMessageChanged);
    }

    bool isDropTargeted() const { return isDropTargeted_; }
    void setIsDropTargeted(bool value) {
        assignObserved(isDropTargeted_, std::move(value), &AppModel::isDropTargetedChanged);
    }
    template <class Change> void editIsDropTargeted(Change&& change) {
        editObserved(isDropTargeted_, std::forward<Change>(change), &AppModel::isDropTargetedChanged);
    }

    double playhead() const { return playhead_; }
    void setPlayhead(double value) {
        assignObserved(playhead_, std::move(value), &AppModel::playheadChanged);
    }
    template <class Change> void editPlayhead(Change&& change) {
        editObserved(playhead_, std::forward<Change>(change), &AppModel::playheadChanged);
    }

    bool uiTestingReady() const { return uiTestingReady_; }
    void setUiTestingReady(bool value) {
        assignObserved(uiTestingReady_, std::move(value), &AppModel::uiTestingReadyChanged);
    }
    template <class Change> void editUiTestingReady(Change&& change) {
        editObserved(uiTestingReady_, std::forward<Change>(change), &AppModel::uiTestingReadyChanged);
    }

    std::int64_t scenePreviewRevision() const { return scenePreviewRevision_; }
    void setScenePreviewRevision(std::int64_t value) {
        assignObserved(scenePreviewRevision_, std::move(value), &AppModel::scenePreviewRevisionChanged);
    }
    template <class Change> void editScenePreviewRevision(Change&& change) {
        editObserved(scenePreviewRevision_, std::forward<Change>(change),
                     &AppModel::scenePreviewRevisionChanged);
    }

    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool value) {
        assignObserved(isPlaying_, std::move(value), &AppModel::isPlayingChanged);
    }
    template <class Change> void editIsPlaying(Change&& change) {
        editObserved(isPlaying_, std::forward<Change>(change), &AppModel::isPlayingChanged);
    }

    bool isTimelineScrubbing() const { return isTimelineScrubbing_; }
    void setIsTimelineScrubbing(bool value) {
        assignObserved(isTimelineScrubbing_, std::move(value), &AppModel::isTimelineScrubbingChanged);
    }
    template <class Change> void editIsTimelineScrubbing(Change&& change) {
        editObserved(isTimelineScrubbing_, std::forward<Change>(change),
                     &AppModel::isTimelineScrubbingChanged);
    }

    double timelineScale() const { return timelineScale_; }
    void setTimelineScale(double value) {
        assignObserved(timelineScale_, std::move(value), &AppModel::timelineScaleChanged);
    }
    template <class Change> void editTimelineScale(Change&& change) {
        editObserved(timelineScale_, std::forward<Change>(change), &AppModel::timelineScaleChanged);
    }

    bool snappingEnabled() const { return snappingEnabled_; }
    void setSnappingEnabled(bool value);
    template <class Change> void editSnappingEnabled(Change&& change) {
        const bool old = snappingEnabled_;
        editObserved(snappingEnabled_, std::forward<Change>(change), &AppModel::snappingEnabledChanged);
        afterSnappingEnabledWrite(old);
    }

    bool isLoopPlayback() const { return isLoopPlayback_; }
    void setIsLoopPlayback(bool value);
    template <class Change> void editIsLoopPlayback(Change&& change) {
        const bool old = isLoopPlayback_;
        editObserved(isLoopPlayback_, std::forward<Change>(change), &AppModel::isLoopPlaybackChanged);
        afterIsLoopPlaybackWrite(old);
    }

    bool showsSafeArea() const { return showsSafeArea_; }
    void setShowsSafeArea(bool value);
    template <class Change> void editShowsSafeArea(Change&& change) {
        const bool old = showsSafeArea_;
        editObserved(showsSafeArea_, std::forward<Change>(change), &AppModel::showsSafeAreaChanged);
        afterShowsSafeAreaWrite(old);
    }

    const std::set<Uuid>& missingSceneIDs() const { return missingSceneIDs_; }
    void setMissingSceneIDs(std::set<Uuid> value) {
        assignObserved(missingSceneIDs_, std::move(value), &AppModel::missingSceneIDsChanged);
    }
    template <class Change> void editMissingSceneIDs(Change&& change) {
        editObserved(missingSceneIDs_, std::forward<Change>(change), &AppModel::missingSceneIDsChanged);
    }

    const std::set<Uuid>& missingAudioIDs() const { return missingAudioIDs_; }
    void setMissingAudioIDs(std::set<Uuid> value) {
        assignObserved(missingAudioIDs_, std::move(value), &AppModel::missingAudioIDsChanged);
    }
    template <class Change> void editMissingAudioIDs(Change&& change) {
        editObserved(missingAudioIDs_, std::forward<Change>(change), &AppModel::missingAudioIDsChanged);
    }

    const std::set<Uuid>& missingOverlayIDs() const { return missingOverlayIDs_; }
    void setMissingOverlayIDs(std::set<Uuid> value) {
        assignObserved(missingOverlayIDs_, std::move(value), &AppModel::missingOverlayIDsChanged);
    }
    template <class Change> void editMissingOverlayIDs(Change&& change) {
        editObserved(missingOverlayIDs_, std::forward<Change>(change), &AppModel::missingOverlayIDsChanged);
    }

    bool isMusicMissing() const { return isMusicMissing_; }
    void setIsMusicMissing(bool value) {
        assignObserved(isMusicMissing_, std::move(value), &AppModel::isMusicMissingChanged);
    }
    template <class Change> void editIsMusicMissing(Change&& change) {
        editObserved(isMusicMissing_, std::forward<Change>(change), &AppModel::isMusicMissingChanged);
    }

    const std::optional<UpdateInfo>& availableUpdate() const { return availableUpdate_; }
    void setAvailableUpdate(std::optional<UpdateInfo> value) {
        assignObserved(availableUpdate_, std::move(value), &AppModel::availableUpdateChanged);
    }
    template <class Change> void editAvailableUpdate(Change&& change) {
        editObserved(availableUpdate_, std::forward<Change>(change), &AppModel::availableUpdateChanged);
    }

    bool isUpdating() const { return isUpdating_; }
    void setIsUpdating(bool value) {
        assignObserved(isUpdating_, std::move(value), &AppModel::isUpdatingChanged);
    }
    template <class Change> void editIsUpdating(Change&& change) {
        editObserved(isUpdating_, std::forward<Change>(change), &AppModel::isUpdatingChanged);
    }

    bool isCheckingForUpdate() const { return isCheckingForUpdate_; }
    void setIsCheckingForUpdate(bool value) {
        assignObserved(isCheckingForUpdate_, std::move(value), &AppModel::isCheckingForUpdateChanged);
    }
    template <class Change> void editIsCheckingForUpdate(Change&& change) {
        editObserved(isCheckingForUpdate_, std::forward<Change>(change),
                     &AppModel::isCheckingForUpdateChanged);
    }

    // --- Launch work ---------------------------------------------------------

    // Starts a GUI-thread job that asks the update service for a newer
    // version, stores the answer in `availableUpdate` and offers an update
    // that was not offered before.
    void checkForUpdate();
    // Loads the fixture project of the UI tests.
    void configureUITestProject();
    // Deletes the entries of `folder` last modified before `now` minus the
    // maximum age. Runs off the GUI thread; failures are ignored.
    static void pruneStillCache(const QString& folder, const QDateTime& now);

    // --- Preview -------------------------------------------------------------

    // Cancels the running preview build and asks for a new one after a short
    // wait, or empties the player when the project has no scenes.
    void schedulePreview();

    // --- Commit point and history ------------------------------------------

    // Ends every committed edit: keeps the items that follow a scene in step,
    // hands cached waveforms and thumbnails on to new items of an analysed
    // file, records one undo step when the project differs from the last
    // committed state, marks the project dirty, restarts the missing-media
    // check, schedules the autosave and, with `rebuild`, the preview build.
    // `photoHeadTrims` gives the seconds cut from the head of photo scenes by
    // this edit. A call made while a commit runs (from a reader of one of its
    // notifications) is refused.
    void changed(bool rebuild, const std::unordered_map<Uuid, double>& photoHeadTrims = {});
    // Restores the newest project of the undo or redo history; nothing happens
    // while exporting or when that history is empty.
    void undo();
    void redo();

    // --- Live scene edits ----------------------------------------------------

    // Writes one number of one scene straight into the project, without an
    // undo step or a preview build; stops playback and scrubbing first. The
    // value is written as given.
    void setScenePreviewValue(const Uuid& id, double Scene::*property, double value);
    // Ends a live edit: drops a running preview build, marks the preview as
    // stale and commits without a rebuild.
    void commitInteractivePreviewEdit();
    // Writes one property on every selected scene, keeps their fades within
    // half their length and commits once. Serves the scene properties of type
    // bool, int, double, TransitionKind and FitMode.
    template <class Value>
    void applyToSelectedScenes(Value Scene::*property, std::type_identity_t<Value> value, bool rebuild);

    // --- Selection -----------------------------------------------------------

    // The selected element of each kind, looked up afresh in the project; none
    // when nothing is selected or the identifier names no element.
    std::optional<std::size_t> selectedSceneIndex() const;
    std::optional<std::size_t> selectedTextIndex() const;
    std::optional<std::size_t> selectedAudioIndex() const;
    std::optional<std::size_t> selectedOverlayIndex() const;
    std::optional<Scene> selectedScene() const;
    std::optional<TextOverlay> selectedText() const;
    std::optional<AudioClip> selectedAudio() const;
    std::optional<VisualOverlay> selectedOverlay() const;

    // Select one item of that kind, clearing every other selection, and show
    // its inspector. An identifier the project does not have changes nothing.
    void selectOverlay(const Uuid& id);
    void selectText(const Uuid& id);
    void selectAudio(const Uuid& id);
    // Selects the scenes of `ids` that exist, with `primary` as the primary
    // scene when it is one of them (else the current primary scene, else the
    // first in timeline order).
    void setSceneSelection(const std::set<Uuid>& ids, std::optional<Uuid> primary);
    // The scene list of the media sidebar; a single scene is also revealed.
    void setSceneSelectionFromEditor(const std::set<Uuid>& ids);
    // A click on a scene: Shift extends the selection to a range from the
    // primary scene, Ctrl toggles the scene, a plain click selects it alone
    // and moves the playhead into it.
    void selectScene(const Uuid& id, Qt::KeyboardModifiers modifiers);
    // A secondary click: keeps a multiple selection that holds the scene.
    void selectSceneForContextMenu(const Uuid& id);
    // Moves the playhead to the start of an item just selected, unless it is
    // already on the item.
    void revealTimelineItem(double start, double duration);

    // --- Playhead ------------------------------------------------------------

    // Moves the playhead to `time`, limited to the timeline and snapped when
    // a tolerance is given and snapping is on, and seeks the player there
    // exactly. With `updateSceneSelection` the scene under the playhead
    // becomes selected.
    void seek(double time, std::optional<double> snapTolerance, bool updateSceneSelection);

    // --- Predicates and derived values ---------------------------------------
    bool canExport() const;
    bool canDeleteSelection() const;
    bool canChooseTextFont() const;
    bool canDetachAudio() const;
    bool canSplitScene(const Uuid& id) const;
    bool canSplitSelection() const;
    bool canFreezeFrame() const;
    int outputWidth() const;
    int outputHeight() const;
    std::int64_t estimatedExportBytes() const;
    int missingMediaCount() const;
    QString windowTitle() const;

    // --- Background checks ---------------------------------------------------

    // Cancels the running missing-media check and starts a new one;
    // `completion` runs once its results are stored.
    void refreshMissingMedia(std::function<void()> completion = {});

    // --- Folders -------------------------------------------------------------
    QString previewProxyCacheFolder() const;
    QString stillCacheFolder() const;

signals:
    void showsCaptionEditorChanged();
    void isTranscribingChanged();
    void previewQualityChanged();
    void previewBuildSecondsChanged();
    void projectChanged();
    void projectURLChanged();
    void selectedSceneIDChanged();
    void selectedSceneIDsChanged();
    void selectedTextIDChanged();
    void selectedAudioIDChanged();
    void selectedOverlayIDChanged();
    void thumbnailsChanged();
    void sceneFilmstripsChanged();
    void sceneWaveformsChanged();
    void musicWaveformChanged();
    void audioWaveformsChanged();
    void inspectorChanged();
    void isDirtyChanged();
    void isLoadingChanged();
    void isBuildingPreviewChanged();
    void previewNeedsRebuildChanged();
    void isExportingChanged();
    void exportProgressChanged();
    void exportPhaseChanged();
    void isRecordingVoiceChanged();
    void voiceRecordingDurationChanged();
    void voiceRecordingLevelChanged();
    void savedTextStylesChanged();
    void errorMessageChanged();
    void statusMessageChanged();
    void isDropTargetedChanged();
    void playheadChanged();
    void uiTestingReadyChanged();
    void scenePreviewRevisionChanged();
    void isPlayingChanged();
    void isTimelineScrubbingChanged();
    void timelineScaleChanged();
    void snappingEnabledChanged();
    void isLoopPlaybackChanged();
    void showsSafeAreaChanged();
    void missingSceneIDsChanged();
    void missingAudioIDsChanged();
    void missingOverlayIDsChanged();
    void isMusicMissingChanged();
    void availableUpdateChanged();
    void isUpdatingChanged();
    void isCheckingForUpdateChanged();

private:
    template <class T, class V> void assignObserved(T& field, V&& value, void (AppModel::*changed)()) {
        const bool differs = !(field == value);
        field = std::forward<V>(value);
        if (differs) emit(this->*changed)();
    }

    template <class T, class Change>
    void editObserved(T& field, Change&& change, void (AppModel::*changed)()) {
        std::forward<Change>(change)(field);
        emit(this->*changed)();
    }

    // Side effects of the fields with observers, run after every write.
    void afterPreviewQualityWrite(PreviewQuality old);
    void afterSelectedSceneIDWrite(const std::optional<Uuid>& old);
    void afterSnappingEnabledWrite(bool old);
    void afterIsLoopPlaybackWrite(bool old);
    void afterShowsSafeAreaWrite(bool old);

    // Reading the settings at start.
    PreviewQuality storedPreviewQuality() const;
    bool storedFlag(const char* key, bool fallback) const;
    std::vector<SavedTextStyle> storedTextStyles() const;

    void startLaunchJobs();
    void buildPreview(JobHandle job, FramblyProject project, double renderScale);
    void removePreviewFolder();
    void receiveTimeObserverTick(double seconds);
    void syncSceneSelectionToPlayhead();
    double snappedTime(double time, double tolerance) const;

    // The commit point's steps.
    void carryWaveformsOver();
    void carryThumbnailsOver();
    void recordUndoStep();
    // Undo and redo: moves the newest project of `from` into the model and
    // the current one onto `to`.
    void restoreFromHistory(std::vector<FramblyProject>& from, std::vector<FramblyProject>& to);

    void prepareSceneInteractiveEdit();
    void revealScene(const Uuid& id);
    void repairSelection();

    // Background work started by the commit point and the history. Each
    // cancels its predecessor first.
    void scheduleAutosave();
    void loadMusicAnalysis();
    void loadAudioAnalysis();
    void loadSceneAnalysis();
    void checkMissingMedia(JobHandle job, FramblyProject snapshot, std::function<void()> completion);
    void writeRecovery(FramblyProject project);
    void analyseMusic(JobHandle job, std::string path);
    void analyseAudioClips(JobHandle job, std::vector<AudioClip> clips);
    void analyseScenes(JobHandle job, std::vector<Scene> scenes);

    // Services (not part of the model's state).
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<AppFolders> folders_;
    std::shared_ptr<FilePanels> panels_;
    std::shared_ptr<Alerts> alerts_;
    std::shared_ptr<FileRevealer> revealer_;
    std::shared_ptr<CompositionEngine> engine_;
    std::shared_ptr<UpdateService> updates_;
    std::shared_ptr<UITestFixture> uiTestFixture_;
    QStringList arguments_;
    std::optional<QString> shortVersion_;
    JobRunner jobs_;

    // --- State, in declaration order -----------------------------------------
    QUrl feedbackURL_;                      // constant
    QUrl websiteURL_;                       // constant
    QString version_;                       // constant
    std::unique_ptr<PreviewPlayer> player_; // constant
    bool isUITesting_ = false;              // constant
    bool showsCaptionEditor_ = false;
    bool isTranscribing_ = false;
    PreviewQuality previewQuality_ = PreviewQuality::half;
    double previewBuildSeconds_ = 0;
    FramblyProject project_;
    std::optional<QString> projectURL_;

public:
    Uuid projectGeneration;

private:
    std::optional<Uuid> selectedSceneID_;
    std::set<Uuid> selectedSceneIDs_;
    std::optional<Uuid> selectedTextID_;
    std::optional<Uuid> selectedAudioID_;
    std::optional<Uuid> selectedOverlayID_;
    std::map<Uuid, QByteArray> thumbnails_;
    std::map<Uuid, std::vector<QByteArray>> sceneFilmstrips_;
    std::map<Uuid, Samples> sceneWaveforms_;
    Samples musicWaveform_;
    std::map<Uuid, Samples> audioWaveforms_;
    Inspector inspector_ = Inspector::scene;
    bool isDirty_ = false;
    bool isLoading_ = false;
    bool isBuildingPreview_ = false;
    bool previewNeedsRebuild_ = false;
    bool isExporting_ = false;
    double exportProgress_ = 0;
    ExportPhase exportPhase_ = ExportPhase::preparing;
    bool isRecordingVoice_ = false;
    double voiceRecordingDuration_ = 0;
    double voiceRecordingLevel_ = 0;
    std::vector<SavedTextStyle> savedTextStyles_;
    std::optional<QString> errorMessage_;
    std::optional<QString> statusMessage_;
    bool isDropTargeted_ = false;
    double playhead_ = 0;
    bool uiTestingReady_ = false;
    std::int64_t scenePreviewRevision_ = 0;
    bool isPlaying_ = false;
    bool isTimelineScrubbing_ = false;
    double timelineScale_ = initialTimelineScale;
    bool snappingEnabled_ = true;
    bool isLoopPlayback_ = false;
    bool showsSafeArea_ = false;
    std::set<Uuid> missingSceneIDs_;
    std::set<Uuid> missingAudioIDs_;
    std::set<Uuid> missingOverlayIDs_;
    bool isMusicMissing_ = false;
    std::optional<UpdateInfo> availableUpdate_;
    bool isUpdating_ = false;
    bool isCheckingForUpdate_ = false;
    // Set while the commit point runs, so that it cannot be entered again.
    bool isCommitting_ = false;

public:
    std::optional<JobHandle> previewTask;
    std::optional<double> previewResumeTime;
    std::optional<JobHandle> missingMediaTask;
    std::optional<JobHandle> exportTask;
    std::optional<JobHandle> musicAnalysisTask;
    std::optional<JobHandle> audioAnalysisTask;
    std::optional<JobHandle> sceneAnalysisTask;
    std::optional<JobHandle> transcriptionTask;

private:
    std::unique_ptr<VoiceRecorder> voiceRecorder_; // constant

public:
    double voiceRecordingStart = 0;
    bool isLoopSeeking = false;
    bool resumePlaybackAfterScrub = false;
    double lastTimelineScrubSeek = 0;
    bool isApplyingSceneSelection = false;
    std::optional<QString> previewFolder;
    std::vector<std::function<void()>> exportFinishedHandlers;
    std::vector<FramblyProject> undoProjects;
    std::vector<FramblyProject> redoProjects;
    FramblyProject lastProjectState;
    std::map<Uuid, Uuid> replacedSceneIDs;
    std::optional<JobHandle> autosaveTask;
    bool didOfferRecovery = false;
    QPointer<QObject> editorWindow;
    std::optional<Scene> copiedSceneAttributes;
};

} // namespace norvo::editor

template <> struct norvo::EnumTable<norvo::editor::AppModel::Inspector> {
    using E = norvo::editor::AppModel::Inspector;
    static constexpr std::array<EnumCase<E>, 6> cases{{
        {E::scene, "Scene", "Scene"},
        {E::overlay, "Overlay", "Overlay"},
        {E::text, "Text", "Text"},
        {E::audio, "Audio", "Audio"},
        {E::music, "Music", "Music"},
        {E::output, "Output", "Output"},
    }};
};
