// The inspector's bindings: which element they address, that they end an edit
// as their field does, the overlay clamps, the multi-scene family and the
// adapters.

#include "InspectorFixture.h"

#include "editor/JobHandles.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace norvo::ui::test {
namespace {

using editor::SceneCropComponent;

// Moves the element at index 2 of a list to its front.
template <class Element> void moveLastToFront(std::vector<Element>& elements) {
    // Rotating at begin + 2 takes a, b, c to c, a, b. For longer lists, everything from index 2 on
    // comes first, so index 2 still ends up at the front. The list needs at least three elements.
    std::rotate(elements.begin(), elements.begin() + 2, elements.end());
}

// One family made for the element at index 2: how to reorder and delete that
// element, and the value it holds at the front of its list.
struct Family {
    std::string name;
    // Makes the binding under test from the bindings of the currently opened project, always for
    // index 2.
    std::function<Binding<double>(InspectorBindings&)> make;
    std::function<void(FramblyProject&)> moveToFront;
    std::function<void(FramblyProject&)> removeFront;
    // Reads the same field from the element now at the front, which is where the bound element
    // sits after moveToFront.
    std::function<double(const FramblyProject&)> front;
    double madeWith; // the element's value when the binding was made
    double whenGone; // what the binding reads once the element is gone
    // The value set once the element has moved, and also (plus 0.05) the write that must be
    // ignored after removal.
    double written;
};

// Eight families across scenes, overlays, texts and audio clips. Only crop width reads something
// other than its value at creation once its scene is gone: 0 instead of 0.9.
std::vector<Family> families() {
    const auto scenes = [](FramblyProject& p) { moveLastToFront(p.scenes); };
    const auto overlays = [](FramblyProject& p) { moveLastToFront(p.overlays); };
    const auto removeScene = [](FramblyProject& p) { p.scenes.erase(p.scenes.begin()); };
    const auto removeOverlay = [](FramblyProject& p) { p.overlays.erase(p.overlays.begin()); };
    return {
        {"scene volume",
         [](InspectorBindings& b) { return b.elementBinding(2, editor::SceneFields::volume); }, scenes,
         removeScene, [](const FramblyProject& p) { return p.scenes[0].volume; }, 0.3, 0.3, 0.9},
        {"scene exposure, live",
         [](InspectorBindings& b) {
             return b.elementBinding(2, editor::SceneFields::adjustment(&VisualAdjustments::exposure));
         },
         scenes, removeScene, [](const FramblyProject& p) { return p.scenes[0].adjustments.exposure; }, 0.2,
         0.2, -1.5},
        {"crop width, live", [](InspectorBindings& b) { return b.cropBinding(2, SceneCropComponent::width); },
         scenes, removeScene, [](const FramblyProject& p) { return p.scenes[0].cropWidth; }, 0.9, 0, 0.5},
        {"overlay duration",
         [](InspectorBindings& b) { return b.elementBinding(2, editor::OverlayFields::duration); }, overlays,
         removeOverlay, [](const FramblyProject& p) { return p.overlays[0].duration; }, 5, 5, 4},
        {"overlay opacity, live",
         [](InspectorBindings& b) { return b.elementBinding(2, editor::OverlayFields::opacity); }, overlays,
         removeOverlay, [](const FramblyProject& p) { return p.overlays[0].scene.opacity; }, 0.7, 0.7, 0.25},
        {"overlay scale, live",
         [](InspectorBindings& b) { return b.elementBinding(2, editor::OverlayFields::scale); }, overlays,
         removeOverlay, [](const FramblyProject& p) { return p.overlays[0].scene.scale; }, 0.7, 0.7, 1.5},
        {"text size", [](InspectorBindings& b) { return b.elementBinding(2, editor::TextFields::fontSize); },
         [](FramblyProject& p) { moveLastToFront(p.texts); },
         [](FramblyProject& p) { p.texts.erase(p.texts.begin()); },
         [](const FramblyProject& p) { return p.texts[0].fontSize; }, 42, 42, 90},
        {"audio volume",
         [](InspectorBindings& b) { return b.elementBinding(2, editor::AudioFields::volume); },
         [](FramblyProject& p) { moveLastToFront(p.audioClips); },
         [](FramblyProject& p) { p.audioClips.erase(p.audioClips.begin()); },
         [](const FramblyProject& p) { return p.audioClips[0].volume; }, 0.8, 0.8, 0.35},
    };
}

using BindingIdentity = InspectorTest;

// A binding is tied to its element, not its index. After the element moves to the front, it still
// reads the same value, and its write lands on the front element as one undo step. Once the
// element is removed, the binding reads whenGone and write returns false. set then leaves the
// project, undo history, dirty flag and preview untouched.
TEST_F(BindingIdentity, ABindingFollowsItsElementAndIgnoresWritesOnceItIsGone) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        open(threeOfEach());
        InspectorBindings made = bindings();
        const Binding<double> binding = family.make(made);
        EXPECT_DOUBLE_EQ(binding.get(), family.madeWith);

