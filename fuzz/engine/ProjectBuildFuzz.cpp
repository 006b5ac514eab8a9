// Feeds arbitrary bytes to the project reader and builds every project that
// passes validation against made-up media facts, as a project file from
// outside would reach the engine. The build must give a composition that
// lasts the project's length, or throw ProjectException or VideoComposerError
// with the engine's own message; any other exception or a crash is a finding.
// Three mutations in four change values of a document that parses, so most
// inputs are projects; the fourth is libFuzzer's own on the bytes.
#include "FakeBuildMedia.h"
#include "JsonValueMutator.h"

#include "core/files/JsonCodingError.h"
#include "core/files/JsonText.h"
#include "core/files/ProjectJson.h"
#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "engine/build/CompositionBuild.h"
#include "engine/build/LayerTransforms.h"
#include "engine/errors/VideoComposerError.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace {

// The folder this run made, removed with everything in it when the run ends;
// the removal names it from the folder's own object, which lives until then.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvo-build-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& scratchFolder() {
    static const ScratchFolder folder;
    return folder.path();
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    if (seed % 4 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    nlohmann::json document;
    try {
        document = norvo::parseJson({reinterpret_cast<const char*>(data), size});
    } catch (const norvo::JsonCodingError&) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    norvo::fuzzing::JsonValueMutator(seed / 4).mutate(document);
    const std::string text = document.dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    norvo::FramblyProject project;
    try {
        project = norvo::readProject(text);
        norvo::Timeline::validate(project);
    } catch (const norvo::JsonCodingError&) {
        return 0;
    } catch (const norvo::ProjectException&) {
        return 0;
    }
    // A music bed repeats up to the project's end, one piece per repeat: in a
    // project of days that is only slow, which is not what this target looks
    // for, so there the bed plays once.
    if (project.music && norvo::Timeline::duration(project) > 3600) project.music->loop = false;
    const norvo::fuzzing::FakeBuildMedia media(scratchFolder());
    try {
        const norvo::engine::BuiltVideo built = norvo::engine::buildComposition(
            norvo::engine::RenderPlan::asIs(project, 0.05), scratchFolder(), std::nullopt, {}, media);
        if (built.duration != norvo::engine::layerTime(norvo::Timeline::duration(project))) std::abort();
        if (built.composition.duration() > built.duration) std::abort();
    } catch (const norvo::ProjectException&) {
    } catch (const norvo::engine::VideoComposerError& error) {
        // The build's own refusals carry one of its two messages.
        if (error.errorCase() == norvo::engine::VideoComposerErrorCase::export_ &&
            error.payload() != "Invalid render resolution." &&
            error.payload() != "A scene track could not be created.")
            std::abort();
    }
    return 0;
}
