/*
 * Shows the caption editor's details for whichever caption is selected, or a prompt when none is.
 * The whole content widget is rebuilt only when the selected caption's id changes. Edits to the
 * shown caption therefore keep their widgets, and only refreshControls runs. Text, start and
 * duration are bound to the editor state's copy by id. The slider, Go to Start and Play / Pause
 * act on the model's playback. Playhead and project changes reach refreshControls, which updates
 * the slider range, the playhead label and whether Split and Merge are enabled.
 */
#include "ui/captions/CaptionDetailPane.h"

#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/playback/Transport.h"
#include "ui/captions/CaptionEditorState.h"
#include "ui/captions/CaptionNumberField.h"
#include "ui/captions/CaptionPreview.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/PlainLabel.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/TextBlockEditor.h"
#include "ui/widgets/ValueRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace norvo::ui {

namespace {

// Gap between the Start and Duration columns.
constexpr int columnSpacing = 20;
constexpr int labelSpacing = 4;
// Keeps the slider's range above zero. For example, an empty project of 0 s gets a 0 to 0.1 s
// slider.
constexpr double shortestSliderRange = 0.1;

double sliderEnd(const editor::AppModel& model) {
    return std::max(Timeline::duration(model.document().project()), shortestSliderRange);
}

} // namespace

// List and selection changes go to follow(), which may rebuild the pane. Playhead and project
// changes only refresh the controls.
CaptionDetailPane::CaptionDetailPane(CaptionEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state), stack_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("captions.detail"));
    stack_->setContentsMargins(0, 0, 0, 0);
    state_.captions.observe(this, [this] { follow(); });
    state_.selectedID.observe(this, [this] { follow(); });
    editor::AppModel& model = state_.model();
    model.playback().playhead.observe(this, [this] { refreshControls(); });
    model.document().project.observe(this, [this] { refreshControls(); });
    // Builds the first content, either the selected caption or the prompt.
    follow();
}

void CaptionDetailPane::follow() {
    const std::optional<TextOverlay> caption = state_.selected();
    // The id is empty both when nothing is selected and when the selected id is no longer in the
    // list. Either case shows the prompt.
    const std::optional<Uuid> id = caption ? std::optional(caption->id) : std::nullopt;
    // The check compares ids, not contents. Typing in the text editor updates the caption list but
    // keeps the same id, so the widgets are not replaced.
    if (content_ == nullptr || id != shownID_) {
        // The old rows may be the sender of what brought us here (a split
        // replaces the pane from its own button), so they go later.
        if (content_ != nullptr) {
            // Hiding first makes the old rows vanish at once, even though they are deleted only
            // when control returns to the event loop.
            content_->hide();
            content_->deleteLater();
        }
        // Every widget pointer is cleared before rebuilding. Accessors and refreshControls then
        // never reach the rows being deleted; they stay null when the prompt is built.
        preview_ = nullptr;
        slider_ = nullptr;
        text_ = nullptr;
        start_ = duration_ = nullptr;
        split_ = merge_ = nullptr;
        playhead_ = nullptr;
        prompt_ = nullptr;
        shownID_ = id;
        content_ = caption ? buildCaption(*caption) : buildPrompt();
        // The new content is appended to the stack. The old widget leaves the layout when it is
        // deleted.
        stack_->addWidget(content_);
    }
    refreshControls();
}

QWidget* CaptionDetailPane::buildPrompt() {
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(padding, padding, padding, padding);
    prompt_ = plainLabel(tr("Select a caption to edit its text and timing."));
    prompt_->setObjectName(QStringLiteral("captions.prompt"));
    prompt_->setWordWrap(true);
    setSecondaryStyle(prompt_);
    rows->addWidget(prompt_);
    rows->addStretch(1);
    return content;
}

