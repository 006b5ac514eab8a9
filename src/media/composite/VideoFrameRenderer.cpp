#include "media/composite/VideoFrameRenderer.h"

#include "media/composite/PlainLayerBlend.h"
#include "media/composite/PlainOrientation.h"
#include "media/decode/SourceReadError.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace norvo::media {

namespace {

// Rows per band of the canvas; fixed so that the output never depends on the
// number of threads.
constexpr int bandRows = 64;

std::uint32_t premultipliedPixel(const RGBAColor& color) {
    const auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    const double alpha = unit(color.alpha);
    const auto channel = [&](double v) {
        return static_cast<std::uint32_t>(std::lround(unit(v) * alpha * 255.0));
    };
    return (static_cast<std::uint32_t>(std::lround(alpha * 255.0)) << 24) | (channel(color.red) << 16) |
           (channel(color.green) << 8) | channel(color.blue);
}

bool isFinite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

QTransform toQTransform(const AffineTransform& t) {
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

} // namespace

VideoFrameRenderer::VideoFrameRenderer(Composition composition, VideoComposition videoComposition,
                                       VideoFrameReaderFactory openReader, unsigned threadCount)
    : composition_(std::move(composition)), videoComposition_(std::move(videoComposition)),
      openReader_(std::move(openReader)), pool_(threadCount) {
    const PixelSize size = videoComposition_.renderSize;
    if (size.width < 1 || size.height < 1) throw std::invalid_argument("render size below 1 × 1");
    for (const CompositionTrack* track : composition_.tracks(MediaType::video))
        videoTracks_.emplace(track->trackID(), track);
}

VideoFrameRenderer::~VideoFrameRenderer() = default;

VideoFrameRenderer::Source& VideoFrameRenderer::sourceFor(std::int32_t trackID,
                                                          const SourceTrack& sourceTrack) {
    for (const std::unique_ptr<Source>& source : sources_)
        if (source->trackID == trackID && source->sourceTrack == sourceTrack) return *source;
    auto source = std::make_unique<Source>();
    source->trackID = trackID;
    source->sourceTrack = sourceTrack;
    return *sources_.emplace_back(std::move(source));
}

void VideoFrameRenderer::collectDraws(const VideoCompositionInstruction& instruction, MediaTime t) {
    const std::vector<LayerInstruction>& layers = instruction.layerInstructions;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const auto track = videoTracks_.find(layer->trackID);
        if (track == videoTracks_.end()) continue;
        const CompositionSegment* segment = track->second->segmentAt(t);
        if (segment == nullptr) continue;
        Source& source = sourceFor(layer->trackID, segment->sourceTrack);
        source.kept = true;

        const float opacity = layer->opacity.valueAt(t);
        if (!(opacity > 0)) continue;
        const AffineTransform transform = layer->transform.valueAt(t);
        if (!isFinite(transform)) continue;
        if (!source.fetched) {
            source.fetched = true;
            source.requestedTime = segment->sourceTime(t);
            fetchedSources_.push_back(&source);
        }
        draws_.push_back({&source, transform, std::min(opacity, 1.0f), layer->crop.valueAt(t),
                          layer->canvasClip.valueAt(t)});
    }
}

VideoFrameReader& VideoFrameRenderer::readerOf(Source& source) {
    if (!source.reader) {
        source.reader = openReader_(source.sourceTrack);
        if (!source.reader) throw std::runtime_error("No reader for " + source.sourceTrack.file.string());
    }
    return *source.reader;
}

void VideoFrameRenderer::fetch(Source& source) {
    source.picture = nullptr;
    const QImage* picture = readingSource(source.sourceTrack.file, source.requestedTime.seconds(),
                                          [&] { return readerOf(source).frameAt(source.requestedTime); });
    if (picture != nullptr && !picture->isNull()) source.picture = picture;
}

