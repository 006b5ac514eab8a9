/*
 * Tests the export of a built composition to a movie file, from the plan arithmetic up to whole
 * movies. The first tests call the pure helpers directly: bit rate, whether frames are drawn on,
 * frame and sound-span counts, and progress steps. The fixture tests make their media once per
 * suite into a shared static folder, then follow one path: project() makes a project, build()
 * builds it into the per-test scratch folder, and exportMovie() writes the movie into the per-test
 * output folder. The movie is then probed for its streams or decoded to images, and pixels are
 * checked at computed points.
 */
#include "engine/VideoComposer.h"
#include "engine/build/CompositionBuild.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/export/ExportPlan.h"
#include "engine/export/ExportProgress.h"
#include "media/write/MovieWriterError.h"

#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"
#include "support/MovieProbe.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stop_token>
#include <vector>

using namespace norvo;
using namespace norvo::engine;
using norvo::testing::decodedFrames;
using norvo::testing::probedNumber;
using norvo::testing::probedStream;
using norvo::testing::probeMovie;
using norvo::testing::quoted;
using norvo::testing::runFfmpeg;
using norvo::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// Red and blue clips with tones, a grey clip without sound and a photo, made
// once for the suite.
class MovieExportTest : public ::testing::Test {
protected:
    // Runs once before any test and makes the GUI application first. The media folder is a
    // heap-allocated static so the clips outlive each test's fixture, and TearDownTestSuite
    // deletes it.
    static void SetUpTestSuite() {
        norvo::testing::ensureGuiApplication();
        media_ = new TemporaryFolder;
        // Writes a 160x90, 30 fps, 1.5 s colour clip with a keyframe every 10 frames. A tone above
        // zero adds a 48 kHz sine as AAC, and zero gives a clip with no audio stream. -shortest
        // ends the file with its shorter stream.
        const auto clip = [](const std::string& color, int tone, const fs::path& file) {
            std::string arguments = "-f lavfi -i color=" + color + ":s=160x90:r=30:d=1.5";
            if (tone > 0)
                arguments += " -f lavfi -i sine=f=" + std::to_string(tone) + ":r=48000:d=1.5 -c:a aac";
            runFfmpeg(arguments + " -c:v libx264 -g 10 -pix_fmt yuv420p -shortest " + quoted(file));
        };
        clip("red", 440, path("red.mp4"));
        clip("blue", 660, path("blue.mp4"));
        clip("gray", 0, path("silent.mp4"));
        // Red above blue, tagged BT.709 at video range: frames of it alone
        // go straight from its planes into the movie's.
        runFfmpeg("-f lavfi -i color=red:s=160x90:r=30:d=1.5 -vf drawbox=y=45:h=45:color=blue:t=fill "
                  "-c:v libx264 -g 10 -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 "
                  "-color_trc bt709 -color_range tv " +
                  quoted(path("tagged.mp4")));
    }
    static void TearDownTestSuite() { delete media_; }

    // Only valid between SetUpTestSuite and TearDownTestSuite, while media_ points to a live
    // folder.
    static fs::path path(const std::string& name) { return media_->path() / name; }

    // A cut video scene that uses the first sourceDuration seconds of the clip; 1.5 is the whole
    // clip. With cuts the durations add: red at 1 s then blue at 0.9 s builds 1.9 s, as a later
    // test asserts.
    static Scene clip(const std::string& name, double sourceDuration = 1.5) {
        return Scene::make({.path = path(name).string(),
                            .kind = MediaKind::video,
                            .sourceDuration = sourceDuration,
                            .transition = TransitionKind::cut});
    }
    // Landscape canvas at 25 fps unless a rate is given; the scenes are moved in.
    static FramblyProject project(std::vector<Scene> scenes, FrameRate rate = FrameRate::fps25) {
        FramblyProject p;
        p.canvas = CanvasPreset::landscape;
        p.frameRate = rate;
        p.scenes = std::move(scenes);
        return p;
    }

    // The default scale of 0.1 turns the landscape canvas into the 192x108 frames the tests
    // expect. Build output and stills go under this test's scratch folder, which the cancel test
    // later expects to be empty.
    BuiltVideo build(const FramblyProject& p, double scale = 0.1) {
        return buildComposition(RenderPlan::asIs(p, scale), scratch_.path() / "build",
                                scratch_.path() / "stills", {});
    }

