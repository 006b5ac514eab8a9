#include "media/ffmpeg/LargeBuffers.h"

#include <malloc.h>

#include <mutex>

namespace norvo::media {

namespace {

constexpr int mappedFrom = 256 * 1024;
// The C library's own trimming limit, which stands once the mapping limit is
// set by hand.
constexpr int trimmedFrom = 128 * 1024;
// While buffers are reused: the largest mapping limit the C library accepts,
// and heaps trimmed only once twice that is free at their top (as the
// library's own adjustment keeps them).
constexpr int reusedUpTo = 32 * 1024 * 1024;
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
