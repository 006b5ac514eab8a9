/*
 * Builds the caption editor dialog: a header, a toolbar, a splitter holding the list pane and the
 * detail pane, and a footer, all working on one CaptionEditorState made from the same model. The
 * constructor ties every observed value of the state and the model to refresh, which reads
 * controls(), footerMessage() and supportsRecognition and sets what is enabled, shown and written;
 * a language change also rebuilds the picker. Actions that write to the project go through
 * applyThen, so they run only when the copy was taken. Closing goes through finish, which lowers
 * the model's showsCaptionEditor flag before done, and done pauses playback.
 */
#include "ui/captions/CaptionEditorView.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/CaptionCommands.h"
#include "editor/commands/playback/Transport.h"
#include "editor/commands/work/AutomaticCaptions.h"
#include "ui/captions/CaptionDetailPane.h"
#include "ui/captions/CaptionListPane.h"
#include "ui/widgets/ActivitySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/PlainLabel.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

constexpr int headerInset = 20;
constexpr int headerLineSpacing = 4;
constexpr int toolbarSpacing = 18;
constexpr int toolbarSideInset = 20;
constexpr int toolbarEndInset = 12;
constexpr int toolbarColumnSpacing = 7;
constexpr int footerInset = 16;
// The splitter starts with the list at this width and the detail at the rest: at the ideal 1080
// wide, that is 390 and 690.
constexpr int listIdealWidth = 390;
constexpr int listMinimumWidth = 320;
constexpr int detailMinimumWidth = 480;
constexpr QSize messageIconSize(14, 14);

// A region of the sheet laid out as one row, inset by `sides` left and right
// and `ends` top and bottom.
QHBoxLayout* regionRow(QWidget* region, int sides, int ends) {
    auto* row = new QHBoxLayout(region);
    row->setContentsMargins(sides, ends, sides, ends);
    return row;
}

// Only WindowText is set, the role the footer message is pointed at before it is painted orange.
void setColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

CaptionEditorView::CaptionEditorView(editor::AppModel& model, QWidget* parent)
    : QDialog(parent), model_(model), state_(model) {
    setObjectName(QStringLiteral("captionEditor"));
    setWindowTitle(tr("Captions"));
    setMinimumSize(minimumSheetSize);
    resize(idealSheetSize);
    setSizeGripEnabled(true);

    // Both panes share state_, so an edit in one reaches the other through the state's observed
    // values.
    list_ = new CaptionListPane(state_);
    list_->setMinimumWidth(listMinimumWidth);
    detail_ = new CaptionDetailPane(state_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("captions.detailScroll"));
    scroll->setWidget(detail_);
    // With the widget resizable and no horizontal bar, the detail follows the pane's width and
    // scrolls only up and down.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(detailMinimumWidth);
    split_ = new QSplitter(Qt::Horizontal);
    split_->setObjectName(QStringLiteral("captions.split"));
    // Neither pane can be dragged shut; the splitter stops at the list's 320 and the detail's 480
    // minimum widths.
    split_->setChildrenCollapsible(false);
    split_->addWidget(list_);
    split_->addWidget(scroll);
    // Extra width from resizing the sheet goes to the detail pane; the list keeps its width.
    split_->setStretchFactor(1, 1);
    split_->setSizes({listIdealWidth, idealSheetSize.width() - listIdealWidth});

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(header());
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(toolbar());
    stack->addWidget(new Divider(Qt::Horizontal));
    // Stretch 1 gives all spare height to the split view; header, toolbar and footer keep their
    // preferred height.
    stack->addWidget(split_, 1);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(footer());

    // Every value that feeds controls(), footerMessage() or the recognition note leads to the same
    // full refresh.
    const auto refreshAll = [this] { refresh(); };
    state_.captions.observe(this, refreshAll);
    state_.selectedID.observe(this, refreshAll);
    state_.supportsRecognition.observe(this, refreshAll);
    // The picker's entries depend on the stored language (it is added when no offered language
    // matches), so a new language rebuilds them before the rest is refreshed.
    state_.language.observe(this, [this] {
        refreshLanguages();
        refresh();
    });
    model_.document().project.observe(this, refreshAll);
    model_.status().errorMessage.observe(this, refreshAll);
    model_.status().statusMessage.observe(this, refreshAll);
    model_.status().isLoading.observe(this, refreshAll);
    model_.captions().isTranscribing.observe(this, refreshAll);
    // Fills the picker and every control from the current values.
    refreshLanguages();
    refresh();
}