    // Exports into the output folder and returns the movie's path.
    fs::path exportMovie(const BuiltVideo& built, const std::string& name = "movie.mp4",
                         std::vector<double>* progress = nullptr, std::stop_token stop = {}) {
        // The progress callback captures the pointer by reference, so a null pointer simply drops
        // every report.
        const fs::path movie = output_.path() / name;
        VideoComposer().exportMovie(
            built, movie,
            [&](double p) {
                if (progress) progress->push_back(p);
            },
            stop);
        return movie;
    }

    // Scratch and output are fresh for each test, so folder listings only see what that test
    // wrote.
    TemporaryFolder scratch_;
    TemporaryFolder output_;
    static TemporaryFolder* media_;
};

TemporaryFolder* MovieExportTest::media_ = nullptr;

// True when each channel is within tolerance of the target; e.g. (240, 10, 5) is near (255, 0, 0)
// at the default 24.
bool near(QColor color, int r, int g, int b, int tolerance = 24) {
    return std::abs(color.red() - r) <= tolerance && std::abs(color.green() - g) <= tolerance &&
           std::abs(color.blue() - b) <= tolerance;
}

// The bands of rows of a frame that hold light text: rows with a few pixels
// near white, joined when at most a few rows apart, as (first, last) rows,
// with the number of such pixels in each.
struct TextBand {
    int first = 0;
    int last = 0;
    int pixels = 0;
};
// A pixel is light when its darkest channel is above 170, and a row counts once it has at least 2
// such pixels. A row within 3 of the last band's end joins that band: light rows 10, 11 and 14
// form one band (10, 14), and row 18 would start a new one. Bands come out top to bottom.
std::vector<TextBand> textBands(const QImage& frame) {
    std::vector<TextBand> bands;
    for (int y = 0; y < frame.height(); ++y) {
        int light = 0;
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) > 170) ++light;
        }
        if (light < 2) continue;
        if (!bands.empty() && y - bands.back().last <= 3) {
            bands.back().last = y;
            bands.back().pixels += light;
        } else {
            bands.push_back({y, y, light});
        }
    }
    return bands;
}

// Names only, in directory order, which is unspecified; callers compare with at most one entry.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(ExportPlan, BitRateFollowsSizeRateAndPresetWithAFloor) {
    struct Case {
        int width, height, fps;
        ExportPreset preset;
        std::int64_t bitRate;
    };
    for (const Case& c : {Case{1080, 1920, 30, ExportPreset::social1080, 6'220'800},
                          Case{1080, 1920, 24, ExportPreset::smallFile, 3'000'000},
                          Case{2160, 3840, 30, ExportPreset::social4K, 27'371'520},
                          Case{1920, 1080, 60, ExportPreset::highQuality, 19'906'560},
                          Case{1080, 1350, 25, ExportPreset::smallFile, 3'000'000},
                          Case{2, 2, 24, ExportPreset::social1080, 3'000'000}})
        EXPECT_EQ(exportBitRate(c.width, c.height, c.fps, c.preset), c.bitRate) << c.width << "x" << c.height;
}

// Adjustments count only on video scenes. The image scene's saturation change leaves the result
// false, while a vignette on the video scene, a text or a blur region each makes it true.
TEST(ExportPlan, FramesAreDrawnOnOnlyForTextBlurOrAdjustedVideo) {
    BuiltVideo built;
    built.sceneLooks = {{MediaKind::video, {}}, {MediaKind::image, {}}};
    EXPECT_FALSE(exportDrawsFrames(built));

    built.sceneLooks[1].adjustments.saturation = -1; // photos carry their look in their stills
    EXPECT_FALSE(exportDrawsFrames(built));

    BuiltVideo adjusted = built;
    adjusted.sceneLooks[0].adjustments.vignette = 0.2;
    EXPECT_TRUE(exportDrawsFrames(adjusted));

    BuiltVideo titled = built;
    titled.texts.push_back(TextOverlay::make({.text = "Hi"}));
    EXPECT_TRUE(exportDrawsFrames(titled));

    BuiltVideo blurred = built;
    blurred.blurRegions.push_back({0, 1, QRectF(0, 10, 100, 50), 0.5, 0.1});
    EXPECT_TRUE(exportDrawsFrames(blurred));
}

