// Adding media with the engine's real probe and real thumbnails.

#include "MediaImportFixture.h"

#include "editor/adapters/EngineCompositionEngine.h"
#include "editor/commands/work/MediaImport.h"
#include "support/HeifFixture.h"

#include <QImage>

#include <fstream>

#include <sys/stat.h>

namespace norvo::editor::test {
namespace {

namespace fixtures = norvo::testing;

// Swaps the fixture's name-based probe for the engine's real inspection, run over media files made
// once for the whole suite.
class MediaImportProbe : public MediaImportFixture {
protected:
    static void SetUpTestSuite() {
        // Each string is a set of ffmpeg arguments that writes one fixture into the folder; d=1
        // and d=2 give the 1- and 2-second clip lengths that the first test expects back.
        const auto commands = [](const std::filesystem::path& folder) {
            const auto out = [&](const char* name) { return fixtures::quoted(folder / name); };
            return std::vector<std::string>{
                "-f lavfi -i color=red:s=64x36:r=25:d=1 -pix_fmt yuv420p -c:v libx264 " + out("one.mp4"),
                "-f lavfi -i color=blue:s=64x36:r=25:d=2 -f lavfi -i sine=f=440:r=48000:d=2 -pix_fmt yuv420p "
                "-c:v libx264 -c:a aac -shortest " +
                    out("two.mov"),
                "-f lavfi -i color=green:s=40x25 -frames:v 1 " + out("photo.png"),
                "-f lavfi -i color=gray:s=64x36:r=25:d=1 -pix_fmt yuv420p10le -c:v libx264 -color_primaries "
                "bt2020 "
                "-color_trc arib-std-b67 -colorspace bt2020nc " +
                    out("hlg.mp4"),
                "-f lavfi -i testsrc2=s=64x36:r=25:d=6 -pix_fmt yuv420p -c:v libx264 -g 25 -movflags "
                "+faststart " +
                    out("clipA.mp4"),
            };
        };
        // This runs once per suite, and the folder is kept in fixtureFolder for every test; the
        // callback adds files that these arguments do not make.
        fixtureFolder = fixtures::ffmpegFixtureFolder(
            "norvo-import-probe-fixtures", commands, "heic 1, cut 1",
            [](const std::filesystem::path& folder) {
                fixtures::writeHeic(folder / "phone.heic", 48, 32,
                                    [](int, int) { return QColor(Qt::yellow); });
                // The copy cut short is the damaged fixture; the two plain files give an empty
                // file and one whose bytes are text rather than media.
                fixtures::writeFirstHalf(folder / "clipA.mp4", folder / "clipA_half.mp4");
                std::ofstream(folder / "empty.mp4").close();
                std::ofstream(folder / "letter.mp4") << "Dear reader, this is no movie.\n";
            });
    }

    void SetUp() override {
        MediaImportFixture::SetUp();
        // This replaces the probe that the fixture's SetUp just installed; the shared pointer
        // keeps the engine alive for as long as the callback exists.
        environment.engine->onInspect = [real = std::make_shared<EngineCompositionEngine>()](
                                            const QString& path) { return real->inspect(path, {}); };
    }

    // Gives paths into the suite's shared folder, unlike at(), which points into each test's own
    // temporary folder.
    static QString file(const std::string& name) {
        return QString::fromStdString((fixtureFolder / name).string());
    }

    static inline std::filesystem::path fixtureFolder;
};

// Photos have no playable length, so both photos come out at 3 seconds, the image length new
// scenes start with; the clips keep their probed lengths within 0.05 s. Every thumbnail is 160 by
// 100, whatever the source size (64x36, 40x25, 48x32).
TEST_F(MediaImportProbe, ClipsAPngAndAHeicPhotoBecomeScenesOfTheirKindWithThumbnails) {
    editor::MediaImport(*model).addMedia(
        {file("one.mp4"), file("two.mov"), file("photo.png"), file("phone.heic")});
    runJobs();

    ASSERT_EQ(project().scenes.size(), 4u);
    const MediaKind kinds[] = {MediaKind::video, MediaKind::video, MediaKind::image, MediaKind::image};
    const double lengths[] = {1, 2, 3, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene(i).kind, kinds[i]);
        EXPECT_NEAR(scene(i).sourceDuration, lengths[i], 0.05);
        EXPECT_NEAR(scene(i).duration(), lengths[i], 0.05);
        EXPECT_EQ(scene(i).isHDR, std::optional<bool>(false));
        const auto found = model->analysis().thumbnails().find(scene(i).id);
        ASSERT_NE(found, model->analysis().thumbnails().end());
        EXPECT_EQ(QImage::fromData(found->second.png()).size(), QSize(160, 100));
    }
    // All four files were read, so no status line is left.
    EXPECT_FALSE(model->status().statusMessage());
}

TEST_F(MediaImportProbe, AnHLGClipIsNotedAndAPipeIsTurnedAwayAtOnce) {
    // A named pipe in the temporary folder: it is reported as not media, while the HLG clip after
    // it is still added and marked HDR, which adds the HDR note to the status line.
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    open(projectOf({2}));
    editor::MediaImport(*model).addDroppedFiles({QString::fromStdString(pipe), file("hlg.mp4")});
    runJobs();

    ASSERT_EQ(project().scenes.size(), 2u);
    EXPECT_EQ(scene(1).isHDR, std::optional<bool>(true));
    EXPECT_EQ(model->status().statusMessage(),
              QStringLiteral("Added 1 media item. Could not add pipe (not media). HDR clips are converted to "
                             "standard dynamic range for reliable social playback."));
    // Adding the clip leaves the project's audio clips empty.
    EXPECT_TRUE(project().audioClips.empty());
}

// A clip cut short is turned away as damaged, an empty file as empty, a
// letter as no media, and a file that is gone; each says why, and the whole
// clip is added.
TEST_F(MediaImportProbe, ACutClipIsTurnedAwayAsDamagedWithFilesThatAreNoMovies) {
    // Four of the five files fail; the status names at most three, each with its reason, and
    // counts the rest, so gone.mp4, a file never made, falls into "and 1 more".
    editor::MediaImport(*model).addMedia(
        {file("clipA_half.mp4"), file("empty.mp4"), file("clipA.mp4"), file("letter.mp4"), file("gone.mp4")});
    runJobs();

    ASSERT_EQ(project().scenes.size(), 1u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(scene(0).path)).fileName(), "clipA.mp4");
    EXPECT_EQ(model->status().statusMessage(),
              QStringLiteral("Added 1 media item. Could not add clipA_half.mp4 (damaged or incomplete), "
                             "empty.mp4 (empty), letter.mp4 (not media) and 1 more."));
}

TEST_F(MediaImportProbe, ADamagedOverlayIsSaidToBeSo) {
    open(projectOf({4}));
    // An overlay failure goes to the error message, with the reason on its own line, not to the
    // status line that scene import uses.
    editor::MediaImport(*model).addOverlays({file("clipA_half.mp4")});
    runJobs();
    EXPECT_TRUE(project().overlays.empty());
    EXPECT_EQ(model->status().errorMessage(),
              QStringLiteral("The overlay \u201CclipA_half.mp4\u201D could not be added.\n"
                             "It is damaged or incomplete."));
}

} // namespace
} // namespace norvo::editor::test
