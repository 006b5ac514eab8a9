/*
 * Checks how VideoComposer plans a project before building it: which scenes and overlays are
 * replaced by proxy movies rendered into a cache folder, what the drawn project then looks like,
 * and the size, bit rate and pixels of those proxies. Exports from a plan are compared with a
 * direct render or with each other. Photo stills go to a second cache. Fixture media are written
 * once per suite into a shared folder, while each test gets its own caches. Helpers read x264's
 * recorded settings from raw file bytes, compare pictures channel by channel, count created files
 * with inotify and poll a folder on a thread to act in the middle of a render.
 */
#include "engine/VideoComposer.h"

#include "core/project/Timeline.h"
#include "engine/build/BuildMedia.h"
#include "engine/build/BuiltVideo.h"
#include "engine/build/DrawnScene.h"
#include "engine/build/PendingMovies.h"
#include "engine/cache/CacheKeyText.h"
#include "engine/color/VisualRenderer.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/proxies/ProxyCacheNames.h"
#include "media/decode/VideoDecoder.h"
#include "media/jobs/Cancellation.h"
#include "media/write/MovieWriter.h"
#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"
#include "support/MovieReadBack.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace norvo::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::readBack;

// The tests' landscape canvas renders at 96 × 54 at this scale.
constexpr double tinyScale = 0.05;
// The colour of every frame of grey.mp4, the reference for the looks and dissolve averages below.
const QColor clipGrey(128, 128, 128);

std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    // A folder error, such as a folder that was never made, ends the listing and gives an empty
    // set rather than throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.insert(it->path().filename().string());
    return names;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The average bit rate the movie's H.264 encoder was asked for, in kbit/s, as
// x264 records its settings in the stream.
int x264BitRate(const fs::path& movie) {
    const std::string bytes = fileText(movie);
    const std::size_t at = bytes.find(" bitrate=");
    // Nine is the length of " bitrate="; stoi reads the digits at the start of the next 12 bytes,
    // so " bitrate=3000 ratetol" gives 3000, and -1 means no bit rate was recorded.
    return at == std::string::npos ? -1 : std::stoi(bytes.substr(at + 9, 12));
}

// One of the settings x264 records in the stream ("rc", "crf", …); empty
// when absent.
std::string x264Setting(const fs::path& movie, const std::string& name) {
    const std::string bytes = fileText(movie);
    const std::size_t at = bytes.find(" " + name + "=");
    if (at == std::string::npos) return {};
    // Skips the space and the "=" around the name; with no later space the value runs to the end
    // of the file.
    const std::size_t from = at + name.size() + 2;
    return bytes.substr(from, bytes.find(' ', from) - from);
}

// The largest and the mean difference of any colour channel between two
// pictures of the same size.
struct PictureDifference {
    int largest = 0;
    double mean = 0;
};

PictureDifference difference(const QImage& a, const QImage& b) {
    // Both go to RGB32, so alpha and the pixel formats play no part; the pictures must be the same
    // size, as only the first one's size is used.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    PictureDifference result;
    double total = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                result.largest = std::max(result.largest, std::abs(d));
                total += std::abs(d);
            }
        }
    // Averaged over the three channels of every pixel: one channel off by 6 in a 2-pixel picture
    // gives a mean of 1.
    result.mean = total / (3.0 * x.width() * x.height());
    return result;
}

// Counts the entries made in or moved into a folder while it watches: every
// movie written into a cache folder passes through a new hidden file there.
class CreationCounter {
public:
    // Non-blocking, so count() takes only the events already queued and never waits; IN_MOVED_TO
    // also catches a file renamed into place.
    explicit CreationCounter(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    }
    ~CreationCounter() { ::close(fd_); }
    CreationCounter(const CreationCounter&) = delete;
    CreationCounter& operator=(const CreationCounter&) = delete;

    int count() {
        alignas(inotify_event) char buffer[4096];
        // Each event is its header followed by len bytes of name, so the walk steps over both;
        // count_ keeps adding up across calls.
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++count_;
        return count_;
    }

private:
    int fd_;
    int count_ = 0;
};

// Runs `onEntry` with the folder's entries each time they change, on a thread
// of its own, until it returns true or the watcher is destroyed.
class FolderWatcher {
public:
    FolderWatcher(fs::path folder, std::function<bool(const std::set<std::string>&)> onEntry)
        : thread_([folder = std::move(folder), onEntry = std::move(onEntry)](std::stop_token done) {
              // Polls every 100 µs; the jthread's destructor requests the stop and joins, so
              // polling ends with the watcher's scope. Empty listings are never passed on.
              while (!done.stop_requested()) {
                  if (const auto now = entries(folder); !now.empty() && onEntry(now)) return;
                  std::this_thread::sleep_for(100us);
              }
          }) {}

private:
    std::jthread thread_;
};

class RenderPlanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::ensureGuiApplication();
        media_ = new testing::TemporaryFolder;
        // A flat grey clip of 4 s at 30 fps with a tone.
        media::MovieWriterSettings settings;
        settings.width = 64;
        settings.height = 36;
        settings.averageBitRate = 500'000;
        settings.audioBitRate = 128'000;
        media::MovieWriter writer(source("grey.mp4"), settings);
        // 1600 stereo samples per frame is 48,000 Hz at 30 fps; i / 2 is the sample index within
        // the frame, so the 440 Hz tone runs on without a break across frames.
        std::vector<float> tone(1600 * 2);
        const QImage picture = testing::flatPicture(64, 36, clipGrey);
        // 120 frames make the 4 s that clip() assumes.
        for (int k = 0; k < 120; ++k) {
            for (std::size_t i = 0; i < tone.size(); i += 2)
                tone[i] = tone[i + 1] =
                    static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * (k * 1600 + i / 2) / 48000.0));
            writer.appendFrame(picture);
            writer.appendAudio(tone);
        }
        writer.finish();
        // Coloured bars that move a little every frame: detail that a coarse
        // encode would smear.
        media::MovieWriter bars(source("bars.mp4"), settings);
        for (int k = 0; k < 120; ++k) {
            QImage frame(64, 36, QImage::Format_ARGB32_Premultiplied);
            // The hue steps every 4 columns and shifts one column per frame, and the saturation
            // alternates between rows.
            for (int x = 0; x < 64; ++x)
                for (int y = 0; y < 36; ++y)
                    frame.setPixelColor(x, y,
                                        QColor::fromHsv(((x + k) / 4 * 40) % 360, 160 + 90 * (y % 2), 200));
            bars.appendFrame(frame);
            bars.appendAudio(tone);
        }
        bars.finish();
        // Sound only, with no picture, which FailuresLeaveNoEntry relies on.
        testing::writeSilentWav(source("tone.wav"), 0.2);
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::yellow);
        photo.save(QString::fromStdString(source("photo.png").string()));
    }
    static void TearDownTestSuite() { delete media_; }

    static fs::path source(const std::string& name) { return media_->path() / name; }

    // The whole 4 s grey clip entered by a cut, with no look, so it needs no proxy by itself.
    static Scene clip(double sourceDuration = 4) {
        Scene scene;
        scene.path = source("grey.mp4").string();
        scene.sourceDuration = sourceDuration;
        scene.transition = TransitionKind::cut;
        return scene;
    }
    static Scene adjusted(Scene scene) {
        // A look the tests expect to be baked into a proxy or colour movie.
        scene.adjustments.saturation = 0.5;
        scene.adjustments.exposure = 0.4;
        return scene;
    }
    static Scene blurFitted(Scene scene) {
        scene.fit = FitMode::fit;
        scene.backgroundTreatment = BackgroundTreatment::blur;
        return scene;
    }
    static VisualOverlay overlay(Scene scene, double start, double duration) {
        VisualOverlay item;
        item.scene = std::move(scene);
        item.start = start;
        item.duration = duration;
        return item;
    }
    static FramblyProject project(std::vector<Scene> scenes, std::vector<VisualOverlay> overlays = {}) {
        FramblyProject p;
        p.canvas = CanvasPreset::landscape;
        p.scenes = std::move(scenes);
        p.overlays = std::move(overlays);
        return p;
    }

    RenderPlan prepare(const FramblyProject& p, double scale = tinyScale, std::stop_token stop = {},
                       ExportPreset preset = ExportPreset::smallFile) const {
        // The preview's namespace and, by default, the small-file preset.
        return VideoComposer().plan(p, proxies_, stills_, preset, scale, "preview-proxy-v3", stop);
    }
    // The project as the plan's layers draw it, at the plan's preset.
    static FramblyProject drawn(const RenderPlan& plan) {
        FramblyProject shown = plan.project;
        shown.exportPreset = plan.renderPreset;
        // at() throws when the plan has fewer pictures than the project, rather than reading past
        // them.
        for (std::size_t i = 0; i < shown.scenes.size(); ++i)
            shown.scenes[i] = drawnScene(plan.project.scenes[i], plan.scenes.at(i));
        for (std::size_t k = 0; k < shown.overlays.size(); ++k)
            shown.overlays[k] = drawnOverlay(plan.project.overlays[k], plan.overlays.at(k));
        return shown;
    }

    testing::TemporaryFolder folder_;
    // Under caches/ in the test's folder, so a test can see whether planning made these folders.
    const fs::path proxies_ = folder_ / "caches/proxies";
    const fs::path stills_ = folder_ / "caches/stills";

private:
    // Shared by every test of the suite and deleted once at its end.
    static inline testing::TemporaryFolder* media_ = nullptr;
};

TEST_F(RenderPlanTest, NothingToProxyIsDrawnAsItIsAtTheRenderPreset) {
    Scene photo = adjusted(clip());
    photo.path = source("photo.png").string();
    photo.kind = MediaKind::image;
    Scene fittedOnColor = clip();
    fittedOnColor.fit = FitMode::fit;
    fittedOnColor.isHDR = true; // HDR alone is no reason for a proxy
    Scene photoOverlay = adjusted(photo);
    FramblyProject input =
        project({fittedOnColor, blurFitted(photo)}, {overlay(clip(), 0, 2), overlay(photoOverlay, 1, 2)});
    input.exportPreset = ExportPreset::highQuality;

    // The plan is asked for the small-file preset while the project says high quality: it renders
    // at the preset it was given and changes nothing else.
    const RenderPlan plan = prepare(input);
    RenderPlan expected = RenderPlan::asIs(input, tinyScale);
    expected.renderPreset = ExportPreset::smallFile;
    EXPECT_EQ(plan, expected);
    EXPECT_EQ(plan.project, input);
    EXPECT_TRUE(fs::is_directory(proxies_));
    // Planning makes the proxy folder even when it writes nothing into it.
    EXPECT_TRUE(entries(proxies_).empty());
}

