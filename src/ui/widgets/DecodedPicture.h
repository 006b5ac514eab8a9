#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

class QPainter;
class QRectF;

namespace norvo::ui {

// The picture of encoded image data, decoded again only when the data change.
class DecodedPicture {
public:
    const QImage& from(const std::optional<QByteArray>& data);

private:
    std::optional<QByteArray> data_;
    QImage picture_;
};

// Draws `picture` scaled to cover `target`, centred and clipped to it.
void drawCovering(QPainter& painter, const QRectF& target, const QImage& picture);

// Draws `picture` smoothly as large as it fits in `target`, centred.
void drawFitted(QPainter& painter, const QRectF& target, const QImage& picture);

} // namespace norvo::ui
