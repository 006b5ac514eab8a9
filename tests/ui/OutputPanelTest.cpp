// The Output panel: its rows in order, the derived resolution and size, the
// HDR note, what the pickers and the background well write, and when the
// export button starts an export.

#include "ui/inspector/OutputPanel.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "editor/EditableDocument.h"
#include "editor/JobHandles.h"
#include "support/ui/Dialogs.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/ColorWell.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ValueRow.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace norvo::ui::test {
namespace {

class OutputPanelTest : public InspectorTest {
protected:
    // Shows the panel, in `locale`, over the open project.
    OutputPanel* show(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        window = std::make_unique<ControlWindow>(locale);
        panel = window->place(new OutputPanel(*model));
        return panel;
    }
    QStringList items(const QComboBox* picker) const {
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i)
            texts << picker->itemText(i);
        return texts;
    }
    // These read the value labels of the derived rows, which the panel computes from the project.
    QString resolution() const { return panel->resolutionRow()->valueLabel()->text(); }
    QString estimate() const { return panel->estimatedSizeRow()->valueLabel()->text(); }

    // A project of `seconds` of scenes on `canvas` with `preset` at `rate`.
    static FramblyProject output(CanvasPreset canvas, ExportPreset preset, FrameRate rate, double seconds) {
        FramblyProject made = editor::AppModel::emptyProject();
        made.canvas = canvas;
        made.exportPreset = preset;
        made.frameRate = rate;
        if (seconds > 0) made.scenes = {editor::test::video(seconds / 2), editor::test::video(seconds / 2)};
        return made;
    }

    std::unique_ptr<ControlWindow> window;
    OutputPanel* panel = nullptr;
};

// What a child of the panel's stack says, for comparing the order.
QString describeOutputPanelItem(QWidget* child) {
    if (auto* row = qobject_cast<ValueRow*>(child)) {
        const QString value = row->valueLabel() != nullptr ? "=" + row->valueLabel()->text() : QString();
        return "row " + row->titleLabel()->text() + value;
    }
    if (child->objectName() == "sectionHeader") return "header " + child->accessibleName();
    // The HDR note is matched by its object name before the QLabel fallback, so it reads the same
    // whatever its text.
    if (child->objectName() == "hdrNote") return "hdr note";
    if (dynamic_cast<Divider*>(child) != nullptr) return "divider";
    if (auto* button = qobject_cast<QPushButton*>(child)) return "button " + button->text();
    if (auto* label = qobject_cast<QLabel*>(child)) return "note " + label->text();
    return child->metaObject()->className();
}

TEST_F(OutputPanelTest, RowsInOrderAndTheOptionsOfEachPicker) {
    open(output(CanvasPreset::portrait, ExportPreset::social1080, FrameRate::fps30, 0));
    show();
    QStringList children;
    for (int i = 0; i < panel->layout()->count(); ++i)
        if (QWidget* child = panel->layout()->itemAt(i)->widget()) children << describeOutputPanelItem(child);
    // With no scenes the estimate is "0 bytes", and the video row is read-only text.
    EXPECT_EQ(children, QStringList({"header Canvas", "row Format", "row Export preset", "row Background",
                                     "row Resolution=1080 × 1920", "row Estimated size=0 bytes",
                                     "row Frame rate", "row Video=H.264 · MP4",
                                     "note Source clips are conformed to the selected frame rate.",
                                     "hdr note", "divider",
                                     "note Your source files remain untouched. Frambly creates a new, "
                                     "social-ready video locally on this computer.",
                                     "button Export Video…"}));

    EXPECT_EQ(items(panel->formatPicker()),
              QStringList({"Portrait · 9:16", "Landscape · 16:9", "Square · 1:1", "Portrait · 4:5"}));
    EXPECT_EQ(items(panel->exportPresetPicker()),
              QStringList({"Social · 1080p", "Social · 4K", "High Quality", "Small File"}));
    EXPECT_EQ(items(panel->frameRatePicker()),
              QStringList({"24 fps", "25 fps", "30 fps", "50 fps", "60 fps"}));
    EXPECT_EQ(panel->frameRatePicker()->objectName(), "output.frame-rate");
    EXPECT_EQ(panel->formatPicker()->currentText(), "Portrait · 9:16");
    EXPECT_EQ(panel->frameRatePicker()->currentText(), "30 fps");
    // The output background takes no opacity, unlike a text colour well.
    EXPECT_FALSE(panel->backgroundWell()->offersOpacity());
}

