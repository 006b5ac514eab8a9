// The bundled icon set: every name the interface uses is there and draws in
// the colour asked for.

#include "ui/widgets/Icons.h"
#include "support/ui/WidgetApplication.h"

#include <QImage>

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

// How many pixels of `picture` are drawn, and whether every drawn one has
// the colour `color` (any opacity).
std::pair<int, bool> drawnPixels(const QImage& picture, const QColor& color) {
    // A pixel counts as drawn when its alpha is above 0. Only fully opaque pixels are compared
    // with the colour, so edge pixels blended to partial alpha are counted but not judged.
    int drawn = 0;
    bool allInColor = true;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.alpha() == 0) continue;
            ++drawn;
            // rgb() leaves out alpha, so only the red, green and blue parts are compared.
            if (pixel.alpha() == 255 && pixel.rgb() != color.rgb()) allInColor = false;
        }
    return {drawn, allInColor};
}

// For each name, the icon must exist and must render at 16×16 and a device pixel ratio of 2 as a
// 32×32 pixmap. More than 40 pixels must be drawn, so a blank or near-empty picture fails. Every
// opaque pixel must be in the asked colour, and the QIcon form must not be null.
TEST(Icons, EveryNameTheWindowUsesDrawsInTheColorAskedFor) {
    testing::ensureWidgetApplication();
    // A colour that is neither black nor white, so a picture drawn in a fixed default colour would
    // fail the check.
    const QColor color(200, 40, 90);
    for (const char* name : {"film",
                             "square.on.square",
                             "textformat",
                             "waveform",
                             "music.note",
                             "plus",
                             "checkmark",
                             "speaker.slash.fill",
                             "rectangle.split.2x1",
                             "square.2.layers.3d",
                             "play.rectangle",
                             "rectangle.on.rectangle",
                             "checkmark.circle.fill",
                             "square.and.arrow.up",
                             "sun.max.trianglebadge.exclamationmark",
                             "link",
                             "chevron.down",
                             "paintbrush",
                             "move.3d",
                             "captions.bubble",
                             "text.rectangle",
                             "rectangle.trailinghalf.inset.filled",
                             "waveform.badge.plus",
                             "mic",
                             "stop.circle.fill",
                             "square.and.arrow.down",
                             "stop.fill",
                             "rectangle.stack",
                             "trash",
                             "film.stack",
                             "photo",
                             "exclamationmark.triangle.fill",
                             "slider.horizontal.3",
                             "minus",
                             "exclamationmark.circle",
                             "crop",
                             "camera.filters",
                             "diamond",
                             "diamond.fill"}) {
        ASSERT_TRUE(Icons::has(QString::fromLatin1(name))) << name;
        const QPixmap pixmap = Icons::pixmap(QString::fromLatin1(name), QSize(16, 16), color, 2);
        ASSERT_EQ(pixmap.size(), QSize(32, 32)) << name;
        EXPECT_EQ(pixmap.devicePixelRatio(), 2) << name;
        const auto [drawn, inColor] =
            drawnPixels(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), color);
        EXPECT_GT(drawn, 40) << name;
        EXPECT_TRUE(inColor) << name;
        EXPECT_FALSE(Icons::icon(QString::fromLatin1(name), QSize(12, 12), color).isNull()) << name;
    }
}

// An unknown name, an empty one, and one that puts a known icon behind a relative path are all
// rejected, and each gives a null pixmap and a null icon.
TEST(Icons, AnUnknownNameGivesNothing) {
    testing::ensureWidgetApplication();
    for (const QString& name : {QStringLiteral("no.such.icon"), QString(), QStringLiteral("../icons/plus")}) {
        EXPECT_FALSE(Icons::has(name)) << name.toStdString();
        EXPECT_TRUE(Icons::pixmap(name, QSize(16, 16), Qt::black).isNull()) << name.toStdString();
        EXPECT_TRUE(Icons::icon(name, QSize(16, 16), Qt::black).isNull()) << name.toStdString();
    }
}

} // namespace
} // namespace norvo::ui
