/*
 * Checks lookup by identifier: `elements<Element>` selects a project's list for one kind,
 * `indexByID` gives the position or `std::nullopt`, and `findByID` gives a pointer into that list
 * or null. A project holding two of each kind shows that every kind finds its own elements and
 * rejects another kind's identifier. The plain-vector overloads show that when two identifiers are
 * equal the first match wins, and that they also work on a non-element type.
 */
#include "core/project/ElementLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace norvo;

namespace {

// Two of each kind, so that a lookup that stops at the first or runs into the
// wrong list shows.
FramblyProject twoOfEach() {
    // The per-index checks below hold only if the two default-made elements of one kind receive
    // different identifiers.
    FramblyProject project;
    for (const char* path : {"a.mov", "b.mov"}) {
        project.scenes.push_back(Scene{.path = path});
        project.overlays.push_back(VisualOverlay{.scene = Scene{.path = path}});
        project.texts.push_back(TextOverlay{.text = path});
        project.audioClips.push_back(AudioClip{.path = path});
    }
    return project;
}

template <class Element> void expectFoundByID(const FramblyProject& project, const char* kind) {
    const std::vector<Element>& list = elements<Element>(project);
    for (std::size_t index = 0; index < list.size(); ++index) {
        // The pointer must be the list element's own address, so `findByID` points into the
        // project rather than at a copy.
        EXPECT_EQ(indexByID<Element>(project, list[index].id), index) << kind;
        EXPECT_EQ(findByID<Element>(project, list[index].id), &list[index]) << kind;
    }
    // The identifier of the other kinds' elements is no element of this kind.
    const Uuid& foreign = std::is_same_v<Element, Scene> ? project.texts[1].id : project.scenes[1].id;
    EXPECT_EQ(findByID<Element>(project, foreign), nullptr) << kind;
    EXPECT_EQ(indexByID<Element>(project, Uuid::random()), std::nullopt) << kind;
    EXPECT_EQ(findByID<Element>(project, Uuid::random()), nullptr) << kind;
}

} // namespace

TEST(ElementLookup, EachKindIsFoundByItsIdentifierInItsOwnList) {
    const FramblyProject project = twoOfEach();
    expectFoundByID<Scene>(project, "scene");
    expectFoundByID<VisualOverlay>(project, "overlay");
    expectFoundByID<TextOverlay>(project, "text");
    expectFoundByID<AudioClip>(project, "audio clip");
}

TEST(ElementLookup, AnyListOfIdentifiedValuesAndTheFirstOfTwoEqualIdentifiers) {
    Scene first{.path = "first.mov"};
    // Copying keeps `first`'s identifier, so index 1 and the path "first.mov" prove the earlier of
    // two equal identifiers is returned.
    Scene second = first;
    second.path = "second.mov";
    const std::vector<Scene> scenes = {Scene{}, first, second};
    EXPECT_EQ(indexByID(scenes, first.id), 1u);
    EXPECT_EQ(findByID(scenes, first.id)->path, "first.mov");

    const std::vector<ScenePlacement> placements = {{first.id, 0, 4}, {second.id, 4, 2}};
    EXPECT_EQ(findByID(placements, first.id)->start, 0);
    // An empty temporary vector gives null.
    EXPECT_EQ(findByID(std::vector<ScenePlacement>{}, first.id), nullptr);
}
