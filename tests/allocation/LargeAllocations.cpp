#include "LargeAllocations.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVO_ALLOCATIONS_REPLACED 0
#endif
#endif
#if !defined(NORVO_ALLOCATIONS_REPLACED) && defined(__SANITIZE_ADDRESS__)
#define NORVO_ALLOCATIONS_REPLACED 0
#endif
#ifndef NORVO_ALLOCATIONS_REPLACED
#define NORVO_ALLOCATIONS_REPLACED 1
#endif

namespace {

// The watch of this thread. Plain values only: they are read inside the
// allocator, where nothing may allocate.
struct Watch {
    bool open = false;
    std::size_t threshold = 0;
    std::size_t refused = 0;
    std::size_t largest = 0;
};

thread_local Watch watch;

// Whether a request of `size` bytes is refused; a refused one is counted, and
// the first one's caller printed.
bool refuses(std::size_t size) {
    if (!watch.open || size < watch.threshold) return false;
    if (watch.refused++ == 0) {
        std::fprintf(stderr, "A watched thread asked for %zu bytes here:\n", size);
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    if (size > watch.largest) watch.largest = size;
    return true;
}

} // namespace

#if NORVO_ALLOCATIONS_REPLACED
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);

void* malloc(std::size_t size) {
    return refuses(size) ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    // An overflowing product is the C library's to refuse.
    if (size != 0 && count <= static_cast<std::size_t>(-1) / size && refuses(count * size)) return nullptr;
    return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
    return refuses(size) ? nullptr : __libc_realloc(memory, size);
}
}
#endif

namespace norvo::testing {

LargeAllocationWatch::LargeAllocationWatch(std::size_t threshold) {
    // The first call of `backtrace` loads what unwinds the stack, allocating:
    // done here, not inside the allocator.
    void* frame = nullptr;
    backtrace(&frame, 1);
    watch = Watch{true, threshold, 0, 0};
}

LargeAllocationWatch::~LargeAllocationWatch() {
    watch.open = false;
}

bool LargeAllocationWatch::isAvailable() {
    return NORVO_ALLOCATIONS_REPLACED != 0;
}

std::size_t LargeAllocationWatch::refused() const {
    return watch.refused;
}

std::size_t LargeAllocationWatch::largestRefused() const {
    return watch.largest;
}

} // namespace norvo::testing
