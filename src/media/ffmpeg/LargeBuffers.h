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

} // namespace norvo::media
