/*
 * Builds every control of the text panel once in build, binding each one to the block by index
 * through InspectorBindings. refresh then re-reads the block by its id whenever the project
 * changes and when the locale changes. It updates the readouts, shows or hides the rows that only
 * some blocks have, and resets the ranges that depend on the block, the canvas or the timeline
 * length. When no block has the id, refresh returns early and the controls keep what they last
 * showed. The static helpers format values for refresh and answer questions that callers can also
 * use.
 */
#include "ui/inspector/TextPanel.h"

#include "core/project/ElementLookup.h"
#include "core/project/Presets.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Removal.h"
#include "editor/commands/edits/TextBlocks.h"
#include "editor/commands/edits/TextStyles.h"
#include "editor/model/FontPanelController.h"
#include "engine/text/TextRenderer.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/ColorWell.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/inspector/SceneConnectionControl.h"
#include "ui/inspector/TextStyleMenus.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/SecondsInput.h"
#include "ui/widgets/ShownText.h"
#include "ui/widgets/TextBlockEditor.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvo::ui {

namespace {

// The upper end of the Length field: the timeline's length, at least 0.1 s.
double longestLength(const editor::AppModel& model) {
    // An empty timeline gives minimumDuration, and a 30 s timeline gives 30.
    return std::max(TextOverlay::minimumDuration, Timeline::duration(model.document().project()));
}

// The renderer measures the block at the canvas preset's width and height to find how far x and y
// may go.
engine::TextPositionLimits positionLimits(const TextOverlay& block, CanvasPreset canvas) {
    return engine::TextRenderer::positionLimits(block, QSizeF(width(canvas), height(canvas)));
}

// Wraps bindToggle so that each toggle row in build is a single expression.
QCheckBox* toggle(const QString& title, Binding<bool> binding) {
    auto* box = new QCheckBox(title);
    bindToggle(box, std::move(binding));
    return box;
}

} // namespace

TextPanel::TextPanel(editor::AppModel& model, std::size_t index, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("textPanel"));
    const std::vector<TextOverlay>& texts = model_.document().project().texts;
    // The id is captured once here and is what refresh looks the block up by. An index past the
    // end leaves id_ default-constructed.
    if (index < texts.size()) id_ = texts[index].id;
    build(index);
    // refresh runs here so the controls show the block before any project change arrives.
    refresh();
    model_.document().project.observe(this, [this] { refresh(); });
}

QMenu* TextPanel::applyStyleMenu() const {
    return applyStyle_->menu();
}

QMenu* TextPanel::captionsMenu() const {
    return captions_->menu();
}

