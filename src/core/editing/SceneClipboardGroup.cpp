/*
 * Copies selected scenes together with the texts, audio clips and overlays linked to them, and
 * pastes that group into a project at a scene index. The constructor records where each selected
 * scene started. insert checks the whole group and gives every scene and item a fresh identity. It
 * then inserts the scene copies, recomputes placements and moves each linked item by as much as
 * its scene moved, cropping it to the new timeline. The project's lists are only assigned at the
 * end, so a failed check leaves the project unchanged.
 */
#include "core/editing/SceneClipboardGroup.h"

#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "core/values/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace norvo {

namespace {

// Media spans are accepted from 0.049 s, a thousandth below the 0.05 s shortest source range.
constexpr double minimumVisibleSource = 0.049;

// Refuses NaN and infinities as well as values below the bound.
bool isFiniteAtLeast(double value, double lowest) {
    return std::isfinite(value) && value >= lowest;
}

// Both comparisons fail for NaN, so a NaN rate is refused; the bounds match playbackRateLimits.
bool rateIsValid(double rate) {
    return rate >= 0.5 && rate <= 2;
}

template <class Item> bool identitiesAreUnique(const std::vector<Item>& items) {
    std::unordered_set<Uuid> seen;
    for (const auto& item : items)
        if (!seen.insert(item.id).second) return false;
    return true;
}

} // namespace

// Scenes keep project order. Items are taken because their linked scene is selected, not for being
// selected themselves, so unlinked items are never copied.
SceneClipboardGroup::SceneClipboardGroup(const FramblyProject& project, const std::set<Uuid>& selection) {
    const auto selected = [&](const std::optional<Uuid>& id) { return id && selection.contains(*id); };
    for (const auto& scene : project.scenes)
        if (selection.contains(scene.id)) scenes.push_back(scene);
    // The old timeline start of each selected scene, which insert subtracts when moving linked
    // items.
    for (const auto& placement : Timeline::placements(project.scenes))
        if (selection.contains(placement.id)) sourceStarts[placement.id] = placement.start;
    for (const auto& text : project.texts)
        if (selected(text.linkedSceneID)) texts.push_back(text);
    for (const auto& clip : project.audioClips)
        if (selected(clip.linkedSceneID)) audioClips.push_back(clip);
    for (const auto& overlay : project.overlays)
        if (selected(overlay.linkedSceneID)) overlays.push_back(overlay);
}

bool SceneClipboardGroup::valid(const Scene& scene) {
    if (scene.path.empty()) return false;
    if (!isFiniteAtLeast(scene.duration(), SourceWindow::shortestLength)) return false;
    if (!isFiniteAtLeast(scene.trimStart, 0) || !isFiniteAtLeast(scene.trimEnd, 0) ||
        !std::isfinite(scene.sourceDuration))
        return false;
    if (!rateIsValid(scene.playbackRate)) return false;
    // Images pass without the span check that other media need.
    if (scene.kind == MediaKind::image) return true;
    return scene.timing().span() >= minimumVisibleSource;
}

