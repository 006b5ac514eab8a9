/*
 * Runs VideoComposer::inspect against small files that the suite generates once, using ffmpeg and
 * Qt, into one shared temporary folder. It checks each file's kind, duration, size as shown and
 * HDR flag, and, through inspectError, the VideoComposerError case, message and named path for
 * audio-only, cut-short, non-media, missing and non-regular inputs. SetUpTestSuite must run before
 * any test reads a fixture, and TearDownTestSuite releases the folder afterwards. Several tests
 * write further files into the same folder through path().
 */
#include "engine/VideoComposer.h"
#include "engine/errors/VideoComposerError.h"
#include "media/decode/MediaInput.h"

#include "support/HeifFixture.h"
#include "support/LoopbackListener.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>

using norvo::MediaKind;
using norvo::engine::MediaInspection;
using norvo::engine::VideoComposer;
using norvo::engine::VideoComposerError;
using ErrorCase = norvo::engine::VideoComposerErrorCase;
namespace fixtures = norvo::testing;

namespace {

class MediaProbeTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests. Files made here are shared by all tests, and the tests
    // add their own files alongside them.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TemporaryFolder>();
        // Returns a leading space and the quoted full path, so it can be appended straight onto an
        // ffmpeg argument string.
        const auto out = [](const std::string& name) { return " " + fixtures::quoted(path(name)); };
        // A 64 × 48 H.264 clip, 2 seconds long at 25 frames per second.
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc2=size=64x48:rate=25:duration=2 -pix_fmt yuv420p -c:v libx264" +
            out("clip.mp4"));
        // Copies the streams without re-encoding and adds rotation metadata, so the stored frames
        // stay 64 × 48 but are shown turned.
        fixtures::runFfmpeg("-i" + out("clip.mp4") + " -c copy -metadata:s:v:0 rotate=270" +
                            out("phone.mp4"));
        // A single frame at 50 frames per second, used for the minimum-duration check.
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc2=size=64x48:rate=50 -frames:v 1 -pix_fmt yuv420p -c:v libx264" +
            out("short.mp4"));
        // Audio only, both uncompressed and AAC.
        fixtures::runFfmpeg("-f lavfi -i sine=duration=1 -c:a pcm_s16le" + out("tone.wav"));
        fixtures::runFfmpeg("-f lavfi -i sine=duration=1 -c:a aac" + out("tone.m4a"));
        // Audio with a 32 × 32 PNG attached as a cover picture. The tests expect it to be refused
        // like plain audio.
        fixtures::runFfmpeg("-f lavfi -i sine=duration=1 -f lavfi -i color=red:size=32x32:duration=0.04 "
                            "-frames:v 1 -map 0 -map 1 "
                            "-c:a aac -c:v png -disposition:v attached_pic" +
                            out("cover.m4a"));
        // A one-frame 40 × 30 JPEG.
        fixtures::runFfmpeg("-f lavfi -i color=blue:size=40x30 -frames:v 1 -c:v mjpeg -pix_fmt yuvj420p" +
                            out("photo.jpg"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(QString::fromStdString(path("photo.png").string())));
        // A picture whatever its name says.
        ASSERT_TRUE(picture.save(QString::fromStdString(path("picture.mp4").string()), "PNG"));
        // A 64 × 48 HEIC picture filled with one colour.
        fixtures::writeHeic(path("photo.heic"), 64, 48, [](int, int) { return QColor(200, 40, 40); });
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // Every fixture path resolves inside the shared folder.
    static std::filesystem::path path(const std::string& name) { return *folder_ / name; }

    // The error `inspect` throws for `file`; fails the test when it throws none.
    static VideoComposerError inspectError(const std::filesystem::path& file) {
        try {
            VideoComposer().inspect(file);
        } catch (const VideoComposerError& error) {
            return error;
        }
        // After recording the failure, it returns cancelled() so the function still yields an
        // error value to its caller.
        ADD_FAILURE() << "no VideoComposerError for " << file;
        return VideoComposerError::cancelled();
    }

    static std::unique_ptr<fixtures::TemporaryFolder> folder_;
};

std::unique_ptr<fixtures::TemporaryFolder> MediaProbeTest::folder_;

} // namespace

TEST_F(MediaProbeTest, PhotosAreImagesOfThreeSeconds) {
    // The kind and the 3-second duration follow the content, so the PNG named picture.mp4 counts
    // as an image too.
    for (const char* name : {"photo.png", "photo.jpg", "photo.heic", "picture.mp4"}) {
        const MediaInspection photo = VideoComposer().inspect(path(name));
        EXPECT_EQ(photo.kind, MediaKind::image) << name;
        EXPECT_EQ(photo.duration, 3) << name;
        EXPECT_FALSE(photo.isHDR) << name;
    }
}

