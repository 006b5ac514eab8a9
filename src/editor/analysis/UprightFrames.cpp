#include "editor/analysis/UprightFrames.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace norvo::editor {

namespace {

QTransform qtTransform(const media::AffineTransform& t) {
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

bool turns(const media::AffineTransform& t) {
    return t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1;
}

} // namespace

QSize uprightSize(QSize size, const media::AffineTransform& preferred) {
    const QRectF box = qtTransform(preferred).mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    return {static_cast<int>(std::lround(box.width())), static_cast<int>(std::lround(box.height()))};
}

QImage turnedUpright(const QImage& stored, const media::AffineTransform& preferred) {
    if (!turns(preferred)) return stored;
    // Qt moves the turned picture to the origin, as the display matrix's
    // translation would; quarter turns and flips are exact.
    return stored.transformed(qtTransform(preferred), Qt::SmoothTransformation);
}

UprightFrameReader::UprightFrameReader(const std::filesystem::path& path, std::stop_token stop,
                                       media::VideoDecoderOptions options)
    : decoder_(path, std::move(stop), options) {}

QSize UprightFrameReader::uprightSize() const {
    const media::VideoStreamFacts& facts = decoder_.facts();
    return editor::uprightSize({facts.width, facts.height}, facts.preferredTransform);
}

QImage UprightFrameReader::frame(media::MediaTime time, QSize bound) {
    const QImage& stored = decoder_.frame(time);
    const media::MediaTime shown = decoder_.frameTime();
    if (!last_.isNull() && shown == lastTime_ && bound == lastBound_) return last_;
    const media::AffineTransform& preferred = decoder_.facts().preferredTransform;
    QImage picture = stored;
    if (bound.isValid()) {
        // Scaling before turning keeps the turn cheap.
        const QSize upright = editor::uprightSize(stored.size(), preferred);
        const double factor =
            std::min({1.0, static_cast<double>(bound.width()) / std::max(upright.width(), 1),
                      static_cast<double>(bound.height()) / std::max(upright.height(), 1)});
        if (factor < 1) {
            const QSize scaled(std::max(1, static_cast<int>(std::lround(stored.width() * factor))),
                               std::max(1, static_cast<int>(std::lround(stored.height() * factor))));
            picture = stored.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    // A picture that still shares the decoder's pixels keeps them: the
    // decoder writes its next picture into a buffer of its own.
    last_ = turnedUpright(picture, preferred);
    lastTime_ = shown;
    lastBound_ = bound;
    return last_;
}

} // namespace norvo::editor
