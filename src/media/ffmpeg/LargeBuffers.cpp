#include "media/ffmpeg/LargeBuffers.h"

#include <malloc.h>

#include <mutex>

namespace norvo::media {

namespace {

constexpr int mappedFrom = 256 * 1024;
// The C library's own trimming limit, which stands once the mapping limit is
// set by hand.
constexpr int trimmedFrom = 128 * 1024;
// While buffers are reused: up to a full-HD 4:2:0 frame (3.1 MB) and
// everything smaller, and heaps trimmed only once twice that is free at their
// top (as the library's own adjustment keeps them). Larger buffers (canvases
// at full size, made once per export) keep mappings of their own. The
// largest limit the library accepts, 32 MiB, saved no more time in a two-core
// export and held about 45 MB more at its peak.
constexpr int reusedUpTo = 4 * 1024 * 1024;
constexpr int reusedTrimmedFrom = 2 * reusedUpTo;

std::mutex settingLock;
bool returning = false;
int reusers = 0;

} // namespace

void returnLargeBuffersToSystem() {
#ifdef M_MMAP_THRESHOLD
    const std::lock_guard lock(settingLock);
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    returning = true;
#endif
}

LargeBufferReuse::LargeBufferReuse() {
#ifdef M_MMAP_THRESHOLD
    const std::lock_guard lock(settingLock);
    if (!returning) return;
    engaged_ = true;
    if (reusers++ > 0) return;
    mallopt(M_TRIM_THRESHOLD, reusedTrimmedFrom);
    mallopt(M_MMAP_THRESHOLD, reusedUpTo);
#endif
}

LargeBufferReuse::~LargeBufferReuse() {
#ifdef M_MMAP_THRESHOLD
    if (!engaged_) return;
    const std::lock_guard lock(settingLock);
    if (--reusers > 0) return;
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    mallopt(M_TRIM_THRESHOLD, trimmedFrom);
    malloc_trim(0);
#endif
}

} // namespace norvo::media
