#pragma once

#include "media/composition/Composition.h"
#include "media/composition/MediaTime.h"
#include "media/decode/VideoFrameReader.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace norvo::media {

// Keeps the frame readers of a player's sources open from one frame, seek and
// item to the next, and opens readers ahead on a thread of its own, so that a
// new item or a jump finds its sources ready instead of opening them again.
// An export follows a timeline instead (`follow`): each segment's reader is
// opened a little before the segment starts and held for it until it ends.
//
// A renderer borrows its readers through `factory()`. The reader it gets is
// an idle one of that source when there is one (the one returned last first),
// the one being opened ahead for that source (after waiting for it), or else
// one opened there and then. When the renderer drops it, the reader goes back
// to the pool as idle; beyond the idle limit the least recently used idle
// readers are closed.
//
// Every reader is opened with a stop token of its own. The stop token of a
// factory ends its lending: a read under way at that moment is interrupted
// (and that reader closed when dropped, never kept), and later reads throw
// CancellationError; readers that were not reading stay good and go back to
// the pool when dropped, so the next item finds them open. A reader whose
// read threw anything is closed rather than kept.
//
// Readers are closed outside the pool's lock: closing a decoder joins its
// threads.
class FrameReaderPool {
public:
    // Opens a reader for a source; the token stops that reader's reads for
    // good. It may be called from several threads at once.
    using Open = std::function<std::unique_ptr<VideoFrameReader>(const SourceTrack&, std::stop_token)>;

    FrameReaderPool(Open open, std::size_t idleLimit);
    // Stops the opening thread (interrupting an open under way) and closes
    // every idle reader. Readers still lent out stay valid and are closed
    // when dropped; factories still work, without keeping anything.
    ~FrameReaderPool();
    FrameReaderPool(const FrameReaderPool&) = delete;
    FrameReaderPool& operator=(const FrameReaderPool&) = delete;

    // The readers for one item's renderer; callable from several threads at
    // once. Once `stop` fires, asking throws CancellationError, and so does a
    // wait for a reader being opened ahead. A reader held for a segment of the
    // timeline comes first; asking for a source whose segment is due waits
    // until its reader was opened ahead.
    VideoFrameReaderFactory factory(std::stop_token stop);

    // Opens readers ahead along a composition rendered from start to end: the
    // reader of each stretch of a video track that reads one source (back to
    // back segments of one source share the renderer's reader) is opened once
    // the time passed to `advanceTo` comes within `lead` of the stretch's
    // start, primed with the stretch's first frame (as a plain frame when it
    // is one: no picture is made), and held for it until the stretch ends. A
    // stretch that starts once an earlier stretch of its source has ended
    // takes that stretch's reader over when the renderer drops it, instead of
    // having one opened (a slideshow of one photo opens its movie once or
    // twice); stretches of one source that overlap each get their own. A
    // failure to open ahead is forgotten, as with `prepare`.
    void follow(const Composition& composition, MediaTime lead);

    // The composition time about to be rendered: stretches starting before
    // `t` + lead become due, and readers held for stretches that ended by `t`
    // are closed.
    void advanceTo(MediaTime t);

    // Opens readers ahead, in the background and one at a time, for these
    // sources, each primed by reading its frame at the given source time. A
    // source that has an idle reader when its turn comes is passed over (a
    // reader lent out does not count), so listing a source twice opens it
    // once. Replaces the previous list: sources not yet started are dropped,
    // as is a source a factory is asked for before its turn. A failure to
    // open ahead is forgotten; the reader is opened again, and the failure
    // thrown, when a renderer asks for it.
    void prepare(std::vector<std::pair<SourceTrack, MediaTime>> wanted);

    std::size_t idleCount() const;

private:
    struct State;
    class LentReader;

    std::shared_ptr<State> state_;
    std::jthread thread_; // last: stopped and joined first
};

// Opens each reader through a reader factory made for its own token, as the
// player's options make them; null factories: decodingFrameReaders.
FrameReaderPool::Open openingThrough(std::function<VideoFrameReaderFactory(std::stop_token)> factories);

} // namespace norvo::media
