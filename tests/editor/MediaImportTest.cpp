// Adding clips and photos as scenes, and overlays, with a probe the test
// controls.

#include "editor/commands/work/MediaImport.h"
#include "MediaImportFixture.h"
#include "SignalCounter.h"
#include "editor/EditableDocument.h"

#include <QImage>

namespace norvo::editor::test {
namespace {

using MediaImportScenes = MediaImportFixture;
using MediaImportOverlays = MediaImportFixture;

// Every stored value of a scene just added, against the settings added media
// starts with.
void expectAddedScene(const Scene& scene, const std::string& path, MediaKind kind, double length, bool hdr) {
    // Failures name the file, since callers check several scenes in turn.
    SCOPED_TRACE(path);
    EXPECT_EQ(scene.path, path);
    EXPECT_EQ(scene.kind, kind);
    EXPECT_EQ(scene.sourceDuration, length);
    EXPECT_EQ(scene.isHDR, std::optional<bool>(hdr));
    // A default Scene with only the probed fields and the new id copied in; equality then proves
    // that the import touched no other field.
    Scene expected; // the defaults of every new scene
    expected.id = scene.id;
    expected.path = path;
    expected.kind = kind;
    expected.sourceDuration = length;
    expected.isHDR = hdr;
    EXPECT_EQ(scene, expected);
    // The defaults spelled out, so that they cannot drift unnoticed.
    EXPECT_EQ(scene.trimStart, 0);
    EXPECT_EQ(scene.trimEnd, 0);
    // Three seconds is also how long a photo scene plays, as scene(3).duration() in the first test
    // shows.
    EXPECT_EQ(scene.imageDuration, 3);
    EXPECT_EQ(scene.transition, TransitionKind::dissolve);
    EXPECT_EQ(scene.transitionDuration, 0.35);
    EXPECT_EQ(scene.fit, FitMode::fill);
    EXPECT_EQ(scene.backgroundTreatment, BackgroundTreatment::color);
    EXPECT_EQ(scene.backgroundBlur, 0.5);
    EXPECT_EQ(scene.backgroundDim, 0.15);
    EXPECT_EQ(scene.scale, 1);
    EXPECT_EQ(scene.photoMotion, PhotoMotion::none);
    EXPECT_EQ(scene.motionAmount, 0.15);
    EXPECT_EQ(scene.cropPreset, CropPreset::original);
    EXPECT_EQ(scene.adjustments, VisualAdjustments::neutral());
    EXPECT_TRUE(scene.transformKeyframes.empty());
    EXPECT_EQ(scene.volume, 1);
    EXPECT_FALSE(scene.muted);
    EXPECT_EQ(scene.playbackRate, 1);
    EXPECT_TRUE(scene.ducksMusic);
}

TEST_F(MediaImportScenes, ClipsAndAPhotoBecomeScenesWithTheFirstSelectedInOneStep) {
    // One scene exists before the import and the text inspector is open, so the test can see the
    // import switch the inspector and select a new scene.
    open(projectOf({5}));
    model->selection().inspector.set(Inspector::text);
    // Only hdr.mov gets a given answer; a.mov falls to the fixture's 4-second clip and c.png to a
    // photo of length 3.
    answers["hdr.mov"] = {MediaKind::video, 7.5, true};
    SignalCounter loading(model->status().isLoading);

    editor::MediaImport(*model).addMedia(
        {QStringLiteral("/media/a.mov"), QStringLiteral("/media/hdr.mov"), QStringLiteral("/media/c.png")});
    // The command only queues the probes: loading is on at once, but the scenes land only when
    // runJobs finishes the job.
    EXPECT_TRUE(model->status().isLoading());
    EXPECT_EQ(project().scenes.size(), 1u) << "installed when the job ends";
    runJobs();

    ASSERT_EQ(project().scenes.size(), 4u);
    expectAddedScene(scene(1), "/media/a.mov", MediaKind::video, 4, false);
    expectAddedScene(scene(2), "/media/hdr.mov", MediaKind::video, 7.5, true);
    expectAddedScene(scene(3), "/media/c.png", MediaKind::image, 3, false);
    EXPECT_EQ(scene(3).duration(), 3);
    // The first new scene, not the last, becomes the sole selection.
    EXPECT_EQ(model->selection().selectedSceneID(), scene(1).id);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{scene(1).id});
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);
    // All three scenes form one undo step, which the undo below removes together.
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->document().isDirty());
    EXPECT_FALSE(model->status().isLoading());
    // Two changes: on when the job starts, off when it ends.
    EXPECT_EQ(loading.count(), 2);
    // Every file was read, so the status holds only the note that the HDR clip brings.
    EXPECT_EQ(model->status().statusMessage(),
              QString::fromUtf8("HDR clips are converted to standard dynamic "
                                "range for reliable social playback."));
    // One probe per file.
    EXPECT_EQ(environment.engine->inspectCount, 3);
    // The import leaves a scene analysis task running, not cancelled.
    ASSERT_TRUE(model->analysis().sceneAnalysisTask());
    EXPECT_FALSE(model->analysis().sceneAnalysisTask()->isCancelled());

    model->undo();
    EXPECT_EQ(project().scenes.size(), 1u);
}