// With auto-default off, a focused button does not take Return; only Done, the default button,
// answers it.
QPushButton* CaptionEditorView::makeButton(const QString& title, const QString& name) {
    auto* button = new QPushButton(title);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Looks buttons up by their shown, translated title and returns the first match among all child
// buttons, or null when none has it.
QPushButton* CaptionEditorView::button(const QString& title) const {
    for (QPushButton* each : findChildren<QPushButton*>())
        if (each->text() == title) return each;
    return nullptr;
}

// --- Regions -------------------------------------------------------------------------

QWidget* CaptionEditorView::header() {
    auto* region = new QWidget;
    QHBoxLayout* row = regionRow(region, headerInset, headerInset);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(headerLineSpacing);
    QLabel* title = plainLabel(tr("Captions"));
    title->setFont(title2Font(font()));
    QLabel* subtitle =
        plainLabel(tr("Edit words and timing together. Apply saves the complete edit as one undo step."));
    subtitle->setFont(calloutFont(font()));
    setSecondaryStyle(subtitle);
    lines->addWidget(title);
    lines->addWidget(subtitle);
    row->addLayout(lines);
    row->addStretch(1);
    done_ = makeButton(tr("Done"), QStringLiteral("captions.done"));
    done_->setDefault(true);
    // Done closes only when apply succeeds; when the copy is refused, the sheet stays open with
    // the edits.
    connect(done_, &QPushButton::clicked, this, [this] {
        if (state_.apply()) finish(QDialog::Accepted);
    });
    row->addWidget(done_, 0, Qt::AlignVCenter);
    return region;
}

QWidget* CaptionEditorView::toolbar() {
    auto* region = new QWidget;
    QHBoxLayout* row = regionRow(region, toolbarSideInset, toolbarEndInset);
    row->setSpacing(toolbarSpacing);

    auto* column = new QWidget;
    column->setMaximumWidth(noteWidth);
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(toolbarColumnSpacing);
    auto* pickerRow = new QHBoxLayout;
    QLabel* pickerTitle = plainLabel(tr("Spoken language"));
    language_ = new QComboBox;
    language_->setObjectName(QStringLiteral("captions.language"));
    language_->setAccessibleName(tr("Spoken language"));
    language_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pickerTitle->setBuddy(language_);
    // The index counts into languageEntries(), the same order refreshLanguages filled the picker
    // in; an index outside it is ignored.
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const std::vector<CaptionEditorState::LanguageEntry> entries = state_.languageEntries();
        if (index >= 0 && index < static_cast<int>(entries.size()))
            state_.language.set(entries[static_cast<std::size_t>(index)].id);
    });
    pickerRow->addWidget(pickerTitle);
    pickerRow->addWidget(language_);
    pickerRow->addStretch(1);
    lines->addLayout(pickerRow);
    note_ = plainLabel();
    note_->setObjectName(QStringLiteral("captions.note"));
    note_->setWordWrap(true);
    note_->setFont(captionFont(font()));
    setSecondaryStyle(note_);
    lines->addWidget(note_);
    row->addWidget(column, 0, Qt::AlignTop);
    row->addStretch(1);

    // Spinner and Cancel Generation take the place of Generate and Import while a caption job
    // runs; refresh swaps them.
    spinner_ = new ActivitySpinner(ActivitySpinner::Size::small);
    cancelGeneration_ = makeButton(tr("Cancel Generation"), QStringLiteral("captions.cancelGeneration"));
    connect(cancelGeneration_, &QPushButton::clicked, this,
            [this] { model_.captions().cancelTranscription(); });
    generate_ = makeButton(tr("Generate Captions"), QStringLiteral("captions.generate"));
    connect(generate_, &QPushButton::clicked, this,
            [this] { applyThen([this] { editor::AutomaticCaptions(model_).transcribeProject(); }); });
    import_ = makeButton(tr("Import SRT…"), QStringLiteral("captions.import"));
    connect(import_, &QPushButton::clicked, this, [this] {
        // Import changes the project's captions, so the copy is read again right after it.
        applyThen([this] {
            editor::CaptionCommands(model_).importSRT();
            state_.reload();
        });
    });
    // The casts give the initializer list a single element type.
    for (QWidget* item : {static_cast<QWidget*>(spinner_), static_cast<QWidget*>(cancelGeneration_),
                          static_cast<QWidget*>(generate_), static_cast<QWidget*>(import_)})
        row->addWidget(item, 0, Qt::AlignTop);
    return region;
}

