// Feeds arbitrary bytes to the project reader. Reading must either give a
// project or throw JsonCodingError; a project that was read must write back
// and read again as the same project, from the saved and the recovery form.
#include "core/files/JsonCodingError.h"
#include "core/files/ProjectJson.h"
#include "core/project/Timeline.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    norvo::FramblyProject project;
    try {
        project = norvo::readProject(text);
    } catch (const norvo::JsonCodingError&) {
        return 0;
    }
    (void)norvo::Timeline::boundaries(project);
    // Everything read is finite and UTF-8, so both writers must succeed, and
    // what was read is already repaired, so it reads back unchanged.
    if (!(norvo::readProject(norvo::projectFileText(project)) == project)) std::abort();
    if (!(norvo::readProject(norvo::recoveryFileText(project)) == project)) std::abort();
    return 0;
}