void TextPanel::build(std::size_t index) {
    const InspectorBindings b(model_);
    // The menu-filling lambdas capture this model pointer rather than the panel.
    editor::AppModel* model = &model_;

    connection_ = new SceneConnectionControl(model_);
    editor_ =
        new TextBlockEditor(model_.services().scheduler, b.elementBinding(index, editor::TextFields::text));
    start_ = InspectorLayout::startField(model_, b.elementBinding(index, editor::TextFields::start));
    // The upper bound is the timeline length as it is now; refresh resets it, because that length
    // changes as other elements change.
    length_ = InspectorLayout::durationField(b.elementBinding(index, editor::TextFields::duration),
                                             TextOverlay::minimumDuration, longestLength(model_));

    applyStyle_ = InspectorLayout::menuButton(QStringLiteral("Apply Style"), [model](QMenu* menu) {
        TextStyleMenus::fillApplyStyle(menu, *model);
    });
    applyStyle_->setObjectName(QStringLiteral("applyStyle"));
    captions_ = InspectorLayout::menuButton(QStringLiteral("Apply to All Captions"), [model](QMenu* menu) {
        TextStyleMenus::fillApplyToCaptions(menu, *model);
    });
    captions_->setObjectName(QStringLiteral("applyToAllCaptions"));

    font_ = new QPushButton;
    font_->setObjectName(QStringLiteral("fontButton"));
    font_->setToolTip(QString::fromUtf8(fontHelp));
    // The font button opens the Fonts panel. Its title comes from fontTitle, which reads the
    // selected text rather than this panel's block.
    connect(font_, &QPushButton::clicked, this, [this] { editor::TextStyles(model_).showFontPanel(); });
    auto* fontRow = new QWidget;
    fontRow->setObjectName(QStringLiteral("fontRow"));
    auto* fontLayout = new QHBoxLayout(fontRow);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    fontLayout->addWidget(new QLabel(QStringLiteral("Font")), 0, Qt::AlignVCenter);
    fontLayout->addSpacing(ValueRow::spacing);
    fontLayout->addStretch(1);
    fontLayout->addWidget(font_, 0, Qt::AlignVCenter);

    alignment_ =
        casePicker(QStringLiteral("Alignment"), b.elementBinding(index, editor::TextFields::alignment));

    sizeRow_ = new ValueRow(QStringLiteral("Size"), QString());
    size_ = new DoubleSlider(b.elementBinding(index, editor::TextFields::fontSize),
                             TextOverlay::fontSizeLimits.lower, TextOverlay::fontSizeLimits.upper);
    textColor_ = new ColorWell(QStringLiteral("Text color"),
                               colorBinding(b.elementBinding(index, editor::TextFields::color)),
                               ColorWell::Opacity::offered);

    outlineRow_ = new ValueRow(QStringLiteral("Outline"), QString());
    outline_ = new DoubleSlider(b.elementBinding(index, editor::TextFields::strokeWidth),
                                TextOverlay::strokeWidthLimits.lower, TextOverlay::strokeWidthLimits.upper);
    outlineColor_ = new ColorWell(QStringLiteral("Outline color"),
                                  colorBinding(b.elementBinding(index, editor::TextFields::strokeColor)),
                                  ColorWell::Opacity::offered);
    outlineColorRow_ = new ValueRow(QStringLiteral("Outline color"), outlineColor_);

    letterSpacingRow_ = new ValueRow(QStringLiteral("Letter spacing"), QString());
    letterSpacing_ = new DoubleSlider(b.elementBinding(index, editor::TextFields::tracking),
                                      TextOverlay::trackingLimits.lower, TextOverlay::trackingLimits.upper);
    lineSpacingRow_ = new ValueRow(QStringLiteral("Line spacing"), QString());
    lineSpacing_ =
        new DoubleSlider(b.elementBinding(index, editor::TextFields::lineSpacing),
                         TextOverlay::lineSpacingLimits.lower, TextOverlay::lineSpacingLimits.upper);

    background_ =
        toggle(QStringLiteral("Background"), b.elementBinding(index, editor::TextFields::backgroundEnabled));
    // Unlike the text and outline wells, the background well hides its opacity control and goes
    // through colorBindingPreservingAlpha instead of colorBinding.
    backgroundColor_ =
        new ColorWell(QStringLiteral("Background color"),
                      colorBindingPreservingAlpha(b.elementBinding(index, editor::TextFields::background)),
                      ColorWell::Opacity::hidden);
    backgroundColorRow_ = new ValueRow(QStringLiteral("Background color"), backgroundColor_);
    shadow_ = toggle(QStringLiteral("Shadow"), b.elementBinding(index, editor::TextFields::shadow));
    appearance_ =
        casePicker(QStringLiteral("Appearance"), b.elementBinding(index, editor::TextFields::animation));

    horizontalRow_ = new ValueRow(QStringLiteral("Horizontal"), QString());
    verticalRow_ = new ValueRow(QStringLiteral("Vertical"), QString());
    // The ranges come from the block's measured box at each refresh.
    horizontal_ = new DoubleSlider(b.elementBinding(index, editor::TextFields::x), 0, 1);
    vertical_ = new DoubleSlider(b.elementBinding(index, editor::TextFields::y), 0, 1);
    widthRow_ = new ValueRow(QStringLiteral("Width"), QString());
    width_ = new DoubleSlider(b.elementBinding(index, editor::TextFields::width),
                              TextOverlay::widthLimits.lower, TextOverlay::widthLimits.upper);
    rotation_ = new RotationEditor(b.elementBinding(index, editor::TextFields::rotation));

    resetPosition_ = new QPushButton(QStringLiteral("Reset Position"));
    resetPosition_->setObjectName(QStringLiteral("resetPosition"));
    // Reset acts on this panel's block by id, while Remove below acts on whatever text is
    // selected.
    connect(resetPosition_, &QPushButton::clicked, this,
            [this] { editor::TextBlocks(model_).resetTextPosition(id_); });
    remove_ = InspectorLayout::destructiveButton(QStringLiteral("Remove Text"));
    remove_->setObjectName(QStringLiteral("removeText"));
    connect(remove_, &QPushButton::clicked, this, [this] { editor::Removal(model_).removeSelectedText(); });

    QVBoxLayout* stack = InspectorLayout::panelStack(this);
    stack->addWidget(connection_);
    stack->addWidget(
        InspectorLayout::sectionHeader(QStringLiteral("Text block"), QStringLiteral("textformat")));
    stack->addWidget(editor_);
    stack->addWidget(new ValueRow(QStringLiteral("Start"), start_));
    stack->addWidget(new ValueRow(QStringLiteral("Length"), length_));
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Style"), QStringLiteral("paintbrush")));
    stack->addWidget(applyStyle_);
    stack->addWidget(captions_);
    stack->addWidget(fontRow);
    stack->addWidget(new ValueRow(QStringLiteral("Alignment"), alignment_));
    stack->addWidget(sizeRow_);
    stack->addWidget(size_);
    stack->addWidget(new ValueRow(QStringLiteral("Text color"), textColor_));
    stack->addWidget(outlineRow_);
    stack->addWidget(outline_);
    stack->addWidget(outlineColorRow_);
    stack->addWidget(letterSpacingRow_);
    stack->addWidget(letterSpacing_);
    stack->addWidget(lineSpacingRow_);
    stack->addWidget(lineSpacing_);
    stack->addWidget(background_);
    stack->addWidget(backgroundColorRow_);
    stack->addWidget(shadow_);
    stack->addWidget(new ValueRow(QStringLiteral("Appearance"), appearance_));
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Position"), QStringLiteral("move.3d")));
    stack->addWidget(horizontalRow_);
    stack->addWidget(horizontal_);
    stack->addWidget(verticalRow_);
    stack->addWidget(vertical_);
    stack->addWidget(widthRow_);
    stack->addWidget(width_);
    stack->addWidget(rotation_);
    stack->addWidget(resetPosition_);
    stack->addWidget(remove_);
}

