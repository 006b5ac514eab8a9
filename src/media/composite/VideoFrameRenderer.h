#pragma once

#include "media/composite/FrameBandCanvas.h"
#include "media/composite/PlainFrameScaler.h"
#include "media/composition/Composition.h"
#include "media/composition/VideoComposition.h"
#include "media/decode/VideoFrameReader.h"
#include "media/jobs/WorkerPool.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class QRectF;

namespace norvo::media {

// Draws the frames of a composition as its video composition lays them out.
//
// `render(t)` fills a premultiplied BGRA canvas of the render size with the
// background colour of the instruction at t, then draws each layer from the
// bottom up: the source frame at the layer's source time (t mapped through the
// track's segment), cropped, with its transform and opacity, smoothly
// filtered and blended premultiplied. A layer whose track has no segment at t,
// or whose opacity is 0, draws nothing. Outside every instruction the canvas
// is opaque black.
//
// An export may pass a 4:2:0 frame for the encoder as well: a frame whose
// layers are all drawn at a scale and an offset only, from sources decoded as
// plain BT.709 4:2:0 at video range, is then made in it from the decoded
// planes, without being converted to BGRA and back: each layer is scaled
// straight into it (see PlainScale and PlainFrameScaler), or, over another
// layer or at an opacity below 1, scaled aside and blended in (see
// PlainLayerBlend). Layers above those that cannot be made so (a picture with
// an alpha channel such as a logo, a turned one) are then painted as on the
// canvas, on the band of rows they cover (see FrameBandCanvas), when that band
// is at most a quarter of the frame.
//
// Readers and the canvas are kept from one frame to the next. A reader is
// opened when its layer first shows and closed at the first frame where its
// track has no segment (a layer hidden by opacity 0 keeps its reader).
// Frames are fetched for the layers in parallel and the canvas is drawn in
// bands of rows in parallel; the bands are the same for every thread count,
// so the bytes are too.
// One renderer serves one thread at a time.
class VideoFrameRenderer {
public:
    // threadCount 0: one thread per usable core. Throws
    // std::invalid_argument for a render size below 1 × 1.
    VideoFrameRenderer(Composition composition, VideoComposition videoComposition,
                       VideoFrameReaderFactory openReader, unsigned threadCount = 0);
    ~VideoFrameRenderer();

    // The canvas at time t; valid until the next call. Throws what the
    // readers throw.
    const QImage& render(MediaTime t);

    enum class Output { canvas, plain };
    // Renders the frame at time t into `canvas`, a premultiplied BGRA image
    // of the render size, or, when `plain` is given (a writable 8-bit planar
    // 4:2:0 frame of the render size) and the frame is a plain scaled source,
    // into `plain` alone; says which. Throws std::invalid_argument for a
    // canvas of another size or format, and what the readers throw.
    Output render(MediaTime t, QImage& canvas, AVFrame* plain);

    const Composition& composition() const { return composition_; }
    const VideoComposition& videoComposition() const { return videoComposition_; }

private:
    // One source stream of one track: its reader, opened when first needed,
    // and the picture it gave last.
    struct Source {
        std::int32_t trackID = 0;
        SourceTrack sourceTrack;
        std::unique_ptr<VideoFrameReader> reader;
        MediaTime requestedTime;
        const QImage* picture = nullptr; // null when the stream gave no frame
        const AVFrame* plain = nullptr;  // its frame as it was decoded, when that is plain
        bool kept = false;               // its track has a segment at the current time
        bool fetched = false;            // a layer draws it in the current frame
    };

    // What one layer draws in the current frame.
    struct Draw {
        Source* source = nullptr;
        AffineTransform transform;
        float opacity = 1;
        CropRectangle crop;
        CropRectangle canvasClip; // whole-source: none
    };

    Source& sourceFor(std::int32_t trackID, const SourceTrack& sourceTrack);
    void collectDraws(const VideoCompositionInstruction& instruction, MediaTime t);
    // The instruction's background at t, with the draws collected.
    std::uint32_t prepare(MediaTime t);
    VideoFrameReader& readerOf(Source& source);
    void fetch(Source& source);
    bool renderPlain(std::uint32_t background, AVFrame& target);
    std::optional<std::pair<int, int>> paintedBand(std::size_t first, int height) const;
    void paintOnBand(std::size_t first, int top, int rows, AVFrame& target);
    void renderPlainLayers(std::size_t count, std::uint32_t background, AVFrame& target);
    void drawPlainLayer(std::size_t index, std::uint32_t background, AVFrame& target);
    std::size_t firstBlendedLayer() const;
    void paintBand(int band, std::uint32_t background);
    void paintLayers(QPainter& painter, int top, std::size_t first) const;
    static std::optional<QRectF> shownPart(const Draw& draw);

    Composition composition_;
    VideoComposition videoComposition_;
    // The video tracks by identifier: a project of thousands of scenes has
    // as many layers, each looked up every frame.
    std::unordered_map<std::int32_t, const CompositionTrack*> videoTracks_;
    VideoFrameReaderFactory openReader_;
    WorkerPool pool_;
    QImage canvas_;
    QImage* target_ = nullptr; // the canvas drawn into
    PlainFrameScaler plainScaler_;
    FrameBandCanvas bandCanvas_; // for layers painted over a frame made in 4:2:0
    // For frames made in 4:2:0: each layer's decoded picture (turned, when
    // it is drawn turned or mirrored) and where it lands, and for each one
    // blended in, its scaler and its scaled picture.
    std::vector<const AVFrame*> plainFrames_;
    std::vector<FramePtr> turnedFrames_;
    std::vector<PlainScale> plainPlacements_;
    std::vector<PlainFrameScaler> blendScalers_;
    std::vector<FramePtr> blendLayers_;
    std::vector<std::unique_ptr<Source>> sources_;
    std::vector<Source*> fetchedSources_;
    std::vector<Draw> draws_; // bottom layer first
    uchar* canvasBits_ = nullptr;
};

} // namespace norvo::media
