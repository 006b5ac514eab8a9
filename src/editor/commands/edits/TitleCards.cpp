#include "editor/commands/edits/TitleCards.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/analysis/Thumbnails.h"
#include "editor/commands/rules/CacheEntries.h"
#include "editor/jobs/FailureText.h"
#include "editor/pictures/TitleCardImage.h"

#include <algorithm>
#include <set>

namespace norvo::editor {

namespace {

// Where the text of a card stands, as a fraction of the canvas height.
constexpr double titleTextTop = 0.38;
constexpr double endTextTop = 0.4;

// The picture of a card on disk, and its thumbnail.
struct CardPicture {
    QString path;
    std::optional<Picture> thumbnail;
};

// Moves the items that follow no scene of `scenes` by `seconds`; the others
// are moved with their scene when the edit is committed.
template <class Item>
void moveUnlinked(std::vector<Item>& items, const std::set<Uuid>& scenes, double seconds) {
    for (Item& item : items)
        if (!item.linkedSceneID || !scenes.contains(*item.linkedSceneID)) item.start += seconds;
}

// The scene of a card whose picture is at `path`; every setting not named
// here is a new scene's.
Scene cardScene(const QString& path, bool endCard) {
    Scene scene;
    scene.path = path.toStdString();
    scene.kind = MediaKind::image;
    scene.sourceDuration = TitleCards::cardDuration;
    scene.imageDuration = TitleCards::cardDuration;
    scene.transition = endCard ? TransitionKind::dissolve : TransitionKind::cut;
    return Scene::make(std::move(scene));
}

// The text block of a card placed at `start` for `duration` seconds.
TextOverlay cardText(double start, double duration, bool endCard) {
    TextOverlay fields;
    fields.text = endCard ? "Thanks for watching" : "Your title";
    fields.start = start;
    fields.duration = duration;
    TextOverlay text = TextOverlay::make(std::move(fields));
    text.apply(TextStylePreset::title);
    text.y = endCard ? endTextTop : titleTextTop;
    return text;
}

} // namespace

// A card being made.
struct TitleCards::Run {
    Uuid generation;
    bool atBeginning = true;
    LoadingScope loading;
    std::optional<CardPicture> picture; // none: `failure` tells why
    QString failure;
};

void TitleCards::addTitleCard(bool atBeginning) {
    if (model_.status().isLoading()) return;
    auto run = std::make_shared<Run>();
    run->generation = model_.document().projectGeneration();
    run->atBeginning = atBeginning;
    run->loading = model_.status().beginLoading();
    const FramblyProject& project = model_.document().project();
    AppModel* model = &model_;
    model_.jobs().inBackground(
        [folder = titleCardFolder(*model_.services().folders), canvas = project.canvas,
         background = project.background, endCard = !atBeginning] {
            CardPicture picture;
            picture.path = createTitleCardImage(folder, canvas, background, endCard);
            picture.thumbnail = thumbnail(picture.path.toStdString(), MediaKind::image);
            return picture;
        },
        [model, run](JobOutcome<CardPicture> outcome) {
            if (outcome.succeeded())
                run->picture = std::move(outcome.value());
            else
                run->failure =
                    failureText(outcome.error(), QStringLiteral("The file couldn\u2019t be saved."));
            TitleCards(*model).finish(*run);
            run->loading.end();
        });
}

void TitleCards::finish(Run& run) {
    // The picture of a card for another project stays on disk, unused.
    if (model_.document().projectGeneration() != run.generation) return;
    if (!run.picture) {
        run.loading.end();
        model_.status().errorMessage.set(QStringLiteral("The title card could not be created: ") +
                                         run.failure);
        return;
    }
    const bool endCard = !run.atBeginning;
    const Scene card = cardScene(run.picture->path, endCard);
    insertCard(card, run.atBeginning);

    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::vector<ScenePlacement> placements = Timeline::placements(project().scenes);
    const ScenePlacement* placed = findByID(placements, card.id);
    const ScenePlacement placement = placed ? *placed : ScenePlacement{card.id, 0, cardDuration};
    const TextOverlay text = cardText(placement.start, placement.duration, endCard);
    project.edit([&](FramblyProject& value) { value.texts.push_back(text); });

    Selection& selection = model_.selection();
    selection.selectedSceneID.set(card.id);
    selection.selectedTextID.set(text.id);
    selection.inspector.set(Inspector::text);
    setCacheEntry(model_.analysis().thumbnails, card.id, std::move(run.picture->thumbnail));
    run.loading.end();
    model_.commit(true);
}

void TitleCards::insertCard(const Scene& card, bool atBeginning) {
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        if (!atBeginning) {
            project.scenes.push_back(card);
            return;
        }
        // Everything on the timeline but the overlays starts later by the
        // card's length; items that follow a scene go with it.
        const double shift = card.duration();
        std::set<Uuid> scenes;
        for (const Scene& scene : project.scenes)
            scenes.insert(scene.id);
        moveUnlinked(project.texts, scenes, shift);
        moveUnlinked(project.audioClips, scenes, shift);
        if (project.music) project.music->start += shift;
        for (double& marker : project.beatMarkers)
            marker += shift;
        project.scenes.insert(project.scenes.begin(), card);
    });
}

} // namespace norvo::editor
