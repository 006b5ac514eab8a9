/*
 * Builds compositions from small projects and checks the results. The areas covered are render
 * size, validation and error naming, how scene sound spreads over audio tracks, timing on the
 * 1/600 s grid, overlay layering, still caching, blur regions and cancellation. A fixture makes
 * the test clips with FFmpeg once per suite in a shared folder, and each test gets its own scratch
 * and cache folders. The build() helper calls buildComposition with an as-is plan and a stop token
 * that never fires. Some tests then render frames with VideoFrameRenderer and read pixel colours.
 */
#include "engine/build/CompositionBuild.h"
#include "engine/build/LayerTransforms.h"
#include "engine/build/RenderSize.h"
#include "engine/errors/VideoComposerError.h"
#include "media/composite/VideoFrameRenderer.h"
#include "media/decode/DecodingFrameReader.h"
#include "media/jobs/Cancellation.h"

#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "support/MediaFixtures.h"

#include "support/GuiApplication.h"
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

using namespace norvo;
using namespace norvo::engine;
using norvo::engine::layerTime;
using norvo::testing::quoted;
using norvo::testing::runFfmpeg;
using norvo::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// Clips, a silent clip and a photo, made once for the whole suite.
class CompositionBuildTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests and first makes sure a GUI application exists, ahead of
    // the QImage work below.
    static void SetUpTestSuite() {
        norvo::testing::ensureGuiApplication();
        media_ = new TemporaryFolder;
        // Each clip is a 160 by 90 colour source at 30 fps lasting the given seconds, encoded as
        // H.264 with a keyframe every 10 frames. With sound it adds a 440 Hz sine at 48 kHz in
        // AAC, and -shortest ends the file with its shorter stream.
        const auto clip = [](const std::string& color, double seconds, bool sound) {
            const std::string d = std::to_string(seconds);
            std::string arguments = "-f lavfi -i color=" + color + ":s=160x90:r=30:d=" + d;
            if (sound) arguments += " -f lavfi -i sine=f=440:r=48000:d=" + d;
            arguments += " -c:v libx264 -g 10 -pix_fmt yuv420p";
            if (sound) arguments += " -c:a aac -shortest";
            return arguments;
        };
        runFfmpeg(clip("red", 2, true) + " " + quoted(path("red.mp4")));
        runFfmpeg(clip("blue", 2, true) + " " + quoted(path("blue.mp4")));
        // long.mp4 lasts 4 s, and silent.mp4 has no audio stream.
        runFfmpeg(clip("green", 4, true) + " " + quoted(path("long.mp4")));
        runFfmpeg(clip("gray", 2, false) + " " + quoted(path("silent.mp4")));
        QImage photo(120, 80, QImage::Format_RGB32);
        photo.fill(Qt::yellow);
        photo.save(QString::fromStdString(path("photo.png").string()));
    }
    // media_ is allocated in SetUpTestSuite and freed here, so the clips last for the whole suite.
    static void TearDownTestSuite() { delete media_; }

    static fs::path path(const std::string& name) { return media_->path() / name; }

    // sourceDuration must match the clip's real length, which is 2 s for every clip except
    // long.mp4.
    static Scene clip(const std::string& name, double sourceDuration = 2) {
        return Scene::make({.path = path(name).string(),
                            .kind = MediaKind::video,
                            .sourceDuration = sourceDuration,
                            .transition = TransitionKind::cut});
    }
    static Scene still(double seconds = 2) {
        return Scene::make({.path = path("photo.png").string(),
                            .kind = MediaKind::image,
                            .imageDuration = seconds,
                            .transition = TransitionKind::cut});
    }
    // The two halves of long.mp4, the second entering by a dissolve.
    static std::pair<Scene, Scene> twoPiecesOfOneStretch() {
        // The first piece keeps 0 to 2 s of the 4 s file by trimming 2 s off the end, and the
        // second plays 2 to 4 s, so together they cover the file without a gap.
        Scene first = clip("long.mp4", 4);
        first.trimEnd = 2;
        Scene second = clip("long.mp4", 4);
        second.trimStart = 2;
        second.transition = TransitionKind::dissolve;
        second.transitionDuration = 0.5;
        return {first, second};
    }
    static FramblyProject project(std::vector<Scene> scenes) {
        FramblyProject p;
        p.canvas = CanvasPreset::landscape;
        p.scenes = std::move(scenes);
        return p;
    }

    // Scale 0.1 gives small frames, 192 by 108 on the landscape canvas. The empty braces pass a
    // stop token that is never triggered.
    BuiltVideo build(const FramblyProject& p, double scale = 0.1) {
        return buildComposition(RenderPlan::asIs(p, scale), scratch_.path() / "build", cache_.path(), {});
    }

    TemporaryFolder scratch_;
    TemporaryFolder cache_;
    static TemporaryFolder* media_;
};

