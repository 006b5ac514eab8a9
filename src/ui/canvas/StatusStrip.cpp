/*
 * Shows at most one line of status under the canvas. It picks which line by asking
 * statusStripLine, which checks the model in a fixed order of priority. All five lines are built
 * once as stacked child widgets. refresh() makes only the chosen line visible and fills in its
 * live values. follow() subscribes that one refresh to every model value the lines depend on, so
 * any change re-evaluates the whole strip. Player frames trigger a refresh only when the player
 * gains or loses its item.
 */
#include "ui/canvas/StatusStrip.h"

#include "editor/AppModel.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "ui/widgets/ActivitySpinner.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/TimeText.h"
#include "ui/widgets/ValueRow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace norvo::ui {

namespace {

// Resolution of every bar in the strip: a share of 0.5 becomes 500 of 1000.
constexpr int barSteps = 1000;

// A share from 0 to 1 in the steps of a progress bar; 0 when undefined.
int barValue(double share) {
    // NaN or an infinite share would make lround undefined, so the bar shows empty instead.
    if (!std::isfinite(share)) return 0;
    // Out-of-range shares are pinned before scaling: 1.2 gives 1000, -0.1 gives 0, and 0.4567
    // gives 456.7, which rounds to 457.
    return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * barSteps));
}

// The range matches barValue's scale, so its result can be passed to setValue unchanged.
QProgressBar* makeBar(const QString& name) {
    auto* bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setRange(0, barSteps);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    return bar;
}

// Plain text format makes names and messages that contain markup show literally. `secondary`
// applies the dimmer secondary style.
QLabel* makeLabel(const QString& name, const QFont& font, bool secondary, const QString& text = {}) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (secondary) setSecondaryStyle(label);
    return label;
}

// Passing `owner` to the layout's constructor installs the layout on that widget, so the caller
// does not need setLayout.
template <class Layout> Layout* paddedLayout(QWidget* owner, int padding, int spacing) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    return layout;
}

// The red dot of a running recording.
class RecordingDot final : public QWidget {
public:
    // The dot keeps the same square size whatever the font, taken from the strip's public
    // constant.
    RecordingDot() { setFixedSize(StatusStrip::recordingDotSize, StatusStrip::recordingDotSize); }

protected:
    // Fills an antialiased ellipse over the whole widget, with no outline.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(systemRed());
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

// The order of these checks is the priority. For example, an export running during a voice-over
// recording shows the export line, and a status message shows only when nothing else applies. The
// preview line also needs a current player item.
StatusStripLine statusStripLine(const editor::AppModel& model) {
    if (model.exportState().isExporting()) return StatusStripLine::exporting;
    if (model.document().openingFile()) return StatusStripLine::openingProject;
    if (model.preview().isBuildingPreview() && model.player().hasCurrentItem())
        return StatusStripLine::updatingPreview;
    if (model.voiceOver().isRecordingVoice()) return StatusStripLine::recordingVoice;
    if (model.status().statusMessage()) return StatusStripLine::statusMessage;
    return StatusStripLine::none;
}

// Every phase has a case, so the empty string after the switch is reached only for a value outside
// the enumerators.
QString exportPhaseLabel(editor::ExportPhase phase) {
    switch (phase) {
    case editor::ExportPhase::preparing:
        return QStringLiteral("Preparing media\u2026");
    case editor::ExportPhase::assembling:
        return QStringLiteral("Building video and audio\u2026");
    case editor::ExportPhase::rendering:
        return QStringLiteral("Rendering video\u2026");
    case editor::ExportPhase::saving:
        return QStringLiteral("Saving finished video\u2026");
    case editor::ExportPhase::cancelling:
        return QStringLiteral("Stopping export\u2026");
    }
    return {};
}

// A file name may hold line breaks: the strip keeps to one line.
QString openingProjectLabel(const QString& path) {
    // Only the last path component is shown. For example, a path ending in "My<newline>Clip.proj"
    // becomes "My Clip.proj".
    QString name = QFileInfo(path).fileName();
    // Each character is replaced in place, so the name keeps its length. Control characters and
    // line and paragraph separators become spaces.
    for (QChar& character : name)
        if (character.category() == QChar::Other_Control || character.category() == QChar::Separator_Line ||
            character.category() == QChar::Separator_Paragraph)
            character = QLatin1Char(' ');
    return QStringLiteral("Opening \u201C%1\u201D\u2026").arg(name);
}

// With zero margins and spacing, hidden lines take no room, so the strip has no height when
// nothing is visible. The lines are built before follow() and refresh() because refresh
// dereferences every line pointer.
StatusStrip::StatusStrip(editor::AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("canvas.status-strip"));
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(exportLine_ = buildExportLine());
    lines->addWidget(openingLine_ = buildOpeningLine());
    lines->addWidget(previewLine_ = buildPreviewLine());
    lines->addWidget(recordingLine_ = buildRecordingLine());
    lines->addWidget(messageLine_ = buildMessageLine());
    follow();
    refresh();
}

