// The canvas's still of a scene against a frame of the exported movie. The
// sources are one upright picture of coloured cells stored two ways that need
// turning: a phone clip turned by its display matrix and a JPEG turned by its
// EXIF orientation. Rotated, flipped, cropped and keyframed, tilted or not,
// each must show the same region, turned the same way, on the still and in
// the movie; and a crop drawn in the crop editor must take the region it was
// drawn on.

#include "CanvasFixture.h"

#include "engine/VideoComposer.h"
#include "engine/build/BuiltVideo.h"
#include "support/ImageFixtures.h"
#include "support/MediaFixtures.h"
#include "support/MovieProbe.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "ui/canvas/CropDragSurface.h"
#include "ui/canvas/CropEditorView.h"
#include "ui/canvas/EditableScenePreview.h"

#include <QFile>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QTransform>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace norvo::ui::test {
namespace {

namespace fs = std::filesystem;

// The colours of the cells and of the project's background, far apart so that
// compression and scaling never turn one into another.
const std::array<std::pair<char, QColor>, 9> palette{{
    {'R', QColor(255, 0, 0)},
    {'G', QColor(0, 255, 0)},
    {'B', QColor(0, 0, 255)},
    {'Y', QColor(255, 255, 0)},
    {'M', QColor(255, 0, 255)},
    {'C', QColor(0, 255, 255)},
    {'W', QColor(255, 255, 255)},
    {'K', QColor(0, 0, 0)},
    {'g', QColor(128, 128, 128)}, // the background
}};
const RGBAColor grey{128 / 255.0, 128 / 255.0, 128 / 255.0, 1};

// The letter of the palette colour nearest `c`, or '?' when none is near.
char colorName(const QColor& c) {
    char nearest = '?';
    int best = 3 * 48 * 48;
    for (const auto& [name, color] : palette) {
        const int dr = c.red() - color.red(), dg = c.green() - color.green(), db = c.blue() - color.blue();
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) best = distance, nearest = name;
    }
    return nearest;
}

// The colour name around `centre` when every pixel within `radius` has it;
// none near an edge, a line or a blend.
std::optional<char> uniformName(const QImage& picture, QPointF centre, int radius) {
    const QPoint c = centre.toPoint();
    std::optional<char> name;
    for (int y = c.y() - radius; y <= c.y() + radius; ++y)
        for (int x = c.x() - radius; x <= c.x() + radius; ++x) {
            if (!picture.rect().contains(x, y)) return std::nullopt;
            const char here = colorName(testing::pixelAt(picture, {x, y}));
            if (here == '?' || (name && *name != here)) return std::nullopt;
            name = here;
        }
    return name;
}

// The upright source: 4 × 4 cells of the palette's eight colours, no two
// neighbours alike and no symmetry, so that any turn or mirror shows.
QImage uprightPicture() {
    const char* rows[] = {"RGBY", "MCWK", "YRKG", "CBMW"};
    const int cellWidth = 48, cellHeight = 84; // a phone's tall picture, 192 × 336
    QImage picture(4 * cellWidth, 4 * cellHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (const auto& [name, color] : palette)
                if (name == rows[row][column])
                    painter.fillRect(column * cellWidth, row * cellHeight, cellWidth, cellHeight, color);
    return picture;
}

// How a 90° clockwise turn and then a left-right mirror show `picture`.
QImage turnedAndMirrored(const QImage& picture) {
    return picture.transformed(QTransform().rotate(90)).mirrored(true, false);
}

// Compares two pictures of one frame at a grid of points given in fractions
// of each (`a` within `aRect`, `b` whole), where both are of one colour for a
// few pixels around. Returns the first difference, and counts the points
// compared and the colours seen.
struct Comparison {
    std::string difference;
    int compared = 0;
    int points = 0;
    std::set<char> colors;
};

Comparison compare(const QImage& a, const QRectF& aRect, const QImage& b) {
    Comparison result;
    const int columns = 27, rows = 48;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const double u = (column + 0.5) / columns, v = (row + 0.5) / rows;
            ++result.points;
            const auto inA =
                uniformName(a, aRect.topLeft() + QPointF(u * aRect.width(), v * aRect.height()), 3);
            const auto inB = uniformName(b, QPointF(u * b.width(), v * b.height()), 2);
            if (!inA || !inB) continue;
            ++result.compared;
            result.colors.insert(*inA);
            if (*inA != *inB && result.difference.empty())
                result.difference = "at (" + std::to_string(u) + ", " + std::to_string(v) + "): " + *inA +
                                    " on the still, " + *inB + " in the movie";
        }
    return result;
}

