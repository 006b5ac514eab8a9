/*
 * Shared setup for the timeline view tests: a recording commands class, small builders for project
 * items, and a fixture that shows a TimelineView over a real model. The recording class logs each
 * header command by name and each scene-track call as a SceneCall holding numeric arguments. Only
 * selectScene also forwards to the base class; trim, slip and transition calls are recorded and
 * nothing more. The fixture hands the recorder to the view and keeps a non-owning pointer to it.
 * Tests call settle, or a helper that settles, after each model change before they check any
 * geometry.
 */
#pragma once

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/timeline/TimelineCommands.h"
#include "ui/timeline/TimelineView.h"
#include "ui/widgets/ContentViewState.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace norvo::ui::test {

// Records which of the "+" buttons' commands ran, and what the scene track
// asked for; a scene selection still selects and seeks.
class RecordingTimelineCommands final : public TimelineCommands {
public:
    using TimelineCommands::TimelineCommands;

    // Each header command only appends its own name. Tests clear calls and then expect a single
    // name after one click.
    void chooseMedia() override { calls.push_back("chooseMedia"); }
    void chooseOverlay() override { calls.push_back("chooseOverlay"); }
    void addText() override { calls.push_back("addText"); }
    void chooseAudio() override { calls.push_back("chooseAudio"); }
    void chooseMusic() override { calls.push_back("chooseMusic"); }

    // Recorded as {seconds, 1 for a press or 0 otherwise}. It then forwards to the base class, so
    // the model's selection and playhead still change during the tests.
    void selectScene(const Uuid& sceneID, double seconds, bool fromPress) override {
        sceneCalls.push_back({"select", sceneID, {seconds, fromPress ? 1.0 : 0.0}});
        TimelineCommands::selectScene(sceneID, seconds, fromPress);
    }
    // Arguments are kept in this order: leading flag, delta, then original start, end and image
    // duration. Dragging a 2-second photo's end handle 20 points left at 72 points per second
    // gives {0, -20/72, 0, 0, 2}.
    void trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart, double originalEnd,
                   double originalImageDuration) override {
        sceneCalls.push_back(
            {"trim",
             sceneID,
             {leading ? 1.0 : 0.0, delta, originalStart, originalEnd, originalImageDuration}});
    }
    // The ended flag comes last. A slip drag in the tests records 0 on the move and 1 when it
    // ends.
    void slipScene(const Uuid& sceneID, double delta, double originalStart, double originalEnd,
                   bool ended) override {
        sceneCalls.push_back({"slip", sceneID, {delta, originalStart, originalEnd, ended ? 1.0 : 0.0}});
    }
    void setTransition(TransitionKind kind, const Uuid& sceneID) override {
        // The kind is stored as its enumerator's number, so expectations build it with the same
        // cast.
        sceneCalls.push_back({"transition", sceneID, {static_cast<double>(kind)}});
    }

    // One call of the scene track: its command, scene and arguments (flags
    // as 1 or 0, a transition as its kind's number).
    struct SceneCall {
        std::string command;
        Uuid scene;
        std::vector<double> arguments;

        // The defaulted comparison checks the command, the scene and every argument exactly.
        // Expected doubles must therefore be written with the same arithmetic, such as 1 + 50.0 /
        // 72.
        friend bool operator==(const SceneCall&, const SceneCall&) = default;
        // Prints a call as command(scene, arg, …) so that gtest failure messages show which call
        // differed.
        friend std::ostream& operator<<(std::ostream& out, const SceneCall& call) {
            out << call.command << "(" << call.scene.toString();
            for (const double argument : call.arguments)
                out << ", " << argument;
            return out << ")";
        }
    };

    // The class never clears these lists; tests clear them before each step they check.
    std::vector<std::string> calls;
    std::vector<SceneCall> sceneCalls;
};

// Copies the test video of the given length and changes only its path, so the file name shows up
// in clip labels and help text.
inline Scene videoNamed(double seconds, const std::string& path) {
    Scene scene = editor::test::video(seconds);
    scene.path = path;
    return scene;
}

inline TextOverlay textBlock(double start, double duration, const std::string& words = "Title") {
    TextOverlay text;
    text.text = words;
    text.start = start;
    text.duration = duration;
    return text;
}

// The clip's length is its source duration. For example, audioClip(1, 3) covers 1 to 4 seconds.
inline AudioClip audioClip(double start, double seconds, const std::string& path = "/media/voice.wav") {
    AudioClip clip;
    clip.path = path;
    clip.sourceDuration = seconds;
    clip.start = start;
    return clip;
}

// Always an image overlay; its thumbnail is keyed by item.scene's id, not by the overlay's own id.
inline VisualOverlay overlay(double start, double duration, const std::string& path = "/media/logo.png") {
    VisualOverlay item;
    item.scene.path = path;
    item.scene.kind = MediaKind::image;
    item.start = start;
    item.duration = duration;
    return item;
}

// The timeline over a real editor model with fake services, shown offscreen
// at 1000 × 600 with recording commands behind its buttons.
class TimelineViewTest : public ::testing::Test {
protected:
    // The widget application must exist before any widget is made. Members are destroyed in
    // reverse order, so view goes first, before state and model, which it was given.
    TimelineViewTest() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
        // The recorder is made over the model so its forwarded selectScene acts on that model.
        auto recording = std::make_unique<RecordingTimelineCommands>(*model);
        commands = recording.get();
        // After the move, recording is empty. commands still points at the object, which now lives
        // inside the view.
        view = std::make_unique<TimelineView>(*model, state, std::move(recording));
        view->resize(1000, 600);
        view->show();
        settle();
    }

    // Runs what the event loop would before painting: the pending layout.
    void settle() {
        // Posted events, such as a layout queued by a model change, are delivered first; then the
        // rest of the pending events are processed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Replaces the whole project. editProject below changes it in place through a callback. Both
    // settle, so the view is laid out when they return.
    void setProject(const FramblyProject& project) {
        editableDocument(*model).project.set(project);
        settle();
    }
    void editProject(const std::function<void(FramblyProject&)>& change) {
        editableDocument(*model).project.edit(change);
        settle();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    ContentViewState state;
    RecordingTimelineCommands* commands = nullptr;
    std::unique_ptr<TimelineView> view;
};

// Where `widget` lies among its siblings, from the bottom.
inline int stackingIndex(const QWidget* widget) {
    // The list is the parent's QObject children, where a later index is painted above. indexOf
    // needs a non-const pointer, hence the const_cast.
    return static_cast<int>(widget->parentWidget()->children().indexOf(const_cast<QWidget*>(widget)));
}

} // namespace norvo::ui::test
