/*
 * Tests for Composition and its tracks: identifiers handed out per composition, segment lists kept
 * in time order, insertion that pushes later media back, and scaling of a time range that maps
 * output times back to source times. span(start, duration) and at(seconds) build MediaTime ranges
 * and times in seconds. The composition here only holds segment descriptions, and the two
 * SourceTracks serve as values to compare.
 */
#include "media/composition/Composition.h"

#include "support/MediaTimes.h"

#include <gtest/gtest.h>

using namespace norvo::media;
using norvo::testing::at;
using norvo::testing::span;

namespace {

const SourceTrack clipA{"/media/a.mp4", 0};
const SourceTrack clipB{"/media/b.mp4", 1};

} // namespace

// Identifiers start at 1 and are not reused after removal, so the next track gets 4. Duration is
// the latest segment end on any track: 2 + 3 = 5, and zero once that track is gone.
TEST(Composition, TracksGetFreshIdentifiersAndCanBeRemoved) {
    Composition composition;
    CompositionTrack& audio = composition.addTrack(MediaType::audio);
    CompositionTrack& video = composition.addTrack(MediaType::video);
    CompositionTrack& second = composition.addTrack(MediaType::video);
    EXPECT_EQ(audio.trackID(), 1);
    EXPECT_EQ(video.trackID(), 2);
    EXPECT_EQ(composition.tracks(MediaType::video), (std::vector<const CompositionTrack*>{&video, &second}));

    second.insertTimeRange(span(0, 3), clipA, at(2));
    EXPECT_EQ(composition.duration(), at(5));
    composition.removeTrack(second.trackID());
    EXPECT_EQ(composition.track(3), nullptr);
    EXPECT_EQ(composition.duration(), MediaTime::zero());
    EXPECT_EQ(composition.addTrack(MediaType::video).trackID(), 4);
    EXPECT_EQ(&video, composition.track(2)); // earlier references stay valid
}

TEST(Composition, InsertionKeepsTimeOrderAndMovesLaterMedia) {
    Composition composition;
    CompositionTrack& track = composition.addTrack(MediaType::audio);
    // Trace: A 1–3 at 4–6; inserting B at 0 shifts everything after 0 by one second, so the gap
    // becomes 1–5 and A moves to 5–7; B at 6 splits A into source 1–2 at 5–6 and 2–3 at 7–8; A 3–4
    // at 8 lands at the end; B at 10 leaves 9–10 empty.
    track.insertTimeRange(span(1, 2), clipA, at(4));  // leaves 0–4 empty
    track.insertTimeRange(span(0, 1), clipB, at(0));  // moves the first segment to 5
    track.insertTimeRange(span(10, 1), clipB, at(6)); // splits it at its middle
    track.insertTimeRange(span(3, 1), clipA, at(8));  // appended at the end
    track.insertTimeRange(span(4, 1), clipB, at(10)); // after more empty time
    const std::vector<CompositionSegment> expected{
        {clipB, span(0, 1), span(0, 1)}, {clipA, span(1, 1), span(5, 1)}, {clipB, span(10, 1), span(6, 1)},
        {clipA, span(2, 1), span(7, 1)}, {clipA, span(3, 1), span(8, 1)}, {clipB, span(4, 1), span(10, 1)},
    };
    EXPECT_EQ(track.segments(), expected);
    // Times in a gap have no segment.
    EXPECT_EQ(track.segmentAt(at(3)), nullptr);
    EXPECT_EQ(track.segmentAt(at(6.5)), &track.segments()[2]);
    EXPECT_EQ(track.segmentAt(at(9)), nullptr);

    // An empty source range and a negative insertion time are both rejected.
    EXPECT_THROW(track.insertTimeRange(span(0, 0), clipA, at(0)), CompositionError);
    EXPECT_THROW(track.insertTimeRange(span(0, 1), clipA, at(-1)), CompositionError);
}

// Two seconds at 10–12 stretched to four seconds, so output times map back linearly at half speed:
// 13.9 is 3.9 s in, which gives 1.95 s of source.
TEST(Composition, ScalingStretchesTheRangeAndMovesWhatFollows) {
    Composition composition;
    CompositionTrack& track = composition.addTrack(MediaType::video);
    track.insertTimeRange(span(0, 2), clipA, at(10));
    track.scaleTimeRange(span(10, 2), at(4));
    ASSERT_EQ(track.segments().size(), 1u);
    const CompositionSegment& segment = track.segments()[0];
    EXPECT_EQ(segment.destination, span(10, 4));
    EXPECT_EQ(segment.sourceTime(at(12)), at(1));
    EXPECT_EQ(segment.sourceTime(at(10)), at(0));
    EXPECT_EQ(segment.sourceTime(at(13.9)), at(1.95));

    // A scale that cuts a segment in two: only the inside part changes length.
    track.insertTimeRange(span(5, 1), clipB, at(14));
    track.scaleTimeRange(span(12, 2), at(1));
    const std::vector<CompositionSegment> expected{
        {clipA, span(0, 1), span(10, 2)},
        {clipA, span(1, 1), span(12, 1)},
        {clipB, span(5, 1), span(13, 1)},
    };
    EXPECT_EQ(track.segments(), expected);
    // A zero target duration is rejected.
    EXPECT_THROW(track.scaleTimeRange(span(0, 1), MediaTime::zero()), CompositionError);
}

TEST(Composition, UnevenScalingMapsSourceTimesAtFineResolution) {
    Composition composition;
    CompositionTrack& track = composition.addTrack(MediaType::video);
    track.insertTimeRange(span(0, 1), clipA, at(0));
    track.scaleTimeRange(span(0, 1), MediaTime(1800, 600)); // 1 s of source over 3 s
    const CompositionSegment& segment = track.segments()[0];
    // 1/600 s of output maps to 1/1800 s of source, which is not a whole number of 600ths; at a
    // scale of 6,000,000 it is 3333.3 units, expected as 3333.
    EXPECT_EQ(segment.sourceTime(MediaTime(1, 600)), MediaTime(3333, 6'000'000)); // 1/1800 s, rounded
    EXPECT_EQ(segment.sourceTime(at(1.5)), at(0.5));
}
