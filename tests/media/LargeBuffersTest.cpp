#include "media/ffmpeg/LargeBuffers.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace norvo::media {
namespace {

// A decoded full-HD 4:2:0 frame.
constexpr std::size_t bufferSize = 1920 * 1080 * 3 / 2;

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Whether a large buffer allocated now is a mapping of its own, which is what
// goes back to the system when freed. The buffer is written to and freed.
bool aLargeBufferIsMapped() {
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    char* volatile buffer = static_cast<char*>(std::malloc(bufferSize));
    std::memset(buffer, 1, bufferSize);
    const bool mapped = mallinfo2().hblkhd >= mappedBefore + bufferSize;
    std::free(buffer);
    return mapped;
}

TEST(LargeBufferReuse, BuffersStayInTheHeapsWhileAnyLivesAndGoBackToTheSystemAfterTheLast) {
    returnLargeBuffersToSystem();
    ASSERT_TRUE(aLargeBufferIsMapped());

    std::optional<LargeBufferReuse> outer(std::in_place);
    EXPECT_FALSE(aLargeBufferIsMapped());
    {
        const LargeBufferReuse inner;
        EXPECT_FALSE(aLargeBufferIsMapped());
    }
    EXPECT_FALSE(aLargeBufferIsMapped()) << "the outer export still runs";

    // A buffer freed below a live one waits in the heap for reuse; the last
    // one gives its pages back.
    char* volatile kept = static_cast<char*>(std::malloc(bufferSize));
    std::memset(kept, 1, bufferSize);
    void* volatile above = std::malloc(64 * 1024);
    std::free(kept);
    const std::size_t residentBefore = residentBytes();
    outer.reset();
    EXPECT_LE(residentBytes() + bufferSize / 2, residentBefore);
    std::free(above);
    EXPECT_TRUE(aLargeBufferIsMapped());
}

} // namespace
} // namespace norvo::media