        FramblyProject reordered = project();
        family.moveToFront(reordered);
        open(reordered);
        EXPECT_DOUBLE_EQ(binding.get(), family.madeWith);
        binding.set(family.written);
        EXPECT_DOUBLE_EQ(family.front(project()), family.written);
        EXPECT_DOUBLE_EQ(binding.get(), family.written);
        EXPECT_EQ(undoSteps(), 1u);

        FramblyProject removed = project();
        family.removeFront(removed);
        open(removed);
        // The revision is read after open, so only the ignored write could change it.
        const std::int64_t revision = model->preview().scenePreviewRevision();
        EXPECT_DOUBLE_EQ(binding.get(), family.whenGone);
        EXPECT_FALSE(binding.write(family.written + 0.05));
        binding.set(family.written + 0.05);
        EXPECT_EQ(project(), removed);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(model->document().isDirty());
        EXPECT_FALSE(model->preview().previewNeedsRebuild());
        EXPECT_EQ(model->preview().scenePreviewRevision(), revision);
    }
}

// The photo is made at index 2 and moved to the front, and that front scene is then the one
// erased. The binding keeps reading 6.5, and its write is refused.
TEST_F(BindingIdentity, APhotoDurationReadsItsSceneWhereverItMoves) {
    FramblyProject photos = project();
    photos.scenes[2] = editor::test::photo(6.5);
    open(photos);
    const Binding<double> duration = bindings().sceneImageDurationBinding(2);
    moveLastToFront(photos.scenes);
    open(photos);
    EXPECT_EQ(duration.get(), 6.5);
    photos.scenes.erase(photos.scenes.begin());
    open(photos);
    EXPECT_EQ(duration.get(), 6.5);
    EXPECT_FALSE(duration.write(3));
}

// The opened project's music starts at volume 0.65. After a write of 0.4 and the track's removal,
// the binding reads 0.65 again, its value when made rather than the last one written, and further
// writes change nothing.
TEST_F(BindingIdentity, MusicReadsItsValueWhenMadeOnceTheTrackIsGone) {
    const Binding<double> volume = bindings().musicBinding(editor::MusicFields::volume);
    EXPECT_EQ(volume.get(), 0.65);
    volume.set(0.4);
    EXPECT_EQ(project().music->volume, 0.4);
    EXPECT_EQ(undoSteps(), 1u);

    FramblyProject silent = project();
    silent.music.reset();
    open(silent);
    EXPECT_EQ(volume.get(), 0.65);
    volume.set(0.2);
    EXPECT_EQ(project(), silent);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

// --- How a binding ends a change -----------------------------------------------------------

// A binding ends an edit as its field's edits end (the table of fields is the
// editor's); the crop's live binding ends in the interactive commit.
TEST_F(InspectorTest, ABindingEndsAnEditAsItsFieldDoes) {
    // The preview task is captured first. A text size edit adds an undo step without restarting
    // it. A scene volume edit restarts it and leaves no rebuild pending. Writing crop left as 0
    // adds no step but marks the preview for rebuild, and the write of 0.1 then adds the third
    // step.
    const std::optional<editor::JobHandle> build = model->preview().previewTask();
    bindings().elementBinding(0, editor::TextFields::fontSize).set(72);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(editor::test::restarted(build, model->preview().previewTask()));

    bindings().elementBinding(0, editor::SceneFields::volume).set(0.5);
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));
    EXPECT_FALSE(model->preview().previewNeedsRebuild());

    bindings().cropBinding(0, SceneCropComponent::left).set(0);
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_TRUE(model->preview().previewNeedsRebuild());
    bindings().cropBinding(0, SceneCropComponent::left).set(0.1);
    EXPECT_EQ(undoSteps(), 3u);
}

