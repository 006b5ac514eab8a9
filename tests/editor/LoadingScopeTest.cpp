/*
 * Checks that Status counts open loading operations through LoadingScope handles. isLoading stays
 * true while any operation is open and changes only on the first begin and the last end. A second
 * end on a handle does nothing. Copies of a handle share one operation, and a handle can still be
 * ended after its Status is gone.
 */
#include "editor/model/Status.h"

#include "SignalCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace norvo::editor {
namespace {

using test::SignalCounter;

TEST(LoadingScope, TheFlagHoldsUntilTheLastOperationEnds) {
    Status status;
    // Counts each change of isLoading, to show that begins and ends in between send no signal.
    SignalCounter changes(status.isLoading);
    LoadingScope first = status.beginLoading();
    LoadingScope second = status.beginLoading();
    EXPECT_TRUE(status.isLoading());

    first.end();
    first.end(); // ends once only
    EXPECT_TRUE(status.isLoading());
    second.end();
    EXPECT_FALSE(status.isLoading());
    // Two changes: false to true at the first begin, and true to false at the last end.
    EXPECT_EQ(changes.count(), 2);
}

TEST(LoadingScope, CopiesShareOneOperationThatEndsWithTheLastCopy) {
    Status status;
    std::optional<LoadingScope> original = status.beginLoading();
    LoadingScope copy = *original;
    original.reset();
    EXPECT_TRUE(status.isLoading());
    { LoadingScope other = status.beginLoading(); }
    EXPECT_TRUE(status.isLoading());
    copy.end(); // ends it for every copy
    EXPECT_FALSE(status.isLoading());
}

TEST(LoadingScope, AScopeMayOutliveItsModel) {
    auto status = std::make_unique<Status>();
    LoadingScope scope = status->beginLoading();
    // The Status is destroyed first, so ending the scope afterwards must not reach it.
    status.reset();
    scope.end();
    SUCCEED();
}

} // namespace
} // namespace norvo::editor
