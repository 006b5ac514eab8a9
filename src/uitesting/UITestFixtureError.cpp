/*
 * Each error stores its case and builds its description once at construction, so what() returns a
 * pointer into a string that lives as long as the error.
 */
#include "uitesting/UITestFixtureError.h"

namespace norvo::uitesting {

namespace {

std::string describe(UITestFixtureErrorCase errorCase) {
    switch (errorCase) {
    case UITestFixtureErrorCase::previewNotPlayable:
        return "The fixture preview did not become playable.";
    }
    // A value outside the enum's cases gets an empty description.
    return {};
}

} // namespace

UITestFixtureError::UITestFixtureError(Case errorCase)
    : case_(errorCase), description_(describe(errorCase)) {}

} // namespace norvo::uitesting
