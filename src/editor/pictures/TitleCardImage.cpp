/*
 * Paints the title-card or end-card background with QPainter and saves it as a new PNG. The
 * gradient and glow are laid out in canvas pixels from the fraction constants below.
 * createTitleCardImage then hands the picture to the shared picture-file helpers for the folder,
 * the name and the whole-or-nothing write.
 */
#include "editor/pictures/TitleCardImage.h"

#include "editor/pictures/PictureFiles.h"
#include "editor/ports/AppFolders.h"

#include <QColor>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace norvo::editor {

namespace {

// Where the accent colour sits along the gradient, from 0 at the bottom-left corner to 1 at the
// top-right.
constexpr double accentStop = 0.52;
// The glow: its centre as fractions of the width and of the height up from
// the bottom, and the diameters of its rings as fractions of the shorter side.
constexpr double glowAcross = 0.72;
constexpr double glowUp = 0.2;
// Each ring is a separate filled disc at this alpha, and the discs overlap. The centre is covered
// by all nine and is brightest, while the outermost band gets a single layer.
constexpr double glowLayerAlpha = 0.035;
constexpr std::array<double, 9> glowDiameters{0.08, 0.115, 0.15, 0.185, 0.22, 0.255, 0.29, 0.325, 0.36};

const char* const saveFailure = "The file couldn\u2019t be saved.";

// A component limited to 0…1; one that is not a number counts as 0.
float unit(double component) {
    // NaN fails the > 0 test and becomes 0; for example, 1.4 becomes 1 and -0.2 becomes 0.
    return component > 0 ? static_cast<float>(std::min(component, 1.0)) : 0.0f;
}

QColor opaque(const RGBAColor& color) {
    // Alpha is forced to 1 so the card is opaque whatever the background's alpha.
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), 1.0f);
}

QColor accent(bool endCard) {
    return endCard ? opaque({0.25, 0.12, 0.48, 1}) : opaque({0.04, 0.34, 0.72, 1});
}

} // namespace

QImage titleCardImage(CanvasPreset canvas, const RGBAColor& background, bool endCard) {
    const int w = width(canvas);
    const int h = height(canvas);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A null image is returned as it is, and createTitleCardImage reports it as a save failure.
    if (image.isNull()) return image;

    // Geometry is y-down here: the bottom-left corner is (0, h).
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, h), QPointF(w, 0));
    const QColor base = opaque(background);
    gradient.setColorAt(0, base);
    gradient.setColorAt(accentStop, accent(endCard));
    gradient.setColorAt(1, base);
    // Source mode writes the gradient over the new image's unset pixels without blending with
    // them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), gradient);

    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, static_cast<float>(glowLayerAlpha)));
    // y grows downward, so 20 % up from the bottom is 0.8 × h; on a 1920×1080 canvas the centre is
    // at (1382.4, 864).
    const QPointF centre(glowAcross * w, (1 - glowUp) * h);
    const double shorter = std::min(w, h);
    for (double diameter : glowDiameters) {
        // With 1080 as the shorter side, the radii run from 43.2 to 194.4 pixels.
        const double radius = diameter * shorter / 2;
        painter.drawEllipse(centre, radius, radius);
    }
    return image;
}

QString createTitleCardImage(const QString& folder, CanvasPreset canvas, const RGBAColor& background,
                             bool endCard) {
    const QImage image = titleCardImage(canvas, background, endCard);
    // A picture that could not be made is reported before any folder is created, with the same
    // message as a failed write.
    if (image.isNull()) throw std::runtime_error(saveFailure);
    createPictureFolder(folder);
    const QString path = newPicturePath(folder, QStringLiteral("Title Card "));
    if (writePng(image, path) != PngWrite::written) throw std::runtime_error(saveFailure);
    return path;
}

QString titleCardFolder(const AppFolders& folders) {
    return QDir(folders.dataFolder()).filePath(QStringLiteral("Title Cards"));
}

} // namespace norvo::editor
