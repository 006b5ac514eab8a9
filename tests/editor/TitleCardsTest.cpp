// Title and end cards: the picture drawn for the canvas, and the card added
// as a photo scene with its text block.

#include "editor/commands/edits/TitleCards.h"
#include "BlockedFolders.h"
#include "MediaImportFixture.h"
#include "SignalCounter.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/work/MediaImport.h"

#include "core/project/Timeline.h"
#include "editor/pictures/PictureFiles.h"
#include "editor/pictures/TitleCardImage.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace norvo::editor::test {
namespace {

// --- The picture ---------------------------------------------------------------------

const RGBAColor darkBlue{0.05, 0.08, 0.25, 0.5}; // half transparent
// The colours the title and end cards' gradients run through, checked against the drawn picture.
const RGBAColor titleAccent{0.04, 0.34, 0.72, 1};
const RGBAColor endAccent{0.25, 0.12, 0.48, 1};

// Blends the colour channels linearly, with t = 0 giving a and t = 1 giving b. Alpha is set to 1
// because the card picture is checked to be opaque.
RGBAColor mix(const RGBAColor& a, const RGBAColor& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            1};
}

// The colour the card's gradient gives the pixel at (x, y), y down: the
// pixel's centre projected onto the diagonal from the bottom-left corner to
// the top-right one.
RGBAColor gradientAt(int x, int y, int width, int height, const RGBAColor& accent) {
    const double across = x + 0.5;
    const double up = height - (y + 0.5);
    // t is 0 at the bottom-left corner and 1 at the top-right. For example, the centre of pixel
    // (998, 518) on 1920×1080 lies 998.5 across and 561.5 up, giving (998.5·1920 + 561.5·1080) /
    // (1920² + 1080²) = 2523540 / 4852800 ≈ 0.52, the accent.
    const double t = (across * width + up * height) / (double(width) * width + double(height) * height);
    // Below 0.52 the colour runs from the base to the accent, and above it the colour runs back to
    // the base over the remaining 0.48.
    return t < 0.52 ? mix(darkBlue, accent, t / 0.52) : mix(accent, darkBlue, (t - 0.52) / 0.48);
}

// `color` under `layers` layers of white at alpha 0.035.
RGBAColor glowing(const RGBAColor& color, int layers) {
    // Each layer keeps 0.965 of what lies under it, so n layers add 1 − 0.965ⁿ of white; nine
    // layers give about 0.27.
    return mix(color, {1, 1, 1, 1}, 1 - std::pow(1 - 0.035, layers));
}

// Compares the channels on the 0–255 scale within `tolerance`, ignoring alpha.
void expectColor(const QImage& picture, int x, int y, const RGBAColor& expected, int tolerance = 2) {
    const QColor c = picture.pixelColor(x, y);
    SCOPED_TRACE(::testing::Message() << "at " << x << ", " << y);
    EXPECT_NEAR(c.red(), expected.red * 255, tolerance);
    EXPECT_NEAR(c.green(), expected.green * 255, tolerance);
    EXPECT_NEAR(c.blue(), expected.blue * 255, tolerance);
}

TEST(TitleCardPicture, IsTheCanvasSizeOpaqueAndNamedForANewIdentifier) {
    norvo::testing::TemporaryFolder folder;
    // A folder two levels down that does not exist yet, so writing the card has to create it.
    const QString cards = QString::fromStdString((folder / "deep/Title Cards").string());
    struct Case {
        CanvasPreset canvas;
        QSize size;
    };
    QStringList paths;
    for (const Case& c :
         {Case{CanvasPreset::landscape, {1920, 1080}}, Case{CanvasPreset::portrait, {1080, 1920}},
          Case{CanvasPreset::square, {1080, 1080}}, Case{CanvasPreset::portraitFourFive, {1080, 1350}}}) {
        SCOPED_TRACE(c.size.width());
        const QString path = createTitleCardImage(cards, c.canvas, darkBlue, false);
        paths << path;
        EXPECT_EQ(QFileInfo(path).absolutePath(), cards);
        // The file name must carry a version-4 UUID in upper-case hex.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Title Card [0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-"
                                                      "[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.png$"))
                        .match(QFileInfo(path).fileName())
                        .hasMatch())
            << QFileInfo(path).fileName().toStdString();
        const QImage picture(path, "PNG");
        ASSERT_EQ(picture.size(), c.size);
        const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
        // Counts the pixels whose alpha is below 255 after conversion to ARGB32.
        int translucent = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                translucent += qAlpha(row[x]) != 255;
        }
        EXPECT_EQ(translucent, 0);
    }
    // Four distinct paths show that each call made a new file and did not reuse a name.
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), 4);
}

