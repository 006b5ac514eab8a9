// Pictures of the shared inspector controls in English and German number
// formats, each alone and all together as a panel would stack them.

#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "support/ui/Screenshots.h"
#include "ui/inspector/AdjustmentSlider.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/TextBlockEditor.h"
#include "ui/widgets/ValueRow.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace norvo::ui::test {
namespace {

class SharedControlsPicture : public InspectorTest {
protected:
    // Sets non-default values for every bound field so each control shows a real value: 2.5
    // seconds, -12.5°, two lines of text, a scene turned 270°, exposure -0.35 and volume 0.8.
    SharedControlsPicture() {
        FramblyProject shown = project();
        shown.texts[0].duration = 2.5;
        shown.texts[0].rotation = -12.5;
        shown.texts[0].text = "Your story\nstarts here";
        shown.scenes[0].rotation = 270;
        shown.scenes[0].adjustments.exposure = -0.35;
        shown.scenes[0].volume = 0.8;
        open(shown);
    }

    // Each control, made afresh for every picture.
    std::vector<std::pair<QString, std::function<QWidget*()>>> controls() {
        // The bindings are copied into each factory. The text editor's factory also captures this,
        // so the factories must run while the fixture lives.
        InspectorBindings b = bindings();
        // Bounds given to the controls: 0.1 to 10 seconds, -180 to 180 degrees, exposure -2 to 2,
        // and volume 0 to 1.
        return {
            {"seconds-field",
             [b] {
                 return new ValueRow(
                     "Duration",
                     new EditableSecondsField(b.elementBinding(0, editor::TextFields::duration), 0.1, 10));
             }},
            {"degrees-field",
             [b] {
                 return new ValueRow(
                     "Angle",
                     new EditableDegreesField(b.elementBinding(0, editor::TextFields::rotation), -180, 180));
             }},
            {"adjustment-slider",
             [b] {
                 return new AdjustmentSlider(
                     "Exposure",
                     b.elementBinding(0, editor::SceneFields::adjustment(&VisualAdjustments::exposure)),
                     {-2, 2});
             }},
            {"rotation-editor",
             [b] {
                 return new RotationEditor(
                     rotationBinding(b.elementBinding(0, editor::SceneFields::rotation)));
             }},
            {"double-slider",
             [b] { return new DoubleSlider(b.elementBinding(0, editor::SceneFields::volume), 0, 1); }},
            {"text-editor",
             [this, b] {
                 return new TextBlockEditor(model->services().scheduler,
                                            b.elementBinding(0, editor::TextFields::text));
             }},
        };
    }
};

TEST_F(SharedControlsPicture, EachControlInEnglishAndGerman) {
    const std::vector<std::pair<QString, QLocale>> locales = {
        {"en-US", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"de-DE", QLocale(QLocale::German, QLocale::Germany)},
    };
    for (const auto& [tag, locale] : locales) {
        // One window per locale collects every control for the stacked panel picture.
        ControlWindow panel(locale);
        for (const auto& [name, make] : controls()) {
            ControlWindow alone(locale);
            // make is called twice per control, once for this window and once for the panel, so
            // each window owns its own widget.
            alone.place(make());
            alone.showControlsOnly();
            // Saved under the control's name followed by the locale tag, such as
            // seconds-field-de-DE.
            EXPECT_TRUE(QFileInfo::exists(testing::saveScreenshot(alone.window(), name + "-" + tag)));
            panel.place(make());
        }
        panel.showControlsOnly();
        EXPECT_TRUE(QFileInfo::exists(testing::saveScreenshot(panel.window(), "controls-panel-" + tag)));
    }
    // Building and showing the controls must not write through their bindings, so there is no undo
    // step and no unsaved change.
    EXPECT_EQ(undoSteps(), 0u) << "showing the controls writes nothing";
    EXPECT_FALSE(model->document().isDirty());
}

} // namespace
} // namespace norvo::ui::test
