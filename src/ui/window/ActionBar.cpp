/*
 * Lays out the window's top bar: the document title, then buttons and two drop-down menus for
 * adding media, text, audio and music, recording a voice-over, saving and exporting. Each click
 * builds a command object over the shared model and calls it at once. Whenever one of five
 * observed model values changes, follow() redoes titles, enabled states and visibility. Icons are
 * kept on each button or action only as a name in a property, so tintIcons() can redraw them
 * whenever the palette changes. The constructor must build each menu after its button and must
 * build both menus before follow() runs, since follow() uses exportCaptions_.
 */
#include "ui/window/ActionBar.h"

#include "core/project/Presets.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/CaptionCommands.h"
#include "editor/commands/edits/Music.h"
#include "editor/commands/edits/TextBlocks.h"
#include "editor/commands/edits/TitleCards.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/work/AudioImport.h"
#include "editor/commands/work/ExportRun.h"
#include "editor/commands/work/MediaImport.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "ui/widgets/EnumText.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SelectionSummaryBox.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace norvo::ui {

namespace {

// One size for every icon, used both as each button's icon size and as the size tinted() draws at.
constexpr QSize iconSize(16, 16);

// The name of each entry's icon, kept on the entry so the icons can be drawn
// again in the colours of a new palette.
const char* const actionIconProperty = "norvoIcon";

void setIconName(QObject* entry, const QString& name) {
    entry->setProperty(actionIconProperty, name);
}

// Entries given an empty name, such as the `{}` passed for several menu entries, get a null icon
// and so show no icon at all.
QIcon tinted(const QObject* entry, const QColor& color) {
    const QString name = entry->property(actionIconProperty).toString();
    return name.isEmpty() ? QIcon() : Icons::icon(name, iconSize, color);
}

// The menu is the connection's context, so the connection goes away with the menu. The action is
// returned so a caller can keep it, as exportCaptions_ is kept.
QAction* addMenuEntry(QMenu* menu, const QString& title, const QString& icon, std::function<void()> run) {
    QAction* action = menu->addAction(title);
    setIconName(action, icon);
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

// Writes the colour as a stylesheet rgba() using QColor's 0–255 integer components, alpha
// included.
QString cssColor(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Push buttons, not addButton's tool buttons, so tintIcons can give Export a filled stylesheet.
// Their icon names are stored the same way so they are tinted with the rest.
QPushButton* exportStyleButton(const QString& title, const QString& icon) {
    auto* button = new QPushButton(title);
    setIconName(button, icon);
    button->setIconSize(iconSize);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

ActionBar::ActionBar(editor::AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("actionBar"));
    setFixedHeight(barHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(spacing);

    // The title takes stretch 1, so it takes the spare width and the buttons stay together at the
    // trailing end.
    title_ = new OneLineLabel;
    title_->setObjectName(QStringLiteral("actionBar.title"));
    title_->setFont(headlineFont(font()));
    row->addWidget(title_, 1);

    addMedia_ = addButton(QStringLiteral("Add Media"), QStringLiteral("plus"));
    // Each menu is built right after its button because building it attaches the menu to that
    // button.
    buildAddMediaMenu();
    addText_ = addButton(QStringLiteral("Add Text"), QStringLiteral("textformat"));
    buildAddTextMenu();
    addAudio_ = addButton(QStringLiteral("Add Audio"), QStringLiteral("waveform.badge.plus"));
    addAudio_->setToolTip(QStringLiteral("Add dialogue, sound effects or another independent audio clip"));
    addMusic_ = addButton(QStringLiteral("Add Music"), QStringLiteral("music.note"));
    voiceOver_ = addButton(QStringLiteral("Voice-over"), QStringLiteral("mic"));
    save_ = addButton(QStringLiteral("Save"), QStringLiteral("square.and.arrow.down"));
    export_ = exportStyleButton(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"));
    stopExport_ = exportStyleButton(QStringLiteral("Stop Export"), QStringLiteral("stop.fill"));
    // The order of this list is the order the buttons appear from left to right.
    for (QWidget* entry : std::initializer_list<QWidget*>{addMedia_, addText_, addAudio_, addMusic_,
                                                          voiceOver_, save_, export_, stopExport_})
        row->addWidget(entry);

    connect(addAudio_, &QToolButton::clicked, this, [this] { editor::AudioImport(model_).chooseAudio(); });
    connect(addMusic_, &QToolButton::clicked, this, [this] { editor::Music(model_).chooseMusic(); });
    connect(voiceOver_, &QToolButton::clicked, this,
            [this] { editor::VoiceOverRecording(model_).toggleVoiceOver(); });
    connect(save_, &QToolButton::clicked, this, [this] { editor::ProjectFiles(model_).saveProject(); });
    connect(export_, &QPushButton::clicked, this, [this] { editor::ExportRun(model_).exportVideo(); });
    connect(stopExport_, &QPushButton::clicked, this, [this] { editor::ExportRun(model_).cancelExport(); });

    // Any of these five changes reruns the whole of follow(). tintIcons runs after the first
    // follow, so the voice-over icon matches the state follow has just shown.
    const auto follows = [this] { follow(); };
    model_.document().project.observe(this, follows);
    model_.document().isDirty.observe(this, follows);
    model_.voiceOver().isRecordingVoice.observe(this, follows);
    model_.exportState().isExporting.observe(this, follows);
    model_.status().isLoading.observe(this, follows);
    follow();
    tintIcons();
}

QToolButton* ActionBar::addButton(const QString& title, const QString& icon) {
    auto* button = new QToolButton;
    button->setText(title);
    setIconName(button, icon);
    button->setIconSize(iconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// After the clips and photos, a folder of them: one panel cannot offer both.
void ActionBar::buildAddMediaMenu() {
    // Parented to the bar, so the menu is deleted along with it.
    addMediaMenu_ = new QMenu(this);
    addMenuEntry(addMediaMenu_, QStringLiteral("Clips and Photos\u2026"), {},
                 [this] { editor::MediaImport(model_).chooseMedia(); });
    addMenuEntry(addMediaMenu_, QStringLiteral("Add Folder\u2026"), {},
                 [this] { editor::MediaImport(model_).chooseMediaFolder(); });
    addMenuEntry(addMediaMenu_, QStringLiteral("Visual Overlay\u2026"), QStringLiteral("square.on.square"),
                 [this] { editor::MediaImport(model_).chooseOverlay(); });
    addMediaMenu_->addSeparator();
    addMenuEntry(addMediaMenu_, QStringLiteral("Title Card"), QStringLiteral("text.rectangle"),
                 [this] { editor::TitleCards(model_).addTitleCard(true); });
    addMenuEntry(addMediaMenu_, QStringLiteral("End Card"),
                 QStringLiteral("rectangle.trailinghalf.inset.filled"),
                 [this] { editor::TitleCards(model_).addTitleCard(false); });
    addMedia_->setMenu(addMediaMenu_);
    // InstantPopup opens the menu on a plain click. These buttons have no action of their own.
    addMedia_->setPopupMode(QToolButton::InstantPopup);
}

void ActionBar::buildAddTextMenu() {
    addTextMenu_ = new QMenu(this);
    addMenuEntry(addTextMenu_, QStringLiteral("Text Block"), {},
                 [this] { editor::TextBlocks(model_).addText(); });
    // One entry per text style preset, in the table's order, each capturing its own preset value.
    for (const auto& preset : EnumTable<TextStylePreset>::cases)
        addMenuEntry(addTextMenu_, displayText(preset.value), {},
                     [this, value = preset.value] { editor::TextBlocks(model_).addText(value); });
    addTextMenu_->addSeparator();
    const QString captions = QStringLiteral("captions.bubble");
    addMenuEntry(addTextMenu_, QStringLiteral("Edit Captions\u2026"), captions,
                 [this] { editor::CaptionCommands(model_).openCaptionEditor(); });
    // Automatic captions are started inside the caption editor.
    addMenuEntry(addTextMenu_, QStringLiteral("Create Automatic Captions\u2026"), captions,
                 [this] { editor::CaptionCommands(model_).openCaptionEditor(); });
    addMenuEntry(addTextMenu_, QStringLiteral("Import SRT Captions\u2026"), {},
                 [this] { editor::CaptionCommands(model_).importSRT(); });
    // Kept so follow() can enable it only while at least one text is a caption.
    exportCaptions_ = addMenuEntry(addTextMenu_, QStringLiteral("Export Captions as SRT\u2026"), {},
                                   [this] { editor::CaptionCommands(model_).exportCaptionsSRT(); });
    addText_->setMenu(addTextMenu_);
    addText_->setPopupMode(QToolButton::InstantPopup);
}

// --- Following the model ---------------------------------------------------------------

void ActionBar::follow() {
    // Read once, so every state set below comes from the same snapshot of the model.
    const FramblyProject& project = model_.document().project();
    const bool hasScenes = !project.scenes.empty();
    const bool isExporting = model_.exportState().isExporting();
    const bool isRecording = model_.voiceOver().isRecordingVoice();

    title_->setText(model_.document().title());
    addText_->setEnabled(hasScenes);
    exportCaptions_->setEnabled(std::any_of(project.texts.begin(), project.texts.end(),
                                            [](const TextOverlay& text) { return text.isCaption; }));
    addAudio_->setEnabled(hasScenes);
    voiceOver_->setEnabled(!isExporting);
    // Relabel and recolour only when recording actually starts or stops, not on every model
    // change. For example, when recording starts the button reads "Stop Voice-over", uses the
    // stop.circle.fill icon and turns red through tintVoiceOver.
    if (isRecording != isRecordingShown_) {
        isRecordingShown_ = isRecording;
        voiceOver_->setText(isRecording ? QStringLiteral("Stop Voice-over") : QStringLiteral("Voice-over"));
        setIconName(voiceOver_, isRecording ? QStringLiteral("stop.circle.fill") : QStringLiteral("mic"));
        tintVoiceOver();
    }
    // Export and Stop Export trade places, so only one of the two is visible at a time.
    export_->setVisible(!isExporting);
    export_->setEnabled(editor::Predicates(model_).canExport());
    stopExport_->setVisible(isExporting);
}

// Icons take the colour of their entry's text; the voice-over button is red
// while it stops a recording, and Export is filled with the accent colour.
void ActionBar::tintIcons() {
    const QPalette base = palette();
    const QColor text = base.color(QPalette::ButtonText);
    // The voice-over button is left out here because tintVoiceOver gives it its own colour. Menu
    // entries take WindowText instead of ButtonText.
    for (QToolButton* button : {addMedia_, addText_, addAudio_, addMusic_, save_})
        button->setIcon(tinted(button, text));
    for (QMenu* menu : {addMediaMenu_, addTextMenu_})
        for (QAction* action : menu->actions())
            action->setIcon(tinted(action, base.color(QPalette::WindowText)));

    tintVoiceOver();

    const QColor fill = accentColor(base);
    const QColor label = base.color(QPalette::HighlightedText);
    // The pressed fill is the accent divided in brightness by 1.15. When disabled, the fill drops
    // to 40 % opacity and the label to 75 %.
    export_->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 5px;"
                       " padding: 4px 12px; }"
                       " QPushButton:pressed { background-color: %3; }"
                       " QPushButton:disabled { background-color: %4; color: %5; }")
            .arg(cssColor(fill), cssColor(label), cssColor(fill.darker(115)),
                 cssColor(withOpacity(fill, 0.4)), cssColor(withOpacity(label, 0.75))));
    // The Export icon takes the label colour so it stays readable on the accent fill.
    export_->setIcon(tinted(export_, label));
    stopExport_->setIcon(tinted(stopExport_, text));
}

void ActionBar::tintVoiceOver() {
    // Works on a copy of the bar's palette, with ButtonText swapped for red only while recording.
    // The icon is drawn in that same colour so it matches the text.
    QPalette voicePalette = palette();
    if (isRecordingShown_) voicePalette.setColor(QPalette::ButtonText, systemRed());
    voiceOver_->setPalette(voicePalette);
    voiceOver_->setIcon(tinted(voiceOver_, voicePalette.color(QPalette::ButtonText)));
}

void ActionBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Icons are drawn once in fixed colours and would keep the old palette's colours unless drawn
    // again here. The base handler runs first so palette() already holds the new colours.
    if (event->type() == QEvent::PaletteChange) tintIcons();
}

// A bar a shade apart from the window behind the regions below it.
void ActionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // darker(104) divides the window colour's brightness by 1.04, giving a fill just slightly
    // darker than the window.
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(104));
}

} // namespace norvo::ui