// A frame made in 4:2:0 when its bottom layers can be: scaled from their
// decoded planes (see renderPlainLayers), turned by quarter turns or mirrored
// first when they are drawn so, with the layers above the first one that
// cannot (a picture with an alpha channel, one turned at another angle)
// painted on the band of rows they cover, lent as a canvas (see
// FrameBandCanvas), when that band is small enough to be worth it.
bool VideoFrameRenderer::renderPlain(std::uint32_t background, AVFrame& target) {
    if (draws_.empty()) return false;
    pool_.run(static_cast<int>(fetchedSources_.size()), [this](int i) {
        Source& source = *fetchedSources_[static_cast<std::size_t>(i)];
        source.plain = readingSource(source.sourceTrack.file, source.requestedTime.seconds(),
                                     [&] { return readerOf(source).plainFrameAt(source.requestedTime); });
    });
    plainPlacements_.clear();
    plainFrames_.clear();
    for (const Draw& draw : draws_) {
        const AVFrame* frame = draw.source->plain;
        // A layer clipped on the canvas is painted, like those above it.
        if (frame == nullptr || !draw.canvasClip.isWholeSource()) break;
        const std::optional<OrientedDraw> oriented =
            orientedDraw(draw.transform, draw.crop, {frame->width, frame->height});
        if (!oriented) break;
        const std::optional<PlainScale> placement =
            plainScale(oriented->transform, oriented->crop, oriented->size, videoComposition_.renderSize);
        if (!placement) break;
        if (!oriented->orientation.isIdentity()) {
            // Turned once here rather than painted turned on the canvas.
            const std::size_t k = plainFrames_.size();
            if (turnedFrames_.size() <= k) turnedFrames_.resize(k + 1);
            orientPlainFrame(*frame, oriented->orientation, turnedFrames_[k]);
            frame = turnedFrames_[k].get();
        }
        plainFrames_.push_back(frame);
        plainPlacements_.push_back(*placement);
    }
    const std::size_t plainCount = plainPlacements_.size();
    if (plainCount == 0) return false;
    std::optional<std::pair<int, int>> band;
    if (plainCount < draws_.size()) {
        for (std::size_t i = plainCount; i < draws_.size(); ++i)
            fetch(*draws_[i].source);
        band = paintedBand(plainCount, target.height);
        if (!band) return false;
    }
    if (av_frame_make_writable(&target) < 0) throw std::bad_alloc();
    if (plainCount == 1 && draws_.front().opacity >= 1)
        plainScaler_.draw(*plainFrames_.front(), plainPlacements_[0], background, target);
    else
        renderPlainLayers(plainCount, background, target);
    if (band) paintOnBand(plainCount, band->first, band->second, target);
    return true;
}

// The rows, even at both ends, that layers from `first` up cover once drawn;
// none when they would cover more than a quarter of the frame, which the
// canvas then draws as a whole.
std::optional<std::pair<int, int>> VideoFrameRenderer::paintedBand(std::size_t first, int height) const {
    if (height % 2 != 0) return std::nullopt;
    double top = height;
    double bottom = 0;
    for (std::size_t i = first; i < draws_.size(); ++i) {
        const std::optional<QRectF> part = shownPart(draws_[i]);
        if (!part) continue;
        const QRectF covered = toQTransform(draws_[i].transform).mapRect(*part);
        top = std::min(top, covered.top());
        bottom = std::max(bottom, covered.bottom());
    }
    // A pixel of margin for the smooth filter's reach past the edges.
    const int from = std::max(0, static_cast<int>(std::floor(top)) - 1) / 2 * 2;
    const int to = std::min(height, (static_cast<int>(std::ceil(bottom)) + 2) / 2 * 2);
    if (to - from < 2) return std::pair{std::min(from, height - 2), 2}; // nothing shows
    if (to - from > height / 4) return std::nullopt;
    return std::pair{from, to - from};
}

// Paints layers from `first` up on rows [top, top + rows) of `target`.
void VideoFrameRenderer::paintOnBand(std::size_t first, int top, int rows, AVFrame& target) {
    QImage& picture = bandCanvas_.open(target, top, rows);
    {
        QPainter painter(&picture);
        paintLayers(painter, top, first);
    }
    bandCanvas_.writeBack();
}

// A frame of several layers, or of one below full opacity, made in 4:2:0: the
// bottom layer, when opaque, is scaled straight into the frame (else the
// frame is filled with the background), each other layer of the first
// `count` is scaled into a picture of its own, all at once, and then blended
// in from the bottom up, in bands of rows.
void VideoFrameRenderer::renderPlainLayers(std::size_t count, std::uint32_t background, AVFrame& target) {
    const std::size_t first = firstBlendedLayer();
    const std::size_t blended = count - first;
    while (blendScalers_.size() < blended)
        blendScalers_.emplace_back();
    while (blendLayers_.size() < blended)
        blendLayers_.push_back(makePlainFrame(videoComposition_.renderSize));
    pool_.run(static_cast<int>(count),
              [&](int i) { drawPlainLayer(static_cast<std::size_t>(i), background, target); });
    const MovieFrameConverter::YuvSample backgroundValue = MovieFrameConverter::yuvOf(background);
    const int bands = (target.height + bandRows - 1) / bandRows;
    pool_.run(bands, [&](int band) {
        const int top = band * bandRows;
        const int end = std::min(top + bandRows, target.height);
        if (first == 0) fillPlainRows(target, top, end, backgroundValue);
        for (std::size_t i = first; i < count; ++i)
            blendPlainLayer(*blendLayers_[i - first], plainPlacements_[i], draws_[i].opacity, top, end,
                            target);
    });
}

