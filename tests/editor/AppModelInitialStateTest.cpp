/*
 * Pins down the state a freshly made model starts in, the defaults of the empty project, and the
 * raw strings of three enumerations. A table pairs each field name with a predicate over a const
 * model. One test builds a model through a TestEnvironment and runs every predicate, tagging each
 * failure with its field name so one run reports all mismatches at once. The other tests vary the
 * process arguments and version handed to makeModel, compare generations across two models, and
 * check that raw values map both ways in case order.
 */
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using testing::TestEnvironment;
using Check = std::function<bool(const AppModel&)>;

// One row of the table. The field string serves only as the label printed on failure; holds
// returns true when the model's value equals the expected first value. A model field without a row
// here is not checked by this test.
struct InitialValue {
    std::string field;
    Check holds;
};

// Every field of a fresh model, in declaration order, with its first value.
const std::vector<InitialValue> initialValues = {
    {"feedbackURL",
     [](const AppModel& m) {
         // Only path, query and scheme are compared, so the host can differ without failing this
         // row.
         return m.feedbackURL().path() == "/" && m.feedbackURL().query() == "app=video-frambly" &&
                m.feedbackURL().scheme() == "https";
     }},
    {"websiteURL",
     [](const AppModel& m) {
         // Path and scheme only; host and query are not compared here.
         return m.websiteURL().path() == "/frambly/" && m.websiteURL().scheme() == "https";
     }},
    {"version", [](const AppModel& m) { return m.version() == "1.0"; }},
    {"player", [](const AppModel& m) { return !m.player().hasCurrentItem(); }},
    {"isUITesting", [](const AppModel& m) { return !m.isUITesting(); }},
    {"showsCaptionEditor", [](const AppModel& m) { return !m.captions().showsCaptionEditor(); }},
    {"isTranscribing", [](const AppModel& m) { return !m.captions().isTranscribing(); }},
    {"previewQuality",
     [](const AppModel& m) { return m.preview().previewQuality() == PreviewQuality::half; }},
    {"previewBuildSeconds", [](const AppModel& m) { return m.preview().previewBuildSeconds() == 0; }},
    {"project", [](const AppModel& m) { return m.document().project() == AppModel::emptyProject(); }},
    {"projectURL", [](const AppModel& m) { return !m.document().projectURL(); }},
    {"projectGeneration", [](const AppModel& m) { return !m.document().projectGeneration().isNil(); }},
    {"selectedSceneID", [](const AppModel& m) { return !m.selection().selectedSceneID(); }},
    {"selectedSceneIDs", [](const AppModel& m) { return m.selection().selectedSceneIDs().empty(); }},
    {"selectedTextID", [](const AppModel& m) { return !m.selection().selectedTextID(); }},
    {"selectedAudioID", [](const AppModel& m) { return !m.selection().selectedAudioID(); }},
    {"selectedOverlayID", [](const AppModel& m) { return !m.selection().selectedOverlayID(); }},
    {"thumbnails", [](const AppModel& m) { return m.analysis().thumbnails().empty(); }},
    {"sceneFilmstrips", [](const AppModel& m) { return m.analysis().sceneFilmstrips().empty(); }},
    {"sceneWaveforms", [](const AppModel& m) { return m.analysis().sceneWaveforms().empty(); }},
    {"musicWaveform", [](const AppModel& m) { return m.analysis().musicWaveform().samples.empty(); }},
    {"audioWaveforms", [](const AppModel& m) { return m.analysis().audioWaveforms().empty(); }},
    {"inspector", [](const AppModel& m) { return m.selection().inspector() == AppModel::Inspector::scene; }},
    {"isDirty", [](const AppModel& m) { return !m.document().isDirty(); }},
    {"isLoading", [](const AppModel& m) { return !m.status().isLoading(); }},
    {"isBuildingPreview", [](const AppModel& m) { return !m.preview().isBuildingPreview(); }},
    {"previewNeedsRebuild", [](const AppModel& m) { return !m.preview().previewNeedsRebuild(); }},
    {"isExporting", [](const AppModel& m) { return !m.exportState().isExporting(); }},
    {"exportProgress", [](const AppModel& m) { return m.exportState().exportProgress() == 0; }},
    {"exportPhase",
     [](const AppModel& m) { return m.exportState().exportPhase() == ExportPhase::preparing; }},
    {"isRecordingVoice", [](const AppModel& m) { return !m.voiceOver().isRecordingVoice(); }},
    {"voiceRecordingDuration", [](const AppModel& m) { return m.voiceOver().voiceRecordingDuration() == 0; }},
    {"voiceRecordingLevel", [](const AppModel& m) { return m.voiceOver().voiceRecordingLevel() == 0; }},
    {"savedTextStyles", [](const AppModel& m) { return m.settings().savedTextStyles().empty(); }},
    {"errorMessage", [](const AppModel& m) { return !m.status().errorMessage(); }},
    {"statusMessage", [](const AppModel& m) { return !m.status().statusMessage(); }},
    {"isDropTargeted", [](const AppModel& m) { return !m.status().isDropTargeted(); }},
    {"playhead", [](const AppModel& m) { return m.playback().playhead() == 0; }},
    {"uiTestingReady", [](const AppModel& m) { return !m.status().uiTestingReady(); }},
    {"scenePreviewRevision", [](const AppModel& m) { return m.preview().scenePreviewRevision() == 0; }},
    {"isPlaying", [](const AppModel& m) { return !m.playback().isPlaying(); }},
    {"isTimelineScrubbing", [](const AppModel& m) { return !m.playback().isTimelineScrubbing(); }},
    {"timelineScale", [](const AppModel& m) { return m.playback().timelineScale() == 72; }},
    {"snappingEnabled", [](const AppModel& m) { return m.settings().snappingEnabled(); }},
    {"isLoopPlayback", [](const AppModel& m) { return !m.settings().isLoopPlayback(); }},
    {"showsSafeArea", [](const AppModel& m) { return !m.settings().showsSafeArea(); }},
    {"missingSceneIDs", [](const AppModel& m) { return m.missingMedia().missingSceneIDs().empty(); }},
    {"missingAudioIDs", [](const AppModel& m) { return m.missingMedia().missingAudioIDs().empty(); }},
    {"missingOverlayIDs", [](const AppModel& m) { return m.missingMedia().missingOverlayIDs().empty(); }},
    {"isMusicMissing", [](const AppModel& m) { return !m.missingMedia().isMusicMissing(); }},
    {"availableUpdate", [](const AppModel& m) { return !m.updates().availableUpdate(); }},
    {"isUpdating", [](const AppModel& m) { return !m.updates().isUpdating(); }},
    {"isCheckingForUpdate", [](const AppModel& m) { return !m.updates().isCheckingForUpdate(); }},
    {"previewTask", [](const AppModel& m) { return !m.preview().previewTask(); }},
    {"previewResumeTime", [](const AppModel& m) { return !m.preview().previewResumeTime(); }},
    {"missingMediaTask", [](const AppModel& m) { return !m.missingMedia().missingMediaTask(); }},
    {"exportTask", [](const AppModel& m) { return !m.exportState().exportTask(); }},
    {"musicAnalysisTask", [](const AppModel& m) { return !m.analysis().musicAnalysisTask(); }},
    {"audioAnalysisTask", [](const AppModel& m) { return !m.analysis().audioAnalysisTask(); }},
    {"sceneAnalysisTask", [](const AppModel& m) { return !m.analysis().sceneAnalysisTask(); }},
    {"transcriptionTask", [](const AppModel& m) { return !m.captions().transcriptionTask(); }},
    {"voiceRecordingStart", [](const AppModel& m) { return m.voiceOver().voiceRecordingStart() == 0; }},
    {"isLoopSeeking", [](const AppModel& m) { return !m.playback().isLoopSeeking(); }},
    {"resumePlaybackAfterScrub", [](const AppModel& m) { return !m.playback().resumePlaybackAfterScrub(); }},
    {"lastTimelineScrubSeek", [](const AppModel& m) { return m.playback().lastTimelineScrubSeek() == 0; }},
    {"isApplyingSceneSelection", [](const AppModel& m) { return !m.selection().isApplyingSceneSelection(); }},
    {"previewFolder", [](const AppModel& m) { return !m.preview().previewFolder(); }},
    {"exportFinishedHandlers",
     [](const AppModel& m) { return m.exportState().exportFinishedHandlers().empty(); }},
    {"undoProjects", [](const AppModel& m) { return m.document().history().undoProjects().empty(); }},
    {"redoProjects", [](const AppModel& m) { return m.document().history().redoProjects().empty(); }},
    {"lastProjectState",
     [](const AppModel& m) { return m.document().history().lastProjectState() == m.document().project(); }},
    {"replacedSceneIDs", [](const AppModel& m) { return m.document().history().replacedSceneIDs().empty(); }},
    {"autosaveTask", [](const AppModel& m) { return !m.recovery().autosaveTask(); }},
    {"didOfferRecovery", [](const AppModel& m) { return !m.recovery().didOfferRecovery(); }},
    {"editorWindow", [](const AppModel& m) { return m.editorWindow() == nullptr; }},
    {"copiedSceneAttributes", [](const AppModel& m) { return !m.copiedSceneAttributes(); }},
};

