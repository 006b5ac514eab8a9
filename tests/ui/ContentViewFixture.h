#pragma once

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "editor/TimelineItemMimeType.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/window/ContentView.h"
#include "ui/window/WindowCommands.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace norvo::ui::test {

inline QString itemType() {
    return QString::fromLatin1(editor::timelineItemMimeType);
}

// Records what the window asks of the model's commands; copies hand out the
// data a test gives them.
class RecordingCommands final : public WindowCommands {
public:
    using WindowCommands::WindowCommands;

    void addDroppedFiles(const std::vector<QUrl>& files) override { drops.push_back(files); }
    void deleteSelection() override { ++deleteCount; }
    std::unique_ptr<QMimeData> timelineItemProvider(bool cut) override {
        copies.push_back(cut);
        if (copiedText.isEmpty()) return nullptr;
        auto data = std::make_unique<QMimeData>();
        data->setData(itemType(), copiedText.toUtf8());
        return data;
    }
    void pasteTimelineItems(const std::vector<const QMimeData*>& items) override {
        std::vector<QByteArray> payloads;
        for (const QMimeData* item : items)
            payloads.push_back(item->data(itemType()));
        pastes.push_back(payloads);
    }

    std::vector<std::vector<QUrl>> drops;
    int deleteCount = 0;
    std::vector<bool> copies; // the `cut` flag of each copy
    QString copiedText;       // what a copy puts on the clipboard; empty: nothing
    std::vector<std::vector<QByteArray>> pastes;
};

// The main window's content over a real editor model with fake services, at
// the application's usual size, shown offscreen.
class ContentViewTest : public ::testing::Test {
protected:
    explicit ContentViewTest(QStringList arguments = {}) {
        testing::ensureWidgetApplication();
        model = environment.makeModel(std::move(arguments));
        auto recording = std::make_unique<RecordingCommands>(*model);
        commands = recording.get();
        view = std::make_unique<ContentView>(*model, std::move(recording));
        view->resize(1280, 800);
        view->show();
        settleLayout();
    }

    // Lays the window out as the event loop would before painting.
    void settleLayout() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void setProject(const FramblyProject& project) {
        editableDocument(*model).project.set(project);
        settleLayout();
    }
    void setScenes(int count) {
        FramblyProject project = model->document().project();
        project.scenes.clear();
        for (int i = 0; i < count; ++i)
            project.scenes.push_back(editor::test::video(4));
        setProject(project);
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    RecordingCommands* commands = nullptr;
    std::unique_ptr<ContentView> view;
};

} // namespace norvo::ui::test
