/*
 * Mutates integers at the ends of the 64-bit ranges under 2000 seeds and checks that each nudged
 * result stays within 2 of its own end and keeps its signedness. Results that are no longer
 * integers or equal one of the mutator's own picks are skipped. More than 100 results must be
 * checked, so the test cannot pass without reaching the nudge.
 */
#include "JsonValueMutator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace norvo::fuzzing {
namespace {

using Signed = std::numeric_limits<std::int64_t>;
using Unsigned = std::numeric_limits<std::uint64_t>;

// A nudged whole number at either end of the 64-bit ranges stays at that end
// (or takes one of the mutator's own picks); it never wraps to the far end.
TEST(JsonValueMutator, WholeNumbersAtTheEndsOfTheRangeSaturate) {
    // Values treated as whole replacements rather than nudges, so they are not held to the
    // nearness check.
    const auto picked = [](const nlohmann::json& value) {
        return value == 0 || value == 1 || value == -1 || value == 2 || value == 10 ||
               value == Signed::max() || value == Signed::min();
    };
    const struct {
        const char* label;
        nlohmann::json start;
        bool (*near)(const nlohmann::json&);
    } cases[] = {
        {"largest signed", Signed::max(),
         [](const nlohmann::json& v) {
             return v.is_number_integer() && v.get<std::int64_t>() >= Signed::max() - 2;
         }},
        {"smallest signed", Signed::min(),
         [](const nlohmann::json& v) {
             // Rejecting unsigned results catches a wrap from the signed minimum to a huge
             // positive value.
             return v.is_number_integer() && !v.is_number_unsigned() &&
                    v.get<std::int64_t>() <= Signed::min() + 2;
         }},
        {"largest unsigned", Unsigned::max(),
         [](const nlohmann::json& v) {
             return v.is_number_unsigned() && v.get<std::uint64_t>() >= Unsigned::max() - 2;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int nudges = 0;
        for (unsigned seed = 1; seed <= 2000; ++seed) {
            // A fresh copy for each seed, because `mutate` changes the document in place.
            nlohmann::json document = c.start;
            JsonValueMutator(seed).mutate(document);
            if (!document.is_number_integer() || picked(document)) continue;
            ++nudges;
            EXPECT_TRUE(c.near(document)) << document.dump();
        }
        EXPECT_GT(nudges, 100) << "the seeds reach the nudge";
    }
}

} // namespace
} // namespace norvo::fuzzing
