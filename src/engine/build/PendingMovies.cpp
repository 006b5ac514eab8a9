/*
 * Runs a list of movie renders in order on one background thread and keeps each entry's state
 * under a mutex. Waiters are woken through a condition variable whenever a render settles. source
 * reads only fields fixed at construction, while waitFor blocks until its entry leaves the
 * rendering state. The caller's stop token is relayed into an internal stop source, which the
 * destructor also fires before joining the thread.
 */
#include "engine/build/PendingMovies.h"

#include "media/jobs/Cancellation.h"

#include <system_error>
#include <utility>

namespace norvo::engine {

namespace fs = std::filesystem;

std::shared_ptr<const PendingMovies> PendingMovies::start(std::vector<Movie> movies, std::stop_token stop) {
    if (movies.empty()) return nullptr;
    // The constructor is private, so the object is made with new rather than make_shared.
    std::shared_ptr<PendingMovies> pending(new PendingMovies(std::move(movies), std::move(stop)));
    try {
        // The thread captures a raw pointer, not the shared_ptr, so it holds no ownership. The
        // destructor's join keeps the pointer valid while the thread runs.
        pending->thread_ = std::thread([raw = pending.get()] { raw->renderAll(); });
        return pending;
    } catch (const std::system_error&) {
        // No thread to spare: the movies are rendered before the build.
    }
    // Fallback on the calling thread: every movie is rendered, then the first failure in list
    // order is rethrown. Null means nothing is left pending.
    pending->renderAll();
    for (const Entry& entry : pending->entries_)
        if (entry.failure) std::rethrow_exception(entry.failure);
    return nullptr;
}

// relay_ is declared after stop_, so stop_ already exists when the relay is built from it.
PendingMovies::PendingMovies(std::vector<Movie> movies, std::stop_token stop)
    : relay_(std::move(stop), media::StopRelay{stop_}) {
    // The vector never grows after this, so pointers returned by find stay valid for the object's
    // lifetime.
    entries_.reserve(movies.size());
    for (Movie& movie : movies)
        entries_.push_back({std::move(movie), State::rendering, nullptr});
}

PendingMovies::~PendingMovies() {
    // Stopping before the join makes a running render see its token. renderAll then settles the
    // remaining entries as cancelled instead of rendering them.
    stop_.request_stop();
    if (thread_.joinable()) thread_.join();
}

// This is a linear search, and the first entry with a matching path wins.
const PendingMovies::Entry* PendingMovies::find(const fs::path& path) const {
    for (const Entry& entry : entries_)
        if (entry.movie.path == path) return &entry;
    return nullptr;
}

std::optional<VideoSource> PendingMovies::source(const fs::path& path) const {
    // Paths and sources never change once made: no lock needed.
    const Entry* entry = find(path);
    if (entry == nullptr) return std::nullopt;
    return entry->movie.source;
}

void PendingMovies::waitFor(const fs::path& path, const std::stop_token& stop) const {
    const Entry* entry = find(path);
    if (entry == nullptr) return;
    std::unique_lock lock(mutex_);
    // The wait returns false only when `stop` fires while the entry is still rendering.
    if (!changed_.wait(lock, stop, [&] { return entry->state != State::rendering; }))
        throw media::CancellationError();
    if (entry->state == State::failed) throw PendingMovieFailure(entry->failure);
}

void PendingMovies::renderAll() {
    const std::stop_token stop = stop_.get_token();
    for (Entry& entry : entries_) {
        // Once stopped, each remaining entry is settled as failed, so every waiter wakes with a
        // CancellationError.
        if (stop.stop_requested()) {
            settle(entry, State::failed, std::make_exception_ptr(media::CancellationError()));
            continue;
        }
        try {
            entry.movie.render(stop);
            settle(entry, State::placed, nullptr);
        } catch (...) {
            settle(entry, State::failed, std::current_exception());
        }
    }
}

// Marks a movie rendered or failed and lets go of what its render held (the
// scene's built video, its scratch folder).
void PendingMovies::settle(Entry& entry, State state, std::exception_ptr failure) {
    // `done` takes the render out under the lock and is destroyed when the function returns, after
    // the notification, so what it holds is released outside the lock.
    Render done;
    {
        const std::lock_guard lock(mutex_);
        entry.state = state;
        entry.failure = std::move(failure);
        done = std::move(entry.movie.render);
    }
    // notify_all is used because waiters for different entries share this one condition variable.
    changed_.notify_all();
}

} // namespace norvo::engine
