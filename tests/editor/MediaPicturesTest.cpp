/*
 * Checks that thumbnails, upright frames of turned phone clips, covering PNG drawing and
 * filmstrips give the expected pictures. The suite builds one shared folder of media once: clips
 * made by ffmpeg commands, a JPEG stored turned with an EXIF orientation, a HEIC photo and a text
 * file. Pictures are judged by sampling a few pixels and sorting each colour into a coarse hue, so
 * scaling and codec blur do not matter. Every Picture is decoded from its PNG bytes and compared
 * with the image it carries. The filmstrip tests use fake grabbers that record the times asked of
 * them, then a decoding grabber on a clip whose frame colours encode each frame's number.
 */
#include "editor/analysis/Filmstrips.h"
#include "editor/analysis/PngDrawing.h"
#include "editor/analysis/Thumbnails.h"
#include "editor/analysis/UprightFrames.h"

#include "support/HeifFixture.h"
#include "support/ImageFixtures.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

namespace fixtures = norvo::testing;

// Coarse colour classes, so probes survive compression and scaling.
enum class Hue { red, blue, green, other };

// A channel counts only when it is above 150 and both others are below 100. For example, (220, 20,
// 20) is red, while grey (128, 128, 128) or orange (220, 120, 20) is other.
Hue hue(QColor c) {
    if (c.red() > 150 && c.green() < 100 && c.blue() < 100) return Hue::red;
    if (c.blue() > 150 && c.red() < 100 && c.green() < 100) return Hue::blue;
    if (c.green() > 150 && c.red() < 100 && c.blue() < 100) return Hue::green;
    return Hue::other;
}

// Bytes that are not a valid PNG give a null image, so size checks on the result fail instead of
// crashing.
QImage decodedPng(const QByteArray& png) {
    return QImage::fromData(png, "PNG");
}

// The picture its bytes show, checked against the image that came with them.
QImage decodedPng(const Picture& picture) {
    QImage decoded = decodedPng(picture.png());
    // Both sides are converted to ARGB32 so that a format difference alone does not count as a
    // mismatch. EXPECT rather than ASSERT lets the caller still check the decoded picture.
    EXPECT_EQ(picture.image().convertToFormat(QImage::Format_ARGB32),
              decoded.convertToFormat(QImage::Format_ARGB32))
        << "the image differs from what its bytes show";
    return decoded;
}

class MediaPictures : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test shares one folder and ffmpeg runs
    // only once.
    static void SetUpTestSuite() {
        // The ffmpeg commands of the fixtures, writing into `folder`.
        const auto commands = [](const std::filesystem::path& folder) {
            // Quotes a path inside `folder` so it can be pasted into a shell command line.
            const auto at = [&](const char* name) { return fixtures::quoted(folder / name); };
            // A landscape clip, red above and blue below, as it is and as a
            // phone's portrait clip.
            std::vector<std::string> made = fixtures::portraitClipCommands(folder);
            // 4 s at 16 fps, each frame a flat colour telling its number.
            made.push_back("-f lavfi -i \"color=black:size=64x48:rate=16:duration=4," +
                           fixtures::frameIndexColors() +
                           "\" -pix_fmt yuv420p -c:v libx264 -g 10 -bf 3 -crf 12 " + at("index.mp4"));
            return made;
        };
        // The last callback writes the files that ffmpeg does not make into `work`. It throws if
        // the photo cannot be written, so setup fails outright instead of leaving the photo out.
        folder_ = fixtures::ffmpegFixtureFolder(
            "norvo-picture-fixtures", commands, "photos 1", [](const std::filesystem::path& work) {
                // A photo stored turned a quarter to the left, with EXIF
                // orientation 6 saying to show it turned a quarter to the right.
                QFile turned(QString::fromStdString((work / "turned.jpg").string()));
                if (!turned.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the photo");
                turned.write(fixtures::jpegWithOrientation(
                    fixtures::redCornerPicture().transformed(QTransform().rotate(-90)), 6));
                turned.close();
                // 320 × 200 with the left half red and the right half blue. That is the same 1.6
                // aspect as a 160 × 100 thumbnail, so nothing is cut off.
                fixtures::writeHeic(work / "photo.heic", 320, 200, [](int x, int) {
                    return x < 160 ? QColor(220, 20, 20) : QColor(20, 20, 220);
                });
                // A file that is neither an image nor a video, for the unreadable cases.
                std::ofstream(work / "notes.txt") << "words";
            });
    }

    // Names that were never created, such as absent.jpg, give paths to nothing.
    static std::filesystem::path path(const std::string& name) { return folder_ / name; }

    static inline std::filesystem::path folder_;
};