// --- The lines ---------------------------------------------------------------------

QWidget* StatusStrip::buildExportLine() {
    // The export line has two rows. The bar sits above, and a row below holds the spinner, phase
    // and percentage. showExport toggles which of them are visible.
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("canvas.status-strip.export"));
    auto* stack = paddedLayout<QVBoxLayout>(line, exportPadding, exportSpacing);
    stack->addWidget(exportProgress_ = makeBar(QStringLiteral("canvas.status-strip.export.progress")));
    auto* row = new QHBoxLayout;
    row->setSpacing(lineSpacing);
    // Kept as a member so showExport can hide the spinner while the bar shows real progress.
    row->addWidget(exportSpinner_ = new ActivitySpinner(ActivitySpinner::Size::small));
    const QFont caption = captionFont(font());
    row->addWidget(exportPhase_ =
                       makeLabel(QStringLiteral("canvas.status-strip.export.phase"), caption, true));
    // The stretch pushes the percentage to the right end of the row.
    row->addStretch(1);
    row->addWidget(exportPercent_ =
                       makeLabel(QStringLiteral("canvas.status-strip.export.percent"), caption, true));
    stack->addLayout(row);
    return line;
}

QWidget* StatusStrip::buildOpeningLine() {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("canvas.status-strip.opening"));
    auto* row = paddedLayout<QHBoxLayout>(line, linePadding, lineSpacing);
    // This spinner is not kept, because it is visible whenever its line is.
    row->addWidget(new ActivitySpinner(ActivitySpinner::Size::small));
    openingLabel_ = makeLabel(QStringLiteral("canvas.status-strip.opening.label"), captionFont(font()), true);
    // A long name is cut at the column's edge rather than widening the window.
    openingLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch factor 1 gives the label all the width left after the spinner.
    row->addWidget(openingLabel_, 1);
    return line;
}

QWidget* StatusStrip::buildPreviewLine() {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("canvas.status-strip.preview"));
    auto* row = paddedLayout<QHBoxLayout>(line, linePadding, lineSpacing);
    row->addWidget(new ActivitySpinner(ActivitySpinner::Size::small));
    // This text is fixed when the line is built; refresh only shows or hides the line.
    row->addWidget(makeLabel(QStringLiteral("canvas.status-strip.preview.label"), captionFont(font()), true,
                             QStringLiteral("Updating playback effects in the background\u2026")));
    row->addStretch(1);
    return line;
}

QWidget* StatusStrip::buildRecordingLine() {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("canvas.status-strip.recording"));
    // The font is set on the line so the time label can take it through line->font().
    line->setFont(captionFont(font()));
    auto* row = paddedLayout<QHBoxLayout>(line, linePadding, recordingSpacing);
    row->addWidget(new RecordingDot);
    row->addWidget(recordingTime_ =
                       makeLabel(QStringLiteral("canvas.status-strip.recording.time"), line->font(), false));
    row->addWidget(recordingLevel_ = makeBar(QStringLiteral("canvas.status-strip.recording.level")));
    // A fixed width keeps the level bar from stretching with the strip.
    recordingLevel_->setFixedWidth(levelBarWidth);
    stopRecording_ = new QPushButton(QStringLiteral("Stop"));
    stopRecording_->setObjectName(QStringLiteral("canvas.status-strip.recording.stop"));
    QObject::connect(stopRecording_, &QPushButton::clicked, this,
                     [this] { editor::VoiceOverRecording(model_).finishVoiceOver(); });
    row->addWidget(stopRecording_);
    row->addStretch(1);
    return line;
}

