#pragma once

// One generated case: the project of a seed built at a tiny render size, its
// composition checked, and optionally exported and the movie checked. Shared
// by the bounded test and the long runner in bench/.

#include "core/files/ProjectJson.h"
#include "core/project/ProjectError.h"
#include "engine/VideoComposer.h"
#include "engine/build/CompositionBuild.h"
#include "engine/errors/VideoComposerError.h"
#include "support/ProjectChecks.h"
#include "support/RandomProjects.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace norvo::testing {

struct GeneratedCaseResult {
    FramblyProject project;
    std::vector<std::string> problems;
    bool exported = false;
};

// A render scale that makes the project's longest side about 64 pixels, and
// now and then the smallest canvas there is (2 × 2).
inline double tinyRenderScale(const FramblyProject& project, std::uint64_t seed) {
    if (seed % 17 == 0) return 0.001;
    const int longest =
        std::max(width(project.canvas), height(project.canvas)) * dimensionScale(project.exportPreset);
    return 64.0 / longest;
}

// Builds the project of `seed` in `work`, a folder of the caller's that keeps
// the still and proxy caches between cases. With `exportMovie` it then does
// what an export does: plans the project (proxies for looks the player
// cannot show), builds the plan and writes the movie.
inline GeneratedCaseResult runGeneratedCase(std::uint64_t seed, const std::filesystem::path& work,
                                            bool exportMovie, const ProjectMedia& media = projectMedia()) {
    GeneratedCaseResult result{randomProject(seed, media), {}, false};
    const FramblyProject& project = result.project;
    const double scale = tinyRenderScale(project, seed);
    const engine::VideoComposer composer;
    const auto failed = [&](const std::string& stage, const std::string& text) {
        result.problems.push_back(stage + " failed: " + text);
    };
    try {
        const auto build = [&](const engine::RenderPlan& plan) {
            return engine::buildComposition(plan, work / "build", work / "stills", {});
        };
        result.problems =
            compositionProblems(project, build(engine::RenderPlan::asIs(project, scale)), media);
        if (!exportMovie || !result.problems.empty()) return result;
        const engine::RenderPlan plan = composer.plan(project, work / "proxies", work / "stills",
                                                      project.exportPreset, scale, "export-proxy-v2");
        const engine::BuiltVideo built = build(plan);
        result.problems = compositionProblems(plan, built, media);
        const std::filesystem::path movie = work / "movie.mp4";
        std::filesystem::remove(movie);
        try {
            composer.exportMovie(built, movie, [](double) {});
            result.exported = true;
            for (std::string& problem : movieProblems(project, built, movie))
                result.problems.push_back(std::move(problem));
        } catch (const engine::VideoComposerError& error) {
            failed("the export", error.what());
        } catch (const std::exception& error) {
            failed("the export", std::string("internal error: ") + error.what());
        }
        std::filesystem::remove(movie);
    } catch (const ProjectException& error) {
        failed("validation", error.what());
    } catch (const engine::VideoComposerError& error) {
        failed("the build", error.what());
    } catch (const std::exception& error) {
        failed("the build", std::string("internal error: ") + error.what());
    }
    return result;
}

// The report of a failed case: its seed, its problems and the project file
// that reproduces it.
inline std::string describeFailure(std::uint64_t seed, const GeneratedCaseResult& result) {
    std::string text = "seed " + std::to_string(seed) + ":\n";
    for (const std::string& problem : result.problems)
        text += "  " + problem + "\n";
    return text + projectFileText(result.project) + "\n";
}

} // namespace norvo::testing
