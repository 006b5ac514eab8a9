#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"

#include <map>
#include <set>
#include <vector>

namespace norvo {

// Scenes copied out of a project together with the items that follow them
// (texts, audio clips and overlays linked to them) and each scene's start on
// the source timeline, so that a paste re-creates the connections.
struct SceneClipboardGroup {
    std::vector<Scene> scenes;           // project order, source identifiers
    std::map<Uuid, double> sourceStarts; // scene identifier → source timeline start
    std::vector<TextOverlay> texts;      // linked to a copied scene, project order
    std::vector<AudioClip> audioClips;   // likewise
    std::vector<VisualOverlay> overlays; // likewise

    SceneClipboardGroup() = default;
    // The selected scenes of the project with their starts and linked items.
    // Identifiers that name no scene are ignored.
    SceneClipboardGroup(const FramblyProject& project, const std::set<Uuid>& selection);

    // Inserts copies with new identities before the scene at `index` (clamped
    // to the scene list), each item linked to the copy of its scene and moved
    // by that scene's shift, cut at the timeline's start and end. Returns the
    // new scene identifiers in group order. Throws ProjectException with
    // `invalidDuration` for a group that is empty, inconsistent or holds an
    // invalid scene or item, and then leaves the project exactly as it was.
    std::vector<Uuid> insert(FramblyProject& project, long long index) const;

    // Whether a scene may be inserted: it names a file, has a finite length of
    // at least 0.05 s, sane trims and rate, and a video keeps 0.049 s of source.
    static bool valid(const Scene& scene);

    friend bool operator==(const SceneClipboardGroup&, const SceneClipboardGroup&) = default;
};

} // namespace norvo