TEST_F(RenderPlanTest, InvalidRenderScaleFailsBeforeAnyFolderIsMade) {
    // Each value is just outside the accepted range or not a finite number, and each is refused
    // with the same message.
    for (double scale : {0.0, -0.5, 1.0000001, std::nan(""), HUGE_VAL}) {
        try {
            prepare(project({adjusted(clip())}), scale);
            ADD_FAILURE() << scale;
        } catch (const VideoComposerError& error) {
            EXPECT_EQ(error, VideoComposerError::exportFailed("Invalid render resolution.")) << scale;
        }
        // Checked inside the loop: no refused scale may create the cache folder.
        EXPECT_FALSE(fs::exists(proxies_)) << scale;
    }
}

// A proxied scene is drawn as a plain clip of its proxy that keeps its place,
// identity, transition and sound; the project itself is left as it was.
TEST_F(RenderPlanTest, ProxiedScenesKeepIdentityTransitionTimingAndSound) {
    Scene trimmed = adjusted(clip(2));
    trimmed.trimStart = 0.5;
    trimmed.trimEnd = 0.5;
    // 2 s of source less 0.5 s at each end leaves 1 s, which plays in 0.5 s at rate 2: the proxy's
    // length below.
    trimmed.playbackRate = 2;
    trimmed.transition = TransitionKind::dissolve;
    trimmed.transitionDuration = 0.3;
    trimmed.volume = 0.7;
    trimmed.audioFadeIn = 0.2;
    trimmed.audioFadeOut = 0.1;
    trimmed.ducksMusic = false;
    trimmed.scale = 1.2;
    trimmed.rotation = 90;
    trimmed.flippedHorizontally = true;
    trimmed.cropPreset = CropPreset::free;
    trimmed.cropX = 0.1;
    trimmed.cropWidth = 0.8;
    trimmed.transformKeyframes = {TransformKeyframe{}};
    trimmed.isHDR = true;
    Scene withSound = blurFitted(clip());
    // 4 s less 3.5 s at the end leaves 0.5 s.
    withSound.trimEnd = 3.5;
    withSound.cropPreset = CropPreset::free;
    withSound.cropWidth = 0.3; // a narrow picture, fitted with room beside it
    const FramblyProject input = project({clip(), trimmed, withSound});

    const RenderPlan plan = prepare(input);
    EXPECT_EQ(plan.project, input);

    // The name worked out independently of the plan, from the same inputs the planner is given.
    const auto proxyOf = [&](const Scene& scene) {
        return cachedProxyURL(scene, input, ExportPreset::smallFile, "preview-proxy-v3", tinyScale, proxies_);
    };
    // Everything a proxy bakes in is reset to neutral; identity, transition, volume and fades stay
    // as the scene had them.
    const auto plainClip = [](Scene scene, const fs::path& proxy, double length) {
        scene.path = proxy.string();
        scene.sourceDuration = length;
        scene.trimStart = scene.trimEnd = 0;
        scene.playbackRate = 1;
        scene.fit = FitMode::fill;
        scene.backgroundTreatment = BackgroundTreatment::color;
        scene.scale = 1;
        scene.rotation = 0;
        scene.flippedHorizontally = false;
        scene.cropPreset = CropPreset::original;
        scene.cropX = 0;
        scene.cropWidth = 1;
        scene.transformKeyframes.clear();
        scene.adjustments = VisualAdjustments::neutral();
        scene.isHDR = false;
        return scene;
    };
    using Baked = PlannedPicture::Baked;
    // The plain first scene keeps its own source window and bakes nothing; the two others play
    // their 0.5 s proxies.
    EXPECT_EQ(plan.scenes,
              (std::vector<PlannedPicture>{
                  {input.scenes[0].window(), Baked::nothing},
                  {{proxyOf(trimmed).string(), 0.5, 0, 0, 1}, Baked::lookAndFraming}, // 1 s at rate 2
                  {{proxyOf(withSound).string(), 0.5, 0, 0, 1}, Baked::lookAndFraming},
              }));
    EXPECT_EQ(plan.pending, nullptr);
    FramblyProject expected = input;
    expected.exportPreset = ExportPreset::smallFile;
    expected.scenes[1] = plainClip(trimmed, proxyOf(trimmed), 0.5);
    expected.scenes[2] = plainClip(withSound, proxyOf(withSound), 0.5);
    EXPECT_EQ(drawn(plan), expected);
    // Same placements: swapping in a proxy moves no scene on the timeline.
    EXPECT_EQ(Timeline::placements(drawn(plan).scenes), Timeline::placements(input.scenes));
    EXPECT_EQ(entries(proxies_), (std::set<std::string>{proxyOf(trimmed).filename().string(),
                                                        proxyOf(withSound).filename().string()}));

    // The proxy is the scene alone on the canvas with its look, without sound.
    const testing::MovieReadBack movie = readBack(proxyOf(trimmed));
    EXPECT_EQ(movie.videoCodec, "h264");
    // 96 × 54 is the landscape canvas at 0.05; 15 frames are the 0.5 s at 30 fps.
    EXPECT_EQ(movie.video.width, 96);
    EXPECT_EQ(movie.video.height, 54);
    EXPECT_FALSE(movie.hasAudio);
    EXPECT_EQ(movie.frameTimes.size(), 15u);
    // The expected colour comes from the same adjustment applied to a small flat grey picture; the
    // tolerance of 6 leaves room for the encode.
    const QColor look =
        VisualRenderer::adjusted(testing::flatPicture(8, 8, clipGrey), trimmed.adjustments).pixelColor(4, 4);
    media::VideoDecoder adjustedProxy(proxyOf(trimmed));
    // A quarter second in, at the centre of the 96 × 54 picture.
    const QColor centre = adjustedProxy.frame(media::MediaTime(1, 4)).pixelColor(48, 27);
    EXPECT_NEAR(centre.red(), look.red(), 6);
    EXPECT_NEAR(centre.blue(), look.blue(), 6);
    // A narrow picture fitted into the canvas, over its blurred cover
    // dimmed a little (in linear light) instead of the black background.
    media::VideoDecoder blurredProxy(proxyOf(withSound));
    const QColor beside = blurredProxy.frame(media::MediaTime(1, 4)).pixelColor(4, 27);
    // Below the clip's grey of 128 yet far above black: the dimmed blurred cover, not the
    // background colour.
    EXPECT_GT(beside.green(), 100);
    EXPECT_LT(beside.green(), 124);
}

