#include "editor/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using testing::TestEnvironment;
using Check = std::function<bool(const AppModel&)>;

struct InitialValue {
    std::string field;
    Check holds;
};

// Every field of a fresh model, in declaration order, with its first value.
const std::vector<InitialValue> initialValues = {
    {"feedbackURL",
     [](const AppModel& m) {
         return m.feedbackURL().path() == "/" && m.feedbackURL().query() == "app=video-frambly" &&
                m.feedbackURL().scheme() == "https";
     }},
    {"websiteURL",
     [](const AppModel& m) {
         return m.websiteURL().path() == "/frambly/" && m.websiteURL().scheme() == "https";
     }},
    {"version", [](const AppModel& m) { return m.version() == "1.0"; }},
    {"player", [](const AppModel& m) { return !m.player().hasCurrentItem(); }},
    {"isUITesting", [](const AppModel& m) { return !m.isUITesting(); }},
    {"showsCaptionEditor", [](const AppModel& m) { return !m.showsCaptionEditor(); }},
    {"isTranscribing", [](const AppModel& m) { return !m.isTranscribing(); }},
    {"previewQuality", [](const AppModel& m) { return m.previewQuality() == PreviewQuality::half; }},
    {"previewBuildSeconds", [](const AppModel& m) { return m.previewBuildSeconds() == 0; }},
    {"project", [](const AppModel& m) { return m.project() == AppModel::emptyProject(); }},
    {"projectURL", [](const AppModel& m) { return !m.projectURL(); }},
    {"projectGeneration", [](const AppModel& m) { return !m.projectGeneration.isNil(); }},
    {"selectedSceneID", [](const AppModel& m) { return !m.selectedSceneID(); }},
    {"selectedSceneIDs", [](const AppModel& m) { return m.selectedSceneIDs().empty(); }},
    {"selectedTextID", [](const AppModel& m) { return !m.selectedTextID(); }},
    {"selectedAudioID", [](const AppModel& m) { return !m.selectedAudioID(); }},
    {"selectedOverlayID", [](const AppModel& m) { return !m.selectedOverlayID(); }},
    {"thumbnails", [](const AppModel& m) { return m.thumbnails().empty(); }},
    {"sceneFilmstrips", [](const AppModel& m) { return m.sceneFilmstrips().empty(); }},
    {"sceneWaveforms", [](const AppModel& m) { return m.sceneWaveforms().empty(); }},
    {"musicWaveform", [](const AppModel& m) { return m.musicWaveform().empty(); }},
    {"audioWaveforms", [](const AppModel& m) { return m.audioWaveforms().empty(); }},
    {"inspector", [](const AppModel& m) { return m.inspector() == AppModel::Inspector::scene; }},
    {"isDirty", [](const AppModel& m) { return !m.isDirty(); }},
    {"isLoading", [](const AppModel& m) { return !m.isLoading(); }},
    {"isBuildingPreview", [](const AppModel& m) { return !m.isBuildingPreview(); }},
    {"previewNeedsRebuild", [](const AppModel& m) { return !m.previewNeedsRebuild(); }},
    {"isExporting", [](const AppModel& m) { return !m.isExporting(); }},
    {"exportProgress", [](const AppModel& m) { return m.exportProgress() == 0; }},
    {"exportPhase", [](const AppModel& m) { return m.exportPhase() == ExportPhase::preparing; }},
    {"isRecordingVoice", [](const AppModel& m) { return !m.isRecordingVoice(); }},
    {"voiceRecordingDuration", [](const AppModel& m) { return m.voiceRecordingDuration() == 0; }},
    {"voiceRecordingLevel", [](const AppModel& m) { return m.voiceRecordingLevel() == 0; }},
    {"savedTextStyles", [](const AppModel& m) { return m.savedTextStyles().empty(); }},
    {"errorMessage", [](const AppModel& m) { return !m.errorMessage(); }},
    {"statusMessage", [](const AppModel& m) { return !m.statusMessage(); }},
    {"isDropTargeted", [](const AppModel& m) { return !m.isDropTargeted(); }},
    {"playhead", [](const AppModel& m) { return m.playhead() == 0; }},
    {"uiTestingReady", [](const AppModel& m) { return !m.uiTestingReady(); }},
    {"scenePreviewRevision", [](const AppModel& m) { return m.scenePreviewRevision() == 0; }},
    {"isPlaying", [](const AppModel& m) { return !m.isPlaying(); }},
    {"isTimelineScrubbing", [](const AppModel& m) { return !m.isTimelineScrubbing(); }},
    {"timelineScale", [](const AppModel& m) { return m.timelineScale() == 72; }},
    {"snappingEnabled", [](const AppModel& m) { return m.snappingEnabled(); }},
    {"isLoopPlayback", [](const AppModel& m) { return !m.isLoopPlayback(); }},
    {"showsSafeArea", [](const AppModel& m) { return !m.showsSafeArea(); }},
    {"missingSceneIDs", [](const AppModel& m) { return m.missingSceneIDs().empty(); }},
    {"missingAudioIDs", [](const AppModel& m) { return m.missingAudioIDs().empty(); }},
    {"missingOverlayIDs", [](const AppModel& m) { return m.missingOverlayIDs().empty(); }},
    {"isMusicMissing", [](const AppModel& m) { return !m.isMusicMissing(); }},
    {"availableUpdate", [](const AppModel& m) { return !m.availableUpdate(); }},
    {"isUpdating", [](const AppModel& m) { return !m.isUpdating(); }},
    {"isCheckingForUpdate", [](const AppModel& m) { return !m.isCheckingForUpdate(); }},
    {"previewTask", [](const AppModel& m) { return !m.previewTask; }},
    {"previewResumeTime", [](const AppModel& m) { return !m.previewResumeTime; }},
    {"missingMediaTask", [](const AppModel& m) { return !m.missingMediaTask; }},
    {"exportTask", [](const AppModel& m) { return !m.exportTask; }},
    {"musicAnalysisTask", [](const AppModel& m) { return !m.musicAnalysisTask; }},
    {"audioAnalysisTask", [](const AppModel& m) { return !m.audioAnalysisTask; }},
    {"sceneAnalysisTask", [](const AppModel& m) { return !m.sceneAnalysisTask; }},
    {"transcriptionTask", [](const AppModel& m) { return !m.transcriptionTask; }},
    {"voiceRecordingStart", [](const AppModel& m) { return m.voiceRecordingStart == 0; }},
    {"isLoopSeeking", [](const AppModel& m) { return !m.isLoopSeeking; }},
    {"resumePlaybackAfterScrub", [](const AppModel& m) { return !m.resumePlaybackAfterScrub; }},
    {"lastTimelineScrubSeek", [](const AppModel& m) { return m.lastTimelineScrubSeek == 0; }},
    {"isApplyingSceneSelection", [](const AppModel& m) { return !m.isApplyingSceneSelection; }},
    {"previewFolder", [](const AppModel& m) { return !m.previewFolder; }},
    {"exportFinishedHandlers", [](const AppModel& m) { return m.exportFinishedHandlers.empty(); }},
    {"undoProjects", [](const AppModel& m) { return m.undoProjects.empty(); }},
    {"redoProjects", [](const AppModel& m) { return m.redoProjects.empty(); }},
    {"lastProjectState", [](const AppModel& m) { return m.lastProjectState == m.project(); }},
    {"replacedSceneIDs", [](const AppModel& m) { return m.replacedSceneIDs.empty(); }},
    {"autosaveTask", [](const AppModel& m) { return !m.autosaveTask; }},
    {"didOfferRecovery", [](const AppModel& m) { return !m.didOfferRecovery; }},
    {"editorWindow", [](const AppModel& m) { return m.editorWindow.isNull(); }},
    {"copiedSceneAttributes", [](const AppModel& m) { return !m.copiedSceneAttributes; }},
};

