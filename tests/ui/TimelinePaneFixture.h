#pragma once

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/timeline/TimelineRuler.h"
#include "ui/timeline/TimelineView.h"
#include "ui/timeline/TransportBar.h"
#include "ui/widgets/ContentViewState.h"

#include <QEvent>
#include <QObject>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace norvo::ui::test {

// Counts the events of one type that reach the widgets it watches.
class EventCounter final : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    void watch(QObject* object) { object->installEventFilter(this); }

    int count = 0;
    // The widest area one paint event asked for.
    int widestPaint = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) {
            ++count;
            if (type_ == QEvent::Paint)
                widestPaint = std::max(widestPaint, static_cast<QPaintEvent*>(event)->rect().width());
        }
        return false;
    }

private:
    QEvent::Type type_;
};

// The timeline pane, transport bar over the timeline, over a real editor
// model with fake services, shown offscreen at 1228 × 520: the timeline's
// visible width is then 1228 points and its tracks at least 1200 wide.
class TimelinePaneTest : public ::testing::Test {
protected:
    TimelinePaneTest() {
        testing::ensureWidgetApplication();
        environment.settle();
        pane = std::make_unique<TimelinePane>(*model, state);
        pane->resize(1228, 520);
        pane->show();
        testing::settle();
    }

    TransportBar* bar() const { return pane->transport(); }
    TimelineView* timeline() const { return pane->timeline(); }
    TimelineRuler* ruler() const { return timeline()->ruler(); }

    // A project of these scenes, laid out.
    void setScenes(std::initializer_list<Scene> scenes) {
        FramblyProject project = editor::AppModel::emptyProject();
        project.scenes = scenes;
        setProject(project);
    }
    void setProject(const FramblyProject& project) {
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().reset(project);
        testing::settle();
    }
    // The player holds a composition of `seconds`, as after a preview build.
    void loadPlayer(double seconds) {
        environment.player->itemDuration = seconds;
        environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    ContentViewState state;
    std::unique_ptr<TimelinePane> pane;
};

} // namespace norvo::ui::test