TEST_F(MediaImportScenes, NewScenesGoAtTheClampedIndexOrAtTheEnd) {
    struct Case {
        std::optional<int> index;
        std::size_t firstNew;
    };
    // The optional index is clamped to the four-scene project: -3 becomes 0, 99 becomes 4, and no
    // index appends at 4.
    const Case cases[] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {99, 4}, {std::nullopt, 4}};
    for (const Case& c : cases) {
        open(projectOf({1, 2, 3, 4}));
        // The old ids, used below to show that the two new scenes were inserted side by side
        // without reordering the rest.
        const std::vector<Uuid> before = sceneIDs();
        editor::MediaImport(*model).addMedia({QStringLiteral("/media/x.mov"), QStringLiteral("/media/y.mov")},
                                             c.index);
        runJobs();
        ASSERT_EQ(project().scenes.size(), 6u);
        EXPECT_EQ(scene(c.firstNew).path, "/media/x.mov") << c.firstNew;
        EXPECT_EQ(scene(c.firstNew + 1).path, "/media/y.mov") << c.firstNew;
        std::vector<Uuid> kept = sceneIDs();
        // Removing the two new scenes from their slot must give back the old order.
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(c.firstNew),
                   kept.begin() + static_cast<std::ptrdiff_t>(c.firstNew) + 2);
        EXPECT_EQ(kept, before) << c.firstNew;
        // The first of the two new scenes is selected wherever they land.
        EXPECT_EQ(model->selection().selectedSceneID(), scene(c.firstNew).id);
    }
}