TEST(AppModelInitialState, EveryFieldStartsWithItsFirstValue) {
    TestEnvironment environment;
    const auto model = environment.makeModel();
    for (const auto& value : initialValues)
        EXPECT_TRUE(value.holds(*model)) << value.field;
}

TEST(AppModelInitialState, TheEmptyProjectIsAnUntitledPortraitProjectWithNothingInIt) {
    const FramblyProject project = AppModel::emptyProject();
    EXPECT_EQ(project.formatVersion, 10);
    EXPECT_EQ(project.name, "Untitled");
    EXPECT_EQ(project.canvas, CanvasPreset::portrait);
    EXPECT_EQ(project.background, RGBAColor::black());
    EXPECT_EQ(project.exportPreset, ExportPreset::social1080);
    EXPECT_EQ(project.frameRate, FrameRate::fps30);
    EXPECT_TRUE(project.captionLanguageIdentifier.empty());
    EXPECT_TRUE(project.beatMarkers.empty() && project.scenes.empty() && project.overlays.empty() &&
                project.texts.empty() && project.audioClips.empty());
    EXPECT_FALSE(project.music);
}

TEST(AppModelInitialState, EachModelGetsItsOwnProjectGeneration) {
    TestEnvironment first;
    TestEnvironment second;
    EXPECT_NE(first.makeModel()->projectGeneration, second.makeModel()->projectGeneration);
}