TEST(TitleCardPicture, RunsFromTheBaseColorThroughTheAccentWithAGlowLowOnTheRight) {
    for (bool endCard : {false, true}) {
        SCOPED_TRACE(endCard ? "end card" : "title card");
        const RGBAColor& accent = endCard ? endAccent : titleAccent;
        const QImage picture = titleCardImage(CanvasPreset::landscape, darkBlue, endCard);
        ASSERT_EQ(picture.size(), QSize(1920, 1080));
        // The base colour at the bottom-left and top-right corners, the accent
        // 52 % along the diagonal between them.
        expectColor(picture, 0, 1079, darkBlue);
        expectColor(picture, 1919, 0, darkBlue);
        expectColor(picture, 998, 518, accent);
        // The glow: nine layers at its centre, 72 % across and 20 % up; one
        // between the two outer rings (diameters 0.325 and 0.36 of 1080); none
        // beyond.
        const int cx = 1382, cy = 864;
        // The nine stacked layers get a looser tolerance of 3.
        expectColor(picture, cx, cy, glowing(gradientAt(cx, cy, 1920, 1080, accent), 9), 3);
        expectColor(picture, cx + 185, cy, glowing(gradientAt(cx + 185, cy, 1920, 1080, accent), 1));
        expectColor(picture, cx, cy - 200, gradientAt(cx, cy - 200, 1920, 1080, accent));
        expectColor(picture, cx - 200, cy, gradientAt(cx - 200, cy, 1920, 1080, accent));
        // Brightest in the middle.
        EXPECT_GT(picture.pixelColor(cx, cy).lightness(), picture.pixelColor(cx + 100, cy).lightness());
    }
}

TEST(TitleCardPicture, AFileThatCannotBeWrittenOrAFolderThatCannotBeMadeIsAnError) {
    norvo::testing::TemporaryFolder folder;
    blockFolder(folder / "data/Title Cards", &fileInTheWay);
    struct Case {
        QString folder;
        std::string message;
    };
    for (const Case& c : {
             // A folder where nothing can be written, whoever runs this.
             Case{QStringLiteral("/proc/self"), "The file couldn\u2019t be saved."},
             Case{QString::fromStdString((folder / "data/Title Cards").string()),
                  "The folder \u201CTitle Cards\u201D could not be created: "},
         }) {
        SCOPED_TRACE(c.folder.toStdString());
        try {
            createTitleCardImage(c.folder, CanvasPreset::square, darkBlue, false);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& error) {
            // Only the start of the message is compared, because the folder error goes on with a
            // reason that is not checked.
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
        }
    }
    // writePng reports notCreated for a file it cannot create in that folder.
    EXPECT_EQ(writePng(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("/proc/self/picture.png")),
              PngWrite::notCreated);
}

// --- The command ---------------------------------------------------------------------------

class TitleCardCommand : public MediaImportFixture {
protected:
    QString cardFolder() const { return titleCardFolder(*environment.folders); }
    QStringList cardFiles() const {
        return QDir(cardFolder()).entryList({QStringLiteral("*.png")}, QDir::Files);
    }
};

// The scene every card starts as, but for its identifier.
Scene expectedCardScene(const Scene& card, bool endCard) {
    // Builds the full expected scene so that EXPECT_EQ checks every field; only the id and path
    // are taken from the card.
    Scene expected;
    expected.id = card.id;
    expected.path = card.path;
    expected.kind = MediaKind::image;
    expected.sourceDuration = 3;
    expected.imageDuration = 3;
    expected.trimStart = 0;
    expected.trimEnd = 0;
    // An end card gets a 0.35 s dissolve, which overlaps it with the scene before, and a title
    // card gets a cut.
    expected.transition = endCard ? TransitionKind::dissolve : TransitionKind::cut;
    expected.transitionDuration = 0.35;
    expected.fit = FitMode::fill;
    expected.backgroundTreatment = BackgroundTreatment::color;
    expected.backgroundBlur = 0.5;
    expected.backgroundDim = 0.15;
    expected.scale = 1;
    expected.photoMotion = PhotoMotion::none;
    expected.motionAmount = 0.15;
    expected.cropPreset = CropPreset::original;
    expected.adjustments = VisualAdjustments::neutral();
    expected.opacity = 1;
    expected.volume = 1;
    expected.playbackRate = 1;
    expected.ducksMusic = true;
    return expected;
}