TEST_F(RenderPlanTest, ProxySizeAndBitRateFollowCanvasPresetAndScale) {
    const struct {
        CanvasPreset canvas;
        ExportPreset preset;
        FrameRate frameRate;
        double scale;
        int width, height;
        int kilobits; // width × height × fps × bits per pixel, at least 3,000,000
    } cases[] = {
        {CanvasPreset::landscape, ExportPreset::highQuality, FrameRate::fps60, 0.5, 960, 540, 4976},
        {CanvasPreset::landscape, ExportPreset::social1080, FrameRate::fps30, 0.125, 240, 134,
         3000}, // 135 is odd
        {CanvasPreset::landscape, ExportPreset::social4K, FrameRate::fps25, 0.05, 192, 108, 3000},
    };
    // 960 × 540 at 60 fps is 31,104,000 pixels a second, and 4976 kbit/s is about 0.16 bits for
    // each; the two smaller rows fall below 3000 and are raised to it. At 0.125 the height of 135
    // becomes 134.
    for (const auto& c : cases) {
        Scene brief = adjusted(clip());
        // A trimEnd of 3.9 leaves 0.1 s, so each proxy renders quickly.
        brief.trimEnd = 3.9;
        FramblyProject input = project({brief});
        input.canvas = c.canvas;
        input.frameRate = c.frameRate;
        const fs::path proxy = prepare(input, c.scale, {}, c.preset).scenes[0].source.path;
        const testing::MovieReadBack movie = readBack(proxy);
        EXPECT_EQ(movie.video.width, c.width) << proxy;
        EXPECT_EQ(movie.video.height, c.height) << proxy;
        EXPECT_EQ(x264BitRate(proxy), c.kilobits) << proxy;
    }
}

// The preview plays its proxies as they are; an export encodes its proxies'
// pictures once more, so they are near-lossless rather than at the preset's
// bit rate.
TEST_F(RenderPlanTest, AnExportsProxiesAreNearLosslessThePreviewsFollowThePreset) {
    const struct {
        const char* cacheNamespace;
        std::string rateControl;
        int kilobits; // -1: none asked for
    } cases[] = {
        {"preview-proxy-v3", "abr", 3000},
        {"export-proxy-v2", "crf", -1},
    };
    const FramblyProject input = project({adjusted(clip(1))});
    // Same project, preset and scale; only the namespace chooses between x264's average-bit-rate
    // and crf rate control.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cacheNamespace);
        const fs::path proxy =
            VideoComposer()
                .plan(input, proxies_, stills_, ExportPreset::social1080, tinyScale, c.cacheNamespace)
                .scenes[0]
                .source.path;
        EXPECT_EQ(x264Setting(proxy, "rc"), c.rateControl);
        EXPECT_EQ(x264BitRate(proxy), c.kilobits);
    }
}

