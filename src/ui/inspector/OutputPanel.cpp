/*
 * Builds the Output inspector. It has pickers for canvas format, export preset and frame rate plus
 * a background colour well, each tied to a project field through a binding. It also shows
 * read-only rows for resolution and estimated file size, fixed notes, a conditional HDR note and
 * the export button. refreshOutput recomputes the derived rows from the project, and
 * refreshExportButton asks Predicates whether an export may start. Observers on the project, the
 * export state, loading and voice recording rerun these methods, so the button follows every
 * condition that affects it. The static text helpers and the HDR test work without a panel.
 */
#include "ui/inspector/OutputPanel.h"

#include "core/project/ExportSize.h"
#include "editor/AppModel.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/work/ExportRun.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/ColorWell.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/ProminentStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EnumText.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace norvo::ui {

namespace {

// Minimum height of the export button; the icon size is used for the HDR note's icon.
constexpr int exportButtonHeight = 34;
constexpr QSize noteIconSize(16, 16);

// A picker of every case of an enumeration, in declaration order.
template <class T, std::size_t N> QComboBox* picker(const QString& title, const std::array<T, N>& cases) {
    auto* box = new QComboBox;
    box->setAccessibleName(title);
    for (const T value : cases)
        box->addItem(displayText(value));
    return box;
}

// Copies the cases in the same order into the vector form that bindChoice takes.
template <class T, std::size_t N> std::vector<T> listOf(const std::array<T, N>& cases) {
    return {cases.begin(), cases.end()};
}

QWidget* hdrNoteRow(const QPalette& palette) {
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("hdrNote"));
    auto* icon = new QLabel;
    // The icon is drawn once, in the palette's secondary colour at construction; nothing here
    // redraws it later.
    icon->setPixmap(Icons::pixmap(QStringLiteral("sun.max.trianglebadge.exclamationmark"), noteIconSize,
                                  secondaryColor(palette), 2));
    auto* text = InspectorLayout::note(QString::fromUtf8(OutputPanel::hdrNoteText),
                                       InspectorLayout::NoteSize::callout);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    // The stretch factor lets the text take the remaining width while the icon keeps its size.
    row->addWidget(text, 1);
    return note;
}

