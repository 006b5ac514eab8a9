/*
 * Checks Timeline, which lays scenes one after another, each later scene pulled back by its
 * transition overlap. The project's duration, cut boundaries, snapping and validation all follow
 * from those placements. Small helpers build videos, photos, texts, audio and overlays for tables
 * of cases. Each validation case changes a one-video project of 4 s and expects either no error or
 * the first ProjectError that Timeline::validate throws. The ProjectError test pins each error's
 * message and shows that ProjectException carries both the error and that message.
 */
#include "core/project/Timeline.h"
#include "core/project/ProjectError.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace norvo;

namespace {

using norvo::testing::infinity;
using norvo::testing::notANumber;

// A video whose length comes from sourceDuration; its transition kind and length are parameters so
// the overlap cases can vary them.
Scene timelineVideo(double length, TransitionKind transition = TransitionKind::dissolve,
                    double transitionLength = 0.5) {
    Scene scene;
    scene.kind = MediaKind::video;
    scene.sourceDuration = length;
    scene.transition = transition;
    scene.transitionDuration = transitionLength;
    return scene;
}

// A photo whose length comes from imageDuration; only the transition length is set, and its kind
// is left as a Scene has it by default.
Scene timelinePhoto(double length, double transitionLength = 0.5) {
    Scene scene;
    scene.kind = MediaKind::image;
    scene.imageDuration = length;
    scene.transitionDuration = transitionLength;
    return scene;
}

FramblyProject projectWith(std::vector<Scene> scenes) {
    FramblyProject project;
    project.scenes = std::move(scenes);
    return project;
}

// One table row: the scenes, and the expected start and overlap of each placement, index by index.
struct PlacementCase {
    const char* name;
    std::vector<Scene> scenes;
    std::vector<double> starts;
    std::vector<double> overlaps;
};

} // namespace