// A scene fitted on its blurred background with a warm look, entered by a
// dissolve: the export shows it as the scene rendered alone on the canvas,
// and mid-dissolve half of that over half of the scene before it, whose
// colours the look leaves alone.
TEST_F(RenderPlanTest, AnExportShowsALookedBlurredSceneAsRenderedAloneAlsoMidDissolve) {
    Scene looked = blurFitted(clip());
    looked.path = source("bars.mp4").string();
    looked.cropPreset = CropPreset::free;
    looked.cropWidth = 0.5; // room beside the picture for its blurred cover
    looked.adjustments.temperature = 0.6;
    looked.adjustments.saturation = 0.3;
    looked.transition = TransitionKind::dissolve;
    looked.transitionDuration = 0.4;
    looked.trimEnd = 2;
    Scene before = clip();
    before.trimEnd = 3; // 1 s: the dissolve runs from 0.6 s to 1 s
    const FramblyProject input = project({before, looked});
    constexpr double scale = 0.1; // 192 × 108
    const VideoComposer composer;
    const auto exported = [&](const RenderPlan& p, const std::string& name) {
        const BuiltVideo built = composer.build(p, folder_ / ("scratch-" + name), stills_);
        const fs::path movie = folder_ / name;
        composer.exportMovie(built, movie, [](double) {});
        return movie;
    };
    // The reference: the same scene alone, entered by a cut, rendered from its own media with no
    // proxy.
    Scene alone = looked;
    alone.transition = TransitionKind::cut;
    alone.transitionDuration = 0;
    FramblyProject aloneProject = project({alone});
    aloneProject.exportPreset = input.exportPreset;
    media::VideoDecoder direct(exported(RenderPlan::asIs(aloneProject, scale), "alone.mp4"));
    const RenderPlan plan =
        composer.plan(input, proxies_, stills_, input.exportPreset, scale, "export-proxy-v2");
    // The looked scene must be drawn from a proxy, or the comparison below would test nothing.
    ASSERT_NE(plan.scenes[1].source.path, looked.path);
    media::VideoDecoder movie(exported(plan, "export.mp4"));

    // Inside the scene: its picture as rendered alone, 0.6 s earlier.
    for (const int frame : {30, 45}) {
        SCOPED_TRACE(frame);
        const QImage shown = movie.frame(media::MediaTime(frame, 30));
        const QImage expected = direct.frame(media::MediaTime(frame - 18, 30));
        const PictureDifference d = difference(shown, expected);
        // Loose bounds: the export passes through a proxy and one more encode.
        EXPECT_LE(d.largest, 16);
        EXPECT_LE(d.mean, 1.5);
    }
    // Mid-dissolve: the grey scene and the looked one, half each; beside
    // the picture (its blurred cover) and on it.
    const QImage middle = movie.frame(media::MediaTime(24, 30));
    const QImage aloneAtStart = direct.frame(media::MediaTime(6, 30));
    for (const QPoint at : {QPoint(10, 54), QPoint(96, 54), QPoint(180, 30)}) {
        SCOPED_TRACE(at.x());
        const QColor shown = middle.pixelColor(at);
        const QColor look = aloneAtStart.pixelColor(at);
        // Half the grey plus half the looked colour, within 4 per channel.
        EXPECT_NEAR(shown.red(), (clipGrey.red() + look.red()) / 2.0, 4);
        EXPECT_NEAR(shown.green(), (clipGrey.green() + look.green()) / 2.0, 4);
        EXPECT_NEAR(shown.blue(), (clipGrey.blue() + look.blue()) / 2.0, 4);
    }
}

TEST_F(RenderPlanTest, AnExportWhoseProxiesRenderWhileItRunsMatchesOneThatWaitedForThem) {
    Scene looked = blurFitted(clip());
    looked.path = source("bars.mp4").string();
    looked.cropPreset = CropPreset::free;
    looked.cropWidth = 0.5;
    looked.adjustments.temperature = 0.6;
    looked.transition = TransitionKind::dissolve;
    looked.transitionDuration = 0.4;
    looked.trimEnd = 2;
    Scene first = clip();
    first.trimEnd = 3;
    Scene last = adjusted(clip());
    last.trimEnd = 3.5;
    last.transition = TransitionKind::pushLeft;
    last.transitionDuration = 0.2;
    Scene photo = clip();
    photo.path = source("photo.png").string();
    photo.kind = MediaKind::image;
    photo.imageDuration = 0.7; // a still as long as the scene, off the frame grid
    photo.fit = FitMode::fit;
    photo.transition = TransitionKind::dissolve;
    photo.transitionDuration = 0.2;
    Scene longPhoto = photo;
    longPhoto.imageDuration = 2; // a still of its first second, stretched
    longPhoto.transition = TransitionKind::cut;
    const FramblyProject input = project({first, looked, photo, last, longPhoto});
    constexpr double scale = 0.1;
    const VideoComposer composer;

    const fs::path waitedCache = folder_ / "waited";
    const fs::path waitedStills = folder_ / "waited-stills";
    // The reference: every proxy rendered before the export, into caches of its own.
    const RenderPlan waited =
        composer.plan(input, waitedCache, waitedStills, input.exportPreset, scale, exportProxyNamespace);
    const fs::path waitedMovie = folder_ / "waited.mp4";
    composer.exportMovie(composer.build(waited, folder_ / "scratch-waited", waitedStills), waitedMovie,
                         [](double) {});

    const RenderPlan prepared =
        composer.planExport(input, proxies_, stills_, scale, {}, ProxyRendering::whileExporting);
    ASSERT_NE(prepared.pending, nullptr);
    EXPECT_EQ(prepared.project, input);
    std::vector<VideoSource> foretold;
    // The two scenes with looks, looked and last, get proxies named as in the waited plan.
    for (const std::size_t k : {1, 3}) {
        const fs::path proxy = prepared.scenes[k].source.path;
        EXPECT_EQ(proxy.parent_path(), proxies_);
        EXPECT_EQ(proxy.filename(), fs::path(waited.scenes[k].source.path).filename());
        // value() throws if the pending object foretells nothing for that path.
        foretold.push_back(prepared.pending->source(proxy).value());
    }
    const fs::path movie = folder_ / "pending.mp4";
    composer.exportMovie(composer.build(prepared, folder_ / "scratch-pending", stills_), movie,
                         [](double) {});
    // The stills are named and written alike either way.
    EXPECT_EQ(entries(stills_), entries(waitedStills));

    // What the build was told of each proxy is what the finished movie says.
    for (const VideoSource& told : foretold) {
        SCOPED_TRACE(told.track.file.filename().string());
        // fileBuildMedia probes the file now on disk.
        const VideoSource probed = fileBuildMedia().video(told.track.file, {});
        EXPECT_EQ(told.track, probed.track);
        EXPECT_EQ(told.geometry.width, probed.geometry.width);
        EXPECT_EQ(told.geometry.height, probed.geometry.height);
        EXPECT_EQ(told.geometry.preferred, probed.geometry.preferred);
        EXPECT_NEAR(told.duration, probed.duration, 1e-3);
    }
    // Rendered before the export instead: the same proxies, in place on return.
    const fs::path aheadCache = folder_ / "ahead";
    const RenderPlan ahead =
        composer.planExport(input, aheadCache, stills_, scale, {}, ProxyRendering::beforeExport);
    // Rendered up front, nothing is left pending, and the cache holds the same names as the waited
    // one.
    EXPECT_EQ(ahead.pending, nullptr);
    EXPECT_EQ(entries(aheadCache), entries(waitedCache));
    // The same proxies, the same export: every frame alike.
    const testing::MovieReadBack expected = testing::readBack(waitedMovie);
    EXPECT_EQ(testing::readBack(movie).frameTimes, expected.frameTimes);
    media::VideoDecoder a(waitedMovie);
    media::VideoDecoder b(movie);
    for (const media::MediaTime& t : expected.frameTimes) {
        const PictureDifference d = difference(a.frame(t), b.frame(t));
        // Not a single channel may differ; ASSERT stops at the first frame that does.
        ASSERT_EQ(d.largest, 0) << t.seconds();
    }
}