TemporaryFolder* CompositionBuildTest::media_ = nullptr;

// The destination ranges on each audio track of a build, in seconds.
std::vector<std::vector<std::pair<double, double>>> audioTracks(const BuiltVideo& built) {
    // One vector of start and end pairs per audio track, in the order that tracks() returns them.
    std::vector<std::vector<std::pair<double, double>>> tracks;
    for (const media::CompositionTrack* track : built.composition.tracks(media::MediaType::audio)) {
        auto& ranges = tracks.emplace_back();
        for (const media::CompositionSegment& segment : track->segments())
            ranges.emplace_back(segment.destination.start.seconds(), segment.destination.end().seconds());
    }
    return tracks;
}

} // namespace

TEST(RenderSize, CanvasTimesPresetTimesScaleRoundedToEvenSides) {
    struct Case {
        CanvasPreset canvas;
        ExportPreset preset;
        double scale;
        int width, height;
    };
    // Sides come out even: half of the 4:5 portrait gives 540 by 674, and a scale of 0.001 still
    // gives 2 by 2.
    for (const Case& c : {Case{CanvasPreset::portrait, ExportPreset::social1080, 1, 1080, 1920},
                          Case{CanvasPreset::portraitFourFive, ExportPreset::social1080, 0.5, 540, 674},
                          Case{CanvasPreset::landscape, ExportPreset::social4K, 1, 3840, 2160},
                          Case{CanvasPreset::landscape, ExportPreset::social4K, 0.5, 1920, 1080},
                          Case{CanvasPreset::square, ExportPreset::smallFile, 0.001, 2, 2}}) {
        FramblyProject p;
        p.canvas = c.canvas;
        p.exportPreset = c.preset;
        EXPECT_EQ(renderSize(p, c.scale), (media::PixelSize{c.width, c.height}))
            << rawValue(c.canvas) << c.scale;
    }
}

TEST_F(CompositionBuildTest, RefusesBadRenderScalesBeforeMakingAnyFolder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, a negative value, a value just above 1, NaN and infinity are all refused.
    for (double scale : {0.0, -0.5, 1.0000001, nan, inf}) {
        const fs::path folder = scratch_.path() / "never";
        try {
            buildComposition(RenderPlan::asIs(project({clip("red.mp4")}), scale), folder, std::nullopt, {});
            ADD_FAILURE() << "built at scale " << scale;
        } catch (const VideoComposerError& error) {
            EXPECT_STREQ(error.what(), "The video could not be exported: Invalid render resolution.");
        }
        // The refusal comes before the output folder is created.
        EXPECT_FALSE(fs::exists(folder)) << scale;
    }
    // Scale 1 itself is allowed.
    EXPECT_NO_THROW(build(project({clip("red.mp4")}), 1));
}