// --- Thumbnails ------------------------------------------------------------------

TEST_F(MediaPictures, ThumbnailsAreUprightAndCoverTheirSize) {
    struct Probe {
        QPoint at;
        Hue hue;
    };
    struct Case {
        const char* name;
        MediaKind kind;
        std::vector<Probe> probes;
    };
    // Probes sit near the corners or the halves of the 160 × 100 thumbnail. For the clip, x 2 and
    // x 157 are both red at the top, which shows that only the sides were cut and the
    // red-above-blue split spans the whole width.
    for (const Case& c : {
             // Turned by its EXIF orientation: the red corner comes top left.
             Case{"turned.jpg",
                  MediaKind::image,
                  {{{20, 12}, Hue::red},
                   {{140, 12}, Hue::blue},
                   {{20, 88}, Hue::blue},
                   {{140, 88}, Hue::blue}}},
             Case{"photo.heic", MediaKind::image, {{{20, 50}, Hue::red}, {{140, 50}, Hue::blue}}},
             // The first frame of a video, its sides cut off to fill 160 × 100.
             Case{"clip.mp4",
                  MediaKind::video,
                  {{{2, 20}, Hue::red}, {{157, 20}, Hue::red}, {{2, 80}, Hue::blue}, {{157, 80}, Hue::blue}}},
         }) {
        SCOPED_TRACE(c.name);
        const std::optional<Picture> png = thumbnail(path(c.name), c.kind);
        ASSERT_TRUE(png);
        const QImage picture = decodedPng(*png);
        // ASSERT so the probes never read outside a picture of the wrong size.
        ASSERT_EQ(picture.size(), QSize(160, 100));
        for (const Probe& probe : c.probes)
            EXPECT_EQ(hue(picture.pixelColor(probe.at)), probe.hue) << probe.at.x() << ", " << probe.at.y();
    }
}