// Durations are ticks of 1/600 s at 30 fps. The frame count is the duration in frames rounded up:
// 606 ticks is 1.01 s, or 30.3 frames, giving 31, and 3 ticks give 1. Audio frames are ticks×80,
// which is 48,000 per second. Each frame's span must start where the last one ended and hold at
// most 1600 samples (48,000/30), and the spans together must end exactly at the total.
TEST(ExportPlan, FramesCoverTheDurationAndSoundSpansFollowThem) {
    BuiltVideo built;
    built.videoComposition.frameDuration = media::FrameGrid::frameDurationAt(30);
    built.canvas = CanvasPreset::portraitFourFive;
    built.composition.addTrack(media::MediaType::audio);
    for (const auto& [ticks, frames] :
         {std::pair{600, 30}, std::pair{606, 31}, std::pair{3, 1}, std::pair{620, 31}}) {
        built.duration = media::MediaTime(ticks, 600);
        const ExportPlan plan = exportPlan(built);
        EXPECT_EQ(plan.frameCount, frames) << ticks;
        EXPECT_EQ(plan.audioFrameCount, ticks * 80) << ticks;
        EXPECT_EQ(plan.nominalCanvas, QSizeF(1080, 1350));
        std::int64_t next = 0;
        for (std::int64_t k = 0; k < plan.frameCount; ++k) {
            const ExportPlan::AudioSpan span = plan.audioSpanOf(k);
            ASSERT_EQ(span.first, next) << ticks << " frame " << k;
            ASSERT_LE(span.end - span.first, 1600) << ticks << " frame " << k;
            next = span.end;
        }
        EXPECT_EQ(next, plan.audioFrameCount) << ticks;
    }
}

// frameWritten takes the written frame's time in seconds, and the second constructor argument is
// the duration. Reports come only after a rise of at least 0.01, and finished() adds 1.0.
TEST(ExportProgress, RisesInStepsOfAHundredthAndEndsWithOne) {
    std::vector<double> reports;
    ExportProgress tenth([&](double p) { reports.push_back(p); }, 1.0);
    for (int k = 0; k < 10; ++k)
        tenth.frameWritten(k / 10.0);
    tenth.finished();
    EXPECT_EQ(reports, (std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}));

    reports.clear();
    ExportProgress fine([&](double p) { reports.push_back(p); }, 1.0);
    for (int k = 0; k < 200; ++k)
        fine.frameWritten(k / 200.0);
    ASSERT_GE(reports.size(), 66u);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i] - reports[i - 1], 0.01);
        EXPECT_LT(reports[i] - reports[i - 1], 0.02);
    }
    EXPECT_LE(reports.back(), 0.99);

    // A duration below 0.01 s counts as 0.01 s, and nothing above 0.99 comes before the end.
    reports.clear();
    // The 0.005 s duration counts as 0.01 s, so 0.004 gives 0.4 and 0.5 gives 50, held at 0.99.
    // NaN adds no report.
    ExportProgress tiny([&](double p) { reports.push_back(p); }, 0.005);
    tiny.frameWritten(0);
    tiny.frameWritten(0.004);
    tiny.frameWritten(0.5);
    tiny.frameWritten(std::nan(""));
    EXPECT_EQ(reports, (std::vector<double>{0.0, 0.4, 0.99}));
}

