#include "media/ffmpeg/LargeBuffers.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace norvo::media {
namespace {

// A decoded full-HD 4:2:0 frame.
constexpr std::size_t bufferSize = 1920 * 1080 * 3 / 2;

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

    // What the heaps hold free goes back with the last one.
    char* volatile kept = static_cast<char*>(std::malloc(bufferSize));
    std::memset(kept, 1, bufferSize);
    std::free(kept);
    const std::size_t heldBefore = mallinfo2().arena;
    outer.reset();
    EXPECT_LE(mallinfo2().arena + bufferSize, heldBefore);
    EXPECT_TRUE(aLargeBufferIsMapped());
}

} // namespace
} // namespace norvo::media
