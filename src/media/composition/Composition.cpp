/*
 * Maps composition time to source time and edits a track's segments by inserting and rescaling
 * time ranges. Time arithmetic multiplies in wide integers that throw on overflow. A result keeps
 * an exact timescale where one exists, else it is rounded to a fine one. segmentAt uses a binary
 * search over segments ordered by destination start. Insertion keeps that order: it either appends
 * past the end or splits at the point and shifts the later segments before inserting.
 */
#include "media/composition/Composition.h"

#include "media/composition/WideInteger.h"

#include <algorithm>
#include <numeric>

namespace norvo::media {

namespace {

// Results that are not exact at their natural timescale are rounded to this one.
constexpr std::int32_t fineTimescale = 6'000'000;

Wide checkedProduct(Wide a, Wide b) {
    Wide product = 0;
    if (__builtin_mul_overflow(a, b, &product)) throw MediaTimeError("time out of range");
    return product;
}

// Rounds half away from zero, after moving any sign into the numerator so that `half` is not
// negative: 7/2 gives 4 and -7/2 gives -4.
Wide roundedQuotient(Wide numerator, Wide denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

MediaTime fromWide(Wide value, std::int32_t timescale) {
    // The bound sits just under the int64 maximum, so any value outside it throws instead of
    // wrapping.
    constexpr Wide limit = static_cast<Wide>(9'000'000'000'000'000'000LL);
    if (value > limit || value < -limit) throw MediaTimeError("time out of range");
    return MediaTime(static_cast<std::int64_t>(value), timescale);
}

// x · numerator ÷ denominator (denominator not zero).
MediaTime scaled(MediaTime x, MediaTime numerator, MediaTime denominator) {
    // Equal fractions return x as it is, keeping its own timescale.
    if (numerator == denominator) return x;
    // With x = xv/xs, numerator = nv/ns and denominator = dv/ds, the result is top/bottom with top
    // = xv·nv·ds and bottom = xs·ns·dv. It is tried exactly at lcm(xs, ns), capped at the fine
    // timescale. For example, x = 1/2, numerator 3/1 and denominator 2/1 give top 3 and bottom 4.
    // At timescale 2 that is 6/4, which is not whole, so the result is rounded: 18,000,000/4 =
    // 4,500,000 at 6,000,000, which is 0.75 s.
    const Wide common = std::lcm<std::int64_t>(x.timescale(), numerator.timescale());
    const std::int32_t natural = common <= fineTimescale ? static_cast<std::int32_t>(common) : fineTimescale;
    const Wide top = checkedProduct(checkedProduct(x.value(), numerator.value()), denominator.timescale());
    const Wide bottom =
        checkedProduct(checkedProduct(x.timescale(), numerator.timescale()), denominator.value());
    const Wide atNatural = checkedProduct(top, natural);
    if (atNatural % bottom == 0) return fromWide(atNatural / bottom, natural);
    return fromWide(roundedQuotient(checkedProduct(top, fineTimescale), bottom), fineTimescale);
}

} // namespace

MediaTime CompositionSegment::sourceTime(MediaTime t) const {
    // A zero-length destination maps every time to the source start, avoiding a division by zero.
    if (destination.duration == MediaTime::zero()) return source.start;
    return source.start + scaled(t - destination.start, source.duration, destination.duration);
}

MediaTime CompositionTrack::end() const {
    return segments_.empty() ? MediaTime::zero() : segments_.back().destination.end();
}

const CompositionSegment* CompositionTrack::segmentAt(MediaTime t) const {
    // This finds the first segment starting after t. The one before it holds t only if t falls
    // before its end, so a gap between segments yields null.
    const auto after = std::upper_bound(
        segments_.begin(), segments_.end(), t,
        [](MediaTime time, const CompositionSegment& s) { return time < s.destination.start; });
    if (after == segments_.begin()) return nullptr;
    const CompositionSegment& candidate = *(after - 1);
    return candidate.destination.contains(t) ? &candidate : nullptr;
}

void CompositionTrack::splitAt(MediaTime t) {
    for (auto it = segments_.begin(); it != segments_.end(); ++it) {
        // Only a segment strictly containing t is split; at a boundary or in a gap, nothing
        // changes.
        if (!(it->destination.start < t && t < it->destination.end())) continue;
        CompositionSegment later = *it;
        // The source is cut at the time mapped through the segment, so a scaled segment splits at
        // the matching source point.
        const MediaTime sourceSplit = it->sourceTime(t);
        it->source.duration = sourceSplit - it->source.start;
        it->destination.duration = t - it->destination.start;
        later.source = {sourceSplit, later.source.end() - sourceSplit};
        later.destination = {t, later.destination.end() - t};
        segments_.insert(it + 1, later);
        return;
    }
}

void CompositionTrack::insertTimeRange(MediaTimeRange sourceRange, const SourceTrack& source, MediaTime at) {
    if (sourceRange.duration <= MediaTime::zero()) throw CompositionError("inserted range is empty");
    if (at < MediaTime::zero()) throw CompositionError("insertion before time zero");
    // Appending moves nothing: a bed of many short repeats is laid in linear time.
    if (segments_.empty() || segments_.back().destination.end() <= at) {
        segments_.push_back(CompositionSegment{source, sourceRange, {at, sourceRange.duration}});
        return;
    }
    splitAt(at);
    // Segments at or after `at` move later by the inserted length. A segment that began exactly at
    // `at` now starts after it, so the new segment is inserted before it.
    for (CompositionSegment& segment : segments_) {
        if (segment.destination.start >= at)
            segment.destination.start = segment.destination.start + sourceRange.duration;
    }
    const auto position = std::find_if(segments_.begin(), segments_.end(), [at](const CompositionSegment& s) {
        return s.destination.start > at;
    });
    segments_.insert(position, CompositionSegment{source, sourceRange, {at, sourceRange.duration}});
}

void CompositionTrack::scaleTimeRange(MediaTimeRange range, MediaTime duration) {
    if (range.duration <= MediaTime::zero() || duration <= MediaTime::zero())
        throw CompositionError("scaled range is empty");
    if (range.start < MediaTime::zero()) throw CompositionError("scaled range starts before time zero");
    const MediaTime oldEnd = range.end();
    // Splitting at both ends leaves each segment wholly inside or wholly outside the range. For a
    // range from 2 to 4 scaled to 6, a segment from 3 to 4 becomes 5 to 8. A segment starting at 4
    // shifts by 4, also to 8.
    splitAt(range.start);
    splitAt(oldEnd);
    const MediaTime shift = duration - range.duration;
    for (CompositionSegment& segment : segments_) {
        const MediaTime start = segment.destination.start;
        if (start >= oldEnd) {
            segment.destination.start = start + shift;
        } else if (start >= range.start) {
            const MediaTime newStart = range.start + scaled(start - range.start, duration, range.duration);
            const MediaTime newEnd =
                range.start + scaled(segment.destination.end() - range.start, duration, range.duration);
            segment.destination = {newStart, newEnd - newStart};
        }
    }
}

CompositionTrack& Composition::addTrack(MediaType mediaType) {
    // Identifiers come from a counter that increases with each track added.
    return tracks_.emplace_back(nextTrackID_++, mediaType);
}

void Composition::removeTrack(std::int32_t trackID) {
    tracks_.remove_if([trackID](const CompositionTrack& t) { return t.trackID() == trackID; });
}

CompositionTrack* Composition::track(std::int32_t trackID) {
    for (CompositionTrack& t : tracks_)
        if (t.trackID() == trackID) return &t;
    return nullptr;
}

const CompositionTrack* Composition::track(std::int32_t trackID) const {
    // The non-const lookup only searches the list, so it is reused here through const_cast.
    return const_cast<Composition*>(this)->track(trackID);
}

std::vector<const CompositionTrack*> Composition::tracks(MediaType mediaType) const {
    std::vector<const CompositionTrack*> result;
    for (const CompositionTrack& t : tracks_)
        if (t.mediaType() == mediaType) result.push_back(&t);
    return result;
}

MediaTime Composition::duration() const {
    MediaTime longest;
    for (const CompositionTrack& t : tracks_)
        longest = std::max(longest, t.end());
    return longest;
}

} // namespace norvo::media
