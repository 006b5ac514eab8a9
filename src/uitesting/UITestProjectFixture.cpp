/*
 * Builds the UI-test project as a chain of asynchronous steps sharing one Run.
 * configureUITestProject records the current project generation, then drawCard draws the title
 * card and then the end card in the background. install puts the project into the model,
 * storeThumbnail stores each card's thumbnail in turn, and awaitPreview polls until the preview
 * stops building or the deadline passes. Every continuation first checks replaced() and stops
 * silently when a New or Open has come in between. Failures end in the status error message, and
 * success raises uiTestingReady.
 */
#include "uitesting/UITestProjectFixture.h"

#include "editor/AppModel.h"
#include "editor/analysis/Thumbnails.h"
#include "editor/commands/session/Session.h"
#include "editor/jobs/FailureText.h"
#include "editor/pictures/TitleCardImage.h"
#include "uitesting/UITestFixtureError.h"

#include <array>
#include <optional>
#include <stop_token>

namespace norvo::uitesting {

namespace {

// The scenes' fixed identifiers: title card, end card.
constexpr std::array<const char*, 2> cardIDs = {"00000000-0000-0000-0000-000000000001",
                                                "00000000-0000-0000-0000-000000000002"};
constexpr RGBAColor titleCardBackground{0, 0, 0, 1};
constexpr RGBAColor endCardBackground{0.12, 0.03, 0.22, 1};
constexpr double cardSeconds = 4;

const QString failurePrefix = QStringLiteral("The UI test fixture could not be created: ");

// Each card is a still image shown for cardSeconds with no trim; the parsed id is used without a
// check, and the only ids passed in come from cardIDs.
Scene cardScene(const char* id, const QString& path) {
    Scene scene;
    scene.id = *Uuid::parse(id);
    scene.path = path.toStdString();
    scene.kind = MediaKind::image;
    scene.sourceDuration = cardSeconds;
    scene.trimStart = 0;
    scene.trimEnd = 0;
    scene.imageDuration = cardSeconds;
    scene.transition = TransitionKind::cut;
    scene.transitionDuration = 0.35;
    scene.ducksMusic = true;
    return scene;
}

} // namespace

// One fixture being made. The model outlives it: every step comes back
// through the model's own job runner, which drops what is left when the
// model goes.
struct UITestProjectFixture::Run {
    // Not owned; the model outlives the Run.
    editor::AppModel* model = nullptr;
    // The generation at the start, which replaced() compares against.
    Uuid generation;
    std::array<QString, 2> cards; // title card, end card
    // Monotonic seconds on the model's clock, set once both thumbnails are stored.
    double deadline = 0;