QWidget* CaptionEditorView::footer() {
    auto* region = new QWidget;
    QHBoxLayout* row = regionRow(region, footerInset, footerInset);
    messageIcon_ = new QLabel;
    // The icon is drawn once, at the window's pixel ratio at build time.
    messageIcon_->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.circle"), messageIconSize,
                                          systemOrange(), devicePixelRatioF()));
    message_ = plainLabel();
    message_->setObjectName(QStringLiteral("captions.message"));
    message_->setFont(calloutFont(font()));
    message_->setWordWrap(true);
    message_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    dismiss_ = makeButton(tr("Dismiss"), QStringLiteral("captions.dismiss"));
    // Clearing the model's error makes the next refresh fall back to the status line.
    connect(dismiss_, &QPushButton::clicked, this,
            [this] { model_.status().errorMessage.set(std::nullopt); });
    row->addWidget(messageIcon_);
    row->addWidget(message_);
    row->addWidget(dismiss_);
    row->addStretch(1);

    cancel_ = makeButton(tr("Cancel"), QStringLiteral("captions.cancel"));
    // Cancel closes without applying; the copy is dropped with the dialog.
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(QDialog::Rejected); });
    export_ = makeButton(tr("Export SRT…"), QStringLiteral("captions.export"));
    connect(export_, &QPushButton::clicked, this,
            [this] { applyThen([this] { editor::CaptionCommands(model_).exportCaptionsSRT(); }); });
    apply_ = makeButton(tr("Apply"), QStringLiteral("captions.apply"));
    // Apply keeps the sheet open.
    connect(apply_, &QPushButton::clicked, this, [this] { state_.apply(); });
    for (QPushButton* each : {cancel_, export_, apply_})
        row->addWidget(each);
    return region;
}

// --- Following the state -----------------------------------------------------------

void CaptionEditorView::refreshLanguages() {
    // Mutes the picker while it is cleared and refilled.
    const QSignalBlocker blocker(language_);
    language_->clear();
    // When no entry's id equals the stored language, the first entry, the system language, is
    // shown; with several matches the last one wins.
    int current = 0;
    const std::vector<CaptionEditorState::LanguageEntry> entries = state_.languageEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        language_->addItem(entries[i].name);
        if (entries[i].id == state_.language()) current = static_cast<int>(i);
    }
    language_->setCurrentIndex(current);
}

void CaptionEditorView::refresh() {
    const CaptionEditorState::Controls controls = state_.controls();
    const bool transcribing = model_.captions().isTranscribing();
    done_->setEnabled(controls.done);
    cancel_->setEnabled(controls.cancel);
    apply_->setEnabled(controls.apply);
    generate_->setEnabled(controls.generate);
    import_->setEnabled(controls.importSRT);
    export_->setEnabled(controls.exportSRT);
    split_->setEnabled(controls.splitView);
    // While captions are being generated, the job buttons are swapped; their enabled state still
    // comes from controls().
    spinner_->setVisible(transcribing);
    cancelGeneration_->setVisible(transcribing);
    generate_->setVisible(!transcribing);
    import_->setVisible(!transcribing);

    note_->setText(state_.supportsRecognition()
                       ? tr("Speech is transcribed on this computer.")
                       : tr("On-device recognition is unavailable for this language on this computer. "
                            "You can still edit or import captions."));

    const CaptionEditorState::FooterMessage footer = state_.footerMessage();
    using Kind = CaptionEditorState::FooterMessage::Kind;
    message_->setText(footer.text);
    messageIcon_->setVisible(footer.kind == Kind::problem);
    dismiss_->setVisible(footer.kind == Kind::error);
    // A status line is secondary text; a problem or an error is orange, with the icon only for a
    // problem and Dismiss only for an error.
    if (footer.kind == Kind::status)
        setSecondaryStyle(message_);
    else {
        // Points the label's text at WindowText, the role setColor sets.
        message_->setForegroundRole(QPalette::WindowText);
        setColor(message_, systemOrange());
    }
}

// --- Actions -------------------------------------------------------------------------

void CaptionEditorView::applyThen(const std::function<void()>& then) {
    // `then` is skipped when apply refuses the copy.
    if (state_.apply()) then();
}

void CaptionEditorView::finish(int result) {
    // The flag is lowered first; done runs only when the sheet is on screen, so finishing a hidden
    // sheet just lowers the flag.
    model_.captions().showsCaptionEditor.set(false);
    if (isVisible()) done(result);
}

void CaptionEditorView::reject() {
    // Escape and the close button do nothing while Cancel is off.
    if (!state_.controls().cancel) return;
    finish(QDialog::Rejected);
}

void CaptionEditorView::done(int result) {
    // Read before QDialog::done hides the sheet, so playback is paused only by a real close, and
    // togglePlayback is called only while playing, where it pauses.
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible && model_.playback().isPlaying()) editor::Transport(model_).togglePlayback();
}

void CaptionEditorView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Returns the old value: only the first show runs state_.shown(); later showings do not move
    // the playhead again.
    if (std::exchange(wasShown_, true)) return;
    state_.shown();
}

} // namespace norvo::ui
