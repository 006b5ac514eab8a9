#include "core/project/SourceWindow.h"
#include "core/project/AudioClip.h"
#include "core/project/MusicTrack.h"
#include "core/project/Scene.h"

#include <gtest/gtest.h>

using namespace norvo;

TEST(SourceWindow, SpanLengthPlayedLengthAndEnd) {
    const struct {
        const char* what;
        SourceWindow window;
        double span, length, playedLength, end;
    } cases[] = {
        {"untrimmed", {"/a.mov", 10, 0, 0, 1}, 10, 10, 10, 10},
        {"trimmed, at twice the speed", {"/a.mov", 6, 1, 1, 2}, 4, 4, 2, 5},
        {"trimmed, at half the speed", {"/a.mov", 6, 0.5, 2.5, 0.5}, 3, 3, 6, 3.5},
        {"trimmed below the shortest length", {"/a.mov", 10, 4, 5.99, 0.5}, 0.01, 0.05, 0.1, 4.01},
        {"trims past each other", {"/a.mov", 1, 0.8, 0.7, 1}, -0.5, 0.05, 0.05, 0.3},
        {"an empty source", {"", 0, 0, 0, 1}, 0, 0.05, 0.05, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.window.span(), c.span, 1e-12);
        EXPECT_NEAR(c.window.length(), c.length, 1e-12);
        EXPECT_NEAR(c.window.playedLength(), c.playedLength, 1e-12);
        EXPECT_NEAR(c.window.end(), c.end, 1e-12);
    }
}

// Scenes, audio clips and the music each play their own window, and a scene
// or a clip lasts as long as it plays it.
TEST(SourceWindow, EachElementPlaysItsOwnWindow) {
    const Scene video = Scene::make(
        {.path = "/v.mov", .sourceDuration = 10, .trimStart = 4, .trimEnd = 5.99, .playbackRate = 0.5});
    EXPECT_EQ(video.window(), (SourceWindow{"/v.mov", 10, 4, 5.99, 0.5}));
    EXPECT_NEAR(video.window().length(), 0.05, 1e-12);
    EXPECT_EQ(video.duration(), video.window().playedLength());

    // The clip's start trim gives way to leave the shortest length.
    const AudioClip clip = AudioClip::make(
        {.path = "/a.m4a", .sourceDuration = 1, .trimStart = 0.7, .trimEnd = 0.7, .playbackRate = 2});
    EXPECT_EQ(clip.window().path, "/a.m4a");
    EXPECT_NEAR(clip.window().trimStart, 0.25, 1e-12);
    EXPECT_EQ(clip.window().playbackRate, 2);
    EXPECT_NEAR(clip.window().length(), 0.05, 1e-12);
    EXPECT_EQ(clip.duration(), clip.window().playedLength());

    // The music always plays at its own speed.
    const MusicTrack music =
        MusicTrack::make({.path = "/m.mp3", .sourceDuration = 10, .trimStart = 1, .trimEnd = 2});
    EXPECT_EQ(music.window(), (SourceWindow{"/m.mp3", 10, 1, 2, 1}));
}