TEST(AppModelInitialState, VersionAndUITestingComeFromTheProcess) {
    TestEnvironment withoutVersion;
    const auto development = withoutVersion.makeModel({"norvo-frambly"}, std::nullopt);
    EXPECT_EQ(development->version(), "Development");
    EXPECT_FALSE(development->isUITesting());

    TestEnvironment underTest;
    const auto testing = underTest.makeModel({"norvo-frambly", "--ui-testing"}, QStringLiteral("2.3"));
    EXPECT_EQ(testing->version(), "2.3");
    EXPECT_TRUE(testing->isUITesting());

    // Only the exact argument counts.
    TestEnvironment similar;
    EXPECT_FALSE(similar.makeModel({"norvo-frambly", "--UI-testing", "--ui-testing=1"})->isUITesting());
}

TEST(AppModelEnumerations, RawValuesInCaseOrder) {
    EXPECT_EQ(allCases<PreviewQuality>(), (std::array{PreviewQuality::half, PreviewQuality::full}));
    EXPECT_EQ(rawValue(PreviewQuality::half), "half");
    EXPECT_EQ(rawValue(PreviewQuality::full), "full");
    EXPECT_EQ(fromRawValue<PreviewQuality>("Full"), std::nullopt);

    const std::array<std::string_view, 5> phases{"preparing", "assembling", "rendering", "saving",
                                                 "cancelling"};
    const auto phaseCases = allCases<ExportPhase>();
    for (std::size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(rawValue(phaseCases[i]), phases[i]);
        EXPECT_EQ(fromRawValue<ExportPhase>(phases[i]), phaseCases[i]);
    }

    using Inspector = AppModel::Inspector;
    const std::array<std::string_view, 6> titles{"Scene", "Overlay", "Text", "Audio", "Music", "Output"};
    const auto inspectors = allCases<Inspector>();
    ASSERT_EQ(inspectors.size(), titles.size());
    EXPECT_EQ(inspectors.front(), Inspector::scene);
    EXPECT_EQ(inspectors.back(), Inspector::output);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(rawValue(inspectors[i]), titles[i]);
        EXPECT_EQ(displayName(inspectors[i]), titles[i]);
    }
    EXPECT_EQ(fromRawValue<Inspector>("scene"), std::nullopt);
}

} // namespace
} // namespace norvo::editor
