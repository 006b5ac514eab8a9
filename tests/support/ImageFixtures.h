#pragma once

// Small pictures for tests.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace norvo::testing {

// An upright 320 × 200 picture: red top-left quarter, blue elsewhere.
inline QImage redCornerPicture() {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(20, 20, 220));
    QPainter(&image).fillRect(0, 0, 160, 100, QColor(220, 20, 20));
    return image;
}

// A JPEG of `image` carrying the EXIF orientation `orientation` (6: shown
// turned 90° clockwise).
inline QByteArray jpegWithOrientation(const QImage& image, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // APP1 "Exif": a little-endian TIFF header and one IFD entry, Orientation (0x0112), SHORT.
    // clang-format off
    const char exif[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                         0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<char>(orientation), 0, 0, 0, 0, 0, 0, 0};
    // clang-format on
    jpeg.insert(2, QByteArray(exif, sizeof exif)); // right after the start-of-image marker
    return jpeg;
}

} // namespace norvo::testing