TEST_F(CompositionBuildTest, ValidationComesFirstAndMissingFilesAreNamed) {
    // An empty project at scale 0 throws the project error rather than the resolution error, so
    // project validation runs before the scale check.
    EXPECT_THROW(buildComposition(RenderPlan::asIs(project({}), 0), scratch_.path(), std::nullopt, {}),
                 ProjectException);
    Scene gone = clip("red.mp4");
    gone.path = (scratch_.path() / "gone.mp4").string();
    try {
        build(project({clip("red.mp4"), gone}));
        ADD_FAILURE();
    } catch (const VideoComposerError& error) {
        // The message gives only the file name, in curly quotes, without its folder.
        EXPECT_STREQ(error.what(), "The source file \u201Cgone.mp4\u201D could not be found.");
    }
}

TEST_F(CompositionBuildTest, AmongSeveralBadFilesTheFirstInTheProjectIsNamed) {
    // The files are learnt about ahead, several at once; what the build
    // reports is still the first bad one in its own order.
    runFfmpeg("-f lavfi -i sine=f=440:r=48000:d=1 -c:a aac " + quoted(scratch_.path() / "tone.m4a"));
    Scene tone = clip("red.mp4");
    tone.path = (scratch_.path() / "tone.m4a").string();
    Scene gone = clip("blue.mp4");
    gone.path = (scratch_.path() / "gone.mp4").string();
    // Three files are bad: tone.m4a holds only sound yet is used as a video scene, gone.mp4 does
    // not exist, and the music file gone.m4a does not exist either. tone.m4a comes first in
    // project order.
    FramblyProject p = project({clip("red.mp4"), clip("long.mp4", 4), tone, clip("blue.mp4"), gone});
    p.music = MusicTrack{.path = (scratch_.path() / "gone.m4a").string(), .sourceDuration = 10};
    // Five rounds repeat the build, so a report that depended on which file was examined first
    // would show up.
    for (int round = 0; round < 5; ++round) {
        try {
            build(p);
            ADD_FAILURE() << "round " << round;
        } catch (const VideoComposerError& error) {
            EXPECT_EQ(error, VideoComposerError::unsupported("tone.m4a")) << "round " << round;
        }
    }
}

