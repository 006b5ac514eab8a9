// Adding, removing, detecting and clearing beat markers.

#include "editor/commands/edits/BeatMarkers.h"
#include "EditingFixture.h"
#include "TestScenes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::video;

// 320 peaks of 0.2 with a loud bin at each of `beats`.
std::vector<float> beatPeaks(std::initializer_list<int> beats) {
    // Every bin is 0.2 and each listed bin is 1, so detection should find exactly the listed bins;
    // listed bins must lie in 0…319.
    std::vector<float> bins(320, 0.2f);
    for (int bin : beats)
        bins[static_cast<std::size_t>(bin)] = 1;
    return bins;
}

// A 12 s project of three 4 s scenes with the given markers, unedited.
class BeatMarkerCommands : public test::EditingFixture {
protected:
    // Each test starts from the 12 s project with no markers, and each case reopens it with its
    // own markers.
    void SetUp() override {
        EditingFixture::SetUp();
        openWithMarkers({});
    }
    void openWithMarkers(std::vector<double> markers) {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4), video(4)};
        project.beatMarkers = std::move(markers);
        open(project);
    }
    const std::vector<double>& markers() const { return project().beatMarkers; }
    // A commit without a preview build.
    void expectMarkerCommit(const std::string& command) const {
        // A marker edit makes exactly one undo step and marks the document unsaved, but starts no
        // preview build.
        EXPECT_EQ(undoSteps(), 1u) << command;
        EXPECT_TRUE(model->document().isDirty()) << command;
        EXPECT_FALSE(model->preview().previewTask()) << command;
    }
    void expectNoCommit(const std::string& command) const {
        // When nothing changed, there is no undo step and the document stays unmodified.
        EXPECT_EQ(undoSteps(), 0u) << command;
        EXPECT_FALSE(model->document().isDirty()) << command;
    }
};