    // A New or Open since the fixture began.
    bool replaced() const { return model->document().projectGeneration() != generation; }
};

FramblyProject UITestProjectFixture::project(const QString& titleCard, const QString& endCard) {
    FramblyProject project;
    project.formatVersion = FramblyProject::currentFormatVersion;
    project.name = "UI Test Project";
    project.canvas = CanvasPreset::landscape;
    project.background = RGBAColor::black();
    project.exportPreset = ExportPreset::social1080;
    project.frameRate = FrameRate::fps30;
    project.scenes = {cardScene(cardIDs[0], titleCard), cardScene(cardIDs[1], endCard)};
    return project;
}

void UITestProjectFixture::configureUITestProject(editor::AppModel& model) {
    // Shared ownership keeps the Run alive for as long as any pending callback still holds it.
    auto run = std::make_shared<Run>();
    run->model = &model;
    run->generation = model.document().projectGeneration();
    drawCard(run, false);
}

// The end card is drawn once the title card is done; a failing card stops
// the fixture.
void UITestProjectFixture::drawCard(std::shared_ptr<Run> run, bool endCard) {
    editor::AppModel& model = *run->model;
    model.jobs().inBackground(
        [folder = editor::titleCardFolder(*model.services().folders), endCard] {
            return editor::createTitleCardImage(folder, CanvasPreset::landscape,
                                                endCard ? endCardBackground : titleCardBackground, endCard);
        },
        [run, endCard](editor::JobOutcome<QString> outcome) {
            if (run->replaced()) return;
            // A failed draw ends the chain, so no end card is drawn after a failed title card.
            if (!outcome.succeeded())
                return fail(*run, editor::failureText(outcome.error(),
                                                      QStringLiteral("The file couldn\u2019t be saved.")));
            // Index 0 holds the title card and index 1 the end card, matching cardIDs.
            run->cards[endCard ? 1 : 0] = std::move(outcome.value());
            // The order is title card, then end card, then install.
            if (endCard)
                install(run);
            else
                drawCard(run, true);
        });
}

// The project takes the model's place without a commit: no undo step, not
// dirty, no autosave.
void UITestProjectFixture::install(std::shared_ptr<Run> run) {
    editor::AppModel& model = *run->model;
    const FramblyProject fixture = project(run->cards[0], run->cards[1]);
    editor::Session(model).standIn(fixture);
    model.selection().selectedSceneID.set(fixture.scenes[0].id);
    // The inspector is set only when it differs, so one already on the scene inspector is left as
    // it is.
    if (model.selection().inspector() != editor::Inspector::scene)
        model.selection().inspector.set(editor::Inspector::scene);
    storeThumbnail(run, 0);
}

void UITestProjectFixture::storeThumbnail(std::shared_ptr<Run> run, std::size_t index) {
    editor::AppModel& model = *run->model;
    // An index equal to the card count (2) means both thumbnails are done. The deadline is then
    // previewDeadline seconds away: a clock at 100.0 gives a deadline of 115.0.
    if (index == run->cards.size()) {
        model.missingMedia().refreshMissingMedia();
        model.preview().schedulePreview();
        run->deadline = model.services().clock->monotonicSeconds() + previewDeadline;
        return awaitPreview(run);
    }
    model.jobs().inBackground(
        [path = run->cards[index].toStdString()] { return editor::thumbnail(path, MediaKind::image); },
        [run, index](editor::JobOutcome<std::optional<editor::Picture>> outcome) {
            if (run->replaced()) return;
            const Uuid id = *Uuid::parse(cardIDs[index]);
            std::optional<editor::Picture> picture =
                outcome.succeeded() ? std::move(outcome.value()) : std::nullopt;
            if (picture)
                run->model->analysis().thumbnails.put(id, std::move(*picture));
            else
                run->model->analysis().thumbnails.erase(id);
            // A missing thumbnail does not stop the chain; the next index follows either way.
            storeThumbnail(run, index + 1);
        });
}

// Polls the preview build; a player that already holds an item from an
// earlier build counts as playable at the deadline.
void UITestProjectFixture::awaitPreview(std::shared_ptr<Run> run) {
    editor::AppModel& model = *run->model;
    if (run->replaced()) return;
    const bool building = model.preview().isBuildingPreview();
    // While the preview is still building, the check repeats every pollInterval (0.05 s) until the
    // deadline. Example: with the clock at 114.98 against 115.0, one more poll runs.
    if (building && model.services().clock->monotonicSeconds() < run->deadline) {
        // A default stop_token has no stop state, so this wait is never cancelled; the replaced()
        // check on the next call ends the chain instead.
        model.jobs().wait(pollInterval, std::stop_token(), [run] { awaitPreview(run); });
        return;
    }
    // Once building stops or time runs out, only whether the player holds an item decides between
    // success and failure.
    if (!model.player().hasCurrentItem())
        return fail(*run,
                    QString::fromStdString(
                        UITestFixtureError(UITestFixtureError::Case::previewNotPlayable).errorDescription()));
    model.status().uiTestingReady.set(true);
}

void UITestProjectFixture::fail(Run& run, const QString& reason) {
    // Every failure reason is shown after the same prefix.
    run.model->status().errorMessage.set(failurePrefix + reason);
}

} // namespace norvo::uitesting
