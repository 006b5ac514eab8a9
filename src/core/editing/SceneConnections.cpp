/*
 * Keeps the texts, audio clips and overlays linked to a scene in step with it when scenes are
 * added, moved, re-timed, split or duplicated. Small overloads per item kind (length, minimum
 * length, hand-over, fresh copy, head cut, new link, length factor, retiming) let the templates
 * treat all three kinds alike. Scene positions come from Timeline::placements, and sceneUnder
 * turns a time into a scene, searching from the back so the later scene wins. synchronize matches
 * the previous and current scenes by identifier and re-derives each linked item's start and length
 * from its scene's placement before and after.
 */
#include "core/editing/SceneConnections.h"

#include "core/project/Timeline.h"
#include "core/values/Clamp.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace norvo::SceneConnections {

namespace {

constexpr double moveTolerance = 0.0001; // a smaller move keeps an item's link
constexpr double endTolerance = 0.001;   // an item ending this close to its scene ended inside it
constexpr double clipTolerance = 0.0001; // an overlay clipped by less keeps its scene as it is

// --- What differs between the three kinds of linked item ---------------------

double lengthOf(const TextOverlay& text) {
    return text.duration;
}
double lengthOf(const AudioClip& clip) {
    return clip.duration();
}
double lengthOf(const VisualOverlay& overlay) {
    return overlay.duration;
}

double minimumLength(const TextOverlay&) {
    return TextOverlay::minimumDuration;
}
double minimumLength(const AudioClip&) {
    return SourceWindow::shortestLength;
}
double minimumLength(const VisualOverlay&) {
    return VisualOverlay::minimumDuration;
}

// Links an item of scene `from` to scene `to`; a clip detached from `from`
// now counts as detached from `to`.
void handOver(TextOverlay& text, const Uuid&, const Uuid& to) {
    text.linkedSceneID = to;
}
void handOver(VisualOverlay& overlay, const Uuid&, const Uuid& to) {
    overlay.linkedSceneID = to;
}
void handOver(AudioClip& clip, const Uuid& from, const Uuid& to) {
    clip.linkedSceneID = to;
    if (clip.sourceSceneID == from) clip.sourceSceneID = to;
}

template <class Item> Item freshCopy(const Item& item) {
    Item copy = item;
    copy.id = Uuid::random();
    return copy;
}
VisualOverlay freshCopy(const VisualOverlay& overlay) {
    VisualOverlay copy = overlay;
    copy.id = Uuid::random();
    copy.scene.id = Uuid::random();
    return copy;
}

// Cuts away the part of an item before timeline time `cut`; false when that
// cannot be done.
bool cutHead(TextOverlay& text, double cut) {
    // Only the length changes here: the new length is the old end minus the cut, e.g. start 4,
    // length 5, cut at 6 gives 3; the caller sets the new start.
    text.duration = text.start + text.duration - cut;
    return true;
}
bool cutHead(AudioClip& clip, double cut) {
    // Timeline seconds times the rate are source seconds: a clip at 10 with rate 2 cut at 13 skips
    // 6 more source seconds. The start is left for the caller, and the fade-in is dropped.
    clip.trimStart += (cut - clip.start) * clip.playbackRate;
    clip.fadeIn = 0;
    clip.clamp();
    return true;
}
bool cutHead(VisualOverlay& overlay, double cut) {
    const double kept = overlay.start + overlay.duration - cut;
    // Slices the overlay's own scene from the cut's offset into it, keeping `kept` seconds of the
    // full `overlay.duration`; a failed slice leaves the overlay untouched.
    std::optional<Scene> sliced = overlay.scene.slice(cut - overlay.start, kept, overlay.duration);
    if (!sliced) return false;
    overlay.scene = std::move(*sliced);
    overlay.duration = kept;
    return true;
}

// --- Scenes on the timeline ----------------------------------------------------

// The later of the scenes whose placement holds the time.
std::optional<Uuid> sceneUnder(const std::vector<ScenePlacement>& placements, double time) {
    // Placements are half-open, [start, end), and the reverse walk makes a later scene win where
    // two overlap.
    for (auto p = placements.rbegin(); p != placements.rend(); ++p)
        if (p->start <= time && time < p->end()) return p->id;
    return std::nullopt;
}

struct Scenes {
    std::vector<ScenePlacement> placements;
    std::unordered_set<Uuid> ids;

