#pragma once

namespace norvo::media {

// Makes every allocation of a quarter megabyte or more (decoded frames,
// packets, pictures at full size) a mapping of its own that goes back to the
// system when freed. Left to itself, the C library raises that limit after
// the first such buffer is freed and then carves frames from the heaps of
// the threads that decoded them, where a burst of decoding leaves hundreds
// of megabytes behind once it is over. Called once at start, before threads
// are started.
void returnLargeBuffersToSystem();

// Gives the system back what the C library's heaps hold free, in every
// thread's heap, not only at their tops. Takes a few milliseconds: for a
// moment after a burst of work, not between frames.
void returnFreeMemoryToSystem();

// While one lives, large buffers up to 4 MiB freed stay in the C library's
// heaps for the next allocation of their size, as they would without the call
// above. A movie export allocates and frees such buffers all the time
// (decoders opened per scene, converted pictures, the encoder's own); mapping
// each one afresh made the system clear and map every page again: twice the
// page faults and about 4 % more processor time in a two-core export. When
// the last one ends, large buffers go back to the system again and whatever
// the heaps hold free is returned with them. Nothing changes where large
// buffers were never returned to the system.
class LargeBufferReuse {
public:
    LargeBufferReuse();
    ~LargeBufferReuse();

    LargeBufferReuse(const LargeBufferReuse&) = delete;
    LargeBufferReuse& operator=(const LargeBufferReuse&) = delete;

private:
    bool engaged_ = false;
};

} // namespace norvo::media
