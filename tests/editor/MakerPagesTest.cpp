// The maker's pages this build links to.

#include "editor/MakerPages.h"

#include <gtest/gtest.h>

namespace norvo::editor {
namespace {

// Each case pairs a page with its expected path and query. The host only has to be non-empty, so
// the test is not tied to one host. Of the three pages, only feedback carries a query.
TEST(MakerPagesTest, EachPageIsASecureAddressWithItsFixedPath) {
    struct Case {
        const char* name;
        QUrl page;
        const char* path;
        const char* query;
    };
    const Case cases[] = {
        {"home", MakerPages::homePage(), "/", ""},
        {"feedback", MakerPages::feedbackPage(), "/", "app=video-frambly"},
        {"product", MakerPages::productPage(), "/frambly/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.page.isValid());
        EXPECT_EQ(c.page.scheme(), "https");
        EXPECT_FALSE(c.page.host().isEmpty());
        EXPECT_EQ(c.page.path(), c.path);
        EXPECT_EQ(c.page.query(), c.query);
    }
}

} // namespace
} // namespace norvo::editor