// Crops take the picture's proportion from these sizes: a phone's clip,
// stored landscape with a matrix that turns it, counts as portrait.
TEST_F(MediaProbeTest, SizesAreThePicturesAsShown) {
    struct Case {
        const char* name;
        int width, height;
    };
    // phone.mp4 is stored 64 × 48 but reported as 48 × 64 because of its rotation metadata.
    for (const Case& c : {Case{"photo.png", 40, 30}, Case{"photo.jpg", 40, 30}, Case{"photo.heic", 64, 48},
                          Case{"picture.mp4", 40, 30}, Case{"clip.mp4", 64, 48}, Case{"phone.mp4", 48, 64}}) {
        const MediaInspection probed = VideoComposer().inspect(path(c.name));
        EXPECT_EQ(probed.width, c.width) << c.name;
        EXPECT_EQ(probed.height, c.height) << c.name;
    }
}

TEST_F(MediaProbeTest, VideosReportTheirDurationAtLeastFiftyMilliseconds) {
    const MediaInspection clip = VideoComposer().inspect(path("clip.mp4"));
    EXPECT_EQ(clip.kind, MediaKind::video);
    EXPECT_NEAR(clip.duration, 2.0, 0.001);
    EXPECT_FALSE(clip.isHDR);
    // One frame at 50 frames per second lasts 0.02 s.
    const MediaInspection shortClip = VideoComposer().inspect(path("short.mp4"));
    EXPECT_EQ(shortClip.kind, MediaKind::video);
    // The one-frame clip is reported at the 0.05-second floor, not its 0.02 seconds.
    EXPECT_DOUBLE_EQ(shortClip.duration, 0.05);
}

TEST_F(MediaProbeTest, FilesWithoutVideoAreUnsupportedByName) {
    // Audio-only files, including the one with cover art, are refused as unsupported. The message
    // quotes the file name in curly quotes.
    for (const char* name : {"tone.wav", "tone.m4a", "cover.m4a"}) {
        const VideoComposerError error = inspectError(path(name));
        EXPECT_EQ(error.errorCase(), ErrorCase::unsupported) << name;
        EXPECT_EQ(error.errorDescription(),
                  "\u201C" + std::string(name) + "\u201D does not contain supported video or audio.");
    }
    // Not media at all: named in the same words, not in FFmpeg's.
    std::ofstream(path("notes.txt")) << "just some words, not a movie\n";
    // A text file gets exactly the same wording as audio-only media.
    EXPECT_EQ(inspectError(path("notes.txt")).errorDescription(),
              "\u201Cnotes.txt\u201D does not contain supported video or audio.");
}

// A movie cut short whose index, at its start, still states the whole length
// is refused by name; whole movies pass whatever their keyframe spacing.
TEST_F(MediaProbeTest, MoviesWhoseDataStopsShortAreDamaged) {
    // Makes 6-second movies with audio, and +faststart moves the index to the front. The keyframes
    // argument sets the keyframe spacing: -g 25 gives one per second, while -g 1000 exceeds the
    // 150 frames, so only the first frame is a keyframe.
    const auto make = [](const std::string& name, const std::string& keyframes) {
        fixtures::runFfmpeg("-f lavfi -i testsrc2=size=64x48:rate=25:duration=6 -f lavfi -i sine=duration=6 "
                            "-pix_fmt yuv420p -c:v libx264 " +
                            keyframes + " -c:a aac -movflags +faststart " + fixtures::quoted(path(name)));
    };
    make("often.mp4", "-g 25");
    make("once.mp4", "-g 1000");
    for (const char* name : {"often.mp4", "once.mp4"}) {
        // The whole movies measure 6 seconds to within 0.05 regardless of keyframe spacing.
        EXPECT_NEAR(VideoComposer().inspect(path(name)).duration, 6.0, 0.05) << name;
        const std::string half = "half-" + std::string(name);
        fixtures::writeFirstHalf(path(name), path(half));
        const VideoComposerError error = inspectError(path(half));
        EXPECT_EQ(error.errorCase(), ErrorCase::damaged) << half;
        EXPECT_EQ(error.errorDescription(), "\u201C" + half + "\u201D is damaged or incomplete.");
    }
    // With its index at the end, a movie cut in half has no index left at all.
    fixtures::runFfmpeg("-f lavfi -i testsrc2=size=64x48:rate=25:duration=6 -pix_fmt yuv420p -c:v libx264 " +
                        fixtures::quoted(path("indexLast.mp4")));
    fixtures::writeFirstHalf(path("indexLast.mp4"), path("half-indexLast.mp4"));
    EXPECT_EQ(inspectError(path("half-indexLast.mp4")).errorCase(), ErrorCase::unsupported);
}

