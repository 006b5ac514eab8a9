#include "app/UpdateBuild.h"
#include "app/FeedUpdateService.h"
#include "updater/SelfUpdater.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace norvo::app {
namespace {

TEST(UpdateBuild, OnlyABuildWithTheUpdateKeyReadsTheFeedOfItsHost) {
    struct Case {
        UpdateBuild build;
        std::string feedURL; // empty: no update service
    };
    const std::vector<Case> cases = {
        {{"updates.example.com", "MCowBQYDK2VwAyEA"}, "https://updates.example.com/frambly/latest.json"},
        {{"127.0.0.1:8443", "MCowBQYDK2VwAyEA"}, "https://127.0.0.1:8443/frambly/latest.json"},
        {{"updates.example.com", ""}, ""},
        {{"", "MCowBQYDK2VwAyEA"}, ""},
    };
    for (const Case& c : cases) {
        const auto service = makeUpdateService(c.build);
        ASSERT_EQ(service != nullptr, !c.feedURL.empty()) << c.build.host;
        if (service) {
            EXPECT_EQ(dynamic_cast<FeedUpdateService&>(*service).feedURL(), c.feedURL);
        }
    }
    // The configured host reaches the build (a placeholder unless one is given).
    EXPECT_FALSE(UpdateBuild::configured().host.empty());
}

TEST(UpdateBuild, InstallingRefusesACopyThatCannotReplaceItself) {
    // The test program is no installed copy (no app-info beside its folder):
    // the install ends before anything is downloaded or written.
    FeedUpdateService service("https://updates.example.com/frambly/latest.json", "MCowBQYDK2VwAyEA");
    const UpdateInfo entry{"2.0", "https://updates.example.com/Frambly-2.0.zip", std::nullopt, std::nullopt};
    try {
        service.install(entry, std::nullopt, {});
        ADD_FAILURE() << "installed";
    } catch (const updater::SelfUpdater::UpdateFailure& failure) {
        EXPECT_EQ(failure.error(), updater::SelfUpdater::UpdateError::readOnlyLocation);
    }
    // An entry without a download address fails before that.
    try {
        service.install({"2.0", "http://updates.example.com/F.zip", std::nullopt, std::nullopt}, std::nullopt,
                        {});
        ADD_FAILURE() << "installed";
    } catch (const updater::SelfUpdater::UpdateFailure& failure) {
        EXPECT_EQ(failure.error(), updater::SelfUpdater::UpdateError::download);
    }
}

} // namespace
} // namespace norvo::app