TEST_F(RenderPlanTest, AProxyFailingWhileTheExportRunsFailsItAsItsPreparationWould) {
    const fs::path pending = proxies_ / "pending.mp4";
    Scene played = clip(1);
    played.path = pending.string();
    played.muted = true;
    constexpr double scale = 0.1;
    // Three ways a pending render can fail: a composer error, a file-system error and a
    // cancellation.
    const std::function<void()> failures[] = {
        [] { throw VideoComposerError::exportFailed("The proxy could not be written."); },
        [&] {
            throw fs::filesystem_error("no room", pending,
                                       std::make_error_code(std::errc::no_space_on_device));
        },
        [] { throw media::CancellationError(); },
    };
    for (std::size_t k = 0; k < std::size(failures); ++k) {
        SCOPED_TRACE(k);
        // A plan with no proxies of its own, given one pending movie by hand for the second scene:
        // 192 × 108 and 1 s long.
        RenderPlan prepared = RenderPlan::asIs(project({clip(), played}), scale);
        prepared.pending =
            PendingMovies::start({{pending,
                                   {{pending, 0}, {192, 108, media::AffineTransform::identity()}, 1},
                                   [&, k](const std::stop_token&) { failures[k](); }}},
                                 {});
        const VideoComposer composer;
        const BuiltVideo built = composer.build(prepared, folder_ / "scratch", stills_);
        try {
            composer.exportMovie(built, folder_ / "out.mp4", [](double) {});
            ADD_FAILURE() << "the proxy failed";
        } catch (const VideoComposerError& error) {
            // The composer error and the file-system error come out as thrown; the cancellation
            // comes out as the composer's cancelled error.
            EXPECT_EQ(error, k == 0 ? VideoComposerError::exportFailed("The proxy could not be written.")
                                    : VideoComposerError::cancelled());
            EXPECT_NE(k, 1u);
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::errc::no_space_on_device);
            EXPECT_EQ(k, 1u);
        }
        // Removed so the next case starts without an earlier output.
        fs::remove(folder_ / "out.mp4");
    }
}

