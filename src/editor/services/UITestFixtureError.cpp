/*
 * Gives each fixture error its description, chosen from its case when the error is constructed.
 */
#include "editor/services/UITestFixtureError.h"

namespace norvo::editor {

namespace {

std::string describe(UITestFixtureErrorCase errorCase) {
    switch (errorCase) {
    case UITestFixtureErrorCase::previewNotPlayable:
        return "The fixture preview did not become playable.";
    }
    // A value outside the named cases gets an empty description.
    return {};
}

} // namespace

UITestFixtureError::UITestFixtureError(Case errorCase)
    : case_(errorCase), description_(describe(errorCase)) {}

} // namespace norvo::editor
