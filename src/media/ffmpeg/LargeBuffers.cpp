#include "media/ffmpeg/LargeBuffers.h"

#include <malloc.h>

namespace norvo::media {

namespace {

constexpr int mappedFrom = 256 * 1024;

} // namespace

void returnLargeBuffersToSystem() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
#endif
}

} // namespace norvo::media