// --- Overlay clamps ---------------------------------------------------------------------------

struct OverlayCase {
    std::string name;
    // Lengths of the project's scenes; an empty list means no timeline at all.
    std::vector<double> scenes; // lengths
    double start, duration;     // of the overlay before the write
    bool writesStart;
    double written;
    double expectedStart, expectedDuration;
};

// With 4 + 6 = 10 s of scenes: a start of 12 becomes 9.9 with a 0.1 s duration, a negative or NaN
// start becomes 0 with the duration kept, a 0.05 s or NaN duration becomes 0.1, and 20 s from
// start 2 becomes 8. With no scenes, either write gives start 0 and duration 0.1. Every write,
// clamped or not, is one undo step.
TEST_F(InspectorTest, AnOverlayWrittenInTheInspectorStaysOnTheTimeline) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<OverlayCase> cases = {
        {"a start past the end of 10 s of scenes", {4, 6}, 2, 3, true, 12, 9.9, 0.1},
        {"a negative start", {4, 6}, 2, 3, true, -3, 0, 3},
        {"a duration below 0.1 s", {4, 6}, 2, 3, false, 0.05, 2, 0.1},
        {"a duration past the end", {4, 6}, 2, 3, false, 20, 2, 8},
        {"any start without scenes", {}, 0, 3, true, 5, 0, 0.1},
        {"any duration without scenes", {}, 0, 3, false, 2, 0, 0.1},
        {"a start that is not a number", {4, 6}, 2, 3, true, nan, 0, 3},
        {"a duration that is not a number", {4, 6}, 2, 3, false, nan, 2, 0.1},
        {"an infinite start", {4, 6}, 2, 3, true, std::numeric_limits<double>::infinity(), 9.9, 0.1},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        FramblyProject timeline = editor::AppModel::emptyProject();
        for (double length : c.scenes)
            timeline.scenes.push_back(editor::test::video(length));
        // The overlay is made with a 3 s length, and its duration is then overwritten, so each
        // case can start from any duration.
        timeline.overlays.push_back(VisualOverlay::make(Uuid::random(), editor::test::video(30), c.start, 3));
        timeline.overlays[0].duration = c.duration;
        open(timeline);
        bindings()
            .elementBinding(0, c.writesStart ? editor::OverlayFields::start : editor::OverlayFields::duration)
            .set(c.written);
        EXPECT_NEAR(project().overlays[0].start, c.expectedStart, 1e-12);
        EXPECT_NEAR(project().overlays[0].duration, c.expectedDuration, 1e-12);
        EXPECT_EQ(undoSteps(), 1u);
    }
}

// --- Several scenes ------------------------------------------------------------------------------

TEST_F(InspectorTest, SeveralScenesAreWrittenAsOneUndoStepAndReadFromThePrimaryScene) {
    // Scenes 0, 1 and 3 are selected, with 1 as primary. The binding reads 1.1 from the primary
    // and writes 2.5 to all three in one undo step. Unselected scene 2 keeps 1.2.
    FramblyProject four = project();
    four.scenes.push_back(editor::test::video(4));
    open(four);
    const std::vector<Uuid> ids = {four.scenes[0].id, four.scenes[1].id, four.scenes[3].id};
    model->selection().setSceneSelection({ids.begin(), ids.end()}, ids[1]);

    const Binding<double> scale = bindings().multiSceneBinding(editor::SceneFields::scale, 1);
    EXPECT_DOUBLE_EQ(scale.get(), 1.1);
    scale.set(2.5);
    EXPECT_EQ(undoSteps(), 1u);
    for (std::size_t index : {0u, 1u, 3u})
        EXPECT_EQ(project().scenes[index].scale, 2.5) << index;
    EXPECT_DOUBLE_EQ(project().scenes[2].scale, 1.2);
    EXPECT_TRUE(model->preview().isBuildingPreview());

    // Through the rotation adapter, -90 is stored as 270 on every selected scene, as a second
    // single step.
    const Binding<double> rotation =
        rotationBinding(bindings().multiSceneBinding(editor::SceneFields::rotation, 0));
    rotation.set(-90);
    for (std::size_t index : {0u, 1u, 3u})
        EXPECT_EQ(project().scenes[index].rotation, 270) << index;
    EXPECT_EQ(undoSteps(), 2u);

    // With no scene selected, the binding reads the value passed when it was made, and a write
    // changes nothing and adds no step.
    model->selection().setSceneSelection({}, std::nullopt);
    const Binding<bool> flipped =
        bindings().multiSceneBinding(editor::SceneFields::flippedHorizontally, true);
    EXPECT_TRUE(flipped.get());
    const FramblyProject before = project();
    flipped.set(false);
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 2u);
}

