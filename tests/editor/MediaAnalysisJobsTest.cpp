#include "SignalCounter.h"
#include "editor/EditableDocument.h"

#include "editor/analysis/Filmstrips.h"
#include "editor/analysis/Thumbnails.h"

#include "support/MediaFixtures.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

namespace fixtures = norvo::testing;
using test::SignalCounter;
using testing::TestEnvironment;

class MediaAnalysisJobs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto commands = [](const std::filesystem::path& folder) {
            const auto at = [&](const char* name) { return fixtures::quoted(folder / name); };
            return std::vector<std::string>{
                "-f lavfi -i color=red:s=64x36:r=25:d=1 -f lavfi -i sine=f=440:r=48000:d=1 -pix_fmt yuv420p "
                "-c:v libx264 -c:a aac -shortest " +
                    at("clip.mp4"),
                "-f lavfi -i color=blue:s=64x36:r=25:d=1 -pix_fmt yuv420p -c:v libx264 " + at("mute.mp4"),
                "-f lavfi -i sine=f=440:r=48000:d=2 -c:a pcm_s16le " + at("tone.wav"),
                "-f lavfi -i sine=f=880:r=48000:d=1 -c:a pcm_s16le " + at("short.wav"),
                "-f lavfi -i color=green:s=40x25 -frames:v 1 " + at("photo.png"),
            };
        };
        folder_ = fixtures::ffmpegFixtureFolder("norvo-analysis-fixtures", commands);
    }

    static std::string path(const std::string& name) { return (folder_ / name).string(); }

    void SetUp() override { environment.settle(); }

    MediaAnalysis& analysis() { return model->analysis(); }
    Document& document() { return editableDocument(*model); }

    // Makes `project` the open, unedited project, as opening a file does.
    void open(const FramblyProject& project) {
        document().project.set(project);
        document().history().setLastProjectState(project);
    }
    // What Open does to work started before it: the project is another one,
    // even when it is the same file again.
    void reopen() {
        document().renewGeneration();
        open(document().project());
    }

    // Runs background work and what it hands back until nothing is left.
    void runJobs() {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
    }
    // Runs one piece of background work and what it hands back.
    void runOneJob() {
        environment.backgroundExecutor->runOne();
        environment.settle();
    }

    static Scene scene(const std::string& file, MediaKind kind = MediaKind::video) {
        Scene scene;
        scene.path = path(file);
        scene.kind = kind;
        scene.sourceDuration = 1;
        scene.imageDuration = 1;
        return scene;
    }
    static AudioClip clip(const std::string& file) {
        AudioClip clip;
        clip.path = path(file);
        clip.sourceDuration = 1;
        return clip;
    }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
    static inline std::filesystem::path folder_;
};

TEST_F(MediaAnalysisJobs, VideoScenesGetFilmstripsAndWaveforms) {
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {scene("clip.mp4"), scene("photo.png", MediaKind::image), scene("absent.mp4"),
                      scene("mute.mp4")};
    open(project);
    // An entry of a scene the job passes over stays as it is.
    const Uuid& missing = project.scenes[2].id;
    analysis().sceneWaveforms.set({{missing, {{0.5f}}}});

    analysis().loadSceneAnalysis();
    runJobs();

    const auto& filmstrips = analysis().sceneFilmstrips();
    const auto& waveforms = analysis().sceneWaveforms();
    EXPECT_EQ(filmstrips.size(), 2u);
    EXPECT_EQ(filmstrips.at(project.scenes[0].id).size(), 10u);
    EXPECT_EQ(waveforms.at(project.scenes[0].id).samples.size(), 320u);
    EXPECT_GT(waveforms.at(project.scenes[0].id).truePeak, 0);
    EXPECT_FALSE(filmstrips.contains(project.scenes[1].id));
    EXPECT_FALSE(waveforms.contains(project.scenes[1].id));
    EXPECT_EQ(waveforms.at(missing), SoundShape{{0.5f}});
    // A clip without sound has pictures and an empty waveform.
    EXPECT_EQ(filmstrips.at(project.scenes[3].id).size(), 10u);
    EXPECT_EQ(waveforms.at(project.scenes[3].id), SoundShape{});
}

TEST_F(MediaAnalysisJobs, SceneResultsWhoseSceneOrProjectIsGoneAreDropped) {
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {scene("clip.mp4"), scene("mute.mp4")};
    open(project);

    // The first scene is deleted while it is read; the job goes on with the next.
    analysis().loadSceneAnalysis();
    document().project.edit([](FramblyProject& value) { value.scenes.erase(value.scenes.begin()); });
    runJobs();
    EXPECT_FALSE(analysis().sceneFilmstrips().contains(project.scenes[0].id));
    EXPECT_FALSE(analysis().sceneWaveforms().contains(project.scenes[0].id));
    EXPECT_TRUE(analysis().sceneFilmstrips().contains(project.scenes[1].id));

    // The same file opened again while its scenes are read: the identifiers
    // are the same, but the job was for the project that was open before.
    analysis().sceneFilmstrips.set({});
    analysis().sceneWaveforms.set({});
    open(project);
    analysis().loadSceneAnalysis();
    reopen();
    runJobs();
    EXPECT_TRUE(analysis().sceneFilmstrips().empty());
    EXPECT_TRUE(analysis().sceneWaveforms().empty());
}