// EXPECT rather than ASSERT keeps the loop going after a wrong default, so every mismatching row
// is reported, each with its field name.
TEST(AppModelInitialState, EveryFieldStartsWithItsFirstValue) {
    TestEnvironment environment;
    // makeModel with no arguments must give version 1.0 and no UI testing for those rows to hold,
    // unlike the explicit arguments passed in VersionAndUITestingComeFromTheProcess.
    const auto model = environment.makeModel();
    for (const auto& value : initialValues)
        EXPECT_TRUE(value.holds(*model)) << value.field;
}

// Needs no model: it checks the value emptyProject returns directly. The project row above
// compares a new model's project with this same value, so together they fix what a fresh model
// starts editing.
TEST(AppModelInitialState, TheEmptyProjectIsAnUntitledPortraitProjectWithNothingInIt) {
    const FramblyProject project = AppModel::emptyProject();
    EXPECT_EQ(project.formatVersion, 10);
    EXPECT_EQ(project.name, "Untitled");
    EXPECT_EQ(project.canvas, CanvasPreset::portrait);
    EXPECT_EQ(project.background, RGBAColor::black());
    EXPECT_EQ(project.exportPreset, ExportPreset::social1080);
    EXPECT_EQ(project.frameRate, FrameRate::fps30);
    EXPECT_TRUE(project.captionLanguageIdentifier.empty());
    // All five collections are checked in one expression, so a failure does not say which of them
    // was non-empty.
    EXPECT_TRUE(project.beatMarkers.empty() && project.scenes.empty() && project.overlays.empty() &&
                project.texts.empty() && project.audioClips.empty());
    EXPECT_FALSE(project.music);
}

