#pragma once

namespace norvo::editor {

class AppModel;

// Loads the fixture project the UI tests run against (GUI thread).
class UITestFixture {
public:
    virtual ~UITestFixture() = default;
    virtual void configureUITestProject(AppModel& model) = 0;
};

} // namespace norvo::editor