TEST_F(MovieExportTest, WritesHighProfileH264AndAacEndingAtTheDuration) {
    struct Case {
        std::vector<Scene> scenes;
        FrameRate rate;
        double seconds;
        bool sound;
    };
    // The first case is 1 + 0.9 = 1.9 s at 25 fps with sound. The second is 1.3 s of the silent
    // clip at 30 fps and must have no audio stream.
    for (const Case& c : {Case{{clip("red.mp4", 1), clip("blue.mp4", 0.9)}, FrameRate::fps25, 1.9, true},
                          Case{{clip("silent.mp4", 1.3)}, FrameRate::fps30, 1.3, false}}) {
        const BuiltVideo built = build(project(c.scenes, c.rate));
        ASSERT_EQ(built.duration, media::MediaTime::seconds(c.seconds));
        const nlohmann::json probe = probeMovie(exportMovie(built));
        // rawValue gives the frames per second, e.g. 25, compared below as "25/1".
        const int fps = rawValue(c.rate);

        const nlohmann::json video = probedStream(probe, "video");
        ASSERT_FALSE(video.is_null());
        EXPECT_EQ(video.at("codec_name"), "h264");
        EXPECT_EQ(video.at("profile"), "High");
        EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
        EXPECT_EQ(video.at("width"), 192);
        EXPECT_EQ(video.at("height"), 108);
        EXPECT_EQ(video.at("r_frame_rate"), std::to_string(fps) + "/1");
        EXPECT_EQ(video.at("color_primaries"), "bt709");
        EXPECT_EQ(video.at("color_transfer"), "bt709");
        EXPECT_EQ(video.at("color_space"), "bt709");
        // The probe reports the frame count as a string. ceil(seconds×fps) gives 1.9×25 = 47.5 →
        // 48, and the 1e-9 keeps 1.3×30 at 39 even if the product lands slightly above it.
        EXPECT_EQ(video.at("nb_read_frames"),
                  std::to_string(static_cast<int>(std::ceil(c.seconds * fps - 1e-9))));
        EXPECT_NEAR(probedNumber(video, "duration"), c.seconds, 1.0 / fps);
        EXPECT_NEAR(probedNumber(probe.at("format"), "duration"), c.seconds, 1.0 / fps);

        const nlohmann::json audio = probedStream(probe, "audio");
        EXPECT_EQ(audio.is_null(), !c.sound);
        if (c.sound) {
            EXPECT_EQ(audio.at("codec_name"), "aac");
            EXPECT_EQ(audio.at("profile"), "LC");
            EXPECT_EQ(audio.at("sample_rate"), "48000");
            EXPECT_EQ(audio.at("channels"), 2);
            EXPECT_NEAR(probedNumber(audio, "duration"), c.seconds, 1.0 / fps);
        }
        // Each case writes the same name, so the movie is removed before the next case.
        fs::remove(output_.path() / "movie.mp4");
    }
}

TEST_F(MovieExportTest, PicturesFollowTheCompositionAndTheEffectsPass) {
    // Two cuts of 0.6 s at 25 fps make 30 frames. Frame 5 (0.2 s) lies in red and frame 20 (0.8 s)
    // in blue, probed at the centre (96, 54).
    FramblyProject p = project({clip("red.mp4", 0.6), clip("blue.mp4", 0.6)});
    const std::vector<QImage> plain = decodedFrames(exportMovie(build(p), "plain.mp4"), 192, 108);
    ASSERT_EQ(plain.size(), 30u);
    EXPECT_TRUE(near(plain[5].pixelColor(96, 54), 255, 0, 0))
        << plain[5].pixelColor(96, 54).name().toStdString();
    EXPECT_TRUE(near(plain[20].pixelColor(96, 54), 0, 0, 255))
        << plain[20].pixelColor(96, 54).name().toStdString();

    // Colour adjustments of a video scene apply to its frames only.
    p.scenes[1].adjustments.saturation = -1;
    const std::vector<QImage> adjusted = decodedFrames(exportMovie(build(p), "adjusted.mp4"), 192, 108);
    EXPECT_TRUE(near(adjusted[5].pixelColor(96, 54), 255, 0, 0));
    const QColor grey = adjusted[20].pixelColor(96, 54);
    // A saturation of -1 on the blue scene must leave frame 20 grey, with channels within 6 of
    // each other, while frame 5 stays red.
    EXPECT_LE(std::max({std::abs(grey.red() - grey.green()), std::abs(grey.green() - grey.blue())}), 6)
        << grey.name().toStdString();

    // A fitted clip on a blurred background: the bars beside the picture show
    // its blurred, dimmed cover instead of the project's black.
    FramblyProject portrait = project({clip("red.mp4", 0.4)});
    portrait.canvas = CanvasPreset::portrait;
    portrait.scenes[0].fit = FitMode::fit;
    portrait.scenes[0].backgroundTreatment = BackgroundTreatment::blur;
    // Portrait at scale 0.1 decodes as 108x192. The point (54, 10) is in the bar above the fitted
    // picture, and it must be a darker red rather than black.
    const std::vector<QImage> fitted = decodedFrames(exportMovie(build(portrait), "fitted.mp4"), 108, 192);
    const QColor bar = fitted[3].pixelColor(54, 10);
    EXPECT_TRUE(near(bar, 217, 0, 0, 30)) << bar.name().toStdString();
}

