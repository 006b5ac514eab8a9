#include "engine/export/MovieExport.h"

#include "engine/build/BuiltVideo.h"
#include "engine/build/PendingMovies.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/export/ExportFrameDrawer.h"
#include "engine/export/ExportPlan.h"
#include "engine/export/ExportProgress.h"
#include "engine/export/SlotPipeline.h"
#include "media/audio/AudioFormat.h"
#include "media/audio/AudioRenderer.h"
#include "media/composite/VideoFrameRenderer.h"
#include "media/decode/DecodingFrameReader.h"
#include "media/decode/FrameReaderPool.h"
#include "media/decode/MediaInput.h"
#include "media/ffmpeg/LargeBuffers.h"
#include "media/jobs/Cancellation.h"
#include "media/jobs/UsableCores.h"
#include "media/write/MovieWriter.h"

#include <QImage>

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;
using media::MovieWriterError;

constexpr int composeStage = 0;
constexpr int drawStage = 1;
constexpr int audioBitRate = 192'000;
// Frames in flight: one being composited, one drawn on, one encoded, one spare.
constexpr int frameSlots = 4;
constexpr int soundSlots = 8;
// How far ahead of the frame being composited sources are opened: opening a
// clip and decoding its first picture can take a good part of a second.
const media::MediaTime readerLead = media::MediaTime::seconds(1.5);
// Decoding threads per source. Each one holds decoded frames of its own
// (about 3 MB apiece at 1080p); more than this only take memory, since the
// encoder sets the pace. Two threads decode a 1080p picture in about half the
// time the encoder takes for a frame on all cores; a source up to that size
// gets no more, which also leaves less memory to clear before its first frame.
constexpr unsigned decoderThreadLimit = 4;
constexpr unsigned fullHdDecoderThreadLimit = 2;

// Opens readers once the movie they read, when it is still being rendered,
// is in place.
media::FrameReaderPool::Open afterPendingMovies(media::FrameReaderPool::Open open,
                                                std::shared_ptr<const PendingMovies> pending) {
    if (!pending) return open;
    return [open = std::move(open), pending = std::move(pending)](const media::SourceTrack& source,
                                                                  std::stop_token stop) {
        pending->waitFor(source.file, stop);
        return open(source, std::move(stop));
    };
}

// Encoder threads of a near-lossless intermediate (an export's proxy): the
// quickest preset gains nothing from more, and each one holds frames of its
// own (12 threads on 8 cores held 130 MB more than 4, and were slower).
constexpr unsigned intermediateThreadLimit = 4;

[[noreturn]] void throwWriterError(const MovieWriterError& error, const char* fallback) {
    const std::string description = error.what();
    throw VideoComposerError::exportFailed(description.empty() ? fallback : description);
}

// One export of a built video into an MP4 movie: H.264 at the plan's bit rate
// and, when the composition has sound, AAC at 48 kHz stereo.
//
// Frames go through a ring of reused pictures: one thread composites them
// (with their sources opened ahead of time on another), one draws effects and
// text on them (when the plan says so) and the calling thread encodes them,
// while another thread renders the sound a few frames ahead. A frame that is
// a plain scaled source with nothing but text drawn on it is composited
// straight into the encoder's 4:2:0 frame of its slot (the text drawn on the
// rows it covers there); every other one into the slot's canvas, which the
// last producing thread converts into that frame. Each video frame is
// followed by the sound up to the next frame, so the two streams reach the
// muxer interleaved.
class MovieExport {
public:
    MovieExport(const BuiltVideo& built, const fs::path& destination, std::function<void(double)> progress,
                std::stop_token stop, media::H264RateControl rateControl)
        : built_(built), plan_(exportPlan(built)), stop_(std::move(stop)),
          progress_(std::move(progress), built.duration.seconds()) {
        setUpReading();
        setUpWriting(destination, rateControl);
        try {
            startThreads();
        } catch (...) {
            stopThreads();
            throw;
        }
    }

    // Stops and joins the threads. A movie not finished stays at the
    // destination as a partial file, for the caller to remove.
    ~MovieExport() { stopThreads(); }

    MovieExport(const MovieExport&) = delete;
    MovieExport& operator=(const MovieExport&) = delete;

    void run() {
        for (std::int64_t k = 0; k < plan_.frameCount; ++k) {
            checkCancelled();
            writeFrame(k);
            progress_.frameWritten(secondsOf(k));
            if (sound_) writeSound(k);
        }
        finish();
    }

private:
    struct FrameSlot;

    // --- Setting up ------------------------------------------------------

