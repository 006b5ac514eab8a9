#pragma once

#include "media/composition/MediaTime.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <stdexcept>
#include <vector>

namespace norvo::media {

// Thrown for an insertion or scaling a track cannot take: an empty or negative
// range, or a destination before time zero.
class CompositionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class MediaType { video, audio };

// One stream of a media file.
struct SourceTrack {
    std::filesystem::path file;
    int stream = 0;

    friend bool operator==(const SourceTrack&, const SourceTrack&) = default;
};

// A stretch of a source stream placed on a track: `source` (in the file's
// time) plays over `destination` (in composition time), scaled linearly when
// the two durations differ.
struct CompositionSegment {
    SourceTrack sourceTrack;
    MediaTimeRange source;
    MediaTimeRange destination;

    // The source time shown at composition time `t`, for `t` in `destination`,
    // exact where it can be expressed at a fine timescale.
    MediaTime sourceTime(MediaTime t) const;

    friend bool operator==(const CompositionSegment&, const CompositionSegment&) = default;
};

// A timed track of a composition: segments in destination order that never
// overlap; gaps between them are empty time.
class CompositionTrack {
public:
    CompositionTrack(std::int32_t trackID, MediaType mediaType) : trackID_(trackID), mediaType_(mediaType) {}

    std::int32_t trackID() const { return trackID_; }
    MediaType mediaType() const { return mediaType_; }
    const std::vector<CompositionSegment>& segments() const { return segments_; }
    // The end of the last segment, zero for an empty track.
    MediaTime end() const;
    // The segment whose destination contains `t`, or null.
    const CompositionSegment* segmentAt(MediaTime t) const;

    // Inserts `sourceRange` of `source` at `at`. Everything at or after `at`
    // moves later by the inserted duration (a segment that spans `at` is split);
    // inserting past the end leaves empty time before the new segment.
    void insertTimeRange(MediaTimeRange sourceRange, const SourceTrack& source, MediaTime at);

    // Stretches or squeezes whatever lies in `range` to last `duration`;
    // everything after the range moves by the change in length.
    void scaleTimeRange(MediaTimeRange range, MediaTime duration);

    friend bool operator==(const CompositionTrack&, const CompositionTrack&) = default;

private:
    void splitAt(MediaTime t);

    std::int32_t trackID_;
    MediaType mediaType_;
    std::vector<CompositionSegment> segments_;
};

// A set of timed tracks. Tracks keep their address for the composition's life
// (until removed), so a builder may hold references to them.
class Composition {
public:
    // A new empty track with an identifier never used before in this composition.
    CompositionTrack& addTrack(MediaType mediaType);
    void removeTrack(std::int32_t trackID);

    CompositionTrack* track(std::int32_t trackID);
    const CompositionTrack* track(std::int32_t trackID) const;
    const std::list<CompositionTrack>& tracks() const { return tracks_; }
    std::vector<const CompositionTrack*> tracks(MediaType mediaType) const;

    // The end of the latest track.
    MediaTime duration() const;

    friend bool operator==(const Composition&, const Composition&) = default;

private:
    std::list<CompositionTrack> tracks_;
    std::int32_t nextTrackID_ = 1;
};

} // namespace norvo::media