TEST_F(MovieExportTest, TextIsBurntInAtExactlyTheFramesItCovers) {
    // A block from 0.5 s to 1.0 s at 24 fps covers frames 12 to 23. Its opaque
    // green box is probed beside the text, in the box's inset, at the same
    // place of the nominal canvas on a 1080p and a 4K render.
    TextOverlay title = TextOverlay::make({.text = "Title",
                                           .start = 0.5,
                                           .duration = 0.5,
                                           .x = 0.1,
                                           .y = 0.1,
                                           .width = 0.8,
                                           .background = RGBAColor{0, 1, 0, 1},
                                           .shadow = false,
                                           .animation = TextAnimation::none});
    for (ExportPreset preset : {ExportPreset::social1080, ExportPreset::social4K}) {
        // 1.25 s at 24 fps makes 30 frames, and the title covers frames 12 (0.5×24) up to 23,
        // before 24 (1.0×24).
        FramblyProject p = project({clip("red.mp4", 1.25)}, FrameRate::fps24);
        p.canvas = CanvasPreset::portrait;
        p.exportPreset = preset;
        p.texts = {title};
        const BuiltVideo built = build(p, 0.25);
        const int width = built.videoComposition.renderSize.width;
        const int height = built.videoComposition.renderSize.height;
        // Scale 0.25 gives 270 wide for social1080 and 540 for social4K.
        EXPECT_EQ(width, preset == ExportPreset::social4K ? 540 : 270);
        const std::vector<QImage> frames = decodedFrames(exportMovie(built), width, height);
        ASSERT_EQ(frames.size(), 30u);
        const double scale = width / 1080.0;
        // The probe sits 40 nominal units inside the box's corner (0.1×1080, 0.1×1920) and is
        // scaled to the render. At 270 wide that is (37, 58), at 540 wide (74, 116).
        const int x = static_cast<int>((108 + 40) * scale), y = static_cast<int>((192 + 40) * scale);
        for (int k = 0; k < 30; ++k) {
            const QColor probe = frames[static_cast<std::size_t>(k)].pixelColor(x, y);
            const bool covered = k >= 12 && k < 24;
            EXPECT_TRUE(covered ? near(probe, 0, 255, 0) : near(probe, 255, 0, 0))
                << rawValue(preset) << " frame " << k << " " << probe.name().toStdString();
        }
        // Below the box the clip shows.
        EXPECT_TRUE(near(frames[18].pixelColor(x, static_cast<int>(900 * scale)), 255, 0, 0));
        fs::remove(output_.path() / "movie.mp4");
    }
}

TEST_F(MovieExportTest, CaptionsShownTogetherAreStackedAndBothStayReadable) {
    // Two captions in the caption style, at one place: the earlier from 0 to
    // 1 s, the later from 0.5 to 1.5 s. At 24 fps, frame 6 shows the earlier
    // alone, frame 30 the later alone and frame 18 both.
    const auto caption = [](const char* text, double start) {
        TextOverlay block =
            TextOverlay::make({.text = text, .start = start, .duration = 1, .isCaption = true});
        block.apply(TextStylePreset::caption);
        return block;
    };
    // The full 1.5 s clip at 24 fps makes 36 frames, and scale 0.5 keeps the text large enough to
    // count bands.
    FramblyProject p = project({clip("red.mp4")}, FrameRate::fps24);
    p.canvas = CanvasPreset::portrait;
    p.texts = {caption("WAWAWA WAWA", 0), caption("MIMI MIMIMI", 0.5)};
    const BuiltVideo built = build(p, 0.5);
    const int width = built.videoComposition.renderSize.width;
    const int height = built.videoComposition.renderSize.height;
    const std::vector<QImage> frames = decodedFrames(exportMovie(built), width, height);
    ASSERT_EQ(frames.size(), 36u);

    const std::vector<TextBand> earlier = textBands(frames[6]);
    const std::vector<TextBand> later = textBands(frames[30]);
    const std::vector<TextBand> both = textBands(frames[18]);
    ASSERT_EQ(earlier.size(), 1u);
    ASSERT_EQ(later.size(), 1u);
    // Bands come out top to bottom, so both[0] is the upper, earlier caption and both[1] the later
    // one.
    ASSERT_EQ(both.size(), 2u) << "two lines of text, apart";
    // The later caption keeps its place; the earlier is drawn above it,
    // above its own place, each as legible as when it is alone.
    EXPECT_NEAR(both[1].first, later[0].first, 1);
    EXPECT_NEAR(both[1].last, later[0].last, 1);
    EXPECT_LT(both[0].last, earlier[0].first);
    // The stacked earlier caption must keep its height within a row and its light-pixel count
    // within 10% of when it is shown alone.
    EXPECT_NEAR(both[0].last - both[0].first, earlier[0].last - earlier[0].first, 1);
    EXPECT_NEAR(both[0].pixels, earlier[0].pixels, earlier[0].pixels / 10);
    EXPECT_NEAR(both[1].pixels, later[0].pixels, later[0].pixels / 10);
}