// Files that FFmpeg cannot open at all (an empty file, a letter named .mp4)
// are named in the engine's words wherever the project uses them.
TEST_F(CompositionBuildTest, FilesThatAreNoMediaAreUnsupportedByNameWhereverTheyAreUsed) {
    // An empty file and a text file, both named with .mp4.
    std::ofstream(scratch_.path() / "empty.mp4").close();
    std::ofstream(scratch_.path() / "letter.mp4") << "Dear reader, this is no movie.\n";
    struct Use {
        const char* what;
        std::function<void(FramblyProject&, const std::string&)> place;
    };
    // Each use puts the bad file in a different place: the second scene, a one-second overlay, an
    // audio clip, or the music.
    const Use uses[] = {
        {"scene", [](FramblyProject& p, const std::string& file) { p.scenes[1].path = file; }},
        {"overlay",
         [](FramblyProject& p, const std::string& file) {
             Scene shown = clip("blue.mp4");
             shown.path = file;
             p.overlays = {VisualOverlay::make(Uuid::random(), shown, 0, 1)};
         }},
        {"audio clip",
         [](FramblyProject& p, const std::string& file) {
             AudioClip voice;
             voice.path = file;
             voice.sourceDuration = 1;
             p.audioClips = {AudioClip::make(voice)};
         }},
        {"music", [](FramblyProject& p,
                     const std::string& file) { p.music = MusicTrack{.path = file, .sourceDuration = 10}; }},
    };
    for (const char* name : {"empty.mp4", "letter.mp4"})
        for (const Use& use : uses) {
            SCOPED_TRACE(std::string(name) + " as " + use.what);
            // Each pairing of file and use gets a fresh two-scene project.
            FramblyProject p = project({clip("red.mp4"), clip("blue.mp4")});
            use.place(p, (scratch_.path() / name).string());
            try {
                build(p);
                ADD_FAILURE() << "built";
            } catch (const VideoComposerError& error) {
                EXPECT_EQ(error, VideoComposerError::unsupported(name)) << error.what();
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        }
}

TEST_F(CompositionBuildTest, SceneSoundAlternatesBetweenTwoTracksAndChainsGetTheirOwn) {
    // Five scenes from different files: 0, 2, 4 on track A; 1, 3 on track B.
    BuiltVideo five = build(
        project({clip("red.mp4"), clip("blue.mp4"), clip("red.mp4"), clip("blue.mp4"), clip("red.mp4")}));
    auto tracks = audioTracks(five);
    ASSERT_EQ(tracks.size(), 2u);
    // Each 2 s scene starts where the previous one ends, so scene k sits from 2k to 2k + 2 s.
    EXPECT_EQ(tracks[0], (std::vector<std::pair<double, double>>{{0, 2}, {4, 6}, {8, 10}}));
    EXPECT_EQ(tracks[1], (std::vector<std::pair<double, double>>{{2, 4}, {6, 8}}));
    EXPECT_EQ(five.audioMix.inputParameters.size(), 2u);
    // keepsPitch is set on the scene audio's mix input.
    EXPECT_TRUE(five.audioMix.inputParameters[0].keepsPitch);

    // Scenes 1 and 2 cut from one stretch of a file, joined by a dissolve:
    // one track of their own; scenes 0, 3, 4 stay on A, B, A.
    const auto [first, second] = twoPiecesOfOneStretch();
    // Red plays from 0 to 2 s and the first piece from 2 to 4 s. The second piece enters 0.5 s
    // early through the dissolve, at 3.5 to 5.5 s, so the chain track holds one segment from 2 to
    // 5.5 s. Blue follows on B at 5.5 s and red on A at 7.5 s.
    BuiltVideo chained = build(project({clip("red.mp4"), first, second, clip("blue.mp4"), clip("red.mp4")}));
    tracks = audioTracks(chained);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0], (std::vector<std::pair<double, double>>{{0, 2}, {7.5, 9.5}}));
    EXPECT_EQ(tracks[1], (std::vector<std::pair<double, double>>{{5.5, 7.5}}));
    ASSERT_EQ(tracks[2].size(), 1u);
    EXPECT_EQ(tracks[2][0], (std::pair<double, double>{2, 5.5}));

    // Muted, silent-volume, photo and soundless scenes add nothing.
    Scene muted = clip("red.mp4");
    muted.muted = true;
    Scene quiet = clip("blue.mp4");
    quiet.volume = 0;
    // A muted scene, a scene at volume 0, a photo and a clip without an audio stream give no audio
    // track and no mix input.
    BuiltVideo none = build(project({muted, quiet, still(), clip("silent.mp4")}));
    EXPECT_TRUE(audioTracks(none).empty());
    EXPECT_TRUE(none.audioMix.inputParameters.empty());
}

// Two pieces of one file, each drawn from a movie made ahead: the pictures
// come from the movies, the sound from the file, still one stretch of it, and
// the project is built as it is.
TEST_F(CompositionBuildTest, ScenesDrawnFromMoviesMadeAheadSoundFromTheirOwnWindows) {
    const auto [first, second] = twoPiecesOfOneStretch();
    RenderPlan plan = RenderPlan::asIs(project({first, second}), 0.1);
    using Baked = PlannedPicture::Baked;
    // The two scenes take their pictures from other files, red.mp4 and blue.mp4, marked as having
    // look and framing already baked in.
    plan.scenes = {{{path("red.mp4").string(), 2, 0, 0, 1}, Baked::lookAndFraming},
                   {{path("blue.mp4").string(), 2, 0, 0, 1}, Baked::lookAndFraming}};
    const BuiltVideo built = buildComposition(plan, scratch_.path() / "build", cache_.path(), {});

    const auto pictures = built.composition.tracks(media::MediaType::video);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->segments().at(0).sourceTrack.file, path("red.mp4"));
    EXPECT_EQ(pictures[1]->segments().at(0).sourceTrack.file, path("blue.mp4"));
    const auto sound = built.composition.tracks(media::MediaType::audio);
    // The sound still comes from long.mp4 as one segment: source 0 for 4 s, placed at 0 for 3.5 s
    // because the dissolve overlaps by 0.5 s.
    ASSERT_EQ(sound.size(), 1u) << "one chain, no scene sound on tracks A and B";
    ASSERT_EQ(sound[0]->segments().size(), 1u);
    const media::CompositionSegment& stretch = sound[0]->segments()[0];
    EXPECT_EQ(stretch.sourceTrack.file, path("long.mp4"));
    EXPECT_EQ(stretch.source, (media::MediaTimeRange{layerTime(0), layerTime(4)}));
    EXPECT_EQ(stretch.destination, (media::MediaTimeRange{layerTime(0), layerTime(3.5)}));
    // The placements follow the project's scenes, not the pictures.
    EXPECT_EQ(built.placements, Timeline::placements(plan.project.scenes));
}