    void setUpReading() {
        // A run pinned to a few processors gets as many threads per pool.
        const unsigned cores = media::usableCoreCount();
        // Each reader is closed when its segment ends: none is kept idle.
        const media::VideoDecoderOptions decoding{
            .threadCount = static_cast<int>(std::min(cores, decoderThreadLimit)),
            .fullHdThreadCount = static_cast<int>(std::min(cores, fullHdDecoderThreadLimit))};
        readers_.emplace(afterPendingMovies(media::openingThrough([decoding](std::stop_token stop) {
                                                return media::decodingFrameReadersWith(std::move(stop),
                                                                                       decoding);
                                            }),
                                            built_.pendingMovies),
                         0);
        readers_->follow(built_.composition, readerLead);
        try {
            compositor_.emplace(built_.composition, built_.videoComposition, readers_->factory(stop_), cores);
        } catch (const std::invalid_argument&) {
            throw VideoComposerError::exportFailed("The video reader rejected the composition.");
        }
        if (plan_.hasAudio) sound_.emplace(built_.composition, built_.audioMix, stop_);
        if (plan_.drawsFrames) drawer_.emplace(built_, plan_.nominalCanvas, cores);

        frames_.resize(frameSlots);
        for (FrameSlot& slot : frames_) {
            slot.canvas = QImage(plan_.width, plan_.height, QImage::Format_ARGB32_Premultiplied);
            if (slot.canvas.isNull()) throw std::bad_alloc();
        }
        framePipeline_.emplace(frameSlots, encodeStage() + 1);
        if (sound_) {
            const std::int64_t longest = plan_.audioSpanOf(0).end - plan_.audioSpanOf(0).first + 1;
            soundBlocks_.assign(soundSlots, {});
            for (std::vector<float>& block : soundBlocks_)
                block.reserve(static_cast<std::size_t>(longest) * media::audioChannelCount);
            soundPipeline_.emplace(soundSlots, 2);
        }
    }

    void setUpWriting(const fs::path& destination, media::H264RateControl rateControl) {
        media::MovieWriterSettings settings;
        settings.container = media::MovieContainer::mp4;
        settings.codec = media::MovieVideoCodec::h264;
        settings.width = plan_.width;
        settings.height = plan_.height;
        settings.framesPerSecond = plan_.framesPerSecond;
        settings.averageBitRate = plan_.bitRate;
        settings.rateControl = rateControl;
        if (rateControl == media::H264RateControl::nearLossless)
            settings.threadCount =
                static_cast<int>(std::min(media::usableCoreCount(), intermediateThreadLimit));
        settings.end = built_.duration;
        if (sound_) settings.audioBitRate = audioBitRate;
        try {
            writer_.emplace(destination, settings);
            for (FrameSlot& slot : frames_)
                slot.plain = writer_->makeVideoFrame();
            canvasConverter_.emplace(writer_->makeFrameConverter());
        } catch (const MovieWriterError& error) {
            switch (error.kind()) {
            case MovieWriterError::Kind::cannotCreate:
                throw;
            case MovieWriterError::Kind::inputRejected:
                throw VideoComposerError::exportFailed("The video writer rejected its input.");
            default:
                throwWriterError(error, "Export could not start.");
            }
        }
    }

    void startThreads() {
        threads_.emplace_back([this] { runStage([this] { composeFrames(); }); });
        if (drawer_) threads_.emplace_back([this] { runStage([this] { drawFrames(); }); });
        if (sound_) threads_.emplace_back([this] { runStage([this] { renderSound(); }); });
    }

    // --- Producing threads -----------------------------------------------

    void composeFrames() {
        SlotPipeline& pipeline = *framePipeline_;
        for (std::int64_t k = 0; k < plan_.frameCount; ++k) {
            if (!pipeline.acquire(composeStage, k)) return;
            const media::MediaTime t = plan_.frames.time(k);
            readers_->advanceTo(t);
            FrameSlot& slot = frames_[static_cast<std::size_t>(pipeline.slotOf(k))];
            const double seconds = secondsOf(k);
            using Drawing = ExportFrameDrawer::Drawing;
            const Drawing drawing =
                drawer_ ? drawer_->drawingAt(slot.canvas.size(), seconds) : Drawing::nothing;
            slot.isPlain = compositor_->render(t, slot.canvas,
                                               drawing == Drawing::effects ? nullptr : slot.plain.get()) ==
                           media::VideoFrameRenderer::Output::plain;
            slot.textOnPlain = slot.isPlain && drawing == Drawing::onlyText;
            if (!drawer_) convertCanvas(slot);
            pipeline.release(composeStage, k);
        }
    }

    void drawFrames() {
        SlotPipeline& pipeline = *framePipeline_;
        for (std::int64_t k = 0; k < plan_.frameCount; ++k) {
            if (!pipeline.acquire(drawStage, k)) return;
            FrameSlot& slot = frames_[static_cast<std::size_t>(pipeline.slotOf(k))];
            if (slot.textOnPlain)
                drawer_->drawText(*slot.plain, slot.canvas.size(), secondsOf(k));
            else if (!slot.isPlain)
                drawer_->draw(slot.canvas, secondsOf(k));
            convertCanvas(slot);
            pipeline.release(drawStage, k);
        }
    }

    // Converts a frame composited on the canvas into the slot's encoder
    // frame, on the last producing thread rather than the encoding one, so
    // that the encoder is never kept waiting for it.
    void convertCanvas(FrameSlot& slot) {
        if (!slot.isPlain) canvasConverter_->convert(slot.canvas, *slot.plain);
    }