TEST_F(OutputPanelTest, ResolutionAndEstimateFollowTheProject) {
    struct Case {
        CanvasPreset canvas;
        ExportPreset preset;
        FrameRate rate;
        double seconds;
        QLocale locale;
        QString resolution;
        QString estimate;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Decimal megabytes are used, and the locale only changes the separator: the 1080p, 30 fps, 10
    // s case gives 8,016,000 bytes, shown as "8.02 MB" in English and "8,02 MB" in German. Zero
    // seconds gives "0 bytes".
    const std::vector<Case> cases = {
        {CanvasPreset::portrait, ExportPreset::social4K, FrameRate::fps30, 10, english, "2160 × 3840",
         "34.45 MB"},
        {CanvasPreset::portrait, ExportPreset::social1080, FrameRate::fps30, 10, english, "1080 × 1920",
         "8.02 MB"},
        // (1920 · 1080 · 30 · 0.10 + 192000) · 10 · 0.125 = 8,016,000 bytes
        {CanvasPreset::landscape, ExportPreset::social1080, FrameRate::fps30, 10, english, "1920 × 1080",
         "8.02 MB"},
        {CanvasPreset::landscape, ExportPreset::social1080, FrameRate::fps30, 10, german, "1920 × 1080",
         "8,02 MB"},
        {CanvasPreset::landscape, ExportPreset::social4K, FrameRate::fps60, 600, german, "3840 × 2160",
         "4,12 GB"},
        {CanvasPreset::portraitFourFive, ExportPreset::smallFile, FrameRate::fps24, 0, english, "1080 × 1350",
         "0 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution.toStdString() + " " + c.estimate.toStdString());
        open(output(c.canvas, c.preset, c.rate, c.seconds));
        show(c.locale);
        EXPECT_EQ(resolution(), c.resolution);
        EXPECT_EQ(estimate(), c.estimate);
        // Export is enabled only when the project has scenes.
        EXPECT_EQ(panel->exportButton()->isEnabled(), c.seconds > 0);
    }

    // The rows follow a change of the canvas at once.
    open(output(CanvasPreset::landscape, ExportPreset::social1080, FrameRate::fps30, 10));
    show();
    ControlWindow::focus(panel->formatPicker());
    // Up moves the picker from Landscape to Portrait. The write is one undo step, and the
    // resolution row swaps at once to 1080 × 1920.
    QTest::keyClick(panel->formatPicker(), Qt::Key_Up);
    EXPECT_EQ(project().canvas, CanvasPreset::portrait);
    EXPECT_EQ(resolution(), "1080 × 1920");
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(OutputPanelTest, TheFrameRatePickerMakesOneUndoStepAndRebuildsThePreview) {
    open(output(CanvasPreset::landscape, ExportPreset::social1080, FrameRate::fps30, 10));
    show();
    const std::optional<editor::JobHandle> build = model->preview().previewTask();
    QComboBox* picker = panel->frameRatePicker();
    ControlWindow::focus(picker);
    // Down moves from 30 to 50 fps.
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(project().frameRate, FrameRate::fps50);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->document().isDirty());
    // The preview task taken before the change must have been replaced by a new build.
    EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));
    // At 50 fps the estimate becomes (1920 · 1080 · 50 · 0.10 + 192000) · 10 · 0.125 = 13,200,000
    // bytes, shown as 13.20 MB.
    EXPECT_EQ(estimate(), "13.20 MB");

    // Undo shows the stored rate again without writing it.
    model->undo();
    // Undo restores the picker's text from the stored rate, and it leaves exactly one project to
    // redo.
    EXPECT_EQ(picker->currentText(), "30 fps");
    EXPECT_EQ(project().frameRate, FrameRate::fps30);
    EXPECT_EQ(model->document().history().redoProjects().size(), 1u);
}

TEST_F(OutputPanelTest, TheHDRNoteShowsOnlyForASceneProbedAsHDR) {
    using HDR = std::optional<bool>;
    // The note shows only when some scene is probed as HDR. Unprobed (nullopt) scenes and false
    // flags never show it, and neither does an empty list.
    const std::vector<std::pair<std::vector<HDR>, bool>> cases = {
        {{}, false},
        {{std::nullopt, std::nullopt}, false},
        {{false, false, false}, false},
        {{false, true, std::nullopt}, true},
        {{true}, true},
    };
    for (const auto& [flags, shows] : cases) {
        FramblyProject made = output(CanvasPreset::portrait, ExportPreset::social1080, FrameRate::fps30, 0);
        for (const HDR flag : flags) {
            made.scenes.push_back(editor::test::video(2));
            made.scenes.back().isHDR = flag;
        }
        open(made);
        show();
        EXPECT_EQ(!panel->hdrNote()->isHidden(), shows) << flags.size();
        // isVisible also needs the shown window, so checking it alongside isHidden confirms the
        // note really appears.
        EXPECT_EQ(panel->hdrNote()->isVisible(), shows) << flags.size();
    }

    // Removing the HDR scene hides the note; the panel stays.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes.clear(); });
    EXPECT_TRUE(panel->hdrNote()->isHidden());
}

