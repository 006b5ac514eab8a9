#pragma once

#include "media/Composition.h"
#include "media/MediaTime.h"
#include "media/VideoFrameReader.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace norvo::engine {

// Opens the frame readers of a composition's video segments a little before
// the compositor reaches them, on a thread of its own, and decodes their
// first picture there, so that a scene or overlay coming on screen does not
// stall the frames around it. The compositor gets its readers through
// `factory()`: the one opened ahead for that source when there is one (after
// waiting for it if it is being opened), otherwise one opened there and then.
// A reader that fails to open ahead is simply opened again when asked for, so
// the failure is raised where the compositor expects it.
class FrameReaderPrefetcher {
public:
    FrameReaderPrefetcher(const media::Composition& composition, media::VideoFrameReaderFactory open,
                          media::MediaTime lead);
    ~FrameReaderPrefetcher();
    FrameReaderPrefetcher(const FrameReaderPrefetcher&) = delete;
    FrameReaderPrefetcher& operator=(const FrameReaderPrefetcher&) = delete;

    // For the compositor; callable from several threads at once. Valid while
    // the prefetcher lives.
    media::VideoFrameReaderFactory factory();

    // The composition time about to be rendered: readers of segments that
    // start before `t` + lead are opened, and readers opened ahead for
    // segments that have ended are dropped.
    void advanceTo(media::MediaTime t);

private:
    // A segment whose reader the compositor will ask for when it starts.
    struct Entry {
        media::SourceTrack source;
        media::MediaTimeRange destination;
        media::MediaTime firstSourceTime;
    };
    struct Opened {
        media::SourceTrack source;
        media::MediaTime end;
        std::unique_ptr<media::VideoFrameReader> reader;
    };

    std::unique_ptr<media::VideoFrameReader> take(const media::SourceTrack& source);
    void work(const std::stop_token& stop);

    media::VideoFrameReaderFactory open_;
    media::MediaTime lead_;
    std::vector<Entry> entries_; // by destination start

    std::mutex mutex_;
    std::condition_variable_any changed_;
    media::MediaTime now_;     // the time being rendered
    media::MediaTime horizon_; // entries starting before it are due
    std::size_t next_ = 0;     // the next entry to open
    std::optional<media::SourceTrack> opening_;
    std::vector<Opened> opened_;
    std::jthread thread_; // last: it ends before what it uses
};

} // namespace norvo::engine
