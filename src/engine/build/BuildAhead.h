#pragma once

#include "engine/build/BuildMedia.h"
#include "engine/build/RenderPlan.h"
#include "media/jobs/Cancellation.h"

#include <filesystem>
#include <stop_token>
#include <thread>

namespace norvo::engine {

// The slow first steps of a project's build, taken on a thread of its own
// while the caller does something else (renders the proxies of the project it
// will build): the still movies of its photos and photo overlays are written
// into the still cache, then its video files are probed and its sounds loaded
// into the memos the build reads (see fileBuildMedia), so that the build finds
// them ready. Nothing here fails: what cannot be done is met again by the
// build, which throws it then.
//
// The work stops early when `stop` fires or the object goes (a still being
// written is abandoned at its next frame), and the destructor joins it.
class BuildAhead {
public:
    // `plan` as it will be built; throws what starting a thread throws.
    BuildAhead(RenderPlan plan, std::filesystem::path stillCacheDirectory, std::stop_token stop,
               const BuildMedia& media = fileBuildMedia());
    ~BuildAhead();
    BuildAhead(const BuildAhead&) = delete;
    BuildAhead& operator=(const BuildAhead&) = delete;

    // Waits until everything there is to do ahead is done.
    void wait();

private:
    std::stop_source stop_;
    std::stop_callback<media::StopRelay> relay_; // the caller's stop, before the work starts
    std::thread thread_;
};

} // namespace norvo::engine
