/*
 * Splits, merges and checks caption blocks. split leaves the timing to the block's own split and
 * then shares out the words, rebuilding both texts with single spaces; merge joins the two trimmed
 * texts with one space; validationMessage reports the first failure it meets.
 */
#include "core/captions/CaptionEditing.h"

#include "core/captions/CaptionOrder.h"
#include "core/values/Clamp.h"
#include "core/values/UnicodeText.h"

#include <cmath>
#include <unordered_set>

namespace norvo::CaptionEditing {

namespace {

// Each word is followed by one space before the next, whatever separated them in the stored text.
std::string joined(std::vector<std::string_view>::const_iterator begin,
                   std::vector<std::string_view>::const_iterator end) {
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (!text.empty()) text += ' ';
        text += *it;
    }
    return text;
}

} // namespace

std::optional<CutPieces<TextOverlay>> split(const TextOverlay& caption, double time) {
    if (!caption.isCaption) return std::nullopt;
    const std::vector<std::string_view> all = words(caption.text);
    if (all.size() < 2) return std::nullopt;
    const double offset = time - caption.start;
    auto pieces = caption.split(offset);
    if (!pieces) return std::nullopt;

    const double n = static_cast<double>(all.size());
    // Rounded half away from zero; a share that is not a number (a duration
    // that is not one) leaves one word in front.
    const double share = std::round(n * (offset / caption.duration));
    // Example: four words cut 0.75 s into a 1 s caption give round(3) = 3 words in front and 1
    // behind; the clamp to 1…n−1 keeps a word on each side near either end.
    const auto k = static_cast<std::ptrdiff_t>(clamped(share, 1, n - 1));
    pieces->leading.text = joined(all.begin(), all.begin() + k);
    pieces->trailing.text = joined(all.begin() + k, all.end());
    return pieces;
}

std::optional<TextOverlay> merge(const TextOverlay& first, const TextOverlay& second) {
    if (!first.isCaption || !second.isCaption || first.id == second.id || second.start < first.start)
        return std::nullopt;
    TextOverlay merged = first;
    std::vector<std::string_view> parts;
    // A blank text is left out, so merging never adds a leading or trailing space.
    for (const auto* text : {&first.text, &second.text}) {
        const std::string_view trimmed = trimmedWhitespaceAndNewlines(*text);
        if (!trimmed.empty()) parts.push_back(trimmed);
    }
    merged.text = joined(parts.begin(), parts.end());
    // The merged block keeps the first caption's identity and style. Example: 2–4 s and 3–5 s give
    // 3 s from 2 s; a second caption inside the first leaves its length as it was.
    merged.duration = std::max(first.start + first.duration, second.start + second.duration) - first.start;
    return merged;
}

std::optional<std::string> validationMessage(const std::vector<TextOverlay>& texts, double projectDuration) {
    if (!std::isfinite(projectDuration) || projectDuration < 0) return "The video needs a valid duration.";
    std::unordered_set<Uuid> identities;
    for (const auto& text : texts)
        if (!identities.insert(text.id).second) return "Each caption must have a unique identity.";

    // Identity is checked across the whole list first; the rest runs on a sorted copy so that
    // message numbers follow start order.
    std::vector<TextOverlay> sorted = texts;
    sortByStart(sorted);
    // An end up to 1 ms past the video is accepted.
    const double endLimit = projectDuration + 0.001;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const TextOverlay& caption = sorted[i];
        const std::string prefix = "Caption " + std::to_string(i + 1);
        if (trimmedWhitespaceAndNewlines(caption.text).empty()) return prefix + " needs text.";
        if (!caption.isCaption || !std::isfinite(caption.start) || caption.start < 0 ||
            !std::isfinite(caption.duration) || caption.duration < TextOverlay::minimumDuration)
            return prefix + " needs a valid start and at least 0.1 seconds of duration.";
        if (caption.start + caption.duration > endLimit)
            return prefix + " extends past the end of the video.";
    }
    return std::nullopt;
}

} // namespace norvo::CaptionEditing
