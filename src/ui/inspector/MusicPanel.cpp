/*
 * Builds the Music inspector for a project with a music track, and the prompt shown in its place
 * when there is none. MusicPanel creates every widget once in build, then refresh and refreshSound
 * copy the current music track into them. Observers on the project, the music waveform and the
 * missing-music flag rerun those two methods, so later changes only update the widgets and never
 * rebuild them. Settings controls write through bindings made in build, and the buttons call the
 * BeatMarkers and Music commands on the model. MusicPrompt keeps no model member and holds only
 * its choose button.
 */
#include "ui/inspector/MusicPanel.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/BeatMarkers.h"
#include "editor/commands/edits/Music.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

// Shared by MusicPanel and MusicPrompt, so both states of the tab show the same title and icon.
QWidget* musicHeader() {
    return InspectorLayout::sectionHeader(QStringLiteral("Music"), QStringLiteral("music.note"));
}

// The object name lets the button be found with findChild or matched by a style sheet selector.
QPushButton* button(const QString& title, const char* objectName) {
    auto* made = new QPushButton(title);
    made->setObjectName(QLatin1String(objectName));
    return made;
}

// Buttons side by side from the leading edge, vertically centred.
QWidget* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("buttonRow"));
    auto* layout = new QHBoxLayout(row);
    // Zero margins keep the row's buttons aligned with the other widgets in the panel stack.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* each : buttons)
        layout->addWidget(each, 0, Qt::AlignVCenter);
    // The trailing stretch takes the spare width, so the buttons stay at the leading edge instead
    // of spreading across the row.
    layout->addStretch(1);
    return row;
}

} // namespace

MusicPanel::MusicPanel(editor::AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("musicPanel"));
    // build must run first, because refresh and refreshSound dereference the member pointers that
    // build sets.
    build();
    refresh();
    refreshSound();
    // A project change reruns both methods because refreshSound also uses the track's volume, so a
    // volume edit must redraw the sound display.
    model_.document().project.observe(this, [this] {
        refresh();
        refreshSound();
    });
    // New waveform analysis affects only the sound display, so only refreshSound reruns.
    model_.analysis().musicWaveform.observe(this, [this] { refreshSound(); });
    // Only refresh passes the missing flag on to showFile, so only refresh reruns.
    model_.missingMedia().isMusicMissing.observe(this, [this] { refresh(); });
}

void MusicPanel::build() {
    // Each control below gets its own binding to one music field from b.
    const InspectorBindings b(model_);

    volumeRow_ = new ValueRow(QStringLiteral("Volume"), QString());
    volume_ = new DoubleSlider(b.musicBinding(editor::MusicFields::volume),
                               MusicTrack::editedVolumeLimits.lower, MusicTrack::editedVolumeLimits.upper);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    lowering_ = new QCheckBox(QStringLiteral("Automatically lower music"));
    bindToggle(lowering_, b.musicBinding(editor::MusicFields::duckingEnabled));
    duckedRow_ = new ValueRow(QStringLiteral("Ducked volume"), QString());
    ducked_ = new DoubleSlider(b.musicBinding(editor::MusicFields::duckingLevel),
                               MusicTrack::duckingLevelLimits.lower, MusicTrack::duckingLevelLimits.upper);
    ducked_->setAccessibleName(QStringLiteral("Ducked volume"));
    // The note belongs to the lowering group and is shown or hidden with it in refresh.
    loweringNote_ = InspectorLayout::note(QString::fromUtf8(loweringNote));
    loweringNote_->setObjectName(QStringLiteral("loweringNote"));

    fadeIn_ = InspectorLayout::durationField(b.musicBinding(editor::MusicFields::fadeIn),
                                             MusicTrack::fadeLimits.lower, MusicTrack::fadeLimits.upper);
    fadeOut_ = InspectorLayout::durationField(b.musicBinding(editor::MusicFields::fadeOut),
                                              MusicTrack::fadeLimits.lower, MusicTrack::fadeLimits.upper);
    loop_ = new QCheckBox(QStringLiteral("Loop to fill video"));
    bindToggle(loop_, b.musicBinding(editor::MusicFields::loop));

    QVBoxLayout* stack = InspectorLayout::panelStack(this);
    stack->addWidget(musicHeader());
    // SoundRows::add puts its rows into the stack itself. It has to come after the header and
    // before the volume row to keep this visual order, and it returns the handles that refresh and
    // refreshSound use.
    sound_ = SoundRows::add(
        stack, model_, QString::fromUtf8(missingText), b.musicBinding(editor::MusicFields::start),
        b.musicBinding(editor::MusicFields::trimStart), b.musicBinding(editor::MusicFields::trimEnd));
    stack->addWidget(volumeRow_);
    stack->addWidget(volume_);
    stack->addWidget(lowering_);
    stack->addWidget(duckedRow_);
    stack->addWidget(ducked_);
    stack->addWidget(loweringNote_);
    stack->addWidget(new ValueRow(QStringLiteral("Fade in"), fadeIn_));
    stack->addWidget(new ValueRow(QStringLiteral("Fade out"), fadeOut_));
    stack->addWidget(loop_);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(
        InspectorLayout::sectionHeader(QStringLiteral("Beat markers"), QStringLiteral("metronome")));
    // beatButtons sets detect_ and clear_, which refresh reads when it enables Clear.
    stack->addWidget(beatButtons());
    QLabel* markers = InspectorLayout::note(QString::fromUtf8(markersNote));
    markers->setObjectName(QStringLiteral("markersNote"));
    stack->addWidget(markers);
    stack->addWidget(trackButtons());
}