namespace {

// The checks of a whole group before anything is inserted.
bool groupIsValid(const SceneClipboardGroup& group, const FramblyProject& project) {
    // Every scene needs exactly one recorded start and every item must link to a group scene, so
    // Retimer's map lookups cannot miss.
    const auto linked = [&](const std::optional<Uuid>& id) { return id && group.sourceStarts.contains(*id); };
    if (group.scenes.empty() || !identitiesAreUnique(group.scenes)) return false;
    if (group.sourceStarts.size() != group.scenes.size()) return false;
    for (const auto& scene : group.scenes)
        if (!group.sourceStarts.contains(scene.id)) return false;
    // A duplicate project scene identity would overwrite an entry of the start map that insert
    // builds.
    if (!identitiesAreUnique(project.scenes)) return false;
    for (const auto& [id, start] : group.sourceStarts)
        if (!isFiniteAtLeast(start, 0)) return false;
    if (!std::all_of(group.scenes.begin(), group.scenes.end(), SceneClipboardGroup::valid)) return false;
    for (const auto& text : group.texts)
        if (!linked(text.linkedSceneID) || !isFiniteAtLeast(text.start, 0) ||
            !isFiniteAtLeast(text.duration, TextOverlay::minimumDuration) ||
            trimmedWhitespaceAndNewlines(text.text).empty())
            return false;
    for (const auto& clip : group.audioClips)
        if (!linked(clip.linkedSceneID) || !isFiniteAtLeast(clip.start, 0) ||
            !isFiniteAtLeast(clip.duration(), SourceWindow::shortestLength) || !(clip.trimStart >= 0) ||
            !(clip.trimEnd >= 0) || !std::isfinite(clip.sourceDuration) ||
            !(clip.timing().span() >= minimumVisibleSource) || !rateIsValid(clip.playbackRate))
            return false;
    for (const auto& overlay : group.overlays) {
        if (!linked(overlay.linkedSceneID) || !isFiniteAtLeast(overlay.start, 0) ||
            !isFiniteAtLeast(overlay.duration, VisualOverlay::minimumDuration) ||
            !SceneClipboardGroup::valid(overlay.scene))
            return false;
        // A video overlay may outlast its scene's playing length by at most 1 ms.
        if (overlay.scene.kind == MediaKind::video && !(overlay.duration <= overlay.scene.duration() + 0.001))
            return false;
    }
    return identitiesAreUnique(group.texts) && identitiesAreUnique(group.audioClips) &&
           identitiesAreUnique(group.overlays);
}

// An item's place in the target: its new start, the seconds cut from its
// head, its new length and the copy of its scene.
struct Span {
    double start;
    // Seconds cut from the head when the placed start was below 0.
    double offset;
    // Negative when the item lies wholly past the timeline end; callers then drop it.
    double length;
    Uuid owner;
};

// Holds references to maps owned by insert and must not outlive that call.
class Retimer {
public:
    Retimer(const SceneClipboardGroup& group, const std::unordered_map<Uuid, Uuid>& newIDs,
            const std::unordered_map<Uuid, double>& newStarts, double timelineEnd)
        : group_(group), newIDs_(newIDs), newStarts_(newStarts), timelineEnd_(timelineEnd) {}

    Span span(const Uuid& linkedScene, double start, double length) const {
        const Uuid owner = newIDs_.at(linkedScene);
        // Example: an item at 12 s whose scene started at 10 s and now starts at 3 s lands at 12 +
        // 3 − 10 = 5 s.
        const double placedStart = (start + newStarts_.at(owner)) - group_.sourceStarts.at(linkedScene);
        const double placedEnd = placedStart + length;
        // Placed at −1 s with length 4 on a 10 s timeline: start 0, offset 1, length 3.
        const double spanStart = placedStart >= 0 ? placedStart : 0;
        const double spanEnd = placedEnd < timelineEnd_ ? placedEnd : timelineEnd_;
        return {spanStart, spanStart - placedStart, spanEnd - spanStart, owner};
    }