TEST_F(MediaProbeTest, FilesThatAreNoMoviesAreNamedInTheSystemsWords) {
    // An empty file and a text file, both with a movie's name. gone.mp4 is never created.
    std::ofstream(path("empty.mp4")).close();
    std::ofstream(path("letter.mp4")) << "Dear reader, this is no movie.\n";
    struct Row {
        const char* name;
        ErrorCase errorCase;
        std::string description;
    };
    const Row rows[] = {
        {"empty.mp4", ErrorCase::unsupported,
         "\u201Cempty.mp4\u201D does not contain supported video or audio."},
        {"letter.mp4", ErrorCase::unsupported,
         "\u201Cletter.mp4\u201D does not contain supported video or audio."},
        {"gone.mp4", ErrorCase::missingFile, "The source file \u201Cgone.mp4\u201D could not be found."},
    };
    for (const Row& row : rows) {
        const VideoComposerError error = inspectError(path(row.name));
        EXPECT_EQ(error.errorCase(), row.errorCase) << row.name;
        EXPECT_EQ(error.errorDescription(), row.description) << row.name;
        // error.path() carries the full path, not just the quoted file name.
        EXPECT_EQ(error.path(), path(row.name).string()) << row.name;
    }
}

TEST_F(MediaProbeTest, HDRFollowsTheTransferOrADeepBT2020Matrix) {
    struct Row {
        const char* name;
        const char* pixelFormat;
        const char* tags;
        bool isHDR;
    };
    // HLG or PQ transfer counts as HDR at either bit depth. A BT.2020 matrix with the bt709
    // transfer counts only at 10 bits, and BT.709 never counts, not even at 10 bits.
    const Row rows[] = {
        {"hlg8", "yuv420p", "-color_primaries bt2020 -color_trc arib-std-b67 -colorspace bt2020nc", true},
        {"hlg10", "yuv420p10le", "-color_primaries bt2020 -color_trc arib-std-b67 -colorspace bt2020nc",
         true},
        {"pq8", "yuv420p", "-color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc", true},
        {"pq10", "yuv420p10le", "-color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc", true},
        {"wide10", "yuv420p10le", "-color_primaries bt2020 -color_trc bt709 -colorspace bt2020nc", true},
        {"wide8", "yuv420p", "-color_primaries bt2020 -color_trc bt709 -colorspace bt2020nc", false},
        {"hd8", "yuv420p", "-color_primaries bt709 -color_trc bt709 -colorspace bt709", false},
        {"deep709", "yuv420p10le", "-color_primaries bt709 -color_trc bt709 -colorspace bt709", false},
    };
    for (const Row& row : rows) {
        const std::filesystem::path file = path(std::string(row.name) + ".mp4");
        // Two 32 × 32 frames, with the colour tags given to the encoder.
        fixtures::runFfmpeg("-f lavfi -i testsrc2=size=32x32:rate=25 -frames:v 2 -c:v libx264 -pix_fmt " +
                            std::string(row.pixelFormat) + " " + row.tags + " " + fixtures::quoted(file));
        const MediaInspection result = VideoComposer().inspect(file);
        EXPECT_EQ(result.kind, MediaKind::video) << row.name;
        EXPECT_EQ(result.isHDR, row.isHDR) << row.name;
    }
}

TEST_F(MediaProbeTest, PathsThatAreNotRegularFilesAreRefusedBeforeOpening) {
    // A local listener whose port serves as the URL target. The test later checks that nothing
    // ever connected to it.
    fixtures::LoopbackListener listener;
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/x.mp4";

    const std::filesystem::path fifo = path("pipe.mp4");
    // Opening this FIFO for reading would block until some writer appears, so inspect is expected
    // to refuse it before opening.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A playlist whose segments would be fetched from the listener and read from disk.
    std::ofstream(path("list.m3u8")) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n"
                                     << url << "\n#EXTINF:2.0,\n"
                                     << path("clip.mp4").string() << "\n#EXT-X-ENDLIST\n";

    struct Row {
        std::string path;
        ErrorCase errorCase;
        std::string name;
    };
    // payload() is the name used in the message: /dev/null gives "null", the folder gives its own
    // name, the http URL gives x.mp4, and the concat: input gives clip.mp4.
    const Row rows[] = {
        {fifo.string(), ErrorCase::unsupported, "pipe.mp4"},
        {"/dev/null", ErrorCase::unsupported, "null"},
        {folder_->path().string(), ErrorCase::unsupported, folder_->path().filename().string()},
        {url, ErrorCase::missingFile, "x.mp4"},
        {"concat:" + path("clip.mp4").string() + "|" + path("clip.mp4").string(), ErrorCase::missingFile,
         "clip.mp4"},
        {path("absent.mov").string(), ErrorCase::missingFile, "absent.mov"},
        {path("list.m3u8").string(), ErrorCase::unsupported, "list.m3u8"},
    };
    for (const Row& row : rows) {
        const VideoComposerError error = inspectError(row.path);
        EXPECT_EQ(error.errorCase(), row.errorCase) << row.path;
        EXPECT_EQ(error.payload(), row.name) << row.path;
    }
    // No connection means neither the http URL nor the playlist's first segment was fetched.
    EXPECT_FALSE(listener.sawConnection());
    // Nobody holds the FIFO open for reading: a writer that will not wait finds no reader.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_EQ(writer, -1);
    EXPECT_EQ(errno, ENXIO);
    // Closes the descriptor only if the open succeeded against expectation.
    if (writer >= 0) ::close(writer);
}
