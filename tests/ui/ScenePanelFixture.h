#pragma once

#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "ui/inspector/ScenePanel.h"
#include "ui/widgets/ContentViewState.h"

#include <QComboBox>

#include <memory>

namespace norvo::ui::test {

class ScenePanelTest : public InspectorTest {
protected:
    // Shows the panel of scene `index` of the open project, selected alone.
    ScenePanel* show(std::size_t index = 0) {
        const Uuid id = project().scenes[index].id;
        model->selection().setSceneSelection({id}, id);
        window = std::make_unique<ControlWindow>();
        panel = window->place(new ScenePanel(*model, state, index));
        return panel;
    }
    // Opens `threeOfEach` with its first scene changed by `change`.
    template <class Change> void openWith(Change change) {
        FramblyProject edited = threeOfEach();
        change(edited.scenes[0]);
        open(edited);
    }
    const Scene& scene(std::size_t index = 0) const { return project().scenes[index]; }
    // Chooses the item titled `text` as a user would.
    static void choose(QComboBox* picker, const QString& text) {
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }

    ContentViewState state;
    std::unique_ptr<ControlWindow> window;
    ScenePanel* panel = nullptr;
};

} // namespace norvo::ui::test
