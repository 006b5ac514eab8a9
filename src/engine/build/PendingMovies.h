#pragma once

#include "engine/build/BuildMedia.h"
#include "media/jobs/Cancellation.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace norvo::engine {

// What waiting for a movie throws when its render failed: the render's own
// failure, for the export to throw as it is.
class PendingMovieFailure : public std::exception {
public:
    explicit PendingMovieFailure(std::exception_ptr failure) : failure(std::move(failure)) {}
    const char* what() const noexcept override { return "A movie could not be rendered."; }

    std::exception_ptr failure;
};

// Movies that stand in for an export's scenes (its proxies), rendered on a
// thread of their own, one after the other, while the export that plays them
// is built and starts writing: such a render keeps only part of the cores
// busy, and the export reaches the scene that plays it seconds after its
// first frame.
//
// The build learns each movie's picture from `source` instead of the file;
// the export's reader of a movie waits for it with `waitFor`, which also
// hands the render's failure on, for the export to throw as it was thrown.
// The renders stop when the caller's stop token fires or the object goes; the
// destructor joins the thread.
class PendingMovies {
public:
    // Puts the movie in place at its path; throws when it cannot.
    using Render = std::function<void(const std::stop_token&)>;
    struct Movie {
        std::filesystem::path path;
        VideoSource source; // what a probe of the finished movie tells
        Render render;
    };

    // Starts rendering `movies` in their order on a new thread. When no
    // thread can be started, renders them here and now, throwing the first
    // failure, and returns null.
    static std::shared_ptr<const PendingMovies> start(std::vector<Movie> movies, std::stop_token stop);

    ~PendingMovies();
    PendingMovies(const PendingMovies&) = delete;
    PendingMovies& operator=(const PendingMovies&) = delete;

    // What a build learns of the movie at `path`, rendered yet or not; none
    // for a path that is not one of these movies.
    std::optional<VideoSource> source(const std::filesystem::path& path) const;

    // Returns once the movie at `path` is in place, at once for a path that
    // is not one of these movies. Throws PendingMovieFailure with what its
    // render threw (media::CancellationError when the renders were stopped
    // before it), and media::CancellationError when `stop` fires first.
    void waitFor(const std::filesystem::path& path, const std::stop_token& stop) const;

private:
    enum class State { rendering, placed, failed };
    struct Entry {
        Movie movie;
        State state = State::rendering;
        std::exception_ptr failure;
    };

    PendingMovies(std::vector<Movie> movies, std::stop_token stop);

    const Entry* find(const std::filesystem::path& path) const;
    void renderAll();
    void settle(Entry& entry, State state, std::exception_ptr failure);

    std::vector<Entry> entries_;
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    std::stop_source stop_;
    std::stop_callback<media::StopRelay> relay_; // the caller's stop, before the thread starts
    std::thread thread_;                         // last: it ends before what it uses
};

} // namespace norvo::engine