TEST_F(MediaImportScenes, ReplacingASceneHandsItsItemsToTheFirstNewScene) {
    // Replacing b with two files: the scene to replace, not index 0, decides where they go, so
    // they take b's place between a and c.
    FramblyProject start = projectOf({4, 4, 4});
    const Uuid a = start.scenes[0].id;
    const Uuid b = start.scenes[1].id;
    const Uuid c = start.scenes[2].id;
    TextOverlay title;
    // The title, audio clip and logo follow b, while onFirst follows a and must keep its link.
    title.start = 5;
    title.duration = 1;
    title.linkedSceneID = b;
    AudioClip detached = audioClip(4.5, 2);
    detached.linkedSceneID = b;
    // sourceSceneID is set as well, to show below that only the link moves while the source stays
    // b.
    detached.sourceSceneID = b;
    VisualOverlay logo = photoOverlay(6, 1);
    logo.linkedSceneID = b;
    VisualOverlay onFirst = photoOverlay(1, 1);
    onFirst.linkedSceneID = a;
    start.texts = {title};
    start.audioClips = {detached};
    start.overlays = {logo, onFirst};
    open(start);
    MediaAnalysis& analysis = model->analysis();
    // Analysis data for a and b; after the commit, b's entries must be gone and a's kept.
    analysis.thumbnails.set({{a, QByteArray("A")}, {b, QByteArray("B")}});
    analysis.sceneFilmstrips.set({{b, {QByteArray("B")}}});
    analysis.sceneWaveforms.set({{a, {{0.5f}}}, {b, {{0.25f}}}});

    // Index 0 here loses to the scene to replace, b.
    editor::MediaImport(*model).addMedia({QStringLiteral("/media/n1.mov"), QStringLiteral("/media/n2.mov")},
                                         0, b);
    runJobs();

    ASSERT_EQ(project().scenes.size(), 4u);
    const Uuid first = scene(1).id;
    EXPECT_EQ(scene(0).id, a);
    EXPECT_EQ(scene(1).path, "/media/n1.mov");
    EXPECT_EQ(scene(2).path, "/media/n2.mov");
    EXPECT_EQ(scene(3).id, c);
    // The commit took the first new scene for the old one, so the items that
    // followed the old one stay.
    ASSERT_EQ(project().texts.size(), 1u);
    ASSERT_EQ(project().audioClips.size(), 1u);
    ASSERT_EQ(project().overlays.size(), 2u);
    EXPECT_EQ(project().texts[0].linkedSceneID, first);
    // And moved them with it: the new scene starts 0.35 s earlier than the
    // old one did, overlapping the scene before by its dissolve.
    EXPECT_NEAR(project().texts[0].start, 5 - 0.35, 1e-9);
    EXPECT_NEAR(project().overlays[0].start, 6 - 0.35, 1e-9);
    EXPECT_EQ(project().audioClips[0].linkedSceneID, first);
    // The source id still names b, while the link has moved to the new scene.
    EXPECT_EQ(project().audioClips[0].sourceSceneID, b);
    EXPECT_EQ(project().overlays[0].linkedSceneID, first);
    EXPECT_EQ(project().overlays[1].linkedSceneID, a);
    // Once committed, the replacement leaves no replaced ids in the history.
    EXPECT_TRUE(model->document().history().replacedSceneIDs().empty());
    EXPECT_EQ(undoSteps(), 1u);
    // b's thumbnail, filmstrip and waveform are dropped with it; a's analysis is untouched.
    EXPECT_FALSE(analysis.thumbnails().contains(b));
    EXPECT_FALSE(analysis.sceneFilmstrips().contains(b));
    EXPECT_FALSE(analysis.sceneWaveforms().contains(b));
    EXPECT_EQ(analysis.thumbnails().at(a), QByteArray("A"));
    EXPECT_EQ(analysis.sceneWaveforms().at(a), SoundShape{{0.5f}});
}

TEST_F(MediaImportScenes, ASceneToReplaceThatIsGoneLeavesTheIndexToDecide) {
    open(projectOf({1, 2}));
    // A replace id that is not in the project is ignored, so index 1 alone puts the new scene
    // between the two old ones.
    editor::MediaImport(*model).addMedia({QStringLiteral("/media/n.mov")}, 1, Uuid::random());
    runJobs();
    ASSERT_EQ(project().scenes.size(), 3u);
    EXPECT_EQ(scene(1).path, "/media/n.mov");
}

