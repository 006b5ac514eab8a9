#pragma once

#include "editor/ports/UpdateService.h"

#include <memory>
#include <string>

namespace norvo::app {

// How this build updates itself, as it was configured.
struct UpdateBuild {
    std::string host;      // of the update feed, optionally with ":port"
    std::string publicKey; // of signed updates; empty in a build from source

    static UpdateBuild configured();
};

// The update service of a build with a public key; none for a build from
// source, which then never reads the feed.
std::shared_ptr<editor::UpdateService> makeUpdateService(const UpdateBuild& build);

} // namespace norvo::app
