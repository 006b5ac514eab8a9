/*
 * Tests Observed, a value holder that notifies readers. set notifies only when the new value
 * differs, and NaN never equals itself, so each NaN write counts. edit notifies once per call
 * without comparing. An owner action given at construction runs after every write, equal or not,
 * and receives the old value. Readers see the new value already stored. SignalCounter counts the
 * notifications.
 */
#include "editor/model/Observed.h"

#include "SignalCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace norvo::editor {
namespace {

using test::SignalCounter;

// Assignments in a row and the notifications each one gives.
struct AssignmentCase {
    const char* name;
    std::vector<double> writes;
    int notifications;
};

TEST(Observed, AssignmentNotifiesOnlyWhenTheValueChanges) {
    // Every case starts from 0, so a first write of 0 is equal and notifies nothing.
    const std::vector<AssignmentCase> cases{
        {"equal to the first value", {0, 0}, 0},
        {"a new value once, then again", {1, 1, 2, 2}, 2},
        {"NaN equals nothing, not even NaN", {std::nan(""), std::nan("")}, 2},
        {"back and forth", {1, 0, 1}, 3},
    };
    for (const AssignmentCase& c : cases) {
        Observed<double> value{0};
        SignalCounter counter(value);
        for (double write : c.writes)
            value.set(write);
        EXPECT_EQ(counter.count(), c.notifications) << c.name;
    }
}

TEST(Observed, AnInPlaceEditNotifiesOnceWhateverItWrites) {
    Observed<std::vector<int>> value{{1, 2}};
    SignalCounter counter(value);
    // An edit that changes nothing still notifies, since edit does not compare.
    value.edit([](std::vector<int>&) {});
    value.edit([](std::vector<int>& numbers) { numbers.push_back(3); });
    EXPECT_EQ(counter.count(), 2);
    EXPECT_EQ(value(), (std::vector<int>{1, 2, 3}));
}

TEST(Observed, TheOwnersActionRunsAfterEveryWriteWithTheOldValue) {
    std::vector<std::pair<std::optional<int>, std::optional<int>>> seen; // old, new
    // The action reads the new value through this pointer, which can only be set once the object
    // it belongs to exists.
    Observed<std::optional<int>>* observed = nullptr;
    Observed<std::optional<int>> value{
        std::nullopt, [&](const std::optional<int>& old) { seen.emplace_back(old, (*observed)()); }};
    observed = &value;
    SignalCounter counter(value);

    value.set(4);
    value.set(4); // equal: runs, but tells nobody
    value.edit([](std::optional<int>& v) { v.reset(); });
    // Only set(4) and the edit notify; the equal set still runs the action, giving three old-new
    // pairs.
    EXPECT_EQ(counter.count(), 2);
    const std::vector<std::pair<std::optional<int>, std::optional<int>>> expected{
        {std::nullopt, 4}, {4, 4}, {4, std::nullopt}};
    EXPECT_EQ(seen, expected);
}

TEST(Observed, ReadersAreToldAfterTheValueIsStored) {
    Observed<int> value{1};
    std::vector<int> readings;
    QObject context;
    // Each reading is taken inside the notification, so it shows the value after the write.
    value.observe(&context, [&] { readings.push_back(value()); });
    value.set(2);
    value.edit([](int& v) { v += 1; });
    EXPECT_EQ(readings, (std::vector<int>{2, 3}));
}

} // namespace
} // namespace norvo::editor