    void renderSound() {
        SlotPipeline& pipeline = *soundPipeline_;
        for (std::int64_t k = 0; k < plan_.frameCount; ++k) {
            if (!pipeline.acquire(0, k)) return;
            const ExportPlan::AudioSpan span = plan_.audioSpanOf(k);
            const std::span<const float> samples = sound_->render(span.first, span.end - span.first);
            soundBlocks_[static_cast<std::size_t>(pipeline.slotOf(k))].assign(samples.begin(), samples.end());
            pipeline.release(0, k);
        }
    }

    void stopThreads() {
        if (framePipeline_) framePipeline_->close();
        if (soundPipeline_) soundPipeline_->close();
        threads_.clear();
    }

    template <class Work> void runStage(Work work) noexcept {
        try {
            work();
        } catch (...) {
            {
                const std::lock_guard lock(errorMutex_);
                if (!error_) error_ = std::current_exception();
            }
            framePipeline_->close();
            if (soundPipeline_) soundPipeline_->close();
        }
    }

    // --- Writing -----------------------------------------------------------

    void writeFrame(std::int64_t k) {
        SlotPipeline& pipeline = *framePipeline_;
        if (!pipeline.acquire(encodeStage(), k, stop_)) throwStopped();
        try {
            writer_->appendFrame(*frames_[static_cast<std::size_t>(pipeline.slotOf(k))].plain);
        } catch (const MovieWriterError& error) {
            throwWriterError(error, "A video frame could not be written.");
        }
        pipeline.release(encodeStage(), k);
    }

    void writeSound(std::int64_t k) {
        SlotPipeline& pipeline = *soundPipeline_;
        if (!pipeline.acquire(1, k, stop_)) throwStopped();
        try {
            writer_->appendAudio(soundBlocks_[static_cast<std::size_t>(pipeline.slotOf(k))]);
        } catch (const MovieWriterError& error) {
            throwWriterError(error, "Audio could not be written.");
        }
        pipeline.release(1, k);
    }

    void finish() {
        try {
            writer_->finish();
        } catch (const MovieWriterError& error) {
            throwWriterError(error, "Writing the movie failed.");
        }
        checkCancelled();
        progress_.finished();
    }

    void checkCancelled() const {
        if (stop_.stop_requested()) throw VideoComposerError::cancelled();
    }

    // A wait for a frame or a sound block ended without it: the export was
    // cancelled, or a producing thread failed.
    [[noreturn]] void throwStopped() {
        checkCancelled();
        std::exception_ptr error;
        {
            const std::lock_guard lock(errorMutex_);
            error = error_;
        }
        if (!error)
            throw VideoComposerError::exportFailed("Reading the video stopped before export completed.");
        try {
            std::rethrow_exception(error);
        } catch (const VideoComposerError&) {
            throw;
        } catch (const PendingMovieFailure& failed) {
            // A movie rendered while the export ran fails as its preparation would.
            try {
                std::rethrow_exception(failed.failure);
            } catch (const media::CancellationError&) {
                throw VideoComposerError::cancelled();
            }
        } catch (const media::CancellationError&) {
            throw VideoComposerError::cancelled();
        } catch (const media::MediaPathError& refused) {
            // The reason stays nested, with the whole path of its file.
            std::throw_with_nested(
                VideoComposerError::exportFailed(VideoComposerError::from(refused).errorDescription()));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& failure) {
            const std::string description = failure.what();
            std::throw_with_nested(VideoComposerError::exportFailed(
                description.empty() ? "Reading the video stopped before export completed." : description));
        }
    }

    double secondsOf(std::int64_t frame) const { return plan_.frames.time(frame).seconds(); }
    int encodeStage() const { return plan_.drawsFrames ? 2 : 1; }

    // First member: large buffers are reused until every other member is gone.
    media::LargeBufferReuse largeBuffers_;
    const BuiltVideo& built_;
    ExportPlan plan_;
    std::stop_token stop_;
    ExportProgress progress_;

    std::optional<media::FrameReaderPool> readers_;
    std::optional<media::VideoFrameRenderer> compositor_;
    std::optional<media::AudioRenderer> sound_;
    std::optional<ExportFrameDrawer> drawer_;
    std::optional<media::MovieWriter> writer_;
    std::optional<media::MovieFrameConverter> canvasConverter_;

    // One frame in flight: composited into `canvas` (then drawn on and
    // converted into `plain`), or, when `isPlain`, straight into `plain`,
    // with its text drawn there when `textOnPlain`.
    struct FrameSlot {
        QImage canvas;
        media::FramePtr plain;
        bool isPlain = false;
        bool textOnPlain = false;
    };

    std::vector<FrameSlot> frames_;
    std::vector<std::vector<float>> soundBlocks_;
    std::optional<SlotPipeline> framePipeline_;
    std::optional<SlotPipeline> soundPipeline_;

    std::mutex errorMutex_;
    std::exception_ptr error_;
    std::vector<std::jthread> threads_; // last: they end before what they use
};

} // namespace

void writeExportMovie(const BuiltVideo& built, const fs::path& destination,
                      const std::function<void(double)>& progress, std::stop_token stop,
                      media::H264RateControl rateControl) {
    MovieExport(built, destination, progress, std::move(stop), rateControl).run();
}

} // namespace norvo::engine
