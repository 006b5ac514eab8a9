/*
 * Assigns each text block, overlay and audio clip a lane by a first-fit pass. Items become id,
 * start and end spans, are stably sorted by start, and each takes the first lane whose latest end
 * is at or before its start plus the slack. `laneEnds` holds that latest end for each lane,
 * indexed by lane number, and grows by one whenever no lane is free.
 */
#include "ui/timeline/TimelineLanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace norvo::ui::TimelineLanes {

namespace {

// Overlap two items of one lane may have.
constexpr double laneSlack = 0.001;

struct Span {
    Uuid id;
    double start = 0;
    double end = 0;
};

// A start that sorts: an undefined one counts as 0, so that the order stays a
// strict weak ordering whatever the project holds.
double sortKey(double start) {
    return std::isnan(start) ? 0 : start;
}

LaneAssignments assign(std::vector<Span> spans) {
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return sortKey(a.start) < sortKey(b.start); });
    std::vector<double> laneEnds;
    LaneAssignments lanes;
    lanes.reserve(spans.size());
    for (const Span& span : spans) {
        // Adding the slack to the start lets an item begin up to 0.001 s before a lane's last end
        // and still reuse that lane.
        const double start = span.start + laneSlack;
        const auto free =
            std::find_if(laneEnds.begin(), laneEnds.end(), [start](double end) { return end <= start; });
        int lane = static_cast<int>(free - laneEnds.begin());
        if (free == laneEnds.end())
            laneEnds.push_back(span.end);
        else
            *free = span.end;
        // If an identifier appears twice, the later span's lane overwrites the earlier one in the
        // map.
        lanes[span.id] = lane;
    }
    return lanes;
}

template <class Item> std::vector<Span> spansOf(const std::vector<Item>& items) {
    std::vector<Span> spans;
    spans.reserve(items.size());
    for (const Item& item : items)
        spans.push_back({item.id, item.start, item.start + item.duration});
    return spans;
}

} // namespace

LaneAssignments texts(const FramblyProject& project) {
    return assign(spansOf(project.texts));
}

LaneAssignments overlays(const FramblyProject& project) {
    return assign(spansOf(project.overlays));
}

LaneAssignments audioClips(const FramblyProject& project) {
    std::vector<Span> spans;
    spans.reserve(project.audioClips.size());
    for (const AudioClip& clip : project.audioClips)
        spans.push_back({clip.id, clip.start, clip.end()});
    return assign(std::move(spans));
}

int laneCount(const LaneAssignments& lanes) {
    // An empty map leaves `highest` at -1, so the result is one lane.
    int highest = -1;
    for (const auto& [id, lane] : lanes)
        highest = std::max(highest, lane);
    return std::max(highest + 1, 1);
}

} // namespace norvo::ui::TimelineLanes
