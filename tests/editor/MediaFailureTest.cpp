// Media failures of the preview, playback and export: named in the editor's
// words, with the items that use the file, and told once.

#include "EditingFixture.h"
#include "PreviewBuilds.h"
#include "editor/commands/session/ProjectFiles.h"

#include "editor/EditableDocument.h"
#include "editor/adapters/EngineCompositionEngine.h"
#include "editor/adapters/MediaPreviewPlayer.h"
#include "editor/model/MediaFailure.h"
#include "engine/errors/VideoComposerError.h"
#include "media/decode/SourceReadError.h"
#include "support/FakePlayerClock.h"
#include "support/MediaFixtures.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <fstream>

namespace norvo::editor::test {
namespace {

using engine::VideoComposerError;
namespace fixtures = norvo::testing;

// What the player or a build threw for a file, as the media layer throws it.
using Thrown = std::function<std::exception_ptr(const std::string& path)>;

// A video scene of `seconds` of the file at `path`.
Scene clipOf(double seconds, const std::string& path) {
    Scene scene = video(seconds);
    scene.path = path;
    return scene;
}

std::exception_ptr readFailure(const std::string& path, double seconds, const char* detail) {
    return std::make_exception_ptr(media::SourceReadError(path, seconds, detail));
}

TEST(MediaFailureText, NamesTheFileAndTheItemsThatUseIt) {
    FramblyProject project = AppModel::emptyProject();
    for (const char* path :
         {"/m/a.mp4", "/m/clipA_half.mp4", "/m/b.mp4", "/m/clipA_half.mp4", "/m/c.mp4", "/m/clipA_half.mp4"})
        project.scenes.push_back(clipOf(2, path));
    VisualOverlay overlay;
    overlay.scene = clipOf(2, "/m/logo.mov");
    project.overlays = {overlay, overlay};
    AudioClip clip;
    clip.path = "/m/voice.m4a";
    project.audioClips = {clip};
    MusicTrack music;
    music.path = "/m/voice.m4a";
    project.music = music;

    using Kind = MediaFailure::Kind;
    struct Row {
        MediaFailure failure;
        QString text;
    };
    const Row rows[] = {
        {{Kind::unreadable, "/m/b.mp4", 3.4, "decode: Invalid data found when processing input"},
         "\u201Cb.mp4\u201D (scene 3) could not be read at 0:03.\n"
         "decode: Invalid data found when processing input"},
        {{Kind::unreadable, "/m/clipA_half.mp4", 754, {}},
         "\u201CclipA_half.mp4\u201D (scenes 2, 4 and 6) could not be read at 12:34."},
        {{Kind::missing, "/m/logo.mov", std::nullopt, {}},
         "The source file \u201Clogo.mov\u201D (overlays 1 and 2) could not be found."},
        {{Kind::unsupported, "/m/voice.m4a", std::nullopt, {}},
         "\u201Cvoice.m4a\u201D (audio clip 1, music) does not contain supported video or audio."},
        {{Kind::damaged, "/elsewhere/x.mp4", std::nullopt, {}},
         "\u201Cx.mp4\u201D is damaged or incomplete."},
        {{Kind::unreadable, "/m/a.mp4", 3723.9, {}},
         "\u201Ca.mp4\u201D (scene 1) could not be read at 1:02:03."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(mediaFailureText(row.failure, project), row.text) << row.text.toStdString();
}

// However many items use a file and however long its name, an alert names it
// in a line that fits: the first few items and how many more, the name with
// its middle elided.
TEST(MediaFailureText, ManyItemsAndLongNamesAreNamedInAFewWords) {
    const std::string longName = "Holiday " + std::string(1'000'000, 'x') + " take 2.mp4";
    struct Case {
        const char* name;
        int scenes;
        std::string path;
        QString named;
    };
    const Case cases[] = {
        {"five scenes", 5, "/gone/clip.mp4", "\u201Cclip.mp4\u201D (scenes 1, 2, 3, 4 and 5)"},
        {"six scenes", 6, "/gone/clip.mp4", "\u201Cclip.mp4\u201D (scenes 1, 2, 3, 4, 5 and 1 more)"},
        {"200,000 scenes", 200'000, "/gone/clip.mp4",
         "\u201Cclip.mp4\u201D (scenes 1, 2, 3, 4, 5 and 199995 more)"},
        {"a name of a million characters", 1, "/gone/" + longName,
         "\u201CHoliday " + QString(22, u'x') + QStringLiteral("\u2026") + QString(18, u'x') +
             " take 2.mp4\u201D (scene 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramblyProject project = AppModel::emptyProject();
        project.scenes.assign(static_cast<std::size_t>(c.scenes), clipOf(2, c.path));
        const QString path = QString::fromStdString(c.path);
        EXPECT_EQ(namedFile(c.path, project), c.named);
        EXPECT_EQ(
            namedFiles(std::vector<std::string_view>(static_cast<std::size_t>(c.scenes), c.path), project),
            c.named)
            << "each file once";
        EXPECT_EQ(mediaFailureText({MediaFailure::Kind::missing, path, std::nullopt, {}}, project),
                  "The source file " + c.named + " could not be found.");
    }
}

TEST(MediaFailureOf, FindsTheFileThroughWhatWrapsIt) {
    const std::exception_ptr read = readFailure("/m/a.mp4", 2.5, "read: End of file");
    const std::exception_ptr wrapped = [] {
        try {
            try {
                throw media::SourceReadError("/m/a.mp4", 2.5, "read: End of file");
            } catch (const std::exception&) {
                std::throw_with_nested(VideoComposerError::exportFailed("read: End of file"));
            }
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    }();
    const MediaFailure expected{MediaFailure::Kind::unreadable, "/m/a.mp4", 2.5, "read: End of file"};
    EXPECT_EQ(mediaFailureOf(read), expected);
    EXPECT_EQ(mediaFailureOf(wrapped), expected);
    EXPECT_EQ(mediaFailureOf(std::make_exception_ptr(VideoComposerError::missingFile("/m/gone.mp4"))),
              (MediaFailure{MediaFailure::Kind::missing, "/m/gone.mp4", std::nullopt, {}}));
    EXPECT_FALSE(mediaFailureOf(
        std::make_exception_ptr(VideoComposerError::exportFailed("Invalid render resolution."))));
    EXPECT_FALSE(mediaFailureOf(std::make_exception_ptr(std::runtime_error("no file here"))));
}

// A project of three clips whose second one fails, through the player (as on
// seeks) and through preview builds (as after edits).
class MediaFailureOnce : public EditingFixture {
protected:
    struct Row {
        const char* name;
        std::function<void(const std::filesystem::path&)> make; // none: the file is missing
        Thrown thrown;
        QString text;
    };

    static std::vector<Row> rows() {
        const auto writeText = [](const std::filesystem::path& file) {
            std::ofstream(file) << "Dear reader, this is no movie.\n";
        };
        return {
            {"clipA_half.mp4",
             [](const std::filesystem::path& file) {
                 std::ofstream(file, std::ios::binary) << std::string(4096, '\x01');
             },
             [](const std::string& path) {
                 return readFailure(path, 3.04, "decode: Invalid data found when processing input");
             },
             "\u201CclipA_half.mp4\u201D (scene 2) could not be read at 0:03.\n"
             "decode: Invalid data found when processing input"},
            {"empty.mp4", [](const std::filesystem::path& file) { std::ofstream(file).close(); },
             [](const std::string& path) {
                 return std::make_exception_ptr(VideoComposerError::unsupported(path));
             },
             "\u201Cempty.mp4\u201D (scene 2) does not contain supported video or audio."},
            {"letter.mp4", writeText,
             [](const std::string& path) {
                 return readFailure(path, 0.5, "probe: Invalid data found when processing input");
             },
             "\u201Cletter.mp4\u201D (scene 2) could not be read at 0:00.\n"
             "probe: Invalid data found when processing input"},
            {"gone.mp4", nullptr,
             [](const std::string& path) {
                 return std::make_exception_ptr(VideoComposerError::missingFile(path));
             },
             "The source file \u201Cgone.mp4\u201D (scene 2) could not be found."},
        };
    }

    void openWith(const std::string& path) {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {clipOf(2, (folder / "a.mp4").string()), clipOf(6, path),
                          clipOf(2, (folder / "c.mp4").string())};
        open(project);
    }

    // Dismisses the alert, as its OK button does, and says what it showed.
    std::optional<QString> takeAlert() {
        std::optional<QString> shown = model->status().errorMessage();
        model->status().errorMessage.set(std::nullopt);
        return shown;
    }

    // The player fails on `path` three times, as on three seeks; the alerts shown.
    std::vector<QString> failPlaybackThrice(const Row& row, const std::string& path) {
        std::vector<QString> shown;
        for (int seek = 0; seek < 3; ++seek) {
            model->playback().seek(1.0 + seek, std::nullopt, false);
            environment.player->fail(row.thrown(path));
            runJobs(environment);
            if (std::optional<QString> alert = takeAlert()) shown.push_back(*alert);
        }
        return shown;
    }

    // Three edits whose preview builds fail on `path`; the alerts shown.
    std::vector<QString> failBuildsOverThreeEdits(const Row& row, const std::string& path) {
        environment.engine->onBuild = [&](const FramblyProject&,
                                          double) -> std::shared_ptr<const engine::BuiltVideo> {
            std::rethrow_exception(row.thrown(path));
        };
        std::vector<QString> shown;
        for (int edit = 0; edit < 3; ++edit) {
            editableDocument(*model).project.edit(
                [&](FramblyProject& p) { p.scenes[0].volume = 0.5 + 0.1 * edit; });
            model->commit(true);
            finishPreviewBuild(environment);
            if (std::optional<QString> alert = takeAlert()) shown.push_back(*alert);
        }
        environment.engine->onBuild = {};
        return shown;
    }

    fixtures::TemporaryFolder folder;
};

TEST_F(MediaFailureOnce, EachFailingFileIsNamedOnceOverSeeksAndEdits) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        model->status().saidMediaFailures().forget();
        const std::string path = (folder / row.name).string();
        if (row.make) row.make(path);
        openWith(path);

        EXPECT_EQ(failPlaybackThrice(row, path), std::vector<QString>{row.text});
        EXPECT_EQ(model->playback().unreadableFile(), QString::fromStdString(path));
        // Builds after edits fail on the same file: already said.
        EXPECT_TRUE(failBuildsOverThreeEdits(row, path).empty());
    }
}

// The four files made for real: the composition engine builds the preview
// and the player plays what it built, each failing in its own way, and what
// fails reaches the editor as the app passes it on.
class RealMediaFailureOnce : public MediaFailureOnce {
protected:
    static void SetUpTestSuite() {
        const auto commands = [](const std::filesystem::path& folder) {
            const auto out = [&](const char* name) { return fixtures::quoted(folder / name); };
            return std::vector<std::string>{
                "-f lavfi -i color=red:s=64x36:r=25:d=2 -pix_fmt yuv420p -c:v libx264 " + out("a.mp4"),
                "-f lavfi -i color=blue:s=64x36:r=25:d=2 -pix_fmt yuv420p -c:v libx264 " + out("c.mp4"),
                "-f lavfi -i testsrc2=s=64x36:r=25:d=6 -pix_fmt yuv420p -c:v libx264 -g 25 -movflags "
                "+faststart " +
                    out("clipA.mp4"),
            };
        };
        media = fixtures::ffmpegFixtureFolder(
            "norvo-media-failure-fixtures", commands, "cut 1, empty, letter",
            [](const std::filesystem::path& folder) {
                fixtures::writeFirstHalf(folder / "clipA.mp4", folder / "clipA_half.mp4");
                std::ofstream(folder / "empty.mp4").close();
                std::ofstream(folder / "letter.mp4") << "Dear reader, this is no movie.\n";
            });
    }

    void SetUp() override {
        MediaFailureOnce::SetUp();
        environment.engine->onBuild = [this](const FramblyProject& built, double scale) {
            built_ = EngineCompositionEngine().build(engine::RenderPlan::asIs(built, scale),
                                                     QString::fromStdString(folder.path().string()),
                                                     std::nullopt, {});
            return built_;
        };
        player_.addFailureObserver([this](const std::exception_ptr& error) { failures_.push_back(error); });
    }

    static std::string file(const std::string& name) { return (media / name).string(); }

    // Scenes of 2, 6 and 2 seconds, the second one of the file `name`.
    void openWithMedia(const std::string& name) {
        FramblyProject opened = AppModel::emptyProject();
        opened.scenes = {clipOf(2, file("a.mp4")), clipOf(6, file(name)), clipOf(2, file("c.mp4"))};
        open(opened);
        player_.replaceCurrentItem(nullptr);
    }

    // One edit, whose preview build the engine makes; the player then shows
    // what was built at `seconds`, as it does after each build. What either
    // fails with reaches the editor; the alert shown, if any.
    std::optional<QString> editAndShow(double seconds) {
        editableDocument(*model).project.edit([&](FramblyProject& p) { p.scenes[0].volume *= 0.9; });
        model->commit(true);
        built_.reset();
        finishPreviewBuild(environment);
        if (built_) {
            player_.replaceCurrentItem(built_);
            if (std::optional<QString> alert = seek(seconds)) return alert;
        }
        return takeAlert();
    }

    // A seek of the player to `seconds`; the alert shown, if any.
    std::optional<QString> seek(double seconds) {
        player_.seek(media::MediaTime::seconds(seconds), media::MediaTime::zero(), media::MediaTime::zero(),
                     [](bool) {});
        do
            player_.player().waitUntilRenderedAhead();
        while (clock_->runRequestedTick());
        for (const std::exception_ptr& error : std::exchange(failures_, {}))
            environment.player->fail(error);
        runJobs(environment);
        return takeAlert();
    }

    media::PlayerOptions playerOptions() {
        media::PlayerOptions options;
        options.clock = clock_;
        options.audioOutput = [] { return std::unique_ptr<media::PlayerAudioOutput>(); };
        options.renderThreads = 1;
        return options;
    }

    static inline std::filesystem::path media;
    std::shared_ptr<const engine::BuiltVideo> built_;
    std::shared_ptr<norvo::testing::FakePlayerClock> clock_ =
        std::make_shared<norvo::testing::FakePlayerClock>();
    MediaPreviewPlayer player_{playerOptions()};
    std::vector<std::exception_ptr> failures_;
};

TEST_F(RealMediaFailureOnce, EachFileIsNamedOnceInTheEditorsWordsOverSeeksAndEdits) {
    struct Row {
        const char* name;
        const char* said; // the first line of the one alert, a pattern
        bool detail;      // it plays until the cut; FFmpeg's account follows on a second line
    };
    // The cut clip is named where its data ends (at 1.5 s of its file),
    // whichever later time each seek asked for.
    const Row rows[] = {
        {"clipA_half.mp4", "\u201CclipA_half\\.mp4\u201D \\(scene 2\\) could not be read at 0:01\\.", true},
        {"empty.mp4", "\u201Cempty\\.mp4\u201D \\(scene 2\\) does not contain supported video or audio\\.",
         false},
        {"letter.mp4", "\u201Cletter\\.mp4\u201D \\(scene 2\\) does not contain supported video or audio\\.",
         false},
        {"gone.mp4", "The source file \u201Cgone\\.mp4\u201D \\(scene 2\\) could not be found\\.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model->status().saidMediaFailures().forget();
        openWithMedia(row.name);
        // A build and a seek before the second scene: a file that builds
        // and plays there says nothing yet; the others fail the build.
        std::vector<QString> said;
        for (const std::optional<QString>& alert : {editAndShow(1.0), seek(1.5)})
            if (alert) said.push_back(*alert);
        EXPECT_EQ(said.empty(), row.detail);
        // Three seeks into the second scene past the cut, then three edits
        // with the playhead there: one alert in all.
        for (const double at : {6.0, 6.5, 7.0})
            if (std::optional<QString> alert = seek(at)) said.push_back(*alert);
        for (int edit = 0; edit < 3; ++edit)
            if (std::optional<QString> alert = editAndShow(6.5)) said.push_back(*alert);
        ASSERT_EQ(said.size(), 1u) << said.back().toStdString();
        const QStringList lines = said.front().split(QLatin1Char('\n'));
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^") + QString::fromUtf8(row.said) + QStringLiteral("$"))
                .match(lines.front())
                .hasMatch())
            << lines.front().toStdString();
        EXPECT_EQ(lines.size(), row.detail ? 2 : 1) << said.front().toStdString();
    }
}

// A build that fails on a file takes the earlier project's pictures away:
// the canvas names the file (or shows it missing) until a build succeeds.
TEST_F(MediaFailureOnce, ABuildThatFailsOnAFileLeavesNoEarlierPicture) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        const std::string path = (folder / row.name).string();
        if (row.make) row.make(path);
        openWith(path);
        environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
        model->playback().unreadableFile.set(std::nullopt);

        failBuildsOverThreeEdits(row, path);
        EXPECT_FALSE(environment.player->currentItem());
        const bool missing = row.make == nullptr;
        EXPECT_EQ(model->playback().unreadableFile(),
                  missing ? std::nullopt : std::optional(QString::fromStdString(path)));

        // The next build that succeeds plays, and its first picture ends it.
        editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].volume = 0.2; });
        model->commit(true);
        finishPreviewBuild(environment);
        EXPECT_TRUE(environment.player->currentItem());
        environment.player->showFrame(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
        EXPECT_FALSE(model->playback().unreadableFile());
    }
}

