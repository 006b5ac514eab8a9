#include "app/UpdateBuild.h"
#include "app/FeedUpdateService.h"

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

TEST(UpdateBuild, InstallingFailsUntilTheInstallerExists) {
    FeedUpdateService service("https://updates.example.com/frambly/latest.json");
    const UpdateInfo entry{"2.0", "https://updates.example.com/Frambly-2.0.zip", std::nullopt, std::nullopt};
    EXPECT_THROW(service.install(entry, std::nullopt), std::runtime_error);
}

} // namespace
} // namespace norvo::app
