/*
 * Implements VideoComposer::build by passing every argument straight to buildComposition, with the
 * stop token moved in.
 */
#include "engine/VideoComposer.h"

#include "engine/build/CompositionBuild.h"

namespace norvo::engine {

BuiltVideo VideoComposer::build(const FramblyProject& project,
                                const std::filesystem::path& temporaryDirectory,
                                const std::optional<std::filesystem::path>& stillCacheDirectory,
                                double renderScale, std::stop_token stop) const {
    return buildComposition(project, temporaryDirectory, stillCacheDirectory, renderScale, std::move(stop));
}

} // namespace norvo::engine