// A plan names a picture for every scene and every overlay.
TEST_F(CompositionBuildTest, APlanMissingAPictureIsRefused) {
    RenderPlan plan = RenderPlan::asIs(project({clip("red.mp4"), clip("blue.mp4")}), 0.1);
    // The plan now has one picture fewer than the project has scenes.
    plan.scenes.pop_back();
    EXPECT_THROW(buildComposition(plan, scratch_.path() / "build", cache_.path(), {}), std::invalid_argument);
}

TEST_F(CompositionBuildTest, PiecesTrimmedBelowTheShortestWindowSoundOnTheirOwnWhenJoined) {
    // The first piece's trims overlap: it plays 0.05 s from 1.7 s, although
    // its end trim says it ends at 1.6 s, where the second piece starts. Laid
    // as one stretch of sound from 1.7 s to 1.65 s, the two failed the build.
    Scene first = clip("red.mp4");
    first.trimStart = 1.7;
    first.trimEnd = 0.4;
    Scene second = clip("red.mp4");
    second.trimStart = 1.6;
    second.trimEnd = 0.35;
    second.transition = TransitionKind::dissolve;
    second.transitionDuration = 0.5;
    // Each piece lasts 0.05 s. The second piece's sound therefore starts at 0.025 s, half the
    // first piece's length, and not 0.5 s before the first piece ends.
    const BuiltVideo built = build(project({first, second}));
    const auto sound = built.composition.tracks(media::MediaType::audio);
    ASSERT_EQ(sound.size(), 2u) << "tracks A and B, no chain";
    EXPECT_EQ(sound[0]->segments().at(0).source, (media::MediaTimeRange{layerTime(1.7), layerTime(0.05)}));
    EXPECT_EQ(sound[1]->segments().at(0).source, (media::MediaTimeRange{layerTime(1.6), layerTime(0.05)}));
    EXPECT_EQ(sound[1]->segments().at(0).destination,
              (media::MediaTimeRange{layerTime(0.025), layerTime(0.05)}));
}

TEST_F(CompositionBuildTest, ScenesMeetOnTheGridAndTheLastOneLastsToTheEnd) {
    // 120.4 and 60.4 ticks of 1/600 s: rounded one by one they would end at
    // 180 ticks, one before the project's rounded end, and the frame at
    // 0.3 s would be black.
    const auto lasting = [](const std::string& name, double seconds) {
        Scene scene = clip(name);
        scene.trimEnd = 2 - seconds;
        return scene;
    };
    FramblyProject p = project({lasting("red.mp4", 0.2 + 0.4 / 600), lasting("blue.mp4", 0.1 + 0.4 / 600)});
    const BuiltVideo built = build(p);
    // 0.2 s + 0.1 s + 0.8/600 s is 180.8 ticks, which rounds to 181.
    ASSERT_EQ(built.duration, media::MediaTime(181, 600));
    const auto videos = built.composition.tracks(media::MediaType::video);
    ASSERT_EQ(videos.size(), 2u);
    // The second scene starts exactly where the first ends, and it ends at the project's end.
    EXPECT_EQ(videos[0]->end(), videos[1]->segments().at(0).destination.start);
    EXPECT_EQ(videos[1]->end(), built.duration);
    const auto sound = built.composition.tracks(media::MediaType::audio);
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(sound[1]->end(), built.duration);

    media::VideoFrameRenderer renderer(built.composition, built.videoComposition,
                                       media::decodingFrameReaders(), 1);
    // 9/30 s is 0.3 s, the last frame before the end at 181/600 s. Pixel 96, 54 is the centre of
    // the 192 by 108 frame.
    const QColor last = renderer.render(media::MediaTime(9, 30)).pixelColor(96, 54);
    EXPECT_GT(last.blue(), 150) << "the last frame shows the last scene";
}