// User-provided names reach the message: it is shown as plain text.
QWidget* StatusStrip::buildMessageLine() {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("canvas.status-strip.message"));
    // Spacing is zero because the row holds a single widget.
    auto* row = paddedLayout<QHBoxLayout>(line, linePadding, 0);
    message_ = makeLabel(QStringLiteral("canvas.status-strip.message.label"), captionFont(font()), true);
    // A long message is cut at the column's edge rather than widening the
    // window.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(message_, 1);
    return line;
}

// --- Following the model -----------------------------------------------------------

void StatusStrip::follow() {
    // One refresher serves every value. Phase, progress, duration and level feed showExport and
    // showRecording; the others feed statusStripLine.
    const auto refresher = [this] { refresh(); };
    const editor::ExportState& exporting = model_.exportState();
    exporting.isExporting.observe(this, refresher);
    exporting.exportPhase.observe(this, refresher);
    exporting.exportProgress.observe(this, refresher);
    model_.document().openingFile.observe(this, refresher);
    model_.preview().isBuildingPreview.observe(this, refresher);
    const editor::VoiceOver& voice = model_.voiceOver();
    voice.isRecordingVoice.observe(this, refresher);
    voice.voiceRecordingDuration.observe(this, refresher);
    voice.voiceRecordingLevel.observe(this, refresher);
    model_.status().statusMessage.observe(this, refresher);
    // Only the player's gaining or losing its item matters here.
    playerHadItem_ = model_.player().hasCurrentItem();
    model_.player().observeFrames(this, [this] {
        const bool hasItem = model_.player().hasCurrentItem();
        // std::exchange stores the new state and returns the old one. Frames arrive continuously,
        // so the strip refreshes only on a change, for example when the item goes from present to
        // absent.
        if (hasItem != std::exchange(playerHadItem_, hasItem)) refresh();
    });
}

void StatusStrip::refresh() {
    // The stored line is what the public line() accessor returns.
    line_ = statusStripLine(model_);
    // At most one line is visible at a time. With none chosen, all are hidden.
    exportLine_->setVisible(line_ == StatusStripLine::exporting);
    openingLine_->setVisible(line_ == StatusStripLine::openingProject);
    previewLine_->setVisible(line_ == StatusStripLine::updatingPreview);
    recordingLine_->setVisible(line_ == StatusStripLine::recordingVoice);
    messageLine_->setVisible(line_ == StatusStripLine::statusMessage);
    if (line_ == StatusStripLine::exporting) showExport();
    if (line_ == StatusStripLine::openingProject)
        openingLabel_->setText(openingProjectLabel(*model_.document().openingFile()));
    if (line_ == StatusStripLine::recordingVoice) showRecording();
    // statusMessage holds a value here, because statusStripLine picks this line only when it does.
    if (line_ == StatusStripLine::statusMessage) message_->setText(*model_.status().statusMessage());
}

void StatusStrip::showExport() {
    const editor::ExportState& exporting = model_.exportState();
    // Only the rendering phase has measurable progress. Every other phase shows a spinner instead
    // of a bar and percentage.
    const bool rendering = exporting.exportPhase() == editor::ExportPhase::rendering;
    exportProgress_->setVisible(rendering);
    exportPercent_->setVisible(rendering);
    exportSpinner_->setVisible(!rendering);
    exportPhase_->setText(exportPhaseLabel(exporting.exportPhase()));
    // Outside rendering, the hidden bar and percentage keep their old values until rendering shows
    // them again.
    if (!rendering) return;
    // For example, progress 0.25 sets the bar to 250 of 1000, and wholePercent formats the same
    // share for the label.
    exportProgress_->setValue(barValue(exporting.exportProgress()));
    exportPercent_->setText(wholePercent(exporting.exportProgress()));
}

void StatusStrip::showRecording() {
    const editor::VoiceOver& voice = model_.voiceOver();
    // Two spaces separate the fixed words from the elapsed time.
    recordingTime_->setText(QStringLiteral("Recording voice-over  ") +
                            timeText(voice.voiceRecordingDuration()));
    // The microphone level goes through the same clamp and scale as export progress.
    recordingLevel_->setValue(barValue(voice.voiceRecordingLevel()));
}

} // namespace norvo::ui
