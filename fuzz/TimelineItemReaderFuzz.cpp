// Feeds arbitrary bytes to the timeline clipboard item's reader, as a paste
// does. Reading must give an item or throw JsonCodingError; an item that was
// read must write back and read again as the same item. Scenes, loose or in a
// group, must insert into a project or be refused with ProjectException,
// leaving the project as it was.
#include "core/files/JsonCodingError.h"
#include "core/files/TimelineClipboardItemJson.h"
#include "core/project/ProjectError.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

norvo::FramblyProject target() {
    norvo::FramblyProject project;
    for (double length : {4.0, 2.5}) {
        norvo::Scene scene;
        scene.path = "/media/clip.mov";
        scene.sourceDuration = length;
        project.scenes.push_back(scene);
    }
    return project;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    norvo::TimelineClipboardItem item;
    try {
        item = norvo::readTimelineClipboardItem(text);
    } catch (const norvo::JsonCodingError&) {
        return 0;
    }
    // Everything read is finite and UTF-8, so the writer must succeed.
    if (!(norvo::readTimelineClipboardItem(norvo::timelineItemText(item)) == item)) std::abort();

    const std::optional<norvo::SceneClipboardGroup> group = norvo::sceneGroup(item);
    if (!group) return 0;
    static const norvo::FramblyProject original = target();
    norvo::FramblyProject project = original;
    const long long index = static_cast<long long>(size % 5) - 2;
    try {
        const auto ids = group->insert(project, index);
        if (ids.size() != group->scenes.size() ||
            project.scenes.size() != original.scenes.size() + ids.size())
            std::abort();
    } catch (const norvo::ProjectException& e) {
        if (e.error() != norvo::ProjectError::invalidDuration || !(project == original)) std::abort();
    }
    return 0;
}