// --- Adapters -----------------------------------------------------------------------------------

TEST_F(InspectorTest, RotationShowsASignedAngleAndStoresWholeDegreesFrom0To359) {
    // Stored degrees above 180 read as negative: 270 shows as -90, 181 as -179, and 180 stays 180.
    // Writes are clamped to -180 through 180, rounded half away from zero, and negatives get 360
    // added. So 200 and -181 both store 180, -179.5 rounds to -180 and stores 180, 0.5 stores 1,
    // and NaN stores 180.
    const Binding<double> rotation =
        rotationBinding(bindings().elementBinding(0, editor::SceneFields::rotation));
    const auto stored = [this] { return project().scenes[0].rotation; };
    // Sets the stored angle without the binding by opening an edited copy. Each write starts from
    // 45, so no case depends on the one before it.
    const auto storeDirectly = [this](int degrees) {
        FramblyProject turned = project();
        turned.scenes[0].rotation = degrees;
        open(turned);
    };
    const std::vector<std::pair<int, double>> reads = {{270, -90}, {180, 180}, {181, -179}, {0, 0}, {90, 90}};
    for (const auto& [degrees, shown] : reads) {
        storeDirectly(degrees);
        EXPECT_EQ(rotation.get(), shown) << degrees;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<double, int>> writes = {{-90, 270},  {180.4, 180},  {-181, 180}, {179.5, 180},
                                                        {0.5, 1},    {-0.4, 0},     {89.5, 90},  {200, 180},
                                                        {-180, 180}, {-179.5, 180}, {nan, 180}};
    for (const auto& [angle, degrees] : writes) {
        storeDirectly(45);
        rotation.set(angle);
        EXPECT_EQ(stored(), degrees) << angle;
    }
}

// The text colour keeps its alpha both ways: 0.5 is read, and a write with alpha 1 stores 1. The
// alpha-preserving background reads as opaque although 0.6 is stored, and writing opaque white
// keeps the stored 0.6.
TEST_F(InspectorTest, ColorsAreShownAndPickedInSRGB) {
    FramblyProject colored = project();
    colored.texts[0].color = {1, 0, 0, 0.5};
    colored.texts[0].background = {0, 0, 0, 0.6};
    open(colored);
    const Binding<QColor> color = colorBinding(bindings().elementBinding(0, editor::TextFields::color));
    const Binding<QColor> background =
        colorBindingPreservingAlpha(bindings().elementBinding(0, editor::TextFields::background));

    EXPECT_EQ(color.get().rgb(), qRgb(255, 0, 0));
    EXPECT_NEAR(color.get().alphaF(), 0.5, 1e-4);
    EXPECT_EQ(background.get().rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(background.get().alphaF(), 1);

    color.set(QColor::fromRgbF(0, 0, 1));
    EXPECT_EQ(project().texts[0].color, (RGBAColor{0, 0, 1, 1}));
    background.set(QColor(Qt::white));
    EXPECT_EQ(project().texts[0].background, (RGBAColor{1, 1, 1, 0.6}));
    EXPECT_EQ(undoSteps(), 2u);

    // Picks in other colour models arrive as their sRGB values; an invalid
    // colour is taken as white.
    color.set(QColor::fromHsvF(2 / 3.0, 1, 1, 0.25));
    EXPECT_EQ(project().texts[0].color.blue, 1);
    EXPECT_EQ(project().texts[0].color.red, 0);
    EXPECT_NEAR(project().texts[0].color.alpha, 0.25, 1e-4);
    color.set(QColor());
    EXPECT_EQ(project().texts[0].color, RGBAColor::white());

    const Binding<QColor> canvas = colorBinding(bindings().projectBinding(editor::ProjectFields::background));
    canvas.set(QColor(0, 255, 0));
    EXPECT_EQ(project().background, (RGBAColor{0, 1, 0, 1}));
}

} // namespace
} // namespace norvo::ui::test