// A scene overlaps the one before by its transition length, limited to half of either scene. A
// cut, a negative length or a not-a-number length gives no overlap, and the first scene has
// nothing to overlap. Example: a 10 s video then a 2 s video with a 3 s wipe overlap by min(3,
// 2/2, 10/2) = 1, so the second starts at 10 − 1 = 9. A 0.1 s photo lasts 0.25 s, so the next
// photo, with no transition, starts there.
TEST(Timeline, PlacementsOverlapByTheLimitedTransition) {
    const std::vector<PlacementCase> cases{
        {"dissolve of 0.5 s", {timelineVideo(4), timelineVideo(4)}, {0, 3.5}, {0, 0.5}},
        {"cut ignores its length",
         {timelineVideo(4), timelineVideo(4, TransitionKind::cut, 0.5)},
         {0, 4},
         {0, 0}},
        {"first scene's transition is ignored", {timelineVideo(4, TransitionKind::dissolve, 1)}, {0}, {0}},
        {"half of the later scene",
         {timelineVideo(10), timelineVideo(2, TransitionKind::wipe, 3)},
         {0, 9},
         {0, 1}},
        {"half of the earlier photo",
         {timelinePhoto(1), timelineVideo(2, TransitionKind::wipe, 3)},
         {0, 0.5},
         {0, 0.5}},
        {"negative length",
         {timelineVideo(4), timelineVideo(4, TransitionKind::dissolve, -1)},
         {0, 4},
         {0, 0}},
        {"not-a-number length",
         {timelineVideo(4), timelineVideo(4, TransitionKind::dissolve, notANumber)},
         {0, 4},
         {0, 0}},
        {"photo shorter than 0.25 s", {timelinePhoto(0.1), timelinePhoto(1, 0)}, {0, 0.25}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placements = Timeline::placements(c.scenes);
        ASSERT_EQ(placements.size(), c.scenes.size());
        for (std::size_t i = 0; i < placements.size(); ++i) {
            EXPECT_EQ(placements[i].id, c.scenes[i].id);
            EXPECT_DOUBLE_EQ(placements[i].start, c.starts[i]);
            EXPECT_DOUBLE_EQ(placements[i].overlap, c.overlaps[i]);
            EXPECT_DOUBLE_EQ(placements[i].duration, c.scenes[i].duration());
            // placementAt must give the same placement as the full list, and nothing for an index
            // one past the end.
            EXPECT_EQ(Timeline::placementAt(c.scenes, i), placements[i]) << i;
        }
        EXPECT_EQ(Timeline::placementAt(c.scenes, c.scenes.size()), std::nullopt);
    }
}

TEST(Timeline, DurationAndBoundaries) {
    const auto project = projectWith({timelineVideo(4), timelineVideo(4)});
    // Two 4 s videos overlapping by 0.5 s: 4 + 4 − 0.5 = 7.5.
    EXPECT_DOUBLE_EQ(Timeline::duration(project), 7.5);
    // Boundaries are each placement's start and end in time order: 0, 3.5 where the second starts,
    // 4 where the first ends, and 7.5.
    EXPECT_EQ(Timeline::boundaries(project), (std::vector<double>{0, 3.5, 4, 7.5}));
}

TEST(Timeline, NoScenes) {
    const FramblyProject empty;
    EXPECT_TRUE(Timeline::placements(empty.scenes).empty());
    EXPECT_EQ(Timeline::duration(empty), 0);
    // With no scenes the timeline still has the boundary 0.
    EXPECT_EQ(Timeline::boundaries(empty), std::vector<double>{0});
}

// The nearest candidate within the tolerance wins, and a tie goes to the candidate listed first.
// With none in range, or a tolerance of zero or not-a-number, the value comes back as given. For
// {9, 5.3, 4.8} around 5 with 0.5, the distances are 4, 0.3 and 0.2, so 4.8 wins.
TEST(Timeline, SnapTakesTheFirstOfEquallyNearCandidatesWithinTolerance) {
    EXPECT_EQ(Timeline::snap(5.0, {4.9, 5.1}, 0.2), 4.9);
    EXPECT_EQ(Timeline::snap(5.0, {5.1, 4.9}, 0.2), 5.1);
    EXPECT_EQ(Timeline::snap(5.0, {4.9, 5.1}, 0.05), 5.0);
    EXPECT_EQ(Timeline::snap(5.0, {4.9, 5.1}, 0), 5.0);
    EXPECT_EQ(Timeline::snap(5.0, {}, 1), 5.0);
    EXPECT_EQ(Timeline::snap(5.0, {9, 5.3, 4.8}, 0.5), 4.8);
    EXPECT_EQ(Timeline::snap(5.0, {1}, notANumber), 5.0);
}

// Each error maps to one fixed user message, and the exception's what() returns that same message.
TEST(ProjectError, MessagesAndException) {
    EXPECT_EQ(message(ProjectError::unsupportedVersion),
              "This project was made by a newer version of Norvo Video Frambly.");
    EXPECT_EQ(message(ProjectError::empty), "Add at least one video or image.");
    EXPECT_EQ(message(ProjectError::invalidDuration), "One or more scenes have an invalid duration.");
    EXPECT_EQ(message(ProjectError::invalidText),
              "One or more text blocks are empty or have an invalid time range.");
    EXPECT_EQ(message(ProjectError::invalidSubtitles), "No valid subtitle cues were found in the SRT file.");
    const ProjectException e(ProjectError::invalidText);
    EXPECT_EQ(e.error(), ProjectError::invalidText);
    EXPECT_STREQ(e.what(), "One or more text blocks are empty or have an invalid time range.");
}

namespace {

// Turns a thrown ProjectException into its error, or gives nothing when validation passes; other
// exceptions escape.
std::optional<ProjectError> validationError(const FramblyProject& project) {
    try {
        Timeline::validate(project);
        return std::nullopt;
    } catch (const ProjectException& e) {
        return e.error();
    }
}

TextOverlay timelineText(std::string body, double start = 0, double length = 1) {
    TextOverlay t;
    t.text = std::move(body);
    t.start = start;
    t.duration = length;
    return t;
}

AudioClip timelineAudio(double start, double sourceLength) {
    AudioClip clip;
    clip.start = start;
    clip.sourceDuration = sourceLength;
    return clip;
}

VisualOverlay timelineOverlay(double start, double length) {
    VisualOverlay o;
    o.start = start;
    o.duration = length;
    return o;
}

struct TimelineValidationCase {
    const char* name;
    std::function<void(FramblyProject&)> change;
    std::optional<ProjectError> expected;
};

} // namespace

// Only the first failure is thrown, so a later bad item is never reported. The paired cases show
// the order: version before the empty check, scenes before texts, texts before audio. Versions 0,
// −3 and 11 are refused, while 1 is accepted.
TEST(Timeline, ValidateChecksInOrderAndRaisesTheFirstFailure) {
    using E = ProjectError;
    // At rate 2, 0.09 s of source lasts 0.045 s, which validation refuses as an invalid duration.
    Scene shortFastVideo = timelineVideo(0.09);
    shortFastVideo.playbackRate = 2;
    Scene brokenRate = timelineVideo(4);
    brokenRate.playbackRate = notANumber;
    // Texts of only whitespace, including no-break and ideographic spaces, are refused. So are
    // texts of 0.09 s, or starting before 0 or at not-a-number, but a text past the timeline's end
    // is accepted. Audio with an infinite start or an infinite source is refused, while an empty
    // source is accepted.
    const std::vector<TimelineValidationCase> cases{
        {"valid", [](FramblyProject&) {}, std::nullopt},
        {"version 11 without scenes", [](FramblyProject& p) { p.formatVersion = 11, p.scenes.clear(); },
         E::unsupportedVersion},
        {"version 0", [](FramblyProject& p) { p.formatVersion = 0; }, E::unsupportedVersion},
        {"version -3", [](FramblyProject& p) { p.formatVersion = -3; }, E::unsupportedVersion},
        {"version 1", [](FramblyProject& p) { p.formatVersion = 1; }, std::nullopt},
        {"no scenes, bad text", [](FramblyProject& p) { p.scenes.clear(), p.texts = {timelineText("")}; },
         E::empty},
        {"photo of infinite length", [](FramblyProject& p) { p.scenes.push_back(timelinePhoto(infinity)); },
         E::invalidDuration},
        {"photo of not-a-number length",
         [](FramblyProject& p) { p.scenes.push_back(timelinePhoto(notANumber)); }, E::invalidDuration},
        {"photo of negative length", [](FramblyProject& p) { p.scenes.push_back(timelinePhoto(-5)); },
         std::nullopt},
        {"video at rate 2 from 0.09 s", [=](FramblyProject& p) { p.scenes.push_back(shortFastVideo); },
         E::invalidDuration},
        {"video with broken rate", [=](FramblyProject& p) { p.scenes.push_back(brokenRate); },
         E::invalidDuration},
        {"bad scene before bad text",
         [](FramblyProject& p) {
             p.scenes.push_back(timelinePhoto(infinity)), p.texts = {timelineText(" ")};
         },
         E::invalidDuration},
        {"text of spaces and a line break", [](FramblyProject& p) { p.texts = {timelineText(" \n ")}; },
         E::invalidText},
        {"text of no-break spaces", [](FramblyProject& p) { p.texts = {timelineText("\u00A0\u3000")}; },
         E::invalidText},
        {"text of 0.09 s", [](FramblyProject& p) { p.texts = {timelineText("Hi", 0, 0.09)}; },
         E::invalidText},
        {"text at -0.01 s", [](FramblyProject& p) { p.texts = {timelineText("Hi", -0.01)}; }, E::invalidText},
        {"text at not-a-number", [](FramblyProject& p) { p.texts = {timelineText("Hi", notANumber)}; },
         E::invalidText},
        {"text beyond the end", [](FramblyProject& p) { p.texts = {timelineText("Hi", 100, 1)}; },
         std::nullopt},
        {"bad text before bad audio",
         [](FramblyProject& p) { p.texts = {timelineText("")}, p.audioClips = {timelineAudio(-1, 1)}; },
         E::invalidText},
        {"audio at infinity", [](FramblyProject& p) { p.audioClips = {timelineAudio(infinity, 1)}; },
         E::invalidDuration},
        {"audio of infinite source", [](FramblyProject& p) { p.audioClips = {timelineAudio(0, infinity)}; },
         E::invalidDuration},
        {"audio of no source (0.05 s)", [](FramblyProject& p) { p.audioClips = {timelineAudio(0, 0)}; },
         std::nullopt},
        {"overlay 0.0005 s past the end",
         [](FramblyProject& p) { p.overlays = {timelineOverlay(3, 1.0005)}; }, std::nullopt},
        {"overlay 0.002 s past the end", [](FramblyProject& p) { p.overlays = {timelineOverlay(3, 1.002)}; },
         E::invalidDuration},
        {"overlay of 0.09 s", [](FramblyProject& p) { p.overlays = {timelineOverlay(0, 0.09)}; },
         E::invalidDuration},
        {"overlay at -1", [](FramblyProject& p) { p.overlays = {timelineOverlay(-1, 1)}; },
         E::invalidDuration},
        {"overlay at not-a-number", [](FramblyProject& p) { p.overlays = {timelineOverlay(notANumber, 1)}; },
         E::invalidDuration},
    };
    // Each case starts from a fresh project with one 4 s video. An overlay at 3 s lasting 1.0005 s
    // ends 0.0005 s past the end and is tolerated, while one lasting 1.002 s ends 0.002 s past and
    // is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = projectWith({timelineVideo(4)});
        c.change(project);
        EXPECT_EQ(validationError(project), c.expected);
    }
}