    // The identifier set lets newLink check in constant time whether an audio clip's source scene
    // still exists.
    explicit Scenes(const std::vector<Scene>& scenes) : placements(Timeline::placements(scenes)) {
        for (const Scene& scene : scenes)
            ids.insert(scene.id);
    }
};

// --- Linking -----------------------------------------------------------------

std::optional<Uuid> newLink(const TextOverlay& text, const Scenes& scenes) {
    return sceneUnder(scenes.placements, text.start);
}
std::optional<Uuid> newLink(const VisualOverlay& overlay, const Scenes& scenes) {
    return sceneUnder(scenes.placements, overlay.start);
}
std::optional<Uuid> newLink(const AudioClip& clip, const Scenes& scenes) {
    // A clip detached from a scene that still exists links back to it, even if that scene is not
    // under the clip's start.
    if (clip.sourceSceneID && scenes.ids.count(*clip.sourceSceneID)) return clip.sourceSceneID;
    return sceneUnder(scenes.placements, clip.start);
}

template <class Item>
void linkNew(std::vector<Item>& items, const std::vector<Item>& previousItems, const Scenes& scenes) {
    // Items are matched to the previous project by identifier; only those absent from it and not
    // yet linked get a link, so linkAll, passing an empty project, links every free item.
    std::unordered_set<Uuid> previousIDs;
    for (const Item& item : previousItems)
        previousIDs.insert(item.id);
    for (Item& item : items)
        if (!item.linkedSceneID && !previousIDs.count(item.id)) item.linkedSceneID = newLink(item, scenes);
}

template <class Item>
void relinkMoved(std::vector<Item>& items, const std::vector<Item>& previousItems,
                 const std::vector<ScenePlacement>& placements) {
    std::unordered_map<Uuid, double> previousStarts;
    for (const Item& item : previousItems)
        previousStarts.emplace(item.id, item.start);
    for (Item& item : items) {
        if (!item.linkedSceneID) continue;
        const auto previous = previousStarts.find(item.id);
        // Items absent from `previous` and moves within moveTolerance keep their link; a moved
        // item whose new start lies in no scene loses its link.
        if (previous != previousStarts.end() && std::abs(previous->second - item.start) > moveTolerance)
            item.linkedSceneID = sceneUnder(placements, item.start);
    }
}

// --- Following scene edits ------------------------------------------------------

struct PlacedScene {
    const Scene* scene;
    ScenePlacement placement;
};

// Each scene with its placement, by identifier; of scenes that share one, the
// first counts.
std::unordered_map<Uuid, PlacedScene> placedScenes(const std::vector<Scene>& scenes) {
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    std::unordered_map<Uuid, PlacedScene> result;
    for (std::size_t i = 0; i < scenes.size(); ++i)
        result.emplace(scenes[i].id, PlacedScene{&scenes[i], placements[i]});
    return result;
}

// Whether the items of a scene must follow it from `before` to `after`. New
// media at the same place changes nothing for them.
bool moved(const PlacedScene& before, const PlacedScene& after) {
    const ScenePlacement& p0 = before.placement;
    const ScenePlacement& p1 = after.placement;
    // Placements are compared exactly; any change of start, duration or overlap makes the items
    // follow.
    if (p0.start != p1.start || p0.duration != p1.duration || p0.overlap != p1.overlap) return true;
    const Scene& s0 = *before.scene;
    const Scene& s1 = *after.scene;
    // With equal placement, only the same file with a changed trim or rate counts as moved; a new
    // file in the same place does not.
    return s0.path == s1.path && (s0.trimStart != s1.trimStart || s0.playbackRate != s1.playbackRate);
}

// An item's new place: its start, its length, and how much was clipped off
// its head; `factor` is how much its length (and its speed's inverse) changed.
struct Retiming {
    double start;
    double length;
    double head;
    double originalLength;
    double factor;
};

double lengthFactor(const TextOverlay&, double scale) {
    return scale;
}
double lengthFactor(const VisualOverlay&, double) {
    return 1;
} // its own media keeps its length
double lengthFactor(const AudioClip& clip, double scale) {
    // Only the sound of the scene itself speeds up with it.
    return clip.sourceSceneID && clip.sourceSceneID == clip.linkedSceneID ? scale : 1;
}

bool retime(TextOverlay& text, const Retiming& r) {
    // An item shorter than its kind's minimum is dropped by the caller.
    if (r.length < TextOverlay::minimumDuration) return false;
    text.start = r.start;
    text.duration = r.length;
    return true;
}

bool retime(AudioClip& clip, const Retiming& r) {
    if (r.length < SourceWindow::shortestLength) return false;
    // Kept within the clip's rate limits here, so that the trims below give
    // the clip exactly its new length.
    const double rate = playbackRateLimits.clamp(clip.playbackRate / r.factor);
    clip.playbackRate = rate;
    clip.start = r.start;
    // The clipped head, in timeline seconds, advances the trim by that many source seconds at the
    // new rate.
    clip.trimStart += r.head * rate;
    // Chosen so the clip plays exactly `r.length` timeline seconds: source 20, trimStart 2, length
    // 5 at rate 2 gives trimEnd 20 − 2 − 10 = 8.
    clip.trimEnd = std::max(clip.sourceDuration - clip.trimStart - r.length * rate, 0.0);
    clip.clamp();
    return true;
}

bool retime(VisualOverlay& overlay, const Retiming& r) {
    if (r.length < VisualOverlay::minimumDuration) return false;
    // The overlay's media is sliced only when its head or tail was cut by more than clipTolerance;
    // if slicing fails the media stays as it was, but the new start and length still apply.
    if (r.head > clipTolerance || r.length < r.originalLength - clipTolerance) {
        if (std::optional<Scene> sliced = overlay.scene.slice(r.head, r.length, r.originalLength))
            overlay.scene = std::move(*sliced);
    }
    overlay.start = r.start;
    overlay.duration = r.length;
    return true;
}

struct SceneEdits {
    std::unordered_map<Uuid, PlacedScene> before;
    std::unordered_map<Uuid, PlacedScene> after;
    double timelineEnd;
    // Held by reference, so the map passed to synchronize must outlive these edits.
    const std::unordered_map<Uuid, double>& photoHeadTrims;

