#include "engine/text/CaptionStacking.h"

#include "core/captions/CaptionOrder.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace norvo::engine {

namespace {

// Whether `area` comes closer to `other` than the stacking gap.
bool crowds(const QRectF& area, const QRectF& other) {
    return area.left() < other.right() && other.left() < area.right() &&
           area.top() < other.bottom() + captionStackGap && other.top() - captionStackGap < area.bottom();
}

// The stacks: captions joined by having been placed against each other.
class Stacks {
public:
    explicit Stacks(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
    std::size_t of(std::size_t i) {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(std::size_t a, std::size_t b) { parent_[of(a)] = of(b); }

private:
    std::vector<std::size_t> parent_;
};

} // namespace

std::vector<double> captionStackShifts(const std::vector<ShownTextBlock>& shown) {
    std::vector<double> shifts(shown.size(), 0.0);
    std::vector<std::size_t> captions;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].block->isCaption) captions.push_back(i);
    if (captions.size() < 2) return shifts;

    // The latest caption first; of equal starts, the one later in the list.
    std::stable_sort(captions.begin(), captions.end(), [&](std::size_t a, std::size_t b) {
        return startsBefore(*shown[a].block, *shown[b].block);
    });
    std::reverse(captions.begin(), captions.end());

    std::vector<QRectF> placed(shown.size());
    Stacks stacks(shown.size());
    for (std::size_t k = 0; k < captions.size(); ++k) {
        const std::size_t i = captions[k];
        QRectF area = shown[i].area;
        // Each round lifts the caption above at least one placed caption for good.
        for (;;) {
            std::optional<double> ceiling;
            for (std::size_t m = 0; m < k; ++m) {
                const std::size_t j = captions[m];
                if (!crowds(area, placed[j])) continue;
                ceiling = std::min(ceiling.value_or(placed[j].top()), placed[j].top());
                stacks.join(i, j);
            }
            if (!ceiling) break;
            area.moveBottom(*ceiling - captionStackGap);
        }
        placed[i] = area;
    }

    // A stack that rose past the canvas's top comes down as a whole; a
    // caption that met no other is not a stack and stays as it is.
    std::vector<std::size_t> members(shown.size(), 0);
    std::vector<double> lowering(shown.size(), 0.0);
    for (const std::size_t i : captions) {
        const std::size_t stack = stacks.of(i);
        ++members[stack];
        lowering[stack] = std::max(lowering[stack], -placed[i].top());
    }
    for (const std::size_t i : captions) {
        const std::size_t stack = stacks.of(i);
        if (members[stack] > 1) shifts[i] = placed[i].top() - shown[i].area.top() + lowering[stack];
    }
    return shifts;
}

} // namespace norvo::engine