TEST_F(OutputPanelTest, TheBackgroundWellCommitsOncePerAcceptedPick) {
    open(output(CanvasPreset::portrait, ExportPreset::social1080, FrameRate::fps30, 4));
    show();
    ColorWell* well = panel->backgroundWell();
    // The colour before the pick is kept so the cancelled pick can be shown to change nothing.
    const RGBAColor before = project().background;

    testing::clickMouse(well, well->rect().center());
    ASSERT_NE(well->picker(), nullptr);
    EXPECT_EQ(testing::shownDialog(), well->picker());
    // The output well's dialog offers no alpha channel.
    EXPECT_FALSE(well->picker()->testOption(QColorDialog::ShowAlphaChannel));
    well->picker()->setCurrentColor(QColor(255, 0, 0));
    ASSERT_TRUE(testing::pressDialogButton("Cancel"));
    EXPECT_EQ(project().background, before);
    EXPECT_EQ(undoSteps(), 0u);

    const std::optional<editor::JobHandle> build = model->preview().previewTask();
    testing::clickMouse(well, well->rect().center());
    ASSERT_NE(well->picker(), nullptr);
    well->picker()->setCurrentColor(QColor(0, 0, 255));
    ASSERT_TRUE(testing::pressDialogButton("OK"));
    // The 8-bit pick (0, 0, 255) is stored as components from 0 to 1 with full alpha, as one step.
    // It restarts the preview, and the well shows the new colour.
    EXPECT_EQ(project().background, (RGBAColor{0, 0, 1, 1}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));
    EXPECT_EQ(well->color(), QColor(0, 0, 255));
}

TEST_F(InspectorTest, AColorWellOffersOpacityOnlyWhenAskedAndIgnoresAPickOnceDisabled) {
    struct Case {
        ColorWell::Opacity opacity;
        QColor picked;
        RGBAColor stored;
    };
    // With opacity offered, an alpha of 51 is stored as 51 / 255 = 0.2; with it hidden, alpha is
    // stored as 1 whatever the pick.
    const std::vector<Case> cases = {
        {ColorWell::Opacity::offered, QColor(0, 255, 0, 51), {0, 1, 0, 0.2}},
        {ColorWell::Opacity::hidden, QColor(0, 255, 0), {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        open(threeOfEach());
        ControlWindow window;
        auto* well = window.place(new ColorWell(
            "Text color", colorBinding(bindings().elementBinding(0, editor::TextFields::color)), c.opacity));
        well->openPicker();
        ASSERT_NE(well->picker(), nullptr);
        EXPECT_EQ(well->picker()->testOption(QColorDialog::ShowAlphaChannel),
                  c.opacity == ColorWell::Opacity::offered);
        well->picker()->setCurrentColor(c.picked);
        well->picker()->accept();
        const RGBAColor color = project().texts[0].color;
        EXPECT_NEAR(color.green, c.stored.green, 1e-6);
        EXPECT_NEAR(color.alpha, c.stored.alpha, 0.01);
        EXPECT_EQ(undoSteps(), 1u);

        // An export began while the picker was open.
        well->openPicker();
        // Disabling the well while its picker is open makes the accept that follows write nothing:
        // there is still one step, and red stays 0.
        well->setEnabled(false);
        well->picker()->setCurrentColor(QColor(255, 0, 0));
        well->picker()->accept();
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_NEAR(project().texts[0].color.red, 0, 1e-6);
    }
}

TEST_F(OutputPanelTest, TheExportButtonStartsAnExportOnlyWhenOneMayStart) {
    struct Case {
        const char* name;
        double seconds;
        std::function<void(editor::AppModel&)> during;
        bool enabled;
    };
    // The button is enabled only with scenes and while no export or voice recording runs.
    const std::vector<Case> cases = {
        {"scenes", 4, [](editor::AppModel&) {}, true},
        {"no scene", 0, [](editor::AppModel&) {}, false},
        {"exporting", 4, [](editor::AppModel& m) { m.exportState().isExporting.set(true); }, false},
        {"recording", 4, [](editor::AppModel& m) { m.voiceOver().isRecordingVoice.set(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(output(CanvasPreset::portrait, ExportPreset::social1080, FrameRate::fps30, c.seconds));
        show();
        c.during(*model);
        QPushButton* button = panel->exportButton();
        EXPECT_EQ(button->isEnabled(), c.enabled);
        // The button spans the panel less 20 px on each side, with 1 px of slack.
        EXPECT_GE(button->width(), panel->width() - 2 * 20 - 1);
        const std::size_t asked = environment.panels->saveRequests.size();
        testing::clickMouse(button, button->rect().center());
        // A click asks for a save location only when the button is enabled.
        EXPECT_EQ(environment.panels->saveRequests.size(), asked + (c.enabled ? 1 : 0));
        // Both flags are cleared so that each case ends with the button enabled exactly when there
        // are scenes.
        model->exportState().isExporting.set(false);
        model->voiceOver().isRecordingVoice.set(false);
        EXPECT_EQ(button->isEnabled(), c.seconds > 0);
    }

    // Loading media disables it until the load ends.
    open(output(CanvasPreset::portrait, ExportPreset::social1080, FrameRate::fps30, 4));
    show();
    {
        // While the loading scope lives, export is disabled but the format picker stays usable.
        // Leaving the block ends the load and enables export again.
        editor::LoadingScope loading = model->status().beginLoading();
        EXPECT_FALSE(panel->exportButton()->isEnabled());
        EXPECT_TRUE(panel->formatPicker()->isEnabled());
    }
    EXPECT_TRUE(panel->exportButton()->isEnabled());
}

} // namespace
} // namespace norvo::ui::test
