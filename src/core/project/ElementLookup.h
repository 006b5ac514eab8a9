#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace norvo {

// Finding an element of the project by its identifier: a scene, an overlay, a
// text block or an audio clip. Identifiers are unique within their list; the
// first match is the one found.

// The project's list of elements of type `Element`.
template <class Element> struct ElementList;
template <> struct ElementList<Scene> { static constexpr auto member = &FramblyProject::scenes; };
template <> struct ElementList<VisualOverlay> { static constexpr auto member = &FramblyProject::overlays; };
template <> struct ElementList<TextOverlay> { static constexpr auto member = &FramblyProject::texts; };
template <> struct ElementList<AudioClip> { static constexpr auto member = &FramblyProject::audioClips; };

template <class Element> const std::vector<Element>& elements(const FramblyProject& project) {
    return project.*ElementList<Element>::member;
}

// Where the element with that identifier is in `list`; none when no element
// has it.
template <class Element>
std::optional<std::size_t> indexByID(const std::vector<Element>& list, const Uuid& id) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Element& element) { return element.id == id; });
    if (found == list.end()) return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}

template <class Element> std::optional<std::size_t> indexByID(const FramblyProject& project, const Uuid& id) {
    return indexByID(elements<Element>(project), id);
}

// The element with that identifier; null when no element has it.
template <class Element> const Element* findByID(const std::vector<Element>& list, const Uuid& id) {
    const std::optional<std::size_t> index = indexByID(list, id);
    return index ? &list[*index] : nullptr;
}

template <class Element> const Element* findByID(const FramblyProject& project, const Uuid& id) {
    return findByID(elements<Element>(project), id);
}

} // namespace norvo
