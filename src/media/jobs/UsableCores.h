#pragma once

namespace norvo::media {

// How many processors this process may run on (its CPU affinity, so a run
// pinned with taskset counts only its own), at least 1.
unsigned usableCoreCount();

} // namespace norvo::media