// Scales layer `index` of the frame: the opaque bottom layer straight into
// `target`, any other into its own picture.
void VideoFrameRenderer::drawPlainLayer(std::size_t index, std::uint32_t background, AVFrame& target) {
    const AVFrame& frame = *plainFrames_[index];
    const std::size_t first = firstBlendedLayer();
    if (index < first) {
        plainScaler_.draw(frame, plainPlacements_[0], background, target);
        return;
    }
    const std::size_t k = index - first;
    blendScalers_[k].drawPicture(frame, plainPlacements_[index], *blendLayers_[k]);
}

// The first layer blended in: the bottom one when it fades, else the next.
std::size_t VideoFrameRenderer::firstBlendedLayer() const {
    return draws_.front().opacity < 1 ? 0 : 1;
}

void VideoFrameRenderer::paintBand(int band, std::uint32_t background) {
    const int width = target_->width();
    const int top = band * bandRows;
    const int rows = std::min(bandRows, target_->height() - top);
    const qsizetype stride = target_->bytesPerLine();
    uchar* first = canvasBits_ + top * stride;
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(first + y * stride);
        std::fill(line, line + width, background);
    }
    if (draws_.empty()) return;

    QImage target(first, width, rows, stride, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    paintLayers(painter, top, 0);
}

// The part of a layer's picture its crop leaves, in the picture's pixels; none
// when there is no picture or the crop leaves nothing.
std::optional<QRectF> VideoFrameRenderer::shownPart(const Draw& draw) {
    const QImage* picture = draw.source->picture;
    if (picture == nullptr) return std::nullopt;
    const double x0 = std::max(draw.crop.x, 0.0);
    const double y0 = std::max(draw.crop.y, 0.0);
    const double x1 = std::min(draw.crop.x + draw.crop.width, static_cast<double>(picture->width()));
    const double y1 = std::min(draw.crop.y + draw.crop.height, static_cast<double>(picture->height()));
    if (!(x1 > x0 && y1 > y0)) return std::nullopt;
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

// Paints the layers from `first` up with `painter`, on a picture of the rows
// from `top` on.
void VideoFrameRenderer::paintLayers(QPainter& painter, int top, std::size_t first) const {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform toBand = QTransform::fromTranslate(0, -top);
    for (std::size_t i = first; i < draws_.size(); ++i) {
        const Draw& draw = draws_[i];
        const std::optional<QRectF> part = shownPart(draw);
        if (!part) continue;
        const QImage& picture = *draw.source->picture;
        if (draw.canvasClip.isWholeSource()) {
            painter.setClipping(false);
        } else {
            painter.resetTransform();
            const CropRectangle& clip = draw.canvasClip;
            painter.setClipRect(QRectF(clip.x, clip.y - top, clip.width, clip.height));
        }
        painter.setTransform(toQTransform(draw.transform) * toBand);
        painter.setOpacity(draw.opacity);
        if (part->size() == QSizeF(picture.size()))
            painter.drawImage(QPointF(0, 0), picture);
        else
            painter.drawImage(*part, picture, *part);
    }
}

std::uint32_t VideoFrameRenderer::prepare(MediaTime t) {
    for (const std::unique_ptr<Source>& source : sources_)
        source->kept = source->fetched = false;
    fetchedSources_.clear();
    draws_.clear();

    std::uint32_t background = premultipliedPixel(RGBAColor::black());
    if (const VideoCompositionInstruction* instruction = videoComposition_.instructionAt(t)) {
        background = premultipliedPixel(instruction->backgroundColor);
        collectDraws(*instruction, t);
    }
    std::erase_if(sources_, [](const std::unique_ptr<Source>& source) { return !source->kept; });
    return background;
}

const QImage& VideoFrameRenderer::render(MediaTime t) {
    if (canvas_.isNull()) {
        // Made on first use: an export renders into frames of its own.
        const PixelSize size = videoComposition_.renderSize;
        canvas_ = QImage(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
        if (canvas_.isNull()) throw std::bad_alloc();
    }
    render(t, canvas_, nullptr);
    return canvas_;
}

VideoFrameRenderer::Output VideoFrameRenderer::render(MediaTime t, QImage& canvas, AVFrame* plain) {
    const PixelSize size = videoComposition_.renderSize;
    if (canvas.width() != size.width || canvas.height() != size.height ||
        canvas.format() != QImage::Format_ARGB32_Premultiplied)
        throw std::invalid_argument("the canvas does not match the render size");
    const std::uint32_t background = prepare(t);
    if (plain != nullptr && renderPlain(background, *plain)) return Output::plain;

    pool_.run(static_cast<int>(fetchedSources_.size()), [this](int i) { fetch(*fetchedSources_[i]); });

    target_ = &canvas;
    canvasBits_ = canvas.bits(); // detaches from any copy a caller kept
    const int bands = (canvas.height() + bandRows - 1) / bandRows;
    pool_.run(bands, [this, background](int band) { paintBand(band, background); });
    return Output::canvas;
}

} // namespace norvo::media