QWidget* CaptionDetailPane::buildCaption(const TextOverlay& caption) {
    editor::AppModel& model = state_.model();
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(padding, padding, padding, padding);
    rows->setSpacing(rowSpacing);

    preview_ = new CaptionPreview(state_);
    rows->addWidget(preview_);

    editor::Playback& playback = model.playback();
    // The getter reads the model's playhead, and the setter seeks and reports success. Listing the
    // playhead's signal lets the slider follow seeks made elsewhere.
    Binding<double> playhead([&playback] { return playback.playhead(); },
                             [&playback](const double& time) {
                                 playback.seek(time, std::nullopt, false);
                                 return true;
                             },
                             [] {}, {&playback.playhead.signal()});
    // The slider's end is set from the project here. refreshControls resets it when the project's
    // duration changes.
    slider_ = new DoubleSlider(playhead, 0, sliderEnd(model));
    slider_->setObjectName(QStringLiteral("captions.playhead"));
    slider_->setAccessibleName(tr("Caption preview playhead"));
    rows->addWidget(slider_);

    auto* textTitle = plainLabel(tr("Caption text"));
    textTitle->setFont(headlineFont(font()));
    rows->addWidget(textTitle);
    text_ = new TextBlockEditor(model.services().scheduler,
                                state_.binding(caption.id, &TextOverlay::text, caption.text));
    text_->setObjectName(QStringLiteral("captions.text"));
    text_->setAccessibleName(tr("Caption text"));
    text_->setFont(font());
    text_->setFixedHeight(textHeight);
    // The border colour is derived from the palette's text colour at 18% opacity, so it follows
    // light and dark palettes. The backslash in the selector escapes the dot in the object name.
    const QColor border = withOpacity(palette().color(QPalette::WindowText), 0.18);
    text_->setStyleSheet(
        QStringLiteral("QPlainTextEdit#captions\\.text { border: 1px solid rgba(%1, %2, %3, %4); "
                       "border-radius: 5px; padding: 4px; }")
            .arg(border.red())
            .arg(border.green())
            .arg(border.blue())
            .arg(border.alpha()));
    rows->addWidget(text_);

    auto* timing = new QHBoxLayout;
    timing->setSpacing(columnSpacing);
    // Each timing column is a small caption-font title stacked above its number field.
    const auto column = [this](const QString& label, CaptionNumberField* field) {
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(labelSpacing);
        QLabel* title = plainLabel(label);
        title->setFont(captionFont(font()));
        stack->addWidget(title);
        stack->addWidget(field);
        return box;
    };
    start_ = numberField(caption, &TextOverlay::start, tr("Start"), QStringLiteral("captions.start"));
    duration_ =
        numberField(caption, &TextOverlay::duration, tr("Duration"), QStringLiteral("captions.duration"));
    timing->addWidget(column(tr("Start · seconds"), start_));
    timing->addWidget(column(tr("Duration · seconds"), duration_));
    timing->addStretch(1);
    rows->addLayout(timing);

    auto* transport = new QHBoxLayout;
    auto* goToStart = new QPushButton(tr("Go to Start"));
    // The click reads the caption's current start from the state, so an edited start is used. It
    // acts only while the captured caption is still the selected one.
    connect(goToStart, &QPushButton::clicked, this, [this, id = caption.id] {
        if (const std::optional<TextOverlay> shown = state_.selected(); shown && shown->id == id)
            state_.model().playback().seek(shown->start, std::nullopt, false);
    });
    auto* playPause = new QPushButton(tr("Play / Pause"));
    connect(playPause, &QPushButton::clicked, this,
            [this] { editor::Transport(state_.model()).togglePlayback(); });
    playhead_ = plainLabel(QString());
    playhead_->setObjectName(QStringLiteral("captions.playheadText"));
    // Monospaced digits keep the label from changing width as the playhead moves.
    playhead_->setFont(monospacedDigitsFont(captionFont(font())));
    setSecondaryStyle(playhead_);
    for (QPushButton* button : {goToStart, playPause}) {
        // Turning off auto-default stops these buttons from becoming a default button that Return
        // would press.
        button->setAutoDefault(false);
        transport->addWidget(button);
    }
    transport->addWidget(playhead_);
    transport->addStretch(1);
    rows->addLayout(transport);

    auto* edits = new QHBoxLayout;
    split_ = new QPushButton(tr("Split Words at Playhead"));
    split_->setToolTip(tr(
        "Divide the words in proportion to the split time, then adjust the wording and timing if needed."));
    // A split selects the new trailing piece, so follow() rebuilds the pane from inside this
    // button's own click.
    connect(split_, &QPushButton::clicked, this, [this] { state_.splitCaption(); });
    merge_ = new QPushButton(tr("Merge with Next"));
    merge_->setToolTip(
        tr("Keep the first caption’s style and scene connection, and include both time ranges."));
    connect(merge_, &QPushButton::clicked, this, [this] { state_.mergeCaption(); });
    for (QPushButton* button : {split_, merge_}) {
        button->setAutoDefault(false);
        edits->addWidget(button);
    }
    edits->addStretch(1);
    rows->addLayout(edits);
    rows->addStretch(1);
    return content;
}

CaptionNumberField* CaptionDetailPane::numberField(const TextOverlay& caption, double TextOverlay::*field,
                                                   const QString& title, const QString& name) {
    // `field` selects which double the entry edits, such as &TextOverlay::start. `caption.*field`
    // supplies its starting value.
    auto* entry = new CaptionNumberField(state_.binding(caption.id, field, caption.*field));
    entry->setObjectName(name);
    entry->setAccessibleName(title);
    entry->setPlaceholderText(title);
    return entry;
}

void CaptionDetailPane::refreshControls() {
    // While the prompt is shown, the slider and every other caption control are null, so there is
    // nothing to refresh.
    if (slider_ == nullptr) return;
    editor::AppModel& model = state_.model();
    slider_->setBounds(0, sliderEnd(model));
    // The playhead uses the locale's number format with two decimals. For example, 3.14159 shows
    // as "Playhead 3.14 s" in a locale with a decimal point.
    playhead_->setText(tr("Playhead %1 s").arg(locale().toString(model.playback().playhead(), 'f', 2)));
    // Split is enabled only when CaptionEditing can split the caption at the current playhead.
    // Merge is enabled only when a later caption exists in start order.
    split_->setEnabled(state_.canSplit());
    merge_->setEnabled(state_.nextCaption().has_value());
}

} // namespace norvo::ui