// Two separate environments each make one model. Differing generations show the value is drawn per
// model, which the non-nil row alone would not catch.
TEST(AppModelInitialState, EachModelGetsItsOwnProjectGeneration) {
    TestEnvironment first;
    TestEnvironment second;
    EXPECT_NE(first.makeModel()->document().projectGeneration(),
              second.makeModel()->document().projectGeneration());
}

TEST(AppModelInitialState, VersionAndUITestingComeFromTheProcess) {
    TestEnvironment withoutVersion;
    // With std::nullopt as the version, the model reports the literal Development; a given version
    // string, as in the next case, is passed through unchanged.
    const auto development = withoutVersion.makeModel({"norvo-frambly"}, std::nullopt);
    EXPECT_EQ(development->version(), "Development");
    EXPECT_FALSE(development->isUITesting());

    TestEnvironment underTest;
    // Adding --ui-testing to the arguments is what turns UI testing on.
    const auto testing = underTest.makeModel({"norvo-frambly", "--ui-testing"}, QStringLiteral("2.3"));
    EXPECT_EQ(testing->version(), "2.3");
    EXPECT_TRUE(testing->isUITesting());

    // Only the exact argument counts.
    TestEnvironment similar;
    // Both near-misses share one argument list, so a single false result covers the case-changed
    // flag and the one with a value suffix.
    EXPECT_FALSE(similar.makeModel({"norvo-frambly", "--UI-testing", "--ui-testing=1"})->isUITesting());
}

// allCases must list cases in declaration order, and rawValue and fromRawValue must map both ways.
TEST(AppModelEnumerations, RawValuesInCaseOrder) {
    EXPECT_EQ(allCases<PreviewQuality>(), (std::array{PreviewQuality::half, PreviewQuality::full}));
    EXPECT_EQ(rawValue(PreviewQuality::half), "half");
    EXPECT_EQ(rawValue(PreviewQuality::full), "full");
    // Lookup by raw value is case-sensitive: Full with a capital letter gives nullopt, while full
    // is a valid raw value.
    EXPECT_EQ(fromRawValue<PreviewQuality>("Full"), std::nullopt);

    const std::array<std::string_view, 5> phases{"preparing", "assembling", "rendering", "saving",
                                                 "cancelling"};
    const auto phaseCases = allCases<ExportPhase>();
    // Each phase is checked in both directions by index, so reordering the cases or renaming a raw
    // value fails here.
    for (std::size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(rawValue(phaseCases[i]), phases[i]);
        EXPECT_EQ(fromRawValue<ExportPhase>(phases[i]), phaseCases[i]);
    }

    using Inspector = AppModel::Inspector;
    // Inspector raw values are capitalised titles, and displayName returns the same strings.
    const std::array<std::string_view, 6> titles{"Scene", "Overlay", "Text", "Audio", "Music", "Output"};
    const auto inspectors = allCases<Inspector>();
    // ASSERT, not EXPECT: the loop below indexes inspectors by titles' size, so it must stop here
    // if the counts differ.
    ASSERT_EQ(inspectors.size(), titles.size());
    EXPECT_EQ(inspectors.front(), Inspector::scene);
    EXPECT_EQ(inspectors.back(), Inspector::output);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(rawValue(inspectors[i]), titles[i]);
        EXPECT_EQ(displayName(inspectors[i]), titles[i]);
    }
    // The lowercase form is rejected, matching the case-sensitive lookup shown for PreviewQuality.
    EXPECT_EQ(fromRawValue<Inspector>("scene"), std::nullopt);
}

} // namespace
} // namespace norvo::editor
