/*
 * Builds the editor model from its services and starts the work it needs at launch. The
 * constructor rejects missing required services, keeps the shared services and takes ownership of
 * the player and voice recorder. It sets every field directly, reading only preview quality, text
 * styles and three toggles from settings. It then starts the launch jobs: an update check, a
 * background prune of old stills, a player time observer and UI-test setup. The destructor cancels
 * every job slot that holds a task.
 */
#include "editor/AppModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace norvo::editor {

namespace {

const QUrl feedbackPage(QStringLiteral("https://feedback.norvo.app/?app=video-frambly"));
const QUrl productPage(QStringLiteral("https://norvo.app/frambly/"));

// Every service the model cannot run without must be there.
AppModelServices checked(AppModelServices services) {
    // updates and uiTestFixture are optional and go unchecked; if any other listed service is
    // null, construction throws invalid_argument.
    if (!services.mainExecutor || !services.backgroundExecutor || !services.scheduler || !services.clock ||
        !services.settings || !services.folders || !services.panels || !services.alerts ||
        !services.revealer || !services.engine || !services.player || !services.voiceRecorder)
        throw std::invalid_argument("AppModel: a required service is missing");
    return services;
}

} // namespace

FramblyProject AppModel::emptyProject() {
    return FramblyProject{
        .formatVersion = FramblyProject::currentFormatVersion,
        .name = "Untitled",
        .canvas = CanvasPreset::portrait,
        .background = RGBAColor::black(),
        .exportPreset = ExportPreset::social1080,
        .frameRate = FrameRate::fps30,
        .captionLanguageIdentifier = "",
        .beatMarkers = {},
        .scenes = {},
        .overlays = {},
        .texts = {},
        .audioClips = {},
        .music = std::nullopt,
    };
}

AppModel::AppModel(AppModelServices given, QObject* parent)
    : QObject(parent), jobs_(given.mainExecutor, given.backgroundExecutor, given.scheduler) {
    AppModelServices services = checked(std::move(given));
    settings_ = services.settings;
    clock_ = services.clock;
    folders_ = services.folders;
    panels_ = services.panels;
    alerts_ = services.alerts;
    revealer_ = services.revealer;
    engine_ = services.engine;
    updates_ = services.updates;
    uiTestFixture_ = services.uiTestFixture;

    // Every field gets its first value directly: no observer runs and no
    // setting is written while the model is being made.
    feedbackURL_ = feedbackPage;
    websiteURL_ = productPage;
    // A build without a version gets the development version, which also keeps the launch update
    // check from running.
    version_ = services.application.shortVersion.value_or(QString::fromLatin1(developmentVersion));
    player_ = std::move(services.player);
    // UI testing is on when the launch arguments contain the UI-testing argument.
    isUITesting_ = services.application.arguments.contains(QLatin1String(uiTestingArgument));
    showsCaptionEditor_ = false;
    isTranscribing_ = false;
    previewQuality_ = storedPreviewQuality();
    previewBuildSeconds_ = 0;
    project_ = emptyProject();
    projectURL_.reset();
    // Each model gets a fresh random generation identifier.
    projectGeneration = Uuid::random();
    selectedSceneID_.reset();
    selectedTextID_.reset();
    selectedAudioID_.reset();
    selectedOverlayID_.reset();
    selectedSceneIDs_.clear();
    thumbnails_.clear();
    sceneFilmstrips_.clear();
    sceneWaveforms_.clear();
    musicWaveform_.clear();
    audioWaveforms_.clear();
    inspector_ = Inspector::scene;
    isDirty_ = isLoading_ = isBuildingPreview_ = previewNeedsRebuild_ = isExporting_ = false;
    exportProgress_ = 0;
    exportPhase_ = ExportPhase::preparing;
    isRecordingVoice_ = false;
    voiceRecordingDuration_ = voiceRecordingLevel_ = 0;
    savedTextStyles_ = storedTextStyles();
    errorMessage_.reset();
    statusMessage_.reset();
    isDropTargeted_ = uiTestingReady_ = isPlaying_ = isTimelineScrubbing_ = false;
    playhead_ = 0;
    scenePreviewRevision_ = 0;
    timelineScale_ = initialTimelineScale;
    snappingEnabled_ = storedFlag(snappingKey, true);
    isLoopPlayback_ = storedFlag(loopPlaybackKey, false);
    showsSafeArea_ = storedFlag(safeAreaKey, false);
    missingSceneIDs_.clear();
    missingAudioIDs_.clear();
    missingOverlayIDs_.clear();
    isMusicMissing_ = false;
    availableUpdate_.reset();
    isUpdating_ = isCheckingForUpdate_ = false;
    previewTask.reset();
    previewResumeTime.reset();
    missingMediaTask.reset();
    exportTask.reset();
    musicAnalysisTask.reset();
    audioAnalysisTask.reset();
    sceneAnalysisTask.reset();
    transcriptionTask.reset();
    voiceRecorder_ = std::move(services.voiceRecorder);
    voiceRecordingStart = 0;
    lastTimelineScrubSeek = 0;
    isLoopSeeking = resumePlaybackAfterScrub = isApplyingSceneSelection = false;
    previewFolder.reset();
    exportFinishedHandlers.clear();
    undoProjects.clear();
    redoProjects.clear();
    // The last project state starts equal to the project, both empty.
    lastProjectState = emptyProject();
    replacedSceneIDs.clear();
    autosaveTask.reset();
    didOfferRecovery = false;
    editorWindow.clear();
    copiedSceneAttributes.reset();

    // Launch jobs start last, after every field has its value, because their callbacks read the
    // model.
    startLaunchJobs();
}