// A marker within 0.02 s of the playhead blocks adding, but one 0.04 s away does not; the playhead
// is clamped to the 0…12 s timeline, so 20 gives 12 and −3 gives 0.
TEST_F(BeatMarkerCommands, AddingPutsAMarkerAtThePlayheadUnlessOneIsTooClose) {
    struct Case {
        std::string name;
        std::vector<double> markers;
        double playhead;
        std::vector<double> expected; // the markers before: nothing added
    };
    const std::vector<Case> cases = {
        {"0.02 s from a marker", {5, 6}, 5.02, {5, 6}},
        {"0.02 s before a marker", {5, 6}, 4.98, {5, 6}},
        {"0.04 s from a marker, sorted in", {5, 6}, 5.04, {5, 5.04, 6}},
        {"before every marker", {5, 6}, 1, {1, 5, 6}},
        {"past the end of the timeline", {5}, 20, {5, 12}},
        {"before the start", {5}, -3, {0, 5}},
        {"on an empty list", {}, 2.5, {2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithMarkers(c.markers);
        model->playback().playhead.set(c.playhead);
        BeatMarkers(*model).addBeatMarker();
        EXPECT_EQ(markers(), c.expected);
        // An expected list equal to the starting one means nothing was added, so no commit may
        // appear.
        if (c.expected == c.markers)
            expectNoCommit("addBeatMarker");
        else
            expectMarkerCommit("addBeatMarker");
    }
}

// Reach covers 0.25 s but not 0.375 s; at 1.25 both markers are 0.25 s away, and the earlier one
// is taken.
TEST_F(BeatMarkerCommands, RemovingTakesTheNearestMarkerWithinReach) {
    struct Case {
        std::string name;
        std::vector<double> markers;
        double playhead;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"of two equally near, the earlier", {1, 1.5}, 1.25, {1.5}},
        {"the nearer of two", {1, 1.5}, 1.3, {1}},
        {"0.25 s away", {2}, 2.25, {}},
        {"0.375 s away: out of reach", {2}, 2.375, {2}},
        {"no markers", {}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithMarkers(c.markers);
        model->playback().playhead.set(c.playhead);
        BeatMarkers(*model).removeNearestBeatMarker();
        EXPECT_EQ(markers(), c.expected);
        if (c.expected == c.markers)
            expectNoCommit("removeNearestBeatMarker");
        else
            expectMarkerCommit("removeNearestBeatMarker");
    }
}

TEST_F(BeatMarkerCommands, ClearingCommitsOnlyWhenThereWereMarkers) {
    // On an empty list, clearing makes no undo step.
    BeatMarkers(*model).clearBeatMarkers();
    expectNoCommit("clearBeatMarkers on none");

    openWithMarkers({1, 2, 3});
    BeatMarkers(*model).clearBeatMarkers();
    EXPECT_TRUE(markers().empty());
    expectMarkerCommit("clearBeatMarkers");
}

// --- Detection ---------------------------------------------------------------------------------

class BeatDetection : public BeatMarkerCommands {
protected:
    // A project of `length` seconds with music of a `file`-second file, the
    // given markers and the music's waveform.
    void openWithMusic(double length, MusicTrack music, std::vector<double> markers = {1.1, 2.2}) {
        // The project's only scene sets the timeline length, which bounds where looped music's
        // beats can fall.
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(length)};
        project.music = std::move(music);
        project.beatMarkers = std::move(markers);
        open(project);
    }
    // file is the music's source length, start is its place on the timeline, and trimStart is the
    // part skipped at the file's start.
    static MusicTrack music(double file, double start, double trimStart = 0, bool loop = true) {
        MusicTrack track;
        track.path = "/media/music.mp3";
        track.sourceDuration = file;
        track.start = start;
        track.trimStart = trimStart;
        track.loop = loop;
        return track;
    }
    std::optional<QString> status() const { return model->status().statusMessage(); }
};

TEST_F(BeatDetection, BeatsFallWhereTheMusicPlaysAndReplaceEveryMarker) {
    // Loop off, a 30 s file trimmed by 5 s, starting at 10 s of 60: the
    // waveform spans the 25 s the music plays. Looped, it spans the 50 s to
    // the end.
    model->analysis().musicWaveform.set({beatPeaks({5, 100, 200, 310})});
    // Bin i of 320 maps to start + i / 319 × span; unlooped, the span is 30 − 5 = 25 s, so bin 5
    // gives about 10.39 s and bin 310 about 34.29 s.
    openWithMusic(60, music(30, 10, 5, false));
    BeatMarkers(*model).detectBeatMarkers();
    ASSERT_EQ(markers().size(), 4u);
    EXPECT_NEAR(markers().front(), 10 + 5 / 319.0 * 25, 1e-9);
    EXPECT_NEAR(markers().back(), 10 + 310 / 319.0 * 25, 1e-9);
    // The earlier markers 1.1 and 2.2 are replaced by the four detected ones, in order.
    EXPECT_TRUE(std::is_sorted(markers().begin(), markers().end()));
    EXPECT_EQ(status(), QStringLiteral("Found 4 beat markers"));
    expectMarkerCommit("detectBeatMarkers");

    // Looped, the span runs from 10 s to the 60 s end, 50 s, so bin 310 lands at 10 + 310 / 319 ×
    // 50 ≈ 58.59 s.
    openWithMusic(60, music(30, 10, 5, true));
    BeatMarkers(*model).detectBeatMarkers();
    ASSERT_EQ(markers().size(), 4u);
    EXPECT_NEAR(markers().back(), 10 + 310 / 319.0 * 50, 1e-9);
}

TEST_F(BeatDetection, TheCountIsToldInEnglish) {
    struct Case {
        std::string name;
        std::vector<float> waveform;
        double musicStart;
        std::vector<double>::size_type count;
        QString message;
    };
    // Even finding zero beats commits, because the earlier markers are removed; music starting at
    // the 60 s end has no span to place beats in.
    const std::vector<Case> cases = {
        {"one beat", beatPeaks({100}), 0, 1, QStringLiteral("Found 1 beat marker")},
        {"no beat in the sound", beatPeaks({}), 0, 0, QStringLiteral("Found 0 beat markers")},
        {"music starting at the end", beatPeaks({100, 200}), 60, 0, QStringLiteral("Found 0 beat markers")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->analysis().musicWaveform.set({c.waveform});
        openWithMusic(60, music(30, c.musicStart));
        BeatMarkers(*model).detectBeatMarkers();
        EXPECT_EQ(markers().size(), c.count); // the markers before are gone
        EXPECT_EQ(status(), c.message);
        expectMarkerCommit("detectBeatMarkers");
    }
}

TEST_F(BeatDetection, WithoutMusicOrItsWaveformNothingHappens) {
    // An empty waveform means it has not been read, so detection changes nothing and sets no
    // status.
    model->analysis().musicWaveform.set({});
    openWithMusic(60, music(30, 0));
    BeatMarkers(*model).detectBeatMarkers();
    EXPECT_EQ(markers(), (std::vector<double>{1.1, 2.2}));
    EXPECT_FALSE(status());
    expectNoCommit("detectBeatMarkers before the waveform is read");

    model->analysis().musicWaveform.set({beatPeaks({100})});
    // openWithMarkers builds a project without music, so a waveform alone is not enough.
    openWithMarkers({1.1});
    BeatMarkers(*model).detectBeatMarkers();
    EXPECT_EQ(markers(), std::vector<double>{1.1});
    EXPECT_FALSE(status());
    expectNoCommit("detectBeatMarkers without music");
}

} // namespace
} // namespace norvo::editor