void TextPanel::refresh() {
    // The block is looked up by id on every refresh, so a removed block leaves every control as it
    // was.
    const TextOverlay* found = findByID<TextOverlay>(model_.document().project(), id_);
    if (!found) return;
    const TextOverlay& block = *found;
    const QLocale shown = locale();

    length_->setBounds(TextOverlay::minimumDuration, longestLength(model_));
    // The captions menu button shows only for blocks marked as captions.
    captions_->setVisible(block.isCaption);
    font_->setText(fontTitle(model_));
    sizeRow_->setValueText(sizeText(block.fontSize, shown));
    outlineRow_->setValueText(spacingText(block.strokeWidth, shown));
    // An outline width of 0 hides the outline colour row, and any positive width shows it.
    outlineColorRow_->setVisible(block.strokeWidth > 0);
    letterSpacingRow_->setValueText(spacingText(block.tracking, shown));
    lineSpacingRow_->setValueText(spacingText(block.lineSpacing, shown));
    backgroundColorRow_->setVisible(block.backgroundEnabled);

    // The limits depend on the block's text, size and width and on the canvas, so the slider
    // ranges are recomputed on every refresh.
    const engine::TextPositionLimits limits = positionLimits(block, model_.document().project().canvas);
    horizontal_->setBounds(limits.minX, limits.maxX);
    vertical_->setBounds(limits.minY, limits.maxY);
    horizontalRow_->setValueText(wholePercent(block.x, shown));
    verticalRow_->setValueText(wholePercent(block.y, shown));
    widthRow_->setValueText(wholePercent(block.width, shown));
    // The button is disabled when x and y already equal those of a default-constructed block.
    resetPosition_->setEnabled(!isAtStartingPosition(block));
}

QString TextPanel::sizeText(double fontSize, const QLocale& locale) {
    constexpr double largest = static_cast<double>(std::numeric_limits<int>::max());
    // A value that is not finite becomes 0. The truncation toward zero is clamped to the int range
    // before the cast so the cast cannot overflow: 24.9 gives 24, -3.7 gives -3, and 1e12 gives
    // the int maximum.
    const double whole = std::isfinite(fontSize) ? std::clamp(std::trunc(fontSize), -largest, largest) : 0.0;
    return locale.toString(static_cast<int>(whole));
}

QString TextPanel::spacingText(double value, const QLocale& locale) {
    // Passes one fraction digit to SecondsInput::display.
    return SecondsInput::display(value, locale, 1);
}

bool TextPanel::isAtStartingPosition(const TextOverlay& block) {
    // The default block is built once, on the first call. Only x and y are compared, so width and
    // rotation do not affect the result.
    static const TextOverlay fresh;
    return block.x == fresh.x && block.y == fresh.y;
}

QString TextPanel::fontTitle(const editor::AppModel& model) {
    // The title reads the selection rather than id_, so it follows whichever text block is
    // selected.
    const std::optional<TextOverlay> block = model.selection().selectedText();
    if (!block) return QStringLiteral("Font");
    return shownText(editor::FontPanelController::displayName(QString::fromStdString(block->fontName),
                                                              block->fontSize, block->weight));
}

void TextPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base handler runs first. On a locale change, refresh reformats every readout, because it
    // reads locale() anew each time.
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