TEST_F(MediaImportScenes, FilesThatCannotBeReadAreNamedInTheStatusLine) {
    struct Case {
        std::vector<QString> files;
        std::size_t added;
        std::optional<QString> line;
    };
    // First case: one of two files fails. Second: all four fail, so only three are named and the
    // hint to use readable media is added. Third: all are read, so the earlier line is cleared to
    // nothing.
    const std::vector<Case> cases = {
        {{QStringLiteral("/m/a.mov"), QStringLiteral("/m/notes.txt")},
         1,
         QStringLiteral("Added 1 media item. Could not add notes.txt.")},
        {{QStringLiteral("/m/bad1.mov"), QStringLiteral("/m/bad2.mov"), QStringLiteral("/m/bad3.mov"),
          QStringLiteral("/m/bad4.mov")},
         0,
         QStringLiteral(
             "Could not add bad1.mov, bad2.mov, bad3.mov and 1 more. Try videos or images that the "
             "system can read.")},
        {{QStringLiteral("/m/a.mov"), QStringLiteral("/m/b.jpg")}, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        open(projectOf({2}));
        // An earlier line, to show that each import replaces or clears it.
        model->status().statusMessage.set(QStringLiteral("earlier"));
        const Uuid selected = scene(0).id;
        model->selection().selectedSceneID.set(selected);
        editor::MediaImport(*model).addMedia(c.files);
        runJobs();
        EXPECT_EQ(project().scenes.size(), 1 + c.added);
        EXPECT_EQ(model->status().statusMessage(), c.line);
        // An undo step and a dirty document appear only when something was added.
        EXPECT_EQ(undoSteps(), c.added > 0 ? 1u : 0u);
        EXPECT_EQ(model->document().isDirty(), c.added > 0);
        // With nothing added, the selection is left alone.
        if (c.added == 0) {
            EXPECT_EQ(model->selection().selectedSceneID(), selected);
        }
        EXPECT_FALSE(model->status().isLoading());
        // Unreadable files are reported on the status line, never as an error.
        EXPECT_FALSE(model->status().errorMessage());
    }
}

TEST_F(MediaImportScenes, AFolderWithoutMediaIsAnErrorAndChangesNothingElse) {
    open(projectOf({2}));
    // The folder holds only a .txt file, which is skipped without a probe, so no media is found:
    // the error shows, the earlier status line stays and no undo step is made.
    touch("empty/notes.txt");
    model->status().statusMessage.set(QStringLiteral("earlier"));
    editor::MediaImport(*model).addMedia({at("empty")});
    runJobs();
    EXPECT_EQ(model->status().errorMessage(), QStringLiteral("No supported videos or images were found."));
    EXPECT_EQ(model->status().statusMessage(), QStringLiteral("earlier"));
    EXPECT_FALSE(model->status().isLoading());
    EXPECT_EQ(environment.engine->inspectCount, 0);
    EXPECT_EQ(undoSteps(), 0u);
}

// An empty list does nothing, and while exporting both addMedia and addDroppedFiles do nothing as
// well; the loading flag never changes.
TEST_F(MediaImportScenes, NothingHappensForNoFilesOrWhileExporting) {
    SignalCounter loading(model->status().isLoading);
    editor::MediaImport(*model).addMedia({});
    model->exportState().isExporting.set(true);
    editor::MediaImport(*model).addMedia({QStringLiteral("/media/a.mov")});
    editor::MediaImport(*model).addDroppedFiles({QStringLiteral("/media/a.mov")});
    runJobs();
    EXPECT_EQ(loading.count(), 0);
    EXPECT_TRUE(project().scenes.empty());
    EXPECT_FALSE(model->status().errorMessage());
}

TEST_F(MediaImportScenes, ThePanelsAskForMoviesAndPicturesOrAFolder) {
    // skip.txt must not be added from the folder.
    touch("folder/one.mov");
    touch("folder/deeper/two.jpg");
    touch("folder/skip.txt");
    // One answer is queued per panel kind, so the second call to each panel finds none, which acts
    // as cancelling it.
    environment.panels->openAnswers.push_back(
        {QStringLiteral("/media/a.mov"), QStringLiteral("/media/b.png")});
    environment.panels->folderAnswers.push_back(at("folder"));

    editor::MediaImport(*model).chooseMedia();
    runJobs();
    editor::MediaImport(*model).chooseMediaFolder();
    runJobs();
    editor::MediaImport(*model).chooseMedia(); // cancelled
    editor::MediaImport(*model).chooseMediaFolder();
    runJobs();

    // Both panels were asked twice, though only the first of each returned paths.
    ASSERT_EQ(environment.panels->openRequests.size(), 2u);
    const OpenPanelRequest& files = environment.panels->openRequests[0];
    EXPECT_EQ(files.title, QStringLiteral("Add Clips and Photos"));
    EXPECT_EQ(files.prompt, QStringLiteral("Add"));
    EXPECT_TRUE(files.allowsMultipleSelection);
    // The file types take movies and pictures such as heic, but not audio such as mp3.
    EXPECT_TRUE(files.fileTypes.contains(QStringLiteral("mov")));
    EXPECT_TRUE(files.fileTypes.contains(QStringLiteral("heic")));
    EXPECT_FALSE(files.fileTypes.contains(QStringLiteral("mp3")));
    ASSERT_EQ(environment.panels->folderRequests.size(), 2u);
    EXPECT_EQ(environment.panels->folderRequests[0].title, QStringLiteral("Add Clips and Photos"));
    EXPECT_EQ(environment.panels->folderRequests[0].prompt, QStringLiteral("Add"));

    std::vector<std::string> paths;
    for (const Scene& added : project().scenes)
        paths.push_back(added.path);
    // The two chosen files come first, then the folder's two media files, the nested one first.
    EXPECT_EQ(paths, (std::vector<std::string>{"/media/a.mov", "/media/b.png",
                                               (folder / "folder/deeper/two.jpg").string(),
                                               (folder / "folder/one.mov").string()}));
    // One undo step per import that added scenes; the cancelled calls add none.
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(MediaImportScenes, ThumbnailsArriveUnderTheNewScenesIdentifiers) {
    // A real PNG gets a thumbnail; missing.mov is probed by name as a 4-second clip but has no
    // file, so its scene is added without a thumbnail.
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(at("red.png")));
    editor::MediaImport(*model).addMedia({at("red.png"), QStringLiteral("/media/missing.mov")});
    runJobs();
    ASSERT_EQ(project().scenes.size(), 2u);
    const auto& thumbnails = model->analysis().thumbnails();
    ASSERT_TRUE(thumbnails.contains(scene(0).id));
    // The 64x40 picture comes back at 160 by 100.
    EXPECT_EQ(QImage::fromData(thumbnails.at(scene(0).id).png()).size(), QSize(160, 100));
    EXPECT_FALSE(thumbnails.contains(scene(1).id)) << "no picture: added without one";
}

TEST_F(MediaImportScenes, OverlappingImportsKeepLoadingUntilTheLastEnds) {
    // Two imports overlap; loading must switch on once and off once.
    open(projectOf({2}));
    // The scenes on the track each time the loading flag changes.
    std::vector<std::pair<bool, std::size_t>> changes;
    // Records the loading flag and the scene count at each change.
    model->status().isLoading.observe(&model->status().isLoading.signal(), [&] {
        changes.emplace_back(model->status().isLoading(), project().scenes.size());
    });
    editor::MediaImport(*model).addMedia({QStringLiteral("/media/a.mov")});
    editor::MediaImport(*model).addMedia(
        {QStringLiteral("/media/b.mov"), QStringLiteral("/media/c.mov"), QStringLiteral("/media/d.mov")});
    runJobs();
    EXPECT_EQ(project().scenes.size(), 5u);
    // Loading goes off only after both imports committed: 1 scene when it turned on, all 5 when it
    // turned off.
    EXPECT_EQ(changes, (std::vector<std::pair<bool, std::size_t>>{{true, 1}, {false, 5}}));
}

TEST_F(MediaImportScenes, AnImportThatEndsAfterNewOrOpenBringsNothing) {
    open(projectOf({2}));
    SignalCounter thumbnails(model->analysis().thumbnails);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(at("blue.png")));
    // Three kinds of import are queued, then another project is opened while their work is only
    // partly done.
    editor::MediaImport(*model).addMedia(
        {QStringLiteral("/media/a.mov"), at("blue.png"), QStringLiteral("/m/bad.mov")});
    editor::MediaImport(*model).addOverlays({at("blue.png")});
    editor::MediaImport(*model).addDroppedFiles({at("blue.png")});
    // Some work is done, then another project is opened.
    environment.backgroundExecutor->runOne();
    environment.settle();
    editableDocument(*model).renewGeneration();
    const FramblyProject opened = projectOf({3});
    open(opened);
    // The selection is cleared before the counters start, so they count only what the late imports
    // would change.
    model->selection().selectedSceneID.set(std::nullopt);
    SignalCounter selection(model->selection().selectedSceneID);
    SignalCounter overlaySelection(model->selection().selectedOverlayID);
    runJobs();

    // The late results are dropped: the opened project stays as it was, with no undo step,
    // thumbnails, selections or messages.
    EXPECT_EQ(project(), opened);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_EQ(thumbnails.count(), 0);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(overlaySelection.count(), 0);
    EXPECT_FALSE(model->status().statusMessage());
    EXPECT_FALSE(model->status().errorMessage());
    EXPECT_FALSE(model->status().isLoading());
}