TEST_F(RenderPlanTest, AdjustedVideoOverlaysPlayColorMoviesOfTheirVisibleStretch) {
    const Scene look = adjusted(clip());
    Scene framed = look;
    framed.scale = 0.5;
    framed.offsetX = 0.3;
    framed.rotation = 30;
    Scene photo = look;
    photo.path = source("photo.png").string();
    photo.kind = MediaKind::image;
    const FramblyProject input = project({clip()}, // 4 s long
                                         {
                                             overlay(look, 0, 10),   // its scene lasts 4 s
                                             overlay(look, 1, 6),    // runs 3 s past the end
                                             overlay(framed, 0, 10), // same stretch, other framing
                                             overlay(look, 5, 2),    // after the end
                                             overlay(look, 4, 2),    // nothing of it is seen
                                             overlay(photo, 0, 2),   // a photo's still has its look
                                         });
    const RenderPlan plan = prepare(input, 0.5);
    EXPECT_EQ(plan.project, input);
    const FramblyProject prepared = drawn(plan);

    // The movie of the first overlay, named as the preview names it.
    Scene movieScene = look;
    // A square canvas and the small-file preset, not the landscape input: the planner is expected
    // to name overlay colour movies from a project like this one.
    FramblyProject keyProject;
    keyProject.canvas = CanvasPreset::square;
    keyProject.exportPreset = ExportPreset::smallFile;
    const fs::path movie =
        proxies_ /
        cacheFileName(proxyCacheKey(movieScene, keyProject, ExportPreset::smallFile,
                                    "preview-proxy-v3-overlay-color-v1", 0.5, fileFacts(look.path)),
                      ".mov");
    VisualOverlay expectedFirst = input.overlays[0];
    expectedFirst.scene.path = movie.string();
    expectedFirst.scene.adjustments = VisualAdjustments::neutral();
    expectedFirst.scene.isHDR = false;
    // The movie holds only the 4 s the scene is seen, so the overlay is drawn for 4 s with its
    // look already in the movie.
    expectedFirst.duration = 4;
    EXPECT_EQ(plan.overlays[0],
              (PlannedOverlay{{{movie.string(), 4, 0, 0, 1}, PlannedPicture::Baked::look}, 4}));
    EXPECT_EQ(prepared.overlays[0], expectedFirst);

    // The overlay from 1 s for 6 s is seen for 3 s until the project ends at 4 s, so it gets a
    // movie of its own.
    const VisualOverlay& cut = prepared.overlays[1];
    EXPECT_EQ(cut.duration, 3);
    EXPECT_EQ(cut.scene.sourceDuration, 3);
    EXPECT_NE(cut.scene.path, movie.string());
    // The framed overlay covers the same stretch and shares the first movie; its scale and
    // rotation stay on the scene, as only the look is baked.
    EXPECT_EQ(prepared.overlays[2].scene.path, movie.string());
    EXPECT_EQ(prepared.overlays[2].scene.scale, 0.5);
    EXPECT_EQ(prepared.overlays[2].scene.rotation, 30);
    // Starting at or after the end, or a photo, they are left exactly as given.
    for (std::size_t i : {3u, 4u, 5u})
        EXPECT_EQ(prepared.overlays[i], input.overlays[i]) << i;
    // Only two movies, since the framed overlay reuses the first.
    EXPECT_EQ(entries(proxies_), (std::set<std::string>{movie.filename().string(),
                                                        fs::path(cut.scene.path).filename().string()}));

    const testing::MovieReadBack written = readBack(movie);
    EXPECT_EQ(written.videoCodec, "qtrle");
    // 32 × 18 is the 64 × 36 source at 0.5, not the canvas size; qtrle is QuickTime's run-length
    // codec.
    EXPECT_EQ(written.video.width, 32);
    EXPECT_EQ(written.video.height, 18);
    EXPECT_NEAR(written.videoDuration, 4, 1e-3);
    EXPECT_NEAR(readBack(cut.scene.path).videoDuration, 3, 1e-3);
}

TEST_F(RenderPlanTest, AnAdjustedOverlaySeenForLessThanTheShortestOverlayStaysValid) {
    // 0.075 s of the clip at rate 1.5 plays for 0.05 s of the overlay's 0.1 s.
    Scene fast = adjusted(clip());
    // 4 s less 2.993 s and 0.932 s leaves 0.075 s.
    fast.trimStart = 2.993;
    fast.trimEnd = 0.932;
    fast.playbackRate = 1.5;
    const FramblyProject input = project({clip()}, {overlay(fast, 0.3, 0.1)});
    ASSERT_NO_THROW(Timeline::validate(input));
    const RenderPlan plan = prepare(input);
    EXPECT_EQ(plan.overlays[0].duration, 0.1) << "the overlay keeps its own duration";
    EXPECT_NO_THROW(Timeline::validate(drawn(plan)));
    // The overlay plays from a colour movie, not from its source.
    EXPECT_NE(plan.overlays[0].picture.source.path, input.overlays[0].scene.path);

    const BuiltVideo built = VideoComposer().build(plan, folder_ / "build", stills_);
    const auto videos = built.composition.tracks(media::MediaType::video);
    // The scene's track and the overlay's.
    ASSERT_EQ(videos.size(), 2u);
    // 180/600 s is the overlay's start at 0.3 s and 30/600 s is 0.05 s: the segment covers only
    // what the movie shows.
    EXPECT_EQ(videos[1]->segments().at(0).destination,
              (media::MediaTimeRange{media::MediaTime(180, 600), media::MediaTime(30, 600)}));
}

// A second preparation of the same project finds every movie in place: it
// writes nothing, and the export of its result works the same.
TEST_F(RenderPlanTest, EverythingIsReusedTheSecondTime) {
    Scene blurred = blurFitted(clip(1));
    blurred.transition = TransitionKind::dissolve;
    const FramblyProject input = project({adjusted(clip(1)), blurred}, {overlay(adjusted(clip()), 0.5, 1)});
    const VideoComposer composer;
    const auto exportOf = [&](const RenderPlan& plan, const std::string& name) {
        const BuiltVideo built = composer.build(plan, folder_ / "scratch", stills_);
        const fs::path movie = folder_ / name;
        composer.exportMovie(built, movie, [](double) {});
        return readBack(movie);
    };

    const RenderPlan first = prepare(input);
    // Three movies for the two scenes and the overlay.
    EXPECT_EQ(entries(proxies_).size(), 3u);
    const testing::MovieReadBack firstMovie = exportOf(first, "first.mp4");
    EXPECT_TRUE(firstMovie.hasAudio); // the scenes' own sound

    const std::set<std::string> cached = entries(proxies_);
    // Watching starts only now, so the first preparation's files are not counted.
    CreationCounter created(proxies_);
    EXPECT_EQ(prepare(input), first);
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(entries(proxies_), cached);
    EXPECT_EQ(exportOf(first, "second.mp4").frameTimes, firstMovie.frameTimes);
}