TEST_F(CompositionBuildTest, AnOverlayShowsUntilItsEndOnTheGrid) {
    // From 798.37 ticks of 1/600 s for 402.14: it ends at 1200.51, so the
    // frame at 2 s (1200 ticks) still shows it; hidden at 798 + 402 ticks,
    // it vanished a frame early.
    FramblyProject p = project({clip("long.mp4", 4)});
    p.frameRate = FrameRate::fps25;
    p.overlays = {
        VisualOverlay::make(Uuid::random(), clip("red.mp4"), 1.3306148653983467, 0.6702324377866129)};
    const BuiltVideo built = build(p);
    const media::LayerInstruction& overlay =
        built.videoComposition.instructions.at(0).layerInstructions.at(0);
    // 2 s at 25 fps, the 50th frame.
    const media::MediaTime lastFrame(50, 25);
    EXPECT_NE(built.composition.track(overlay.trackID)->segmentAt(lastFrame), nullptr);
    EXPECT_EQ(overlay.opacity.valueAt(lastFrame), 1.0f);
    // At 1201 ticks, just past the end at 1200.51, the overlay is hidden.
    EXPECT_EQ(overlay.opacity.valueAt(media::MediaTime(1201, 600)), 0.0f);
}

TEST_F(CompositionBuildTest, TimesBeyondTheCompositionClockAreInvalidDurations) {
    // A project file may hold lengths no composition time can hold.
    Scene endless = clip("red.mp4");
    // 1e300 s here, a start trim of -1e17 s, and an audio clip 1e18 s long trimmed by 5e17 s are
    // all lengths beyond the composition clock.
    endless.sourceDuration = 1e300;
    Scene farTrim = clip("red.mp4");
    farTrim.trimStart = -1e17;
    FramblyProject farClip = project({clip("red.mp4")});
    farClip.audioClips = {
        AudioClip::make({.path = path("red.mp4").string(), .sourceDuration = 1e18, .trimStart = 5e17})};
    // Past 2^53 s seconds lie 2 apart, so the short clip after ages would last no time.
    Scene shortAfterAges = clip("blue.mp4");
    shortAfterAges.trimStart = 1.95;
    const FramblyProject ages = project({clip("red.mp4", 9007199254740992.0), shortAfterAges});
    // Each project must fail with invalidDuration as a ProjectException instead of building.
    for (const FramblyProject& p : {project({endless}), project({farTrim}), farClip, ages}) {
        try {
            build(p);
            ADD_FAILURE() << "built";
        } catch (const ProjectException& error) {
            EXPECT_EQ(error.error(), ProjectError::invalidDuration);
        }
    }
}