    double headTrim(const Uuid& scene) const {
        const auto trim = photoHeadTrims.find(scene);
        return trim == photoHeadTrims.end() ? 0 : trim->second;
    }

    // The item after its scene's edit, or none when it goes.
    template <class Item> std::optional<Item> followed(Item item) const {
        // Unlinked items, and items linked to a scene the previous project did not have, stay
        // unchanged; an item whose scene was removed is dropped.
        if (!item.linkedSceneID) return item;
        const auto before0 = before.find(*item.linkedSceneID);
        if (before0 == before.end()) return item;
        const auto after1 = after.find(*item.linkedSceneID);
        if (after1 == after.end()) return std::nullopt;
        const PlacedScene& old = before0->second;
        const PlacedScene& now = after1->second;
        if (!moved(old, now)) return item;

        const Scene& s0 = *old.scene;
        const Scene& s1 = *now.scene;
        // By default items move back by the seconds cut from a photo scene's head. For the same
        // non-image file, the trim change in timeline seconds at the new rate gives the shift, and
        // the rate ratio gives the stretch.
        double shift = -headTrim(*item.linkedSceneID);
        double scale = 1;
        if (s0.path == s1.path && s0.kind != MediaKind::image && s1.kind != MediaKind::image) {
            shift = (s0.trimStart - s1.trimStart) / s1.playbackRate;
            scale = s0.playbackRate / s1.playbackRate;
        }
        const ScenePlacement& p0 = old.placement;
        const ScenePlacement& p1 = now.placement;
        const double start = item.start;
        const double length = lengthOf(item);
        const double factor = lengthFactor(item, scale);
        // Worked case: a scene at 10 lasting 10 has trimStart 2, rate 1, then trimStart 4 and
        // duration 8. Shift is −2, scale 1; an item at 13 lasting 3 gets n = 3 + 10 − 2 = 11,
        // start 11, length min(14, 18) − 11 = 3.
        const double n = (start - p0.start) * scale + p1.start + shift;
        // An item that ended inside its scene, with endTolerance, is capped at the scene's new
        // end; one that ran past it is capped only at the timeline's end.
        const double limit = start + length <= p0.end() + endTolerance ? p1.end() : timelineEnd;
        const double newStart = std::max(p1.start, n);
        const double newLength = std::min(n + length * factor, limit) - newStart;
        // The head is what falls before the scene's new start: an item at 10.5 in the case above
        // gets n = 8.5, start 10, length 1.5 and head 1.5.
        if (!retime(item, {newStart, newLength, newStart - n, length, factor})) return std::nullopt;
        return item;
    }