TEST_F(MediaAnalysisJobs, ScenesOfOneFileAreReadTogetherAndOnlyAgainOnceItChanged) {
    // Files of the test's own, new to what the process knows, and one of
    // them changed later.
    const auto copied = [](const std::string& name) {
        const std::filesystem::path copy = std::filesystem::path(::testing::TempDir()) / ("shared-" + name);
        std::filesystem::copy_file(path(name), copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    };
    const std::filesystem::path own = copied("clip.mp4");
    Scene shared = scene("clip.mp4");
    shared.path = own.string();
    Scene silent = scene("mute.mp4");
    silent.path = copied("mute.mp4").string();
    const auto copy = [&](double trimStart) {
        Scene s = shared;
        s.id = Uuid::random();
        s.trimStart = trimStart;
        return s;
    };
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {copy(0), copy(0.5), silent, copy(0)};
    project.overlays = {VisualOverlay::make(Uuid::random(), copy(0), 0)};
    open(project);
    runJobs(); // what opening started

    struct Pass {
        const char* what;
        std::size_t reads; // background work of the scene job
    };
    for (const Pass& pass : {
             // Of each file its frames and its sound.
             Pass{"first", 4},
             // Of each file the frames made before, decoded without a read,
             // and the silent clip's sound, which cannot be read.
             Pass{"nothing changed", 3},
             Pass{"the shared file changed", 4},
         }) {
        SCOPED_TRACE(pass.what);
        if (pass.what == std::string("the shared file changed")) {
            std::filesystem::copy_file(path("mute.mp4"), own,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::last_write_time(own, std::filesystem::file_time_type::clock::now() +
                                                      std::chrono::seconds(5));
        }
        analysis().sceneFilmstrips.set({});
        analysis().sceneWaveforms.set({});
        analysis().thumbnails.set({});
        analysis().loadSceneAnalysis();
        std::size_t reads = 0;
        while (true) {
            const std::size_t ran = environment.backgroundExecutor->runUntilIdle();
            reads += ran;
            if (ran + environment.mainExecutor->runUntilIdle() == 0) break;
        }
        EXPECT_EQ(reads, pass.reads);
        analysis().loadThumbnails();
        runJobs();

        const auto& filmstrips = analysis().sceneFilmstrips();
        const auto& waveforms = analysis().sceneWaveforms();
        ASSERT_EQ(filmstrips.size(), 4u);
        ASSERT_EQ(waveforms.size(), 4u);
        for (const Scene& s : project.scenes) {
            EXPECT_EQ(filmstrips.at(s.id), filmstrip(s, filmstripFrameCount));
            for (const Picture& frame : filmstrips.at(s.id))
                EXPECT_EQ(frame.image().size(), filmstripFrameSize) << "every frame comes decoded";
            EXPECT_EQ(waveforms.at(s.id).samples.size(),
                      s.path == own.string() && pass.what != std::string("the shared file changed") ? 320u
                                                                                                    : 0u);
        }
        EXPECT_EQ(analysis().thumbnails().size(), 5u);
        EXPECT_EQ(analysis().thumbnails().at(project.overlays[0].scene.id),
                  analysis().thumbnails().at(project.scenes[0].id));
        for (const auto& [id, thumbnail] : analysis().thumbnails())
            EXPECT_EQ(thumbnail.image().size(), thumbnailSize) << "every thumbnail comes decoded";
        // Scenes of one file at one trim show one image, not copies.
        const Uuid first = project.scenes[0].id;
        const Uuid same = project.scenes[3].id;
        EXPECT_EQ(analysis().thumbnails().at(first).image().cacheKey(),
                  analysis().thumbnails().at(same).image().cacheKey());
        EXPECT_EQ(filmstrips.at(first).front().image().cacheKey(),
                  filmstrips.at(same).front().image().cacheKey());
    }
}

TEST_F(MediaAnalysisJobs, AudioWaveformsComeBackOneClipAtATime) {
    FramblyProject project = AppModel::emptyProject();
    project.audioClips = {clip("tone.wav"), clip("absent.wav"), clip("mute.mp4"), clip("short.wav")};
    open(project);
    analysis().loadAudioAnalysis();
    runJobs();
    const Uuid& first = project.audioClips[0].id;
    const Uuid& last = project.audioClips[3].id;
    // A missing file and a file without sound leave no entry.
    ASSERT_EQ(analysis().audioWaveforms().size(), 2u);
    EXPECT_EQ(analysis().audioWaveforms().at(first).samples.size(), 320u);
    EXPECT_EQ(analysis().audioWaveforms().at(last).samples.size(), 320u);

    analysis().loadAudioAnalysis();
    EXPECT_TRUE(analysis().audioWaveforms().empty());
    runOneJob();
    EXPECT_EQ(analysis().audioWaveforms().size(), 1u);
    EXPECT_TRUE(analysis().audioWaveforms().contains(first));
    runOneJob();
    runOneJob();
    EXPECT_EQ(analysis().audioWaveforms().size(), 2u);

    // A restart drops what the job before it still had under way.
    analysis().loadAudioAnalysis();
    analysis().loadAudioAnalysis();
    runOneJob();
    EXPECT_TRUE(analysis().audioWaveforms().empty());
    runJobs();
    EXPECT_EQ(analysis().audioWaveforms().size(), 2u);
}

TEST_F(MediaAnalysisJobs, AnotherMusicFileDropsTheOldOnesWaveform) {
    FramblyProject project = AppModel::emptyProject();
    project.music = MusicTrack::make({.path = path("tone.wav"), .sourceDuration = 2});
    open(project);
    analysis().loadMusicAnalysis();
    document().project.edit([&](FramblyProject& value) { value.music->path = path("short.wav"); });
    runJobs();
    EXPECT_TRUE(analysis().musicWaveform().samples.empty());

    // Nor does a waveform of a project that was closed meanwhile arrive.
    analysis().loadMusicAnalysis();
    reopen();
    runJobs();
    EXPECT_TRUE(analysis().musicWaveform().samples.empty());

    analysis().loadMusicAnalysis();
    runJobs();
    EXPECT_EQ(analysis().musicWaveform().samples.size(), 320u);
}

TEST_F(MediaAnalysisJobs, TheMusicsRealLengthIsStoredWithoutAnEdit) {
    FramblyProject project = AppModel::emptyProject();
    project.music =
        MusicTrack::make({.path = path("tone.wav"), .sourceDuration = 5, .trimStart = 1, .trimEnd = 2});
    open(project);
    ASSERT_FALSE(document().isDirty());
    SignalCounter dirty(document().isDirty);

    analysis().loadMusicAnalysis();
    runJobs();
    const MusicTrack& music = *document().project().music;
    EXPECT_DOUBLE_EQ(music.sourceDuration, 2.0);
    // Clamped to the real length, leaving 0.05 s of source between the trims.
    EXPECT_DOUBLE_EQ(music.trimStart, 0.0);
    EXPECT_NEAR(music.trimEnd, 1.95, 1e-9);
    EXPECT_EQ(analysis().musicWaveform().samples.size(), 320u);
    EXPECT_FALSE(document().isDirty());
    EXPECT_EQ(dirty.count(), 0);
    EXPECT_EQ(document().history().lastProjectState(), document().project());
    EXPECT_TRUE(document().history().undoProjects().empty());
    // The next commit finds nothing to record.
    model->commit(false);
    EXPECT_TRUE(document().history().undoProjects().empty());
}

TEST_F(MediaAnalysisJobs, OnAnEditedProjectTheRefreshJoinsTheNextUndoStep) {
    FramblyProject project = AppModel::emptyProject();
    project.music = MusicTrack::make({.path = path("tone.wav"), .sourceDuration = 5});
    open(project);
    document().isDirty.set(true);

    analysis().loadMusicAnalysis();
    runJobs();
    EXPECT_DOUBLE_EQ(document().project().music->sourceDuration, 2.0);
    EXPECT_EQ(document().history().lastProjectState(), project);
    EXPECT_TRUE(document().isDirty());
}

TEST_F(MediaAnalysisJobs, ThumbnailsOfScenesAndOverlays) {
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {scene("photo.png", MediaKind::image), scene("clip.mp4"), scene("absent.mp4")};
    project.overlays = {VisualOverlay::make(Uuid::random(), scene("clip.mp4"), 0)};
    open(project);
    // A thumbnail that cannot be made leaves the old one.
    const Uuid& missing = project.scenes[2].id;
    analysis().thumbnails.set({{missing, QByteArray("old")}});

    int ended = 0;
    analysis().loadThumbnails([&] { ++ended; });
    runJobs();
    EXPECT_EQ(ended, 1);
    const auto& thumbnails = analysis().thumbnails();
    EXPECT_EQ(thumbnails.size(), 4u);
    for (const Uuid& id : {project.scenes[0].id, project.scenes[1].id, project.overlays[0].scene.id})
        EXPECT_EQ(QImage::fromData(thumbnails.at(id).png(), "PNG").size(), QSize(160, 100));
    EXPECT_EQ(thumbnails.at(missing), QByteArray("old"));
    // An overlay's thumbnail is its embedded scene's.
    EXPECT_FALSE(thumbnails.contains(project.overlays[0].id));

    // A pass overtaken by Open stores nothing more, and still ends.
    analysis().thumbnails.set({});
    analysis().loadThumbnails([&] { ++ended; });
    runOneJob();
    reopen();
    runJobs();
    EXPECT_EQ(analysis().thumbnails().size(), 1u);
    EXPECT_EQ(ended, 2);
}

} // namespace
} // namespace norvo::editor
