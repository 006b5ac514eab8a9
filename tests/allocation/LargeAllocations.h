#pragma once

#include <cstddef>

namespace norvo::testing {

// Watches the allocations the calling thread makes while it is open: every
// `malloc`, `calloc` and `realloc` of at least `threshold` bytes is refused
// (the allocation fails, so `new` throws `std::bad_alloc`) and counted, and
// the first one's call stack is printed. Work that must not copy a big value
// (a long media path) runs inside a watch whose threshold lies below that
// value's size. Other threads are not watched.
//
// The watch replaces the C library's allocation functions for this test
// program; under AddressSanitizer, which replaces them itself, it cannot and
// `isAvailable` is false.
class LargeAllocationWatch {
public:
    explicit LargeAllocationWatch(std::size_t threshold);
    ~LargeAllocationWatch();
    LargeAllocationWatch(const LargeAllocationWatch&) = delete;
    LargeAllocationWatch& operator=(const LargeAllocationWatch&) = delete;

    static bool isAvailable();

    // The allocations refused so far, and the largest of them (0 for none).
    std::size_t refused() const;
    std::size_t largestRefused() const;
};

} // namespace norvo::testing