class StillAndExport : public CanvasTest {
protected:
    static void SetUpTestSuite() {
        testing::ensureWidgetApplication();
        media_.emplace();
        const QImage upright = uprightPicture();
        ASSERT_TRUE(upright.save(QString::fromStdString((*media_ / "upright.png").string())));
        // A phone stores its portrait picture turned a quarter anticlockwise,
        // with a matrix that turns it back for display.
        testing::runFfmpeg("-loop 1 -framerate 30 -i " + testing::quoted(*media_ / "upright.png") +
                           " -t 1 -vf \"transpose=cclock,format=yuv420p\" -c:v libx264 -preset ultrafast"
                           " -qp 4 " +
                           testing::quoted(*media_ / "coded.mp4"));
        testing::runFfmpeg("-i " + testing::quoted(*media_ / "coded.mp4") +
                           " -c copy -metadata:s:v:0 rotate=270 " + testing::quoted(*media_ / "phone.mp4"));
        // A camera stores it turned likewise and says so in its EXIF
        // orientation (6: shown turned 90° clockwise).
        QFile jpeg(QString::fromStdString((*media_ / "photo.jpg").string()));
        ASSERT_TRUE(jpeg.open(QIODevice::WriteOnly));
        jpeg.write(testing::jpegWithOrientation(upright.transformed(QTransform().rotate(-90)), 6));
    }
    static void TearDownTestSuite() { media_.reset(); }

    static fs::path media(const char* name) { return *media_ / name; }

    void pump() {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        settleLayout();
    }

    // A one-second project of `scene` alone on a portrait canvas, selected,
    // with the playhead at `seconds`.
    void show(const Scene& scene, double seconds) {
        FramblyProject project;
        project.canvas = CanvasPreset::portrait;
        project.frameRate = FrameRate::fps30;
        project.background = grey;
        project.scenes = {scene};
        setProject(project);
        model->selection().selectedSceneID.set(scene.id);
        model->playback().playhead.set(seconds);
        pump();
    }

    EditableScenePreview* still() const {
        return dynamic_cast<EditableScenePreview*>(canvas()->layer(CanvasLayer::editableStill));
    }

    // The project exported at a quarter of its size, and its frame at
    // `seconds` (on a frame boundary).
    QImage exportedFrame(double seconds) {
        const FramblyProject& project = model->document().project();
        const testing::TemporaryFolder work;
        const double scale = 0.25;
        const engine::VideoComposer composer;
        const engine::RenderPlan plan = composer.plan(project, work / "proxies", work / "stills",
                                                      project.exportPreset, scale, "export-proxy-v2");
        const engine::BuiltVideo built = composer.build(plan, work / "build", work / "stills");
        const fs::path movie = work / "movie.mp4";
        composer.exportMovie(built, movie, [](double) {});
        const media::PixelSize size = built.videoComposition.renderSize;
        const std::vector<QImage> frames = testing::decodedFrames(movie, size.width, size.height);
        const auto index = static_cast<std::size_t>(std::lround(seconds * 30));
        return index < frames.size() ? frames[index] : QImage();
    }

    static inline std::optional<testing::TemporaryFolder> media_;
};

// Turned a quarter, mirrored, cropped to its top half, fitted over the
// project's colour and keyframed to move and grow, and to tilt by `tilt`
// degrees at 0.6 s.
Scene editedScene(const fs::path& file, MediaKind kind, double tilt) {
    Scene scene = kind == MediaKind::video ? editor::test::video(1) : editor::test::photo(1);
    scene.path = file.string();
    scene.rotation = 90;
    scene.flippedHorizontally = true;
    scene.cropPreset = CropPreset::free;
    scene.cropHeight = 0.5;
    scene.fit = FitMode::fit;
    scene.transformKeyframes = {
        TransformKeyframe::make(
            {.progress = 0, .scale = 0.7, .x = -0.4, .y = 0.3, .rotation = tilt - 30, .opacity = 1}),
        TransformKeyframe::make(
            {.progress = 1, .scale = 1.1, .x = 0.1, .y = 0, .rotation = tilt + 20, .opacity = 0.9}),
    };
    return Scene::make(scene);
}