// --- Overlays ----------------------------------------------------------------

TEST_F(MediaImportOverlays, StartAtThePlayheadAndLastAsLongAsTheirMediaWithinTheTimeline) {
    // A 60-second clip outlasts the 30-second timeline; a 5-second one fits.
    answers["long.mov"] = {MediaKind::video, 60, false};
    answers["short.mov"] = {MediaKind::video, 5, false};
    struct Case {
        double playhead;
        double start;
        std::vector<double> durations; // photo, long, short
    };
    // Playhead 10 gives photo 3, the long clip cut to 30 - 10 = 20, and the short clip 5. Playhead
    // 30 pulls the start back to 29.9, leaving 0.1 for each. Playhead 0 gives 3, 30 and 5.
    const Case cases[] = {{10, 10, {3, 20, 5}}, {30, 29.9, {0.1, 0.1, 0.1}}, {0, 0, {3, 30, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playhead);
        open(projectOf({30}));
        model->playback().playhead.set(c.playhead);
        editor::MediaImport(*model).addOverlays({QStringLiteral("/media/logo.png"),
                                                 QStringLiteral("/media/long.mov"),
                                                 QStringLiteral("/media/short.mov")});
        EXPECT_TRUE(model->status().isLoading());
        // Moving the playhead after the call changes nothing, since the start was read when the
        // import was asked for.
        model->playback().playhead.set(1); // read once, when asked
        runJobs();

        const std::vector<VisualOverlay>& overlays = project().overlays;
        ASSERT_EQ(overlays.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(overlays[i].start, c.start, 1e-9) << i;
            EXPECT_NEAR(overlays[i].duration, c.durations[i], 1e-9) << i;
            const Scene& picture = overlays[i].scene;
            // Every overlay starts with these settings, unlike a scene's dissolve, fill and full
            // scale.
            EXPECT_EQ(picture.transition, TransitionKind::cut);
            EXPECT_EQ(picture.fit, FitMode::fit);
            EXPECT_EQ(picture.scale, 0.42);
            EXPECT_TRUE(picture.muted);
            EXPECT_EQ(picture.backgroundTreatment, BackgroundTreatment::color);
            EXPECT_EQ(picture.transitionDuration, 0.35);
        }
        EXPECT_NEAR(overlays[0].scene.imageDuration, c.durations[0], 1e-9);
        EXPECT_EQ(overlays[0].scene.kind, MediaKind::image);
        // The source length stays 60 even though the overlay was cut to fit.
        EXPECT_EQ(overlays[1].scene.sourceDuration, 60);
        // The last overlay added is the one selected.
        EXPECT_EQ(model->selection().selectedOverlayID(), overlays[2].id);
        EXPECT_EQ(model->selection().inspector(), Inspector::overlay);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_FALSE(model->status().isLoading());
        EXPECT_FALSE(model->status().statusMessage());
        // The commit linked each to the scene under its start.
        EXPECT_EQ(overlays[0].linkedSceneID, scene(0).id);
    }
}

TEST_F(MediaImportOverlays, WhenEveryFileFailsNoneIsSelectedAndTheLastFailureShows) {
    open(projectOf({10}));
    // Opening twice installs a project that already has an overlay, which is then selected along
    // with scene 0.
    VisualOverlay existing = photoOverlay(1, 2);
    FramblyProject withOverlay = project();
    withOverlay.overlays = {existing};
    open(withOverlay);
    model->selection().selectedOverlayID.set(existing.id);
    const Uuid scene0 = scene(0).id;
    model->selection().selectedSceneID.set(scene0);

    editor::MediaImport(*model).addOverlays(
        {QStringLiteral("/media/bad1.mov"), QStringLiteral("/media/bad2.png")});
    runJobs();

    // Every overlay file fails: the project stays as it was, and the error shows only the last
    // failure.
    EXPECT_EQ(project(), withOverlay);
    // The earlier overlay selection is cleared even though nothing was added, while the scene
    // selection stays.
    EXPECT_FALSE(model->selection().selectedOverlayID());
    EXPECT_EQ(model->selection().selectedSceneID(), scene0);
    EXPECT_EQ(model->selection().inspector(), Inspector::overlay);
    EXPECT_EQ(model->status().errorMessage(),
              QString::fromUtf8("The overlay \u201Cbad2.png\u201D could not be added."));
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_FALSE(model->status().isLoading());
}

TEST_F(MediaImportOverlays, AFailureAmongOthersStillAddsTheRestWithTheirThumbnails) {
    open(projectOf({10}));
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(at("green.png")));
    // One overlay fails and the other is added; the error still names the failure.
    editor::MediaImport(*model).addOverlays({QStringLiteral("/media/bad.mov"), at("green.png")});
    runJobs();
    ASSERT_EQ(project().overlays.size(), 1u);
    const VisualOverlay& added = project().overlays[0];
    EXPECT_EQ(model->status().errorMessage(),
              QString::fromUtf8("The overlay \u201Cbad.mov\u201D could not be added."));
    // The thumbnail is stored under the overlay's inner scene id, not the overlay's own id.
    EXPECT_TRUE(model->analysis().thumbnails().contains(added.scene.id));
    EXPECT_FALSE(model->analysis().thumbnails().contains(added.id));
}