// Checks every field of the card's text block except its id and link, at `start` and lasting 3 s
// like the card.
void expectCardText(const TextOverlay& text, double start, bool endCard) {
    EXPECT_EQ(text.text, endCard ? "Thanks for watching" : "Your title");
    EXPECT_NEAR(text.start, start, 1e-9);
    EXPECT_NEAR(text.duration, 3, 1e-9);
    EXPECT_EQ(text.x, 0.08);
    EXPECT_EQ(text.y, endCard ? 0.4 : 0.38);
    EXPECT_EQ(text.width, 0.84);
    EXPECT_EQ(text.rotation, 0);
    EXPECT_EQ(text.fontName, "System");
    EXPECT_EQ(text.fontSize, 84);
    EXPECT_EQ(text.weight, 0.55);
    EXPECT_EQ(text.alignment, TextAlignment::center);
    EXPECT_EQ(text.color, RGBAColor::white());
    EXPECT_EQ(text.background, (RGBAColor{0, 0, 0, 0.35}));
    EXPECT_FALSE(text.backgroundEnabled);
    EXPECT_EQ(text.strokeColor, RGBAColor::black());
    EXPECT_EQ(text.strokeWidth, 0);
    EXPECT_EQ(text.tracking, 0);
    EXPECT_EQ(text.lineSpacing, 0);
    EXPECT_EQ(text.cornerRadius, 18);
    EXPECT_TRUE(text.shadow);
    EXPECT_EQ(text.animation, TextAnimation::fade);
    EXPECT_FALSE(text.isCaption);
}

TEST_F(TitleCardCommand, ATitleCardOpensTheVideoAndEverythingButTheOverlaysMovesThreeSeconds) {
    for (TransitionKind firstTransition : {TransitionKind::cut, TransitionKind::dissolve}) {
        SCOPED_TRACE(firstTransition == TransitionKind::cut ? "cut" : "dissolve");
        FramblyProject start = projectOf({4, 4});
        start.canvas = CanvasPreset::landscape;
        start.scenes[0].transition = firstTransition;
        TextOverlay free;
        free.start = 1;
        free.duration = 2;
        TextOverlay onSecond = free;
        onSecond.id = Uuid::random();
        onSecond.start = 5;
        onSecond.linkedSceneID = start.scenes[1].id;
        start.texts = {free, onSecond};
        start.audioClips = {audioClip(2, 3)};
        start.music = MusicTrack::make({.path = "/audio/song.m4a", .sourceDuration = 60, .start = 0.5});
        start.beatMarkers = {0.5, 6.25};
        VisualOverlay logo = photoOverlay(1.5, 2);
        start.overlays = {logo};
        open(start);
        model->selection().inspector.set(Inspector::audio);

        editor::TitleCards(*model).addTitleCard(true);
        // The card is made by a job, so loading shows until runJobs finishes it.
        EXPECT_TRUE(model->status().isLoading());
        runJobs();

        ASSERT_EQ(project().scenes.size(), 3u);
        const Scene card = scene(0);
        EXPECT_EQ(card, expectedCardScene(card, false));
        EXPECT_EQ(QFileInfo(QString::fromStdString(card.path)).absolutePath(), cardFolder());
        EXPECT_EQ(QImage(QString::fromStdString(card.path)).size(), QSize(1920, 1080));
        EXPECT_EQ(scene(1).id, start.scenes[0].id);
        // The old first scene overlaps the card by its dissolve; the scenes
        // keep their order.
        const double moved = firstTransition == TransitionKind::cut ? 3 : 2.65;
        // With a cut, the old first scene starts after the card's full 3 s. With its dissolve of
        // 0.35 s, it starts at 3 − 0.35 = 2.65.
        EXPECT_NEAR(Timeline::placements(project().scenes)[1].start, moved, 1e-9);

        ASSERT_EQ(project().texts.size(), 3u);
        EXPECT_DOUBLE_EQ(project().texts[0].start, 4) << "an item on its own moves by the card";
        EXPECT_NEAR(project().texts[1].start, 5 + moved, 1e-9) << "a linked item moves with its scene, once";
        EXPECT_EQ(project().texts[1].linkedSceneID, start.scenes[1].id);
        expectCardText(project().texts[2], 0, false);
        EXPECT_EQ(project().texts[2].linkedSceneID, card.id);
        // The audio clip goes from 2 to 5, the music from 0.5 to 3.5, and the markers from 0.5 and
        // 6.25 to 3.5 and 9.25. Each shifts by the full 3 s, while the overlay keeps its 1.5.
        EXPECT_DOUBLE_EQ(project().audioClips.at(0).start, 5);
        EXPECT_DOUBLE_EQ(project().music->start, 3.5);
        EXPECT_EQ(project().beatMarkers, (std::vector<double>{3.5, 9.25}));
        EXPECT_EQ(project().overlays.at(0).start, 1.5);

        EXPECT_EQ(model->selection().selectedSceneID(), card.id);
        EXPECT_EQ(model->selection().selectedTextID(), project().texts[2].id);
        EXPECT_EQ(model->selection().inspector(), Inspector::text);
        // The card's thumbnail is made as a 160 by 100 PNG.
        EXPECT_EQ(QImage::fromData(model->analysis().thumbnails().at(card.id).png()).size(), QSize(160, 100));
        EXPECT_FALSE(model->status().isLoading());
        EXPECT_FALSE(model->status().errorMessage());
        EXPECT_EQ(undoSteps(), 1u);

        model->undo();
        EXPECT_EQ(project(), start);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(card.path))) << "the picture stays";
    }
}