QWidget* MusicPanel::beatButtons() {
    detect_ = button(QStringLiteral("Detect Beats"), "detectBeats");
    clear_ = button(QStringLiteral("Clear"), "clearBeats");
    // Each click builds a new BeatMarkers command on the model and runs it.
    connect(detect_, &QPushButton::clicked, this,
            [this] { editor::BeatMarkers(model_).detectBeatMarkers(); });
    connect(clear_, &QPushButton::clicked, this, [this] { editor::BeatMarkers(model_).clearBeatMarkers(); });
    return buttonRow({detect_, clear_});
}

QWidget* MusicPanel::trackButtons() {
    // Replace runs the same chooseMusic command as the prompt's Choose Music button.
    replace_ = button(QStringLiteral("Replace…"), "replaceMusic");
    remove_ = InspectorLayout::destructiveButton(QStringLiteral("Remove"));
    remove_->setObjectName(QStringLiteral("removeMusic"));
    connect(replace_, &QPushButton::clicked, this, [this] { editor::Music(model_).chooseMusic(); });
    connect(remove_, &QPushButton::clicked, this, [this] { editor::Music(model_).removeMusic(); });
    return buttonRow({replace_, remove_});
}

void MusicPanel::refresh() {
    const FramblyProject& project = model_.document().project();
    if (!project.music) return; // the column makes the prompt in the panel's place
    const MusicTrack& music = *project.music;
    // The widget's locale is read once per refresh. changeEvent reruns refresh when the locale
    // changes, so the percentages follow it.
    const QLocale shown = locale();

    sound_.showFile(music.path, model_.missingMedia().isMusicMissing());
    // The trim fields get the source duration and both current trims, so their limits can follow
    // the track.
    sound_.limitTrims(music.sourceDuration, music.trimStart, music.trimEnd);
    volumeRow_->setValueText(wholePercent(music.volume, shown));
    // The casts give the initializer list a single element type. Only these three widgets follow
    // the toggle; the toggle itself and the main volume stay visible.
    for (QWidget* lowering : {static_cast<QWidget*>(duckedRow_), static_cast<QWidget*>(ducked_),
                              static_cast<QWidget*>(loweringNote_)})
        lowering->setVisible(music.duckingEnabled);
    // The text is set even while the row is hidden, so it is already correct when the toggle shows
    // it again.
    duckedRow_->setValueText(wholePercent(music.duckingLevel, shown));
    // Clear is enabled only while the project has beat markers; Detect Beats is never disabled
    // here.
    clear_->setEnabled(!project.beatMarkers.empty());
}

void MusicPanel::refreshSound() {
    // The track is read fresh on each call, and nothing happens when the project has no music.
    const std::optional<MusicTrack>& music = model_.document().project().music;
    if (!music) return;
    // The waveform is drawn together with the volume, which is why the project observer reruns
    // this method.
    sound_.showSound(model_.analysis().musicWaveform(), music->volume);
}

void MusicPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only refresh formats text with the locale, so refreshSound is not rerun here.
    if (event->type() == QEvent::LocaleChange) refresh();
}

MusicPrompt::MusicPrompt(editor::AppModel& model, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicPrompt"));
    QLabel* prompt = InspectorLayout::note(QString::fromUtf8(promptText));
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setFont(font());
    choose_ = button(QStringLiteral("Choose Music…"), "chooseMusic");
    // The lambda captures a pointer because the prompt stores no model member. The model has to
    // outlive the prompt, since a click dereferences the pointer.
    editor::AppModel* target = &model;
    connect(choose_, &QPushButton::clicked, this, [target] { editor::Music(*target).chooseMusic(); });

    QVBoxLayout* stack = InspectorLayout::panelStack(this);
    stack->addWidget(musicHeader());
    stack->addWidget(prompt);
    // Left alignment keeps the button at its natural width instead of stretching it across the
    // stack.
    stack->addWidget(choose_, 0, Qt::AlignLeft);
}

} // namespace norvo::ui