TEST_F(MovieExportTest, PlainScaledFramesShowWhatDrawnOnFramesShow) {
    // A fitted BT.709 clip: every frame goes straight from the clip's planes,
    // and frames 12 to 23 get a title at the top, drawn on the rows it covers.
    FramblyProject p = project({clip("tagged.mp4", 1.25)}, FrameRate::fps24);
    p.canvas = CanvasPreset::portrait;
    p.scenes[0].fit = FitMode::fit;
    p.texts = {TextOverlay::make({.text = "Title",
                                  .start = 0.5,
                                  .duration = 0.5,
                                  .x = 0.1,
                                  .y = 0.05,
                                  .width = 0.8,
                                  .background = RGBAColor{0, 1, 0, 1},
                                  .shadow = false,
                                  .animation = TextAnimation::none})};
    // The 16:9 picture fitted to 108 wide is 60.75 rows tall. Centred in 192 rows it spans 65.6 to
    // 126.4, with its red-blue edge at row 96.
    const std::vector<QImage> frames = decodedFrames(exportMovie(build(p)), 108, 192);
    ASSERT_EQ(frames.size(), 30u);
    // The picture spans rows 65.6 to 126.4: red above row 96, blue below.
    // The title's box covers (15, 14) of the nominal canvas's inset.
    struct Probe {
        int x, y, r, g, b;
    };
    // Rows 70 and 92 are red, 100 and 122 blue, and rows 60 and 132 fall in the black bars outside
    // the picture.
    const Probe probes[] = {{54, 70, 255, 0, 0},  {54, 92, 255, 0, 0}, {54, 100, 0, 0, 255},
                            {54, 122, 0, 0, 255}, {54, 60, 0, 0, 0},   {54, 132, 0, 0, 0}};
    for (int k : {5, 18, 28})
        for (const Probe& probe : probes) {
            const QColor color = frames[static_cast<std::size_t>(k)].pixelColor(probe.x, probe.y);
            EXPECT_TRUE(near(color, probe.r, probe.g, probe.b))
                << "frame " << k << " at " << probe.y << " " << color.name().toStdString();
            // Frame 18 is drawn on for the title; away from the box its red and blue must stay
            // within 12 of the plain frames 5 and 28.
            const QColor drawnOn = frames[18].pixelColor(probe.x, probe.y);
            EXPECT_LE(std::abs(color.red() - drawnOn.red()) + std::abs(color.blue() - drawnOn.blue()), 12)
                << "frame " << k << " at " << probe.y;
        }
    // The title's y of 0.05 puts its box at about row 9.6 of 192, so (15, 14) is inside it at
    // frame 18 and in the black bar at frame 5.
    EXPECT_TRUE(near(frames[18].pixelColor(15, 14), 0, 255, 0))
        << frames[18].pixelColor(15, 14).name().toStdString();
    EXPECT_TRUE(near(frames[5].pixelColor(15, 14), 0, 0, 0))
        << frames[5].pixelColor(15, 14).name().toStdString();
}

TEST_F(MovieExportTest, ProgressRisesToOneAfterTheMovieIsComplete) {
    std::vector<double> progress;
    // 1 s at 25 fps makes 25 frames, each 0.04 apart, so every frame is reported as k/25, followed
    // by 1.0 from the finish.
    const BuiltVideo built = build(project({clip("red.mp4", 1)}));
    const fs::path movie = exportMovie(built, "movie.mp4", &progress);
    std::vector<double> expected;
    for (int k = 0; k < 25; ++k)
        expected.push_back(k / 25.0);
    expected.push_back(1.0);
    EXPECT_EQ(progress, expected);
    // Only the movie is left in the output folder, with nothing else beside it.
    EXPECT_EQ(folderEntries(output_.path()), std::vector<std::string>{"movie.mp4"});
}