// The photos' stills are written while the proxies render, under the names
// the build asks for: the build then writes none.
TEST_F(RenderPlanTest, PhotoStillsAreWrittenWhileProxiesRenderAndTheBuildWritesNone) {
    Scene photo = clip();
    photo.path = source("photo.png").string();
    photo.kind = MediaKind::image;
    photo.imageDuration = 3; // a still of its first second, stretched
    Scene shortPhoto = photo;
    shortPhoto.imageDuration = 0.5; // a still as long as the scene
    shortPhoto.fit = FitMode::fit;
    const FramblyProject input = project({adjusted(clip(1)), photo, shortPhoto}, {overlay(photo, 0.5, 1)});

    const RenderPlan plan = prepare(input);
    EXPECT_EQ(entries(stills_).size(), 3u); // two scene stills and one overlay still

    // Zero creations during the build show it found every still already written by the planning.
    CreationCounter created(stills_);
    const BuiltVideo built = VideoComposer().build(plan, folder_ / "scratch", stills_);
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(built.placements.size(), 3u);
}

TEST_F(RenderPlanTest, CancellingDuringARenderLeavesNoNewEntry) {
    const struct {
        const char* what;
        FramblyProject input;
    } cases[] = {
        {"scene proxy", project({adjusted(clip())})},
        {"overlay movie", project({clip()}, {overlay(adjusted(clip()), 0, 4)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::stop_source stop;
        // Stops while a movie is being written: the overlay writer has its
        // media open before it makes its file, the export only once frames
        // come out.
        const auto writing = [&](const std::set<std::string>& now) {
            for (const std::string& name : now) {
                std::error_code error;
                // A hidden file being written: a .mov from the overlay writer as soon as it
                // appears, or another one once it passes 4096 bytes and so holds frames.
                const auto size = fs::file_size(proxies_ / name, error);
                if (name.starts_with(".") && !error && (name.ends_with(".mov") || size > 4096))
                    return stop.request_stop();
            }
            return false;
        };
        {
            const FolderWatcher watcher(proxies_, writing);
            try {
                prepare(c.input, 0.5, stop.get_token());
                ADD_FAILURE() << "not cancelled";
            } catch (const media::CancellationError&) {
            } catch (const VideoComposerError& error) {
                EXPECT_EQ(error.errorCase(), VideoComposerError::Case::cancelled);
            }
        }
        // Neither the hidden file nor a finished movie stays behind.
        EXPECT_TRUE(entries(proxies_).empty());
    }
}

TEST_F(RenderPlanTest, FailuresLeaveNoEntry) {
    Scene missing = adjusted(clip());
    missing.path = (folder_ / "gone.mp4").string();
    try {
        prepare(project({missing}));
        ADD_FAILURE() << "the scene's file is missing";
    } catch (const VideoComposerError& error) {
        // The error names the file by its file name only.
        EXPECT_EQ(error, VideoComposerError::missingFile("gone.mp4"));
    }
    EXPECT_TRUE(entries(proxies_).empty());

    Scene sound = adjusted(clip());
    sound.path = source("tone.wav").string();
    try {
        prepare(project({clip()}, {overlay(sound, 0, 1)}));
        ADD_FAILURE() << "a sound file has no picture";
    } catch (const VideoComposerError& error) {
        // A sound file given as an overlay's picture is refused before any movie is written.
        EXPECT_EQ(error, VideoComposerError::unsupported("tone.wav"));
    }
    EXPECT_TRUE(entries(proxies_).empty());
}

TEST_F(RenderPlanTest, AProxyAnotherJobPutInPlaceMeanwhileIsUsed) {
    const FramblyProject input = project({adjusted(clip())});
    const fs::path proxy = cachedProxyURL(input.scenes[0], input, ExportPreset::smallFile, "preview-proxy-v3",
                                          tinyScale, proxies_);
    bool placed = false;
    RenderPlan prepared;
    {
        // As soon as this job's hidden proxy appears, the other job finishes.
        const FolderWatcher otherJob(proxies_, [&](const std::set<std::string>& now) {
            for (const std::string& name : now)
                if (name.starts_with(".") && name.ends_with(".mp4")) {
                    // O_EXCL creates the final proxy only if nothing is there yet, as a job that
                    // finished first would.
                    const int fd = ::open(proxy.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                    placed = fd >= 0 && ::write(fd, "theirs", 6) == 6;
                    if (fd >= 0) ::close(fd);
                    return true;
                }
            return false;
        });
        prepared = prepare(input);
    }
    ASSERT_TRUE(placed);
    // The plan takes the file the other job left and does not overwrite it; its own hidden file is
    // gone.
    EXPECT_EQ(prepared.scenes[0].source.path, proxy.string());
    EXPECT_EQ(fileText(proxy), "theirs");
    EXPECT_EQ(entries(proxies_), std::set<std::string>{proxy.filename().string()});
}

TEST_F(RenderPlanTest, DayOldLeftoversInTheCachesAreRemoved) {
    const auto leftover = [](const fs::path& folder, bool old) {
        fs::create_directories(folder);
        const std::string name = "." + Uuid::random().toString() + ".mov";
        std::ofstream(folder / name) << "partial";
        // 25 h is over a day old; a leftover written now is kept.
        if (old) fs::last_write_time(folder / name, fs::file_time_type::clock::now() - 25h);
        return name;
    };
    leftover(proxies_, true);
    leftover(stills_, true);
    const std::string fresh = leftover(proxies_, false);
    // The project needs no proxy, yet planning still clears old leftovers in both caches.
    prepare(project({clip()}));
    EXPECT_EQ(entries(proxies_), std::set<std::string>{fresh});
    EXPECT_TRUE(entries(stills_).empty());
}

} // namespace
} // namespace norvo::engine