TEST_F(MediaImportOverlays, NothingHappensOnAnEmptyTimeline) {
    SignalCounter loading(model->status().isLoading);
    // No project is opened, so the timeline is empty: no loading, no overlay and no probe.
    editor::MediaImport(*model).addOverlays({QStringLiteral("/media/logo.png")});
    runJobs();
    EXPECT_EQ(loading.count(), 0);
    EXPECT_TRUE(project().overlays.empty());
    EXPECT_EQ(environment.engine->inspectCount, 0);
}

TEST_F(MediaImportOverlays, ThePanelAsksForMoviesAndPictures) {
    open(projectOf({10}));
    environment.panels->openAnswers.push_back({QStringLiteral("/media/logo.png")});
    // The overlay panel has its own title and prompt, and its one answer becomes one overlay.
    editor::MediaImport(*model).chooseOverlay();
    runJobs();
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    const OpenPanelRequest& request = environment.panels->openRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Add Visual Overlay"));
    EXPECT_EQ(request.prompt, QStringLiteral("Add Overlay"));
    EXPECT_TRUE(request.allowsMultipleSelection);
    EXPECT_TRUE(request.fileTypes.contains(QStringLiteral("png")));
    EXPECT_EQ(project().overlays.size(), 1u);
}

} // namespace
} // namespace norvo::editor::test
