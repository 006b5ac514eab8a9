// An overlay's start, the rule that keeps it on the timeline, and drags of
// its edges.

#include "editor/commands/edits/OverlayTiming.h"
#include "TestScenes.h"
#include "TimingFixture.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace norvo::editor {
namespace {

using test::photoOverlay;
using test::video;

using norvo::testing::nan;

// A 30 s clip under a photo overlay shown from 5 to 15 s, unedited, playing.
class OverlayTimingCommands : public test::TimingTest {
protected:
    // Every test starts from a project that is playing, so a test can check whether a command
    // stops playback.
    void SetUp() override {
        TimingTest::SetUp();
        openPlaying(withOverlay({video(30)}));
    }
    static FramblyProject withOverlay(std::vector<Scene> scenes) {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = std::move(scenes);
        // The overlay starts at 5 s and lasts 10 s.
        project.overlays = {photoOverlay(5, 10)};
        return project;
    }
    // at(0) throws if the project has lost its overlay.
    const VisualOverlay& overlay() const { return project().overlays.at(0); }
};

TEST_F(OverlayTimingCommands, AnOverlayStartsWithinTheTimelineAndCommitsOnlyWhenAsked) {
    struct Case {
        std::string name;
        std::vector<Scene> scenes;
        double value;
        double expected;
    };
    // 42 is clamped to 29.9, 0.1 s short of the 30 s end. On a 0.05 s timeline that bound would be
    // negative, so the start is 0. NaN also lands at 0.
    const std::vector<Case> cases = {
        {"42 s on a 30 s timeline", {video(30)}, 42, 29.9}, {"before the start", {video(30)}, -3, 0},
        {"on a timeline of 0.05 s", {video(0.05)}, 2, 0},   {"not a number", {video(30)}, nan, 0},
        {"within the timeline", {video(30)}, 12.5, 12.5},
    };
    for (const Case& c : cases) {
        // Live and committed calls must place the overlay at the same start; only the commit
        // differs.
        for (bool commit : {false, true}) {
            SCOPED_TRACE(c.name + (commit ? ", committed" : ", live"));
            const FramblyProject project = withOverlay(c.scenes);
            openPlaying(project);

            OverlayTiming(*model).setStart(project.overlays[0].id, c.value, commit);

            EXPECT_DOUBLE_EQ(overlay().start, c.expected);
            // Only the start is clamped, so the overlay may run past the end of the timeline.
            EXPECT_EQ(overlay().duration, 10); // may run past the end
            if (commit)
                expectCommitWithBuild("setStart");
            else
                expectNoCommit("setStart");
        }
    }
}

TEST_F(OverlayTimingCommands, KeepingOnTheTimelineWritesInPlaceWithoutACommit) {
    // The values are written straight into the project to set up an overlay past the end with no
    // usable duration.
    add([](FramblyProject& p) {
        p.overlays[0].start = 42;
        p.overlays[0].duration = nan;
    });
    OverlayTiming(*model).keepOnTimeline(overlay().id);
    // The start is pulled back to 29.9 and the NaN duration becomes the minimum.
    EXPECT_DOUBLE_EQ(overlay().start, 29.9);
    EXPECT_DOUBLE_EQ(overlay().duration, VisualOverlay::minimumDuration);
    expectNoCommit("keepOnTimeline");
}

TEST_F(OverlayTimingCommands, AnEdgeDragStartsEachReportFromItsOriginAndCommitsWhenItEnds) {
    const VisualOverlay origin = overlay();
    // Both reports move the end edge from the same origin of 10 s. Only the last one counts: 10 +
    // 3 = 13.
    OverlayTiming(*model).trim(origin.id, false, 2, origin, false);
    OverlayTiming(*model).trim(origin.id, false, 3, origin, false);
    EXPECT_DOUBLE_EQ(overlay().duration, 13); // not 15: the reports do not add up
    expectNoCommit("trim, live");

    // A start-edge move of 1 from the origin gives a start of 6 and keeps the end at 15, so the
    // duration is 9. Ending the drag commits it and starts a build.
    OverlayTiming(*model).trim(origin.id, true, 1, origin, true);
    EXPECT_DOUBLE_EQ(overlay().start, 6);
    EXPECT_DOUBLE_EQ(overlay().duration, 9);
    expectCommitWithBuild("trim, ended");
}

TEST_F(OverlayTimingCommands, AnEdgeDragDuringAnExportDoesNothing) {
    const FramblyProject before = project();
    model->exportState().isExporting.set(true);
    // The drag is refused while exporting, even as a drag that ends.
    OverlayTiming(*model).trim(overlay().id, false, 2, overlay(), true);
    EXPECT_EQ(project(), before);
    expectNoCommit("trim while exporting");
}

TEST_F(OverlayTimingCommands, CommandsForOverlaysNotInTheProjectDoNothing) {
    const FramblyProject before = project();
    const Uuid absent = Uuid::random();
    const std::vector<std::pair<std::string, std::function<void(OverlayTiming)>>> commands = {
        {"setStart", [&](OverlayTiming t) { t.setStart(absent, 1, true); }},
        {"keepOnTimeline", [&](OverlayTiming t) { t.keepOnTimeline(absent); }},
        {"trim", [&](OverlayTiming t) { t.trim(absent, false, 1, overlay(), true); }},
    };
    for (const auto& [name, command] : commands) {
        // A fresh OverlayTiming is passed by value to each command.
        command(OverlayTiming(*model));
        EXPECT_EQ(project(), before) << name;
        expectNoCommit(name);
        // A command on a missing overlay also leaves playback running.
        EXPECT_TRUE(model->playback().isPlaying()) << name;
    }
}

} // namespace
} // namespace norvo::editor
