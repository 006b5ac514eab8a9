// The inspector's photo duration: the model's command holds and commits it.

#include "InspectorFixture.h"

#include "editor/JobHandles.h"

#include <utility>
#include <vector>

namespace norvo::ui::test {
namespace {

TEST_F(InspectorTest, APhotosDurationIsOneCommitWithinAQuarterSecondAndThreeMinutes) {
    FramblyProject photos = threeOfEach();
    photos.scenes[1] = editor::test::photo(4);
    photos.scenes[1].audioFadeIn = 1.5;
    const std::vector<std::pair<double, double>> cases = {{500, 180}, {0.1, 0.25}, {2, 2}};
    for (const auto& [written, stored] : cases) {
        SCOPED_TRACE(written);
        open(photos);
        const std::optional<editor::JobHandle> build = model->preview().previewTask();
        bindings().sceneImageDurationBinding(1).set(written);
        EXPECT_EQ(project().scenes[1].imageDuration, stored);
        EXPECT_LE(project().scenes[1].audioFadeIn, stored / 2);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));
    }

    // A video has no photo length: nothing is written or committed.
    open(photos);
    bindings().sceneImageDurationBinding(0).set(2);
    EXPECT_EQ(project(), photos);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

} // namespace
} // namespace norvo::ui::test