TEST_F(TitleCardCommand, AnEndCardOverlapsTheLastSceneByItsDissolveWithItsTextOnIt) {
    FramblyProject start = projectOf({10});
    TextOverlay late;
    late.start = 8;
    start.texts = {late};
    start.beatMarkers = {2};
    open(start);

    // false adds the card at the end.
    editor::TitleCards(*model).addTitleCard(false);
    runJobs();

    ASSERT_EQ(project().scenes.size(), 2u);
    const Scene& card = scene(1);
    EXPECT_EQ(card, expectedCardScene(card, true));
    EXPECT_EQ(QImage(QString::fromStdString(card.path)).size(), QSize(1080, 1920));
    // The single 10 s scene is overlapped by the card's 0.35 s dissolve, so the card starts at 10
    // − 0.35 = 9.65, and its text starts there too.
    EXPECT_NEAR(Timeline::placements(project().scenes)[1].start, 9.65, 1e-9);
    ASSERT_EQ(project().texts.size(), 2u);
    EXPECT_EQ(project().texts[0], late);
    expectCardText(project().texts[1], 9.65, true);
    EXPECT_EQ(project().texts[1].linkedSceneID, card.id);
    // Adding at the end shifts nothing, beat markers included.
    EXPECT_EQ(project().beatMarkers, start.beatMarkers);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TitleCardCommand, OnAnEmptyProjectEitherCardIsTheOnlyScene) {
    for (bool atBeginning : {true, false}) {
        open(AppModel::emptyProject());
        // Each pass opens a fresh empty project, so each card is the only scene.
        editor::TitleCards(*model).addTitleCard(atBeginning);
        runJobs();
        ASSERT_EQ(project().scenes.size(), 1u);
        ASSERT_EQ(project().texts.size(), 1u);
        // A card added at the end, where atBeginning is false, gets the end-card text.
        expectCardText(project().texts[0], 0, !atBeginning);
    }
}

TEST_F(TitleCardCommand, NothingStartsWhileACardOrOtherMediaIsInTheWorks) {
    open(projectOf({4}));
    editor::TitleCards(*model).addTitleCard(true);
    // This call comes while the first card is still being made and is dropped, leaving one new
    // scene and one picture.
    editor::TitleCards(*model).addTitleCard(false);
    runJobs();
    EXPECT_EQ(project().scenes.size(), 2u);
    EXPECT_EQ(cardFiles().size(), 1);

    // A media import in progress blocks the card as well: the three scenes are the original, the
    // first card and the imported one.
    editor::MediaImport(*model).addMedia({QStringLiteral("/media/a.mov")});
    editor::TitleCards(*model).addTitleCard(true);
    runJobs();
    EXPECT_EQ(project().scenes.size(), 3u);
    EXPECT_EQ(cardFiles().size(), 1);
}

TEST_F(TitleCardCommand, APictureThatCannotBeWrittenIsAnErrorAndAddsNothing) {
    struct Case {
        const FolderBlock& block;
        QString message;
    };
    for (const Case& c :
         {Case{unwritableFolder, QStringLiteral("The title card could not be created: The file "
                                                "couldn\u2019t be saved.")},
          Case{fileInTheWay, QStringLiteral("The title card could not be created: The folder "
                                            "\u201CTitle Cards\u201D could not be created: ")}}) {
        SCOPED_TRACE(c.block.name);
        // Blocks the card folder in the way the case names before the command runs.
        blockFolder(cardFolder().toStdString(), &c.block);
        const FramblyProject start = projectOf({4});
        open(start);
        // Clears any earlier error, so the check sees only this command's message.
        model->status().errorMessage.set(std::nullopt);
        editor::TitleCards(*model).addTitleCard(true);
        runJobs();
        expectRefused(start, c.message);
    }
}

TEST_F(TitleCardCommand, ACardArrivingAfterNewAddsNothing) {
    open(projectOf({4}));
    editor::TitleCards(*model).addTitleCard(true);
    // A new project replaces the open one while the card job is still pending.
    editor::ProjectFiles(*model).newProject();
    SignalCounter thumbnails(model->analysis().thumbnails);
    runJobs();
    EXPECT_EQ(project(), AppModel::emptyProject());
    EXPECT_EQ(undoSteps(), 0u);
    // No thumbnail is published for the card once the project it was made for is gone.
    EXPECT_EQ(thumbnails.count(), 0);
    EXPECT_FALSE(model->status().isLoading());
    EXPECT_EQ(cardFiles().size(), 1) << "the picture stays on disk";
}

} // namespace
} // namespace norvo::editor::test
