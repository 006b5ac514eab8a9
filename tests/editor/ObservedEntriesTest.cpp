/*
 * Tests ObservedEntries, a map whose readers can ask during a notification which keys the write
 * touched. put and erase name the keys they stored or removed. set and edit name none, which
 * readers take to mean any key may have changed. An erase of a missing key notifies no one.
 * Outside a notification changedKeys is null. When a reader writes during a notification, the
 * later readers hear the inner write's keys first and then the outer write's keys again.
 */
#include "editor/model/ObservedEntries.h"

#include <gtest/gtest.h>

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using Entries = ObservedEntries<int, std::string>;

// What one reader saw: per notification, the keys named (none: any).
std::vector<std::optional<std::vector<int>>> keysSeen(Entries& entries, const std::function<void()>& writes) {
    // One entry per notification: the named keys, or nullopt where changedKeys gave null (any
    // key).
    std::vector<std::optional<std::vector<int>>> seen;
    // The context is local, so the reader is registered only for the writes made in this call.
    QObject context;
    entries.observe(&context, [&] {
        const std::vector<int>* keys = entries.changedKeys();
        seen.push_back(keys ? std::optional(*keys) : std::nullopt);
    });
    writes();
    return seen;
}

struct WriteCase {
    const char* name;
    std::function<void(Entries&)> write;
    std::vector<std::optional<std::vector<int>>> seen;
    std::map<int, std::string> after;
};

TEST(ObservedEntries, EachWriteNamesTheKeysItStoredOrNoneWhenItMayHaveChangedAny) {
    const std::vector<WriteCase> cases{
        {"one entry", [](Entries& e) { e.put(3, "c"); }, {std::vector{3}}, {{1, "a"}, {2, "b"}, {3, "c"}}},
        {"an entry again", [](Entries& e) { e.put(1, "z"); }, {std::vector{1}}, {{1, "z"}, {2, "b"}}},
        {"several at once",
         [](Entries& e) {
             e.put({{2, "y"}, {4, "d"}});
         },
         {std::vector{2, 4}},
         {{1, "a"}, {2, "y"}, {4, "d"}}},
        {"an erase", [](Entries& e) { e.erase(2); }, {std::vector{2}}, {{1, "a"}}},
        {"an erase of nothing: no notification", [](Entries& e) { e.erase(9); }, {}, {{1, "a"}, {2, "b"}}},
        {"a whole new dictionary",
         [](Entries& e) {
             e.set({{5, "e"}});
         },
         {std::nullopt},
         {{5, "e"}}},
        {"an edit in place",
         [](Entries& e) { e.edit([](auto& map) { map.erase(1); }); },
         {std::nullopt},
         {{2, "b"}}},
    };
    for (const WriteCase& c : cases) {
        Entries entries;
        // Every case starts from {1: a, 2: b}, so the expected maps show only what that case's
        // write changed.
        entries.set({{1, "a"}, {2, "b"}});
        EXPECT_EQ(keysSeen(entries, [&] { c.write(entries); }), c.seen) << c.name;
        EXPECT_EQ(entries(), c.after) << c.name;
        // Once the notification is over, no keys remain named.
        EXPECT_EQ(entries.changedKeys(), nullptr) << c.name << ": no keys outside a notification";
    }
}

// A reader that writes while it is told of a write: the later readers hear
// the inner write's keys, then those of the write it interrupted again.
TEST(ObservedEntries, AWriteDuringANotificationNamesItsOwnKeysAndHandsBack) {
    Entries entries;
    QObject context;
    bool echoed = false;
    // Rewrites the whole map during the first notification only; the echoed flag stops its own
    // notification from writing again.
    entries.observe(&context, [&] {
        if (echoed) return;
        echoed = true;
        entries.set({{7, "g"}});
    });
    std::vector<std::optional<std::vector<int>>> seen;
    std::vector<bool> namesSeven;
    entries.observe(&context, [&] {
        const std::vector<int>* keys = entries.changedKeys();
        seen.push_back(keys ? std::optional(*keys) : std::nullopt);
        namesSeven.push_back(entries.mayHaveChanged(7));
    });
    // put(1) reaches the first reader, whose set names no keys. So the second reader first sees
    // nullopt, where 7 may have changed. Then it sees put's key 1, where 7 is not named.
    entries.put(1, "a");
    const std::vector<std::optional<std::vector<int>>> expected{std::nullopt, std::vector{1}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(namesSeven, (std::vector<bool>{true, false}));
    EXPECT_EQ(entries.changedKeys(), nullptr);
}

} // namespace
} // namespace norvo::editor