    template <class Item> std::vector<Item> followedAll(const std::vector<Item>& items) const {
        std::vector<Item> result;
        result.reserve(items.size());
        for (const Item& item : items)
            if (std::optional<Item> kept = followed(item)) result.push_back(std::move(*kept));
        return result;
    }
};

// --- Cuts and copies ------------------------------------------------------------

template <class Item>
std::vector<Item> splitItems(const std::vector<Item>& items, const Uuid& scene, double cut,
                             const Uuid& trailing, double gap) {
    std::vector<Item> result;
    result.reserve(items.size());
    // Hands an item to the trailing piece and places it; every start at or after the cut is pushed
    // back by `gap`.
    const auto handToTrailing = [&](Item item, double start) {
        handOver(item, scene, trailing);
        item.start = start;
        result.push_back(std::move(item));
    };
    for (const Item& item : items) {
        if (item.linkedSceneID != scene) {
            result.push_back(item);
        } else if (item.start >= cut) {
            handToTrailing(item, item.start + gap);
        } else if (auto pieces = item.split(cut - item.start)) {
            const double trailingStart = pieces->trailing.start + gap;
            result.push_back(std::move(pieces->leading));
            handToTrailing(std::move(pieces->trailing), trailingStart);
        } else {
            Item rest = item;
            // Otherwise the item is replaced by its tail when that tail meets the minimum length
            // and its head can be cut, and kept whole on the leading piece if not; a short tail
            // means cutHead is never called.
            if (item.start + lengthOf(item) - cut >= minimumLength(item) && cutHead(rest, cut))
                handToTrailing(std::move(rest), cut + gap);
            else
                result.push_back(item);
        }
    }
    return result;
}

template <class Item>
void duplicateItems(std::vector<Item>& items, const Uuid& scene, const Uuid& copy, double offset) {
    // Only the items present before copying are visited, so appended duplicates are never copied
    // again.
    const std::size_t existing = items.size();
    for (std::size_t i = 0; i < existing; ++i) {
        if (items[i].linkedSceneID != scene) continue;
        // Each copy gets a new identifier; an overlay's embedded scene gets one too.
        Item duplicate = freshCopy(items[i]);
        handOver(duplicate, scene, copy);
        duplicate.start += offset;
        items.push_back(std::move(duplicate));
    }
}

} // namespace

std::optional<Uuid> sceneID(double time, const FramblyProject& project) {
    return sceneUnder(Timeline::placements(project.scenes), time);
}

void linkNewItems(FramblyProject& project, const FramblyProject& previous) {
    const Scenes scenes(project.scenes);
    linkNew(project.texts, previous.texts, scenes);
    linkNew(project.audioClips, previous.audioClips, scenes);
    linkNew(project.overlays, previous.overlays, scenes);
}

void linkAll(FramblyProject& project) {
    // An empty previous project makes every item count as new.
    linkNewItems(project, FramblyProject{});
}

void relinkMovedItems(FramblyProject& project, const FramblyProject& previous) {
    // Scene changes are left to synchronize; relinking applies only to items moved over unchanged
    // scenes.
    if (project.scenes != previous.scenes) return;
    const std::vector<ScenePlacement> placements = Timeline::placements(project.scenes);
    relinkMoved(project.texts, previous.texts, placements);
    relinkMoved(project.audioClips, previous.audioClips, placements);
    relinkMoved(project.overlays, previous.overlays, placements);
}

void synchronize(FramblyProject& project, const FramblyProject& previous,
                 const std::unordered_map<Uuid, double>& photoHeadTrims) {
    if (project.scenes == previous.scenes) return;
    // Both maps point into previous.scenes and project.scenes, which stay untouched while the item
    // lists below are rewritten. The end used for capping is the current timeline's duration.
    const SceneEdits edits{placedScenes(previous.scenes), placedScenes(project.scenes),
                           Timeline::duration(project), photoHeadTrims};
    project.texts = edits.followedAll(project.texts);
    project.audioClips = edits.followedAll(project.audioClips);
    project.overlays = edits.followedAll(project.overlays);
}

void splitConnections(FramblyProject& project, const Uuid& sceneID, double at, const Uuid& trailingID,
                      double gap) {
    project.texts = splitItems(project.texts, sceneID, at, trailingID, gap);
    project.audioClips = splitItems(project.audioClips, sceneID, at, trailingID, gap);
    project.overlays = splitItems(project.overlays, sceneID, at, trailingID, gap);
}

void duplicateConnections(FramblyProject& project, const Uuid& sceneID, const Uuid& copyID, double offset) {
    duplicateItems(project.texts, sceneID, copyID, offset);
    duplicateItems(project.audioClips, sceneID, copyID, offset);
    duplicateItems(project.overlays, sceneID, copyID, offset);
}

} // namespace norvo::SceneConnections