TEST_F(StillAndExport, ATurnedFlippedCroppedKeyframedSceneShowsTheSameOnTheStillAndInTheMovie) {
    struct Case {
        const char* what;
        const char* file;
        MediaKind kind;
        double tilt;
    };
    const QImage upright = uprightPicture();
    const QImage region = turnedAndMirrored(upright).copy(0, 0, upright.height(), upright.width() / 2);
    for (const Case& c : {Case{"phone clip with a display matrix", "phone.mp4", MediaKind::video, 0},
                          Case{"JPEG with an EXIF orientation", "photo.jpg", MediaKind::image, 0},
                          Case{"phone clip tilted", "phone.mp4", MediaKind::video, 20},
                          Case{"JPEG tilted", "photo.jpg", MediaKind::image, -20}}) {
        SCOPED_TRACE(c.what);
        // 0.6 s: a frame boundary, where the keyframes give scale 0.94, x −0.1,
        // y 0.12 and the tilt.
        show(editedScene(media(c.file), c.kind, c.tilt), 0.6);
        EditableScenePreview* preview = still();
        ASSERT_NE(preview, nullptr);
        ASSERT_FALSE(preview->image().isNull());

        // The source comes upright, and the prepared picture is its top half
        // after the turn and the mirror.
        const Comparison source =
            compare(preview->sourceImage(), QRectF(preview->sourceImage().rect()), upright);
        EXPECT_EQ(source.difference, "");
        EXPECT_GT(source.compared, source.points / 2);
        const Comparison prepared = compare(preview->image(), QRectF(preview->image().rect()), region);
        EXPECT_EQ(prepared.difference, "");
        EXPECT_GT(prepared.compared, prepared.points / 2);

        // The canvas, picture and backdrop, against the exported frame.
        preview->resizeHandle()->hide(); // drawn over the picture's corner
        const QImage canvasStill = testing::grabPicture(preview);
        const QImage frame = exportedFrame(0.6);
        ASSERT_FALSE(frame.isNull());
        const Comparison shown = compare(canvasStill, preview->stillRect(), frame);
        EXPECT_EQ(shown.difference, "");
        EXPECT_GT(shown.compared, shown.points / 2);
        // Every colour of the region shows, and the background.
        std::set<char> expected = prepared.colors;
        expected.insert('g');
        EXPECT_EQ(shown.colors, expected);
    }
}

// The crop editor shows the picture as the scene turns and mirrors it, so a
// rectangle drawn there takes that region on the canvas and in the movie.
TEST_F(StillAndExport, ACropDrawnInTheEditorShowsItsRegionOnTheStillAndInTheMovie) {
    // The upright picture stored turned a quarter anticlockwise, with no
    // matrix: the scene turns it back, then mirrors it.
    Scene scene = editor::test::video(1);
    scene.path = media("coded.mp4").string();
    scene.rotation = 90;
    scene.flippedHorizontally = true;
    scene.fit = FitMode::fit;
    scene.scale = 0.8;
    scene = Scene::make(scene);
    show(scene, 0.6);
    view->viewState().cropDraft.set(scene);
    pump();
    CropEditorView* editor = canvas()->cropEditor();
    ASSERT_FALSE(editor->image().isNull());
    const QImage mirrored = uprightPicture().mirrored(true, false);
    const Comparison inEditor = compare(editor->image(), QRectF(editor->image().rect()), mirrored);
    EXPECT_EQ(inEditor.difference, "");
    EXPECT_GT(inEditor.compared, inEditor.points / 2);

    // The bottom-right handle dragged to the middle: the top-left quarter.
    QTest::qWait(CropEditorView::fadeDuration + 60);
    const QRectF r = editor->imageRect();
    QWidget* handle = editor->handle(CropCorner::bottomRight);
    const QPoint from = handle->mapTo(editor, handle->rect().center());
    const QPoint to = from - QPointF(r.width() / 2, r.height() / 2).toPoint();
    testing::pressMouse(editor, from, Qt::LeftButton);
    testing::moveMouse(editor, (from + to) / 2, Qt::LeftButton);
    testing::moveMouse(editor, to, Qt::LeftButton);
    testing::releaseMouse(editor, to, Qt::LeftButton);
    editor->toolbar()->findChild<QToolButton*>("crop.apply")->click();
    pump();
    const Scene& cropped = model->document().project().scenes[0];
    const double point = 1 / std::min(r.width(), r.height());
    EXPECT_EQ(cropped.cropX, 0);
    EXPECT_EQ(cropped.cropY, 0);
    EXPECT_NEAR(cropped.cropWidth, 0.5, 2 * point);
    EXPECT_NEAR(cropped.cropHeight, 0.5, 2 * point);

    EditableScenePreview* preview = still();
    ASSERT_FALSE(preview->image().isNull());
    const QImage quarter = mirrored.copy(0, 0, mirrored.width() / 2, mirrored.height() / 2);
    const Comparison prepared = compare(preview->image(), QRectF(preview->image().rect()), quarter);
    EXPECT_EQ(prepared.difference, "");
    EXPECT_GT(prepared.compared, prepared.points / 2);

    preview->resizeHandle()->hide();
    const QImage frame = exportedFrame(0.6);
    ASSERT_FALSE(frame.isNull());
    const Comparison shown = compare(testing::grabPicture(preview), preview->stillRect(), frame);
    EXPECT_EQ(shown.difference, "");
    EXPECT_GT(shown.compared, shown.points / 2);
    std::set<char> expected = prepared.colors;
    expected.insert('g');
    EXPECT_EQ(shown.colors, expected);
}

} // namespace
} // namespace norvo::ui::test
