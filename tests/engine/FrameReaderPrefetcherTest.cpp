/*
 * Tests FrameReaderPrefetcher, which reads a composition's video segments and opens their frame
 * readers ahead of time on its own thread, within a lookahead window. Readers are handed out
 * through its factory, and readers whose segments pass unasked are closed. ReaderLog is a fake
 * reader factory that records, under one mutex, the thread each reader was opened on, the first
 * time it was asked to decode, and whether it was closed. The tests move time forward with
 * advanceTo and ask for sources through the prefetcher's factory.
 */
#include "engine/FrameReaderPrefetcher.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace norvo;
using namespace norvo::engine;
using media::MediaTime;
using media::SourceTrack;

namespace {

MediaTime seconds(double s) {
    return MediaTime::seconds(s);
}

// Readers that log who opened them, where they were first asked to decode,
// and when they were closed.
class ReaderLog {
public:
    struct Opening {
        std::thread::id thread;
        // This stays empty until the first frameAt call, so it shows where decoding began.
        std::optional<MediaTime> firstRequest;
        bool closed = false;
    };

    class Reader : public media::VideoFrameReader {
    public:
        Reader(ReaderLog& log, std::size_t index) : log_(log), index_(index) {}
        // Destroying a reader is how the log learns it was closed.
        ~Reader() override {
            log_.update(index_, [](Opening& o) { o.closed = true; });
        }
        // Only the first request is recorded. Every call returns the same 2×2 picture.
        const QImage* frameAt(MediaTime t) override {
            log_.update(index_, [&](Opening& o) {
                if (!o.firstRequest) o.firstRequest = t;
            });
            return &picture_;
        }

    private:
        ReaderLog& log_;
        std::size_t index_;
        QImage picture_{2, 2, QImage::Format_ARGB32_Premultiplied};
    };

    media::VideoFrameReaderFactory factory() {
        return [this](const SourceTrack& source) -> std::unique_ptr<media::VideoFrameReader> {
            const std::lock_guard lock(mutex_);
            // Each try at broken.mp4 is counted before it throws, so the count includes attempts
            // made on the prefetcher's thread.
            if (source.file == "broken.mp4") {
                ++brokenAttempts_;
                throw std::runtime_error("cannot open broken.mp4");
            }
            // The opening is appended before index() runs, so size() − 1 in index() is the number
            // of this opening.
            openings_[source.file.string()].push_back({std::this_thread::get_id(), std::nullopt, false});
            return std::make_unique<Reader>(*this, index(source.file.string()));
        };
    }

    std::vector<Opening> of(const std::string& file) {
        const std::lock_guard lock(mutex_);
        // The log is copied under the lock, so the caller can inspect it while readers keep
        // writing.
        return openings_[file];
    }
    int brokenAttempts() {
        const std::lock_guard lock(mutex_);
        return brokenAttempts_;
    }

private:
    // Readers are numbered by file and opening: file index × 100 + opening.
    std::size_t index(const std::string& file) {
        const auto position = std::distance(openings_.begin(), openings_.find(file));
        return static_cast<std::size_t>(position) * 100 + openings_[file].size() - 1;
    }
    // This reverses index(): index / 100 entries into the map gives the file, and index % 100
    // gives the opening. Each file therefore has room for at most 100 openings.
    template <class Change> void update(std::size_t index, Change change) {
        const std::lock_guard lock(mutex_);
        auto file = openings_.begin();
        std::advance(file, static_cast<std::ptrdiff_t>(index / 100));
        change(file->second[index % 100]);
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<Opening>> openings_;
    int brokenAttempts_ = 0;
};

void place(media::Composition& composition, const std::string& file, double sourceStart, double at,
           double length, media::CompositionTrack* track = nullptr) {
    // Without a given track, each placement gets a track of its own.
    if (track == nullptr) track = &composition.addTrack(media::MediaType::video);
    track->insertTimeRange({seconds(sourceStart), seconds(length)}, SourceTrack{file, 0}, seconds(at));
}

} // namespace

TEST(FrameReaderPrefetcher, OpensSourcesAheadOnItsOwnThreadAndHandsThemOver) {
    media::Composition composition;
    place(composition, "a.mp4", 3, 0, 2);   // due at once
    place(composition, "b.mp4", 0, 1.5, 2); // due from 0.5 s on
    media::CompositionTrack& repeated = composition.addTrack(media::MediaType::video);
    place(composition, "c.mp4", 0, 2, 1, &repeated);
    place(composition, "c.mp4", 1, 3, 1, &repeated); // the same reader carries on
    place(composition, "d.mp4", 0, 5, 1);            // after everything else
    composition.addTrack(media::MediaType::audio)
        .insertTimeRange({seconds(0), seconds(9)}, {"music.m4a", 0}, seconds(0));
    ReaderLog log;
    // The lookahead is 1 s, so a segment is opened once the current time is within a second of its
    // start.
    FrameReaderPrefetcher prefetcher(composition, log.factory(), seconds(1));
    const media::VideoFrameReaderFactory open = prefetcher.factory();

    ASSERT_NE(open({"a.mp4", 0}), nullptr);
    std::vector<ReaderLog::Opening> a = log.of("a.mp4");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NE(a[0].thread, std::this_thread::get_id());
    // a starts at source time 3, so its first frame is decoded ahead at 3 s.
    EXPECT_EQ(a[0].firstRequest, seconds(3)) << "the first picture is decoded ahead";

    prefetcher.advanceTo(seconds(1.1));
    // c begins at 2 s, which is within a second of 1.1 s, so the prefetcher has opened it by now.
    ASSERT_NE(open({"c.mp4", 0}), nullptr); // waits until c was opened, and b before it
    ASSERT_EQ(log.of("b.mp4").size(), 1u);
    EXPECT_FALSE(log.of("b.mp4")[0].closed);

    prefetcher.advanceTo(seconds(4.5));
    // b's segment ends at 3.5 s, before 4.5 s, so its reader was closed unused.
    EXPECT_TRUE(log.of("b.mp4")[0].closed) << "b ended without being asked for";
    ASSERT_NE(open({"d.mp4", 0}), nullptr);
    ASSERT_EQ(log.of("d.mp4").size(), 1u);
    // d starts at 5 s, within the 1 s lookahead of 4.5 s, so it was opened ahead on the other
    // thread.
    EXPECT_NE(log.of("d.mp4")[0].thread, std::this_thread::get_id());
    EXPECT_EQ(log.of("c.mp4").size(), 1u) << "back-to-back segments of one source share a reader";
    // Only video tracks are prefetched, so the audio source is never opened through this factory.
    EXPECT_TRUE(log.of("music.m4a").empty());

    // A source not opened ahead is opened when asked for.
    ASSERT_NE(open({"e.mp4", 0}), nullptr);
    ASSERT_EQ(log.of("e.mp4").size(), 1u);
    // e is not in the composition, so it is opened on the asking thread.
    EXPECT_EQ(log.of("e.mp4")[0].thread, std::this_thread::get_id());
}

TEST(FrameReaderPrefetcher, AFailureAheadIsRaisedWhenTheSourceIsAskedFor) {
    media::Composition composition;
    place(composition, "broken.mp4", 0, 0, 2);
    ReaderLog log;
    FrameReaderPrefetcher prefetcher(composition, log.factory(), seconds(1));
    // The failure from the prefetcher's thread is kept and thrown to the caller as the same
    // std::runtime_error type.
    EXPECT_THROW(prefetcher.factory()({"broken.mp4", 0}), std::runtime_error);
    // The test expects the factory to have been tried twice for the broken file in all.
    EXPECT_EQ(log.brokenAttempts(), 2);
}