TEST_F(MediaPictures, ThumbnailsOfWhatCannotBeReadAreNone) {
    struct Case {
        const char* name;
        MediaKind kind;
    };
    // Wrong content, absent files and a video asked for as an image must all give no thumbnail
    // instead of throwing.
    for (const Case& c : {Case{"notes.txt", MediaKind::image}, Case{"notes.txt", MediaKind::video},
                          Case{"absent.jpg", MediaKind::image}, Case{"absent.mp4", MediaKind::video},
                          Case{"clip.mp4", MediaKind::image}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(thumbnail(path(c.name), c.kind));
    }
    std::stop_source stop;
    // The token is stopped before the call, so even a readable clip must give nothing.
    stop.request_stop();
    EXPECT_FALSE(thumbnail(path("clip.mp4"), MediaKind::video, stop.get_token()));
}

// --- Upright frames ----------------------------------------------------------------

TEST_F(MediaPictures, PhoneClipsComeOutUprightAsTheyPlay) {
    // The reference picture comes from the same fixture commands as the clip, already upright in
    // portrait, 36 × 64.
    const QImage expected(QString::fromStdString(path("portrait-upright.png").string()));
    ASSERT_EQ(expected.size(), QSize(36, 64));
    const Hue left = hue(expected.pixelColor(4, 32));
    const Hue right = hue(expected.pixelColor(31, 32));
    // If the reference's two sides matched or were unclear, the comparisons below would prove
    // nothing about the turn.
    ASSERT_NE(left, right);
    ASSERT_NE(left, Hue::other);
    ASSERT_NE(right, Hue::other);

    UprightFrameReader reader(path("portrait.mp4"));
    // Portrait size before any frame is read shows that the rotation is taken from the clip's
    // metadata.
    EXPECT_EQ(reader.uprightSize(), QSize(36, 64));
    const QImage frame = reader.frame(media::MediaTime::zero());
    ASSERT_EQ(frame.size(), QSize(36, 64));
    EXPECT_EQ(hue(frame.pixelColor(4, 32)), left);
    EXPECT_EQ(hue(frame.pixelColor(31, 32)), right);

    // Within a bound, scaled down with its aspect kept, then turned.
    const QImage small = reader.frame(media::MediaTime::zero(), QSize(30, 30));
    // The upright 36 × 64 is scaled to fit within 30 × 30 by its height. Its width becomes 36 × 30
    // / 64 = 16.875, which gives 17.
    EXPECT_EQ(small.size(), QSize(17, 30));
    EXPECT_EQ(hue(small.pixelColor(2, 15)), left);

    // Its thumbnail is the middle of the upright picture, so the two halves
    // stay side by side.
    const std::optional<Picture> png = thumbnail(path("portrait.mp4"), MediaKind::video);
    ASSERT_TRUE(png);
    const QImage picture = decodedPng(*png);
    EXPECT_EQ(hue(picture.pixelColor(20, 50)), left);
    EXPECT_EQ(hue(picture.pixelColor(140, 50)), right);
}

TEST(PngDrawing, CoversTheSizeCuttingOffWhatFallsOutside) {
    // Red, green and blue columns of a wide picture: drawn into a square, the
    // picture is scaled to its height and only the middle column shows.
    QImage wide(300, 100, QImage::Format_RGB32);
    QPainter painter(&wide);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(100, 0, 100, 100, Qt::green);
    painter.fillRect(200, 0, 100, 100, Qt::blue);
    painter.end();

    // 300 × 100 scaled to height 50 becomes 150 × 50. The centred 50 columns are exactly the
    // scaled green band from 50 to 100, so all four corners are green.
    const std::optional<Picture> png = coveringPicture(wide, 50, 50);
    ASSERT_TRUE(png);
    const QImage square = decodedPng(*png);
    ASSERT_EQ(square.size(), QSize(50, 50));
    for (const QPoint corner : {QPoint(1, 1), QPoint(48, 1), QPoint(1, 48), QPoint(48, 48)})
        EXPECT_EQ(hue(square.pixelColor(corner)), Hue::green);

    // A null image or a zero side gives no picture at all.
    EXPECT_FALSE(coveringPicture(QImage(), 50, 50));
    EXPECT_FALSE(coveringPicture(wide, 0, 50));
}

// --- Filmstrips -------------------------------------------------------------------

// Records the times it is asked for and gives small pictures, except for the
// calls it is told to fail.
class RecordingGrabber final : public FrameGrabber {
public:
    // The time is recorded and the hook runs before the failure check. A hook therefore sees the
    // count including this call, and a failing call still counts.
    std::optional<QImage> image(double seconds) override {
        times.push_back(seconds);
        if (afterGrab) afterGrab();
        // times.size() - 1 is the zero-based number of this call, so failing = {3, 7} fails the
        // fourth and eighth calls.
        if (failing.contains(times.size() - 1)) return std::nullopt;
        QImage picture(24, 14, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::green);
        return picture;
    }

    std::vector<double> times;
    // Zero-based numbers of the calls that return nothing.
    std::set<std::size_t> failing;
    // Runs inside each call after the time is recorded. An empty function is skipped.
    std::function<void()> afterGrab;
};

// trimStart and trimEnd are the seconds cut from each end. So (20, 2, 8) leaves the stretch from 2
// s to 12 s.
Scene videoScene(double sourceDuration, double trimStart, double trimEnd) {
    Scene scene;
    scene.kind = MediaKind::video;
    scene.sourceDuration = sourceDuration;
    scene.trimStart = trimStart;
    scene.trimEnd = trimEnd;
    return scene;
}

TEST(Filmstrip, FramesLieInTheMiddlesOfEqualPartsOfTheTrimmedSource) {
    struct Case {
        const char* what;
        Scene scene;
        double first;
        double step;
    };
    for (const Case& c : {
             // 20 − 2 − 8 = 10 s in 10 parts of 1 s, so the middles are 2.5, 3.5, … 11.5.
             // Untrimmed 5 s gives parts of 0.5 s, starting at 0.25.
             Case{"trimmed by 2 s and 8 s", videoScene(20, 2, 8), 2.5, 1},
             Case{"untrimmed", videoScene(5, 0, 0), 0.25, 0.5},
             // Too short a stretch is widened to 0.05 s from the trim start.
             Case{"0.02 s left", videoScene(10, 3, 6.98), 3.0025, 0.005},
         }) {
        SCOPED_TRACE(c.what);
        RecordingGrabber grabber;
        // An empty stop token, which can never be stopped.
        const std::vector<Picture> frames = filmstrip(c.scene, 10, grabber, {});
        EXPECT_EQ(frames.size(), 10u);
        ASSERT_EQ(grabber.times.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_NEAR(grabber.times[i], c.first + c.step * i, 1e-9);
    }
}

TEST(Filmstrip, LeavesOutWhatCannotBeMadeAndStopsWhenAsked) {
    RecordingGrabber failing;
    failing.failing = {3, 7};
    // Calls 3 and 7 give nothing, and their frames are dropped instead of leaving gaps, so 8 of 10
    // remain.
    const std::vector<Picture> frames = filmstrip(videoScene(20, 0, 0), 10, failing, {});
    ASSERT_EQ(frames.size(), 8u);
    for (const Picture& png : frames)
        EXPECT_EQ(decodedPng(png).size(), QSize(120, 68));

    std::stop_source stop;
    RecordingGrabber stopping;
    stopping.afterGrab = [&] {
        // The stop is requested during the fourth grab. That frame is still kept and no fifth is
        // asked for, so the result has 4.
        if (stopping.times.size() == 4) stop.request_stop();
    };
    EXPECT_EQ(filmstrip(videoScene(20, 0, 0), 10, stopping, stop.get_token()).size(), 4u);

    RecordingGrabber unused;
    Scene photo = videoScene(20, 0, 0);
    photo.kind = MediaKind::image;
    EXPECT_TRUE(filmstrip(photo, 10, unused, {}).empty());
    EXPECT_TRUE(filmstrip(videoScene(20, 0, 0), 0, unused, {}).empty());
    // Neither a photo scene nor a count of zero asks the grabber for anything.
    EXPECT_TRUE(unused.times.empty());
}

// Gives the same picture for every time within one frame of a 16 fps clip,
// as a grabber reading a file does, and counts the calls.
class FrameStepGrabber final : public FrameGrabber {
public:
    std::optional<QImage> image(double seconds) override {
        times.push_back(seconds);
        // Truncation maps a time to its frame at 16 fps, so 0.5 s is frame 8 with red 32. Times
        // inside one frame get the cached QImage back, sharing its data.
        const int frame = static_cast<int>(seconds * 16);
        if (frame != lastFrame) {
            last = QImage(24, 14, QImage::Format_ARGB32_Premultiplied);
            last.fill(QColor(frame * 4 % 256, 80, 160));
            lastFrame = frame;
        }
        return last;
    }

    std::vector<double> times;
    QImage last;
    int lastFrame = -1;
};

TEST(Filmstrip, ScenesOfOneFileShareOneReadInSourceOrder) {
    // Scenes listed out of source order, two of them the same stretch, one
    // overlapping another.
    const std::vector<Scene> scenes = {videoScene(20, 10, 8), videoScene(20, 1, 17), videoScene(20, 10, 8),
                                       videoScene(20, 10.5, 7)};
    std::vector<double> times;
    for (const Scene& scene : scenes)
        for (const double time : filmstripTimes(scene, 10))
            times.push_back(time);

    FrameStepGrabber grabber;
    const FilmstripFrames frames = filmstripFrames(times, grabber, {}, {});
    // The merged read must go forward through the source without repeating a time.
    EXPECT_TRUE(std::is_sorted(grabber.times.begin(), grabber.times.end()));
    EXPECT_EQ(std::set<double>(grabber.times.begin(), grabber.times.end()).size(), grabber.times.size());
    EXPECT_EQ(grabber.times.size(), 30u);
    for (const Scene& scene : scenes) {
        FrameStepGrabber alone;
        // filmstripFrom picks a scene's frames out of the shared map. These must equal a strip
        // made alone with a fresh grabber.
        EXPECT_EQ(filmstripFrom(scene, 10, frames), filmstrip(scene, 10, alone, {}));
    }
    // Times that show one frame share its encoded picture; others do not.
    int shared = 0;
    // The map is walked in time order, pairing each time with the next.
    for (auto a = frames.begin(), b = std::next(a); b != frames.end(); ++a, ++b) {
        const bool sameFrame = static_cast<int>(a->first * 16) == static_cast<int>(b->first * 16);
        shared += sameFrame;
        // A shared frame must give the same PNG buffer, not just equal bytes. For example, 10.875
        // s from the last scene and 10.9 s from the first both fall in frame 174.
        EXPECT_EQ(a->second.png().constData() == b->second.png().constData(), sameFrame)
            << a->first << " and " << b->first;
    }
    EXPECT_GT(shared, 0);

    // Frames made before are not asked for again.
    times = filmstripTimes(scenes[0], 10);
    for (const double time : filmstripTimes(videoScene(20, 5, 13), 10))
        times.push_back(time);
    FrameStepGrabber again;
    // Scene 0's times are all in `frames` already. Only the 10 new times, 5.1 to 6.9 s, are
    // grabbed, and the result keeps the earlier frames too.
    const FilmstripFrames more = filmstripFrames(times, again, frames, {});
    EXPECT_EQ(again.times.size(), 10u);
    EXPECT_EQ(more.size(), frames.size() + 10);
}

TEST_F(MediaPictures, OneReadOfAClipGivesEachSceneTheFramesOfItsOwnRead) {
    // On the 4 s clip the spans are 2–3 s, 0.5–2.5 s, 0–0.1 s and 1.2–4 s. They overlap, and one
    // is only 0.1 s long.
    std::vector<Scene> scenes = {videoScene(4, 2, 1), videoScene(4, 0.5, 1.5), videoScene(4, 0, 3.9),
                                 videoScene(4, 1.2, 0)};
    std::vector<double> times;
    for (Scene& scene : scenes) {
        scene.path = path("index.mp4").string();
        for (const double time : filmstripTimes(scene, 10))
            times.push_back(time);
    }
    DecodingFrameGrabber grabber(path("index.mp4"), {});
    const FilmstripFrames frames = filmstripFrames(times, grabber, {}, {});
    for (const Scene& scene : scenes) {
        const std::vector<Picture> shared = filmstripFrom(scene, 10, frames);
        // The overload with no grabber reads the scene's own path.
        const std::vector<Picture> alone = filmstrip(scene, 10);
        ASSERT_EQ(shared.size(), 10u);
        ASSERT_EQ(alone.size(), 10u);
        for (std::size_t i = 0; i < shared.size(); ++i)
            EXPECT_EQ(decodedPng(shared[i]), decodedPng(alone[i]))
                << "trim " << scene.trimStart << ", frame " << i;
    }
}

TEST_F(MediaPictures, FilmstripFramesAreTheClipsFramesAtTheirTimes) {
    Scene scene = videoScene(4, 0.5, 1.5);
    scene.path = path("index.mp4").string();
    const std::vector<Picture> frames = filmstrip(scene, 10);
    ASSERT_EQ(frames.size(), 10u);
    const std::vector<double> times = filmstripTimes(scene, 10);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage picture = decodedPng(frames[i]);
        ASSERT_EQ(picture.size(), QSize(120, 68));
        // The centre of the 120 × 68 frame holds the flat colour that encodes the clip's frame
        // number. Divided by 16 fps, that number gives the time shown.
        const QColor c = picture.pixelColor(60, 34);
        const int shown = fixtures::frameIndexOf(c.red(), c.green(), c.blue());
        EXPECT_LE(std::abs(shown / 16.0 - times[i]), FrameGrabber::tolerance) << "frame " << i;
    }

    scene.path = path("notes.txt").string();
    // A file that cannot be decoded gives an empty strip instead of an error.
    EXPECT_TRUE(filmstrip(scene, 10).empty());
}

} // namespace
} // namespace norvo::editor
