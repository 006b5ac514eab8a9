#pragma once

#include "editor/EditableDocument.h"
#include "editor/ThreeOfEach.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/inspector/InspectorBindings.h"

#include <gtest/gtest.h>

#include <memory>

namespace norvo::ui::test {

using editor::test::threeOfEach;

// An editor model with fake services over `threeOfEach`, opened unedited.
class InspectorTest : public ::testing::Test {
protected:
    InspectorTest() {
        norvo::testing::ensureWidgetApplication();
        environment.settle();
        open(threeOfEach());
    }

    // Makes `project` the open project: no history, nothing unsaved, the
    // preview up to date.
    void open(const FramblyProject& project) { editor::test::openUnedited(*model, project); }

    const FramblyProject& project() const { return model->document().project(); }
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }
    InspectorBindings bindings() { return InspectorBindings(*model); }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
};

} // namespace norvo::ui::test