TEST_F(CompositionBuildTest, ScenesAndOverlaysAreLayeredAndTimed) {
    Scene fast = clip("red.mp4");
    fast.playbackRate = 2;
    // Red at double speed lasts 1 s, the photo follows for 3 s from 1 s, and blue plays from 4 to
    // 6 s.
    FramblyProject p = project({fast, still(3), clip("blue.mp4")});
    Scene overlayScene = clip("long.mp4", 4);
    overlayScene.trimStart = 0.5;
    overlayScene.trimEnd = 0.5;
    overlayScene.playbackRate = 2;
    // Validation keeps overlays within the project, so none is cut or skipped here.
    p.overlays = {VisualOverlay::make(Uuid::random(), overlayScene, 1, 5), // a 1.5 s span at rate 2
                  VisualOverlay::make(Uuid::random(), still(), 5, 1)};
    BuiltVideo built = build(p);

    EXPECT_EQ(built.duration, layerTime(6));
    const auto videos = built.composition.tracks(media::MediaType::video);
    // There are three scene tracks and two overlay tracks: the video overlay from 1 s and the
    // photo overlay from 5 s.
    ASSERT_EQ(videos.size(), 5u);
    // The fast scene: 2 s of source over its 1 s.
    const media::CompositionSegment& fastSegment = videos[0]->segments().at(0);
    EXPECT_EQ(fastSegment.source.duration, layerTime(2));
    EXPECT_EQ(fastSegment.destination.duration, layerTime(1));
    // The photo's one-second still, stretched over its 3 s.
    const media::CompositionSegment& photoSegment = videos[1]->segments().at(0);
    EXPECT_EQ(photoSegment.source.duration, layerTime(1));
    EXPECT_EQ(photoSegment.destination, (media::MediaTimeRange{layerTime(1), layerTime(3)}));
    // The video overlay: 3 s of source from 0.5 s, scaled to 1.5 s.
    const media::CompositionSegment& overlaySegment = videos[3]->segments().at(0);
    EXPECT_EQ(overlaySegment.source, (media::MediaTimeRange{layerTime(0.5), layerTime(3)}));
    EXPECT_EQ(overlaySegment.destination, (media::MediaTimeRange{layerTime(1), layerTime(1.5)}));
    // The photo overlay lasts until the end, hidden from 6 s.
    EXPECT_EQ(videos[4]->segments().at(0).destination, (media::MediaTimeRange{layerTime(5), layerTime(1)}));

    const auto& layers = built.videoComposition.instructions.at(0).layerInstructions;
    std::vector<std::int32_t> order;
    for (const media::LayerInstruction& layer : layers)
        order.push_back(layer.trackID);
    // The layer instructions list the last overlay first and the first scene last, so the topmost
    // layer comes first.
    EXPECT_EQ(order,
              (std::vector<std::int32_t>{videos[4]->trackID(), videos[3]->trackID(), videos[2]->trackID(),
                                         videos[1]->trackID(), videos[0]->trackID()}));
    // The photo overlay is fully shown at 5.5 s and hidden at 6 s, the project's end.
    EXPECT_EQ(layers[0].opacity.valueAt(layerTime(5.5)), 1.0f);
    EXPECT_EQ(layers[0].opacity.valueAt(layerTime(6)), 0.0f);
    // 192 by 108 is the landscape canvas at scale 0.1. With the project's frame rate left unset,
    // frames last 1/30 s.
    EXPECT_EQ(built.videoComposition.renderSize, (media::PixelSize{192, 108}));
    EXPECT_EQ(built.videoComposition.frameDuration, media::MediaTime(1, 30));
    EXPECT_EQ(built.placements.size(), 3u);
    // No scene is fitted on a blurred background, so there are no blur regions.
    EXPECT_TRUE(built.blurRegions.empty());
}

TEST_F(CompositionBuildTest, PhotoStillsAreCachedAndReused) {
    FramblyProject p = project({still(5)});
    p.overlays = {VisualOverlay::make(Uuid::random(), still(), 0, 4)};
    // The first build writes one still movie for the scene and one for the overlay into the cache.
    build(p);
    std::vector<fs::path> first;
    for (const auto& entry : fs::directory_iterator(cache_.path()))
        first.push_back(entry.path());
    ASSERT_EQ(first.size(), 2u) << "one still movie and one overlay still";
    // The write time shows whether the second build rewrote the file.
    const auto stamp = fs::last_write_time(first[0]);
    build(p);
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cache_.path()))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(fs::last_write_time(first[0]), stamp) << "reused, not written again";

    // Without a still cache every build writes a fresh still into its scratch folder.
    const fs::path scratch = scratch_.path() / "fresh";
    // With no cache the stills go into the scratch folder as files whose names start with still-,
    // and two builds leave two of them.
    buildComposition(RenderPlan::asIs(project({still(0.4)}), 0.1), scratch, std::nullopt, {});
    buildComposition(RenderPlan::asIs(project({still(0.4)}), 0.1), scratch, std::nullopt, {});
    count = 0;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        EXPECT_EQ(entry.path().filename().string().rfind("still-", 0), 0u);
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