TEST_F(MediaFailureOnce, AFileReplacedOnDiskOrRelinkedIsNamedAgain) {
    const Row row = rows().front();
    const std::string path = (folder / row.name).string();
    row.make(path);
    openWith(path);
    EXPECT_EQ(failBuildsOverThreeEdits(row, path).size(), 1u);

    // The user copies the file again, and it still fails: said again, once.
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << std::string(8192, '\x02');
    EXPECT_EQ(failPlaybackThrice(row, path), std::vector<QString>{row.text});

    // Relinked to another file that fails as well: said for that one.
    const std::string other = (folder / "clipA_copy.mp4").string();
    std::filesystem::copy_file(path, other);
    editableDocument(*model).project.edit([&](FramblyProject& p) { p.scenes[1].path = other; });
    EXPECT_EQ(failPlaybackThrice(row, other),
              std::vector<QString>{QString(row.text).replace("clipA_half", "clipA_copy")});
}

TEST_F(MediaFailureOnce, AnotherProjectHearsOfItsFailuresAgain) {
    const Row row = rows().back(); // the missing file
    const std::string path = (folder / row.name).string();
    openWith(path);
    EXPECT_EQ(failBuildsOverThreeEdits(row, path).size(), 1u);
    editableDocument(*model).isDirty.set(false); // nothing to ask about
    editor::ProjectFiles(*model).newProject();
    openWith(path);
    EXPECT_EQ(failBuildsOverThreeEdits(row, path), std::vector<QString>{row.text});
}

TEST_F(MediaFailureOnce, MissingFilesReportedOnOpeningAreNotReportedAgainByEachEdit) {
    const std::string path = (folder / "gone.mp4").string();
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {clipOf(2, path)};
    openFile(project);
    runJobs(environment);
    ASSERT_TRUE(takeAlert()); // "1 media file is missing. …"
    EXPECT_TRUE(failBuildsOverThreeEdits(rows().back(), path).empty());
}

TEST_F(MediaFailureOnce, AFileThatIsNoProjectIsSaidToBeNone) {
    const std::filesystem::path file = folder / "notes.norvoframbly";
    std::ofstream(file) << "{\n";
    editor::ProjectFiles(*model).loadProject(QString::fromStdString(file.string()));
    const std::optional<QString> alert = takeAlert();
    ASSERT_TRUE(alert);
    const QStringList lines = alert->split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "\u201Cnotes.norvoframbly\u201D is not a Norvo Video Frambly project.");
    EXPECT_FALSE(lines[1].isEmpty());
}

} // namespace
} // namespace norvo::editor::test