// The prominent style: the accent colour with light text while enabled.
QPushButton* prominentExportButton(const QPalette& base) {
    auto* button = new QPushButton(QStringLiteral("Export Video…"));
    button->setObjectName(QStringLiteral("exportVideo"));
    button->setPalette(base);
    setProminentStyle(button);
    // The icon uses the palette's highlighted-text colour, so it matches the button's light text.
    button->setIcon(Icons::icon(QStringLiteral("square.and.arrow.up"), QSize(16, 16),
                                base.color(QPalette::HighlightedText)));
    button->setMinimumHeight(exportButtonHeight);
    // The button grows to the panel's width and keeps the fixed minimum height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

OutputPanel::OutputPanel(editor::AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("outputPanel"));
    const InspectorBindings bindings(model);

    // The picker and its binding both take their cases from allCases, so indices and values line
    // up.
    format_ = picker(QStringLiteral("Format"), allCases<CanvasPreset>());
    bindChoice(format_, bindings.projectBinding(editor::ProjectFields::canvas),
               listOf(allCases<CanvasPreset>()));
    exportPreset_ = picker(QStringLiteral("Export preset"), allCases<ExportPreset>());
    bindChoice(exportPreset_, bindings.projectBinding(editor::ProjectFields::exportPreset),
               listOf(allCases<ExportPreset>()));
    background_ = new ColorWell(QStringLiteral("Background"),
                                colorBinding(bindings.projectBinding(editor::ProjectFields::background)),
                                ColorWell::Opacity::hidden);
    // An object name is set here, unlike the other pickers, so this one can be found by name.
    frameRate_ = picker(QStringLiteral("Frame rate"), allFrameRates());
    frameRate_->setObjectName(QStringLiteral("output.frame-rate"));
    bindChoice(frameRate_, bindings.projectBinding(editor::ProjectFields::frameRate),
               listOf(allFrameRates()));

    resolution_ = new ValueRow(QStringLiteral("Resolution"), QString());
    estimatedSize_ = new ValueRow(QStringLiteral("Estimated size"), QString());
    hdrNote_ = hdrNoteRow(palette());
    export_ = prominentExportButton(palette());
    connect(export_, &QPushButton::clicked, this, [this] { editor::ExportRun(model_).exportVideo(); });

    QVBoxLayout* stack = InspectorLayout::panelStack(this);
    stack->addWidget(
        InspectorLayout::sectionHeader(QStringLiteral("Canvas"), QStringLiteral("rectangle.on.rectangle")));
    stack->addWidget(new ValueRow(QStringLiteral("Format"), format_));
    stack->addWidget(new ValueRow(QStringLiteral("Export preset"), exportPreset_));
    stack->addWidget(new ValueRow(QStringLiteral("Background"), background_));
    stack->addWidget(resolution_);
    stack->addWidget(estimatedSize_);
    stack->addWidget(new ValueRow(QStringLiteral("Frame rate"), frameRate_));
    // A fixed value: the codec and container are not settings, so this row has no binding.
    stack->addWidget(new ValueRow(QStringLiteral("Video"), QStringLiteral("H.264 · MP4")));
    stack->addWidget(InspectorLayout::note(QString::fromUtf8(conformNote)));
    stack->addWidget(hdrNote_);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(
        InspectorLayout::note(QString::fromUtf8(privacyNote), InspectorLayout::NoteSize::callout));
    stack->addWidget(export_);

    // Fills the derived rows and the button state once before the observers take over.
    refreshOutput();
    refreshExportButton();
    model_.document().project.observe(this, [this] {
        refreshOutput();
        refreshExportButton();
    });
    // Exporting, loading and voice recording can each change whether export is allowed, so each
    // observer reruns only the button state.
    model_.exportState().isExporting.observe(this, [this] { refreshExportButton(); });
    model_.status().isLoading.observe(this, [this] { refreshExportButton(); });
    model_.voiceOver().isRecordingVoice.observe(this, [this] { refreshExportButton(); });
}

QString OutputPanel::resolutionText(int width, int height) {
    // QString::number never groups digits, so 1080 and 1920 give "1080 × 1920" whatever the
    // locale.
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

QString OutputPanel::sizeText(std::int64_t bytes, const QLocale& locale) {
    // The SI format uses powers of 1000, so 1,500,000 bytes shows as about 1.5 MB with two
    // decimals rather than in 1024-based units.
    return locale.formattedDataSize(bytes, 2, QLocale::DataSizeSIFormat);
}

bool OutputPanel::hasHDRScene(const FramblyProject& project) {
    // Stops at the first HDR scene; an empty scene list gives false.
    return std::any_of(project.scenes.begin(), project.scenes.end(),
                       [](const Scene& scene) { return scene.isHDR == true; });
}

void OutputPanel::refreshOutput() {
    const FramblyProject& project = model_.document().project();
    // The resolution shown is whatever exportSize gives for the project's current settings.
    const PixelSize size = exportSize(project);
    resolution_->setValueText(resolutionText(size.width, size.height));
    // Uses the widget's locale, so changeEvent reruns this method when the locale changes.
    estimatedSize_->setValueText(sizeText(estimatedExportBytes(project), locale()));
    // The HDR note shows only while some scene is HDR.
    hdrNote_->setVisible(hasHDRScene(project));
}

void OutputPanel::refreshExportButton() {
    // The enabled state comes entirely from canExport, so a click can only happen when the
    // predicate allowed it.
    export_->setEnabled(editor::Predicates(model_).canExport());
}

void OutputPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only refreshOutput formats locale-dependent text; the button state does not depend on the
    // locale.
    if (event->type() == QEvent::LocaleChange) refreshOutput();
}

} // namespace norvo::ui
