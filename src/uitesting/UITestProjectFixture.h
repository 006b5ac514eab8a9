#pragma once

#include "core/project/FramblyProject.h"
#include "editor/ports/UITestFixture.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace norvo::uitesting {

// The project an interface test starts from: a title card and an end card,
// drawn for a landscape canvas into the "Title Cards" folder, as two photo
// scenes of "UI Test Project", the first selected on the scene inspector. The
// project is no undo step and not dirty. Once the preview is built and the
// player holds it, the model's `uiTestingReady` is raised; a preview still
// not playable after `previewDeadline` seconds, or a card that cannot be
// drawn, sets the error message instead. A New or Open meanwhile drops the
// fixture. Every step but the drawing runs on the GUI thread, which it never
// blocks; the steps run through the model's own jobs, executors, scheduler
// and clock, so nothing reaches a model that is gone and tests run it in
// virtual time.
class UITestProjectFixture final : public editor::UITestFixture {
public:
    static constexpr double previewDeadline = 15;
    static constexpr double pollInterval = 0.05;

    void configureUITestProject(editor::AppModel& model) override;

    // The fixture project over the two card pictures.
    static FramblyProject project(const QString& titleCard, const QString& endCard);

private:
    struct Run;

    static void drawCard(std::shared_ptr<Run> run, bool endCard);
    static void install(std::shared_ptr<Run> run);
    static void storeThumbnail(std::shared_ptr<Run> run, std::size_t index);
    static void awaitPreview(std::shared_ptr<Run> run);
    static void fail(Run& run, const QString& reason);
};

} // namespace norvo::uitesting
