// Feeds arbitrary bytes to the scene clipboard group's reader, as a paste
// does. Reading must give a group or raise JsonCodingError; a group that was
// read must write back and read again as the same group, and insert into a
// project or be refused with ProjectException, leaving the project as it was.
#include "core/JsonCodingError.h"
#include "core/ProjectError.h"
#include "core/SceneClipboardGroupJson.h"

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
    norvo::SceneClipboardGroup group;
    try {
        group = norvo::readSceneClipboardGroup(text);
    } catch (const norvo::JsonCodingError&) {
        return 0;
    }
    if (!(norvo::readSceneClipboardGroup(norvo::clipboardText(group)) == group)) std::abort();

    static const norvo::FramblyProject original = target();
    norvo::FramblyProject project = original;
    const long long index = size % 5 - 2;
    try {
        const auto ids = group.insert(project, index);
        if (ids.size() != group.scenes.size() || project.scenes.size() != original.scenes.size() + ids.size())
            std::abort();
    } catch (const norvo::ProjectException& e) {
        if (e.error() != norvo::ProjectError::invalidDuration || !(project == original)) std::abort();
    }
    return 0;
}