TEST_F(CompositionBuildTest, FittedVideoOnBlurGetsABlurRegionAndPhotosDoNot) {
    Scene fitted = clip("red.mp4");
    fitted.fit = FitMode::fit;
    fitted.backgroundTreatment = BackgroundTreatment::blur;
    Scene photo = still();
    photo.fit = FitMode::fit;
    photo.backgroundTreatment = BackgroundTreatment::blur;
    FramblyProject p = project({photo, fitted});
    p.canvas = CanvasPreset::portrait;
    BuiltVideo built = build(p);
    // Only the fitted video gets a blur region; the photo, also fitted on blur, gets none.
    ASSERT_EQ(built.blurRegions.size(), 1u);
    // The photo lasts from 0 to 2 s, so the video's region runs from 2 to 4 s and carries the
    // scene's background blur amount.
    EXPECT_EQ(built.blurRegions[0].start, 2);
    EXPECT_EQ(built.blurRegions[0].end, 4);
    EXPECT_EQ(built.blurRegions[0].amount, fitted.backgroundBlur);
}

TEST_F(CompositionBuildTest, CancellationEndsTheBuild) {
    std::stop_source stop;
    // The stop is requested before the build starts, so the build must throw CancellationError
    // instead of finishing.
    stop.request_stop();
    EXPECT_THROW(buildComposition(RenderPlan::asIs(project({clip("red.mp4")}), 0.1), scratch_.path(),
                                  std::nullopt, stop.get_token()),
                 media::CancellationError);
}

TEST_F(CompositionBuildTest, LaterOverlaysCoverEarlierOnesAndAllCoverTheScenes) {
    // Each overlay is fitted, placed by the scale and offsets of a layout preset, and shown from 0
    // to 2 s.
    const auto overlay = [](const std::string& name, OverlayLayoutPreset layout) {
        Scene scene = clip(name, name == "long.mp4" ? 4 : 2);
        scene.fit = FitMode::fit;
        const OverlayFraming framing = norvo::framing(layout);
        scene.scale = framing.scale;
        scene.offsetX = framing.x;
        scene.offsetY = framing.y;
        return VisualOverlay::make(Uuid::random(), scene, 0, 2);
    };
    FramblyProject p = project({clip("red.mp4")});
    p.overlays = {overlay("blue.mp4", OverlayLayoutPreset::left),
                  overlay("long.mp4", OverlayLayoutPreset::pictureInPictureTopLeft)};
    BuiltVideo built = build(p);
    media::VideoFrameRenderer renderer(built.composition, built.videoComposition,
                                       media::decodingFrameReaders(), 2);
    // At 1 s all three layers are on screen.
    const QImage& frame = renderer.render(layerTime(1));
    ASSERT_EQ(frame.size(), QSize(192, 108));
    const auto dominant = [&](int x, int y) {
        const QColor c = frame.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 60 && c.blue() < 60) return 'r';
        if (c.blue() > 150 && c.red() < 60 && c.green() < 60) return 'b';
        // Green needs only 90, a lower bar than red and blue.
        if (c.green() > 90 && c.red() < 60 && c.blue() < 60) return 'g';
        return '?';
    };
    // 163, 54 lies right of both overlays; 48, 54 lies in the left overlay only; and 38, 32 is
    // where the top-left picture-in-picture covers the left overlay.
    EXPECT_EQ(dominant(163, 54), 'r') << "the scene where no overlay lies";
    EXPECT_EQ(dominant(48, 54), 'b') << "the first overlay over the scene";
    EXPECT_EQ(dominant(38, 32), 'g') << "the second overlay over the first";
}
