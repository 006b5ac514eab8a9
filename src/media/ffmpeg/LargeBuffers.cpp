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
// everything smaller; larger ones (canvases at full size, made once per
// export) keep mappings of their own. A heap gives back what is free at its
// top once that reaches a megabyte, so only buffers freed below live ones
// wait for reuse. Measured on one export of a 16.6 s full-HD project:
// trimming only at 8 MiB saved about 2 more processor seconds of 60 on six
// cores but held 15 MB (two cores) to 45 MB (six) more at the peak; the
// largest limit the library accepts (32 MiB) saved no more than 4 MiB.
constexpr int reusedUpTo = 4 * 1024 * 1024;
constexpr int reusedTrimmedFrom = 1024 * 1024;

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

void returnFreeMemoryToSystem() {
#ifdef __GLIBC__
    malloc_trim(0);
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
    returnFreeMemoryToSystem();
#endif
}

} // namespace norvo::media