AppModel::~AppModel() {
    // Each filled slot is cancelled; the waits shown check their job's cancellation before they
    // use the model.
    for (auto* task : {&previewTask, &missingMediaTask, &exportTask, &musicAnalysisTask, &audioAnalysisTask,
                       &sceneAnalysisTask, &transcriptionTask, &autosaveTask})
        if (*task) (*task)->cancel();
}

void AppModel::startLaunchJobs() {
    // No update check runs under UI testing or in a development build.
    if (!isUITesting_ && version_ != QLatin1String(developmentVersion)) checkForUpdate();

    // The prune runs detached, with the folder path and clock copied in, so it does not read the
    // model.
    jobs_.detached([folder = stillCacheFolder(), clock = clock_] { pruneStillCache(folder, clock->now()); });

    player_->addPeriodicTimeObserver(media::MediaTime(1, 20), [this](media::MediaTime time) {
        // Each time tick from the player is forwarded as seconds to the main executor before the
        // model handles it.
        jobs_.onMain([this, seconds = time.seconds()] { receiveTimeObserverTick(seconds); });
    });

    jobs_.onMain([this] {
        // Queued on the main executor rather than run inside the constructor.
        if (isUITesting_) configureUITestProject();
    });
}

void AppModel::checkForUpdate() {
    jobs_.onMain([this] {
        // Without an update service nothing is checked.
        if (!updates_) return;
        jobs_.inBackground(
            [updates = updates_, version = version_.toStdString()] { return updates->check(version); },
            [this](JobOutcome<std::optional<UpdateInfo>> outcome) {
                // A failed check counts as no update and clears any update found earlier.
                std::optional<UpdateInfo> found = outcome.succeeded() ? outcome.value() : std::nullopt;
                setAvailableUpdate(found);
                if (!found) return;
                const std::optional<QString> prompted =
                    settings_->string(QString::fromLatin1(updatePromptedVersionKey));
                // The prompt is skipped only when the stored prompted version equals the version
                // found.
                if (!prompted || prompted->toStdString() != found->version) updates_->promptForUpdate(*this);
            });
    });
}

void AppModel::configureUITestProject() {
    if (uiTestFixture_) uiTestFixture_->configureUITestProject(*this);
}

void AppModel::pruneStillCache(const QString& folder, const QDateTime& now) {
    const QDir directory(folder);
    if (!directory.exists()) return;
    // addSecs takes seconds, so with a maximum age of 604800 every entry last changed more than
    // seven days before now is removed.
    const QDateTime cutOff = now.addSecs(-static_cast<qint64>(stillCacheMaximumAge));
    const auto entries =
        directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A date that cannot be read counts as long ago.
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && modified >= cutOff) continue;
        // A symbolic link to a directory is removed as a file, which leaves the directory it
        // points to intact.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QString AppModel::previewProxyCacheFolder() const {
    // Both cache folders live under the folders service's cache folder.
    return QDir(folders_->cacheFolder()).filePath(QStringLiteral("Preview Proxies"));
}

QString AppModel::stillCacheFolder() const {
    return QDir(folders_->cacheFolder()).filePath(QStringLiteral("Stills"));
}

} // namespace norvo::editor