TEST_F(MovieExportTest, CancellingStopsBeforeTheNextFrameAndLeavesOnlyThePartialMovie) {
    // 45 frames at 30 fps, reported as k/45.
    const BuiltVideo built = build(project({clip("red.mp4", 1.5)}, FrameRate::fps30));
    const auto exportCancelledAt = [&](double cancelAt, std::vector<double>& progress) {
        std::stop_source stop;
        progress.clear();
        try {
            VideoComposer().exportMovie(
                built, output_.path() / "movie.mp4",
                [&](double p) {
                    // A report after the stop was requested would mean a frame was written after
                    // the cancel.
                    EXPECT_FALSE(stop.stop_requested()) << "a frame was written after the cancel";
                    progress.push_back(p);
                    if (p >= cancelAt) stop.request_stop();
                },
                stop.get_token());
            // Reached only when the export returns normally instead of throwing.
            ADD_FAILURE() << "not cancelled at " << cancelAt;
        } catch (const VideoComposerError& error) {
            EXPECT_EQ(error.errorCase(), VideoComposerErrorCase::cancelled);
            EXPECT_STREQ(error.what(), "Export cancelled.");
        }
        // The partial movie stays for the caller to remove; nothing else is left.
        EXPECT_EQ(folderEntries(output_.path()), std::vector<std::string>{"movie.mp4"});
        // The build's scratch folder must exist and be empty, or the listing would throw.
        EXPECT_EQ(folderEntries(scratch_.path() / "build"), std::vector<std::string>{});
    };

    std::vector<double> progress;
    // The first report at or above 0.3 is 14/45 ≈ 0.311, which must be the last report.
    exportCancelledAt(0.3, progress);
    EXPECT_NEAR(progress.back(), 0.3, 0.04);

    // Cancelled at the last frame's report: the export still ends as
    // cancelled, without finishing, and 1.0 is never reported.
    exportCancelledAt(0.97, progress);
    // 44/45 ≈ 0.978 is the first report at or above 0.97 and also the last frame's report. The
    // export still throws as cancelled and never reports 1.0.
    EXPECT_NEAR(progress.back(), 44 / 45.0, 1e-9);

    // Cancelled before it starts: not one frame.
    std::stop_source early;
    early.request_stop();
    progress.clear();
    // A token stopped before the call must throw before any frame is reported.
    EXPECT_THROW(exportMovie(built, "early.mp4", &progress, early.get_token()), VideoComposerError);
    EXPECT_TRUE(progress.empty());
}

TEST_F(MovieExportTest, FailuresNameWhatWentWrong) {
    const BuiltVideo built = build(project({clip("red.mp4", 1)}));

    // A destination the writer cannot create ends with the writer's own error.
    EXPECT_THROW(VideoComposer().exportMovie(built, output_.path() / "missing" / "movie.mp4", {}),
                 media::MovieWriterError);

    // Media that disappeared or went bad after the build fails the export.
    const fs::path copy = scratch_.path() / "copy.mp4";
    fs::copy_file(path("red.mp4"), copy);
    FramblyProject p = project({clip("red.mp4", 1)});
    p.scenes[0].path = copy.string();
    // The build reads the copy, which is then removed or overwritten so that only the export sees
    // the change.
    const BuiltVideo fromCopy = build(p);
    // Returns the caught error. A call that does not throw returns the cancelled error, which the
    // export_ checks below then reject.
    const auto failure = [&](const std::string& name) {
        try {
            exportMovie(fromCopy, name);
        } catch (const VideoComposerError& error) {
            return error;
        }
        return VideoComposerError::cancelled(); // not what any case expects
    };
    fs::remove(copy);
    // The removed file is named in the message with its file name only.
    const VideoComposerError gone = failure("gone.mp4");
    EXPECT_EQ(gone.errorCase(), VideoComposerErrorCase::export_);
    EXPECT_STREQ(gone.what(),
                 "The video could not be exported: The source file \u201Ccopy.mp4\u201D could not be found.");

    // Overwrites the copy with 4096 bytes that are not a movie; only the message's prefix is
    // fixed.
    std::FILE* garbage = std::fopen(copy.c_str(), "wb");
    ASSERT_NE(garbage, nullptr);
    for (int i = 0; i < 4096; ++i)
        std::fputc(i * 7 % 251, garbage);
    std::fclose(garbage);
    const VideoComposerError broken = failure("broken.mp4");
    EXPECT_EQ(broken.errorCase(), VideoComposerErrorCase::export_);
    // rfind from position 0 equals 0 only when the message starts with the prefix.
    EXPECT_EQ(std::string(broken.what()).rfind("The video could not be exported: ", 0), 0u) << broken.what();
}