    // An identity outside the group maps to none, so the copy loses that link.
    std::optional<Uuid> newID(const std::optional<Uuid>& old) const {
        if (!old) return std::nullopt;
        const auto it = newIDs_.find(*old);
        return it == newIDs_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    const SceneClipboardGroup& group_;
    const std::unordered_map<Uuid, Uuid>& newIDs_;
    const std::unordered_map<Uuid, double>& newStarts_;
    double timelineEnd_;
};

std::optional<TextOverlay> retimed(const TextOverlay& text, const Retimer& retimer) {
    const Span span = retimer.span(*text.linkedSceneID, text.start, text.duration);
    if (!(span.length >= TextOverlay::minimumDuration)) return std::nullopt;
    TextOverlay copy = text;
    copy.id = Uuid::random();
    copy.linkedSceneID = span.owner;
    copy.start = span.start;
    copy.duration = span.length;
    return copy;
}

std::optional<AudioClip> retimed(const AudioClip& clip, const Retimer& retimer) {
    const double lengthBefore = clip.duration();
    const Span span = retimer.span(*clip.linkedSceneID, clip.start, lengthBefore);
    if (!(span.length >= SourceWindow::shortestLength)) return std::nullopt;
    AudioClip copy = clip;
    copy.id = Uuid::random();
    copy.linkedSceneID = span.owner;
    copy.sourceSceneID = retimer.newID(clip.sourceSceneID);
    copy.start = span.start;
    // Timeline seconds times the rate give source seconds: at rate 2, cutting 1 s off the head
    // adds 2 s to trimStart, and the tail works the same way.
    copy.trimStart += clip.playbackRate * span.offset;
    copy.trimEnd += clip.playbackRate * std::max(lengthBefore - span.offset - span.length, 0.0);
    // A fade is cleared on each edge that was cropped.
    if (span.offset > 0) copy.fadeIn = 0;
    if (lengthBefore > span.offset + span.length) copy.fadeOut = 0;
    copy.clamp();
    return copy;
}

std::optional<VisualOverlay> retimed(const VisualOverlay& overlay, const Retimer& retimer) {
    const Span span = retimer.span(*overlay.linkedSceneID, overlay.start, overlay.duration);
    if (!(span.length >= VisualOverlay::minimumDuration)) return std::nullopt;
    // The scene is sliced to the kept stretch out of the overlay's former duration; if that fails,
    // the overlay is dropped.
    auto slice = overlay.scene.slice(span.offset, span.length, overlay.duration);
    if (!slice) return std::nullopt;
    slice->id = Uuid::random();
    VisualOverlay copy = overlay;
    copy.id = Uuid::random();
    copy.scene = std::move(*slice);
    copy.linkedSceneID = span.owner;
    copy.start = span.start;
    copy.duration = span.length;
    return copy;
}

template <class Item>
void appendRetimed(const std::vector<Item>& items, const Retimer& retimer, std::vector<Item>& target) {
    for (const auto& item : items)
        if (auto copy = retimed(item, retimer)) target.push_back(std::move(*copy));
}

} // namespace

std::vector<Uuid> SceneClipboardGroup::insert(FramblyProject& project, long long index) const {
    // Any failed check is reported as invalidDuration, whatever its cause.
    if (!groupIsValid(*this, project)) throw ProjectException(ProjectError::invalidDuration);

    std::unordered_map<Uuid, Uuid> newIDs;
    std::vector<Uuid> insertedIDs;
    std::vector<Scene> copies;
    // Returned identities follow the group's scene order, which is the order they are inserted in.
    for (const auto& scene : scenes) {
        Scene copy = scene;
        copy.id = Uuid::random();
        newIDs[scene.id] = copy.id;
        insertedIDs.push_back(copy.id);
        copies.push_back(std::move(copy));
    }
    // The first pasted scene begins with a cut; the group is never empty here, since groupIsValid
    // refuses that.
    copies.front().transition = TransitionKind::cut;

    std::vector<Scene> newScenes = project.scenes;
    // Out-of-range indices insert at the start or the end.
    const auto at = std::clamp<long long>(index, 0, static_cast<long long>(newScenes.size()));
    newScenes.insert(newScenes.begin() + at, copies.begin(), copies.end());

    std::unordered_map<Uuid, double> newStarts;
    // Placements are recomputed over the new list, so starts reflect the pasted scenes.
    const auto placements = Timeline::placements(newScenes);
    for (const auto& placement : placements)
        newStarts[placement.id] = placement.start;
    const double timelineEnd = placements.empty() ? 0 : placements.back().end();
    if (!std::isfinite(timelineEnd)) throw ProjectException(ProjectError::invalidDuration);

    const Retimer retimer(*this, newIDs, newStarts, timelineEnd);
    // Copies are appended after the project's own items; those cropped away are left out.
    std::vector<TextOverlay> newTexts = project.texts;
    std::vector<AudioClip> newAudioClips = project.audioClips;
    std::vector<VisualOverlay> newOverlays = project.overlays;
    appendRetimed(texts, retimer, newTexts);
    appendRetimed(audioClips, retimer, newAudioClips);
    appendRetimed(overlays, retimer, newOverlays);

    project.scenes = std::move(newScenes);
    project.texts = std::move(newTexts);
    project.audioClips = std::move(newAudioClips);
    project.overlays = std::move(newOverlays);
    return insertedIDs;
}

} // namespace norvo
