/*
 * Builds the Audio inspector for one clip and keeps it current. The constructor records the clip's
 * id from the given index, builds the controls with bindings made from that same index, then fills
 * in the labels, limits and waveform. refresh and refreshWaveform look the clip up by id each time
 * and do nothing if it is gone. Project changes rerun both. Missing-media changes rerun only
 * refresh. Waveform changes rerun refreshWaveform only when they may concern this clip.
 */
#include "ui/inspector/AudioPanel.h"

#include "core/project/AudioClip.h"
#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Removal.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/SceneConnectionControl.h"
#include "ui/inspector/SoundRows.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/SecondsInput.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

AudioPanel::AudioPanel(editor::AppModel& model, std::size_t index, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("audioPanel"));
    const std::vector<AudioClip>& clips = model_.document().project().audioClips;
    // An index past the end leaves id_ unset, but the controls are still built.
    if (index < clips.size()) id_ = clips[index].id;
    build(index);
    refresh();
    refreshWaveform();
    model_.document().project.observe(this, [this] {
        refresh();
        refreshWaveform();
    });
    model_.missingMedia().missingAudioIDs.observe(this, [this] { refresh(); });
    model_.analysis().audioWaveforms.observe(this, [this] {
        // mayHaveChanged filters out updates that cannot concern id_, so analysis of other clips
        // does not redraw this waveform.
        if (model_.analysis().audioWaveforms.mayHaveChanged(id_)) refreshWaveform();
    });
}

QString AudioPanel::title(const AudioClip& clip) {
    return clip.sourceSceneID ? QStringLiteral("Detached audio") : QStringLiteral("Audio");
}

QString AudioPanel::speedText(double rate, const QLocale& locale) {
    // Uses the seconds display rule for the rate's digits and appends the multiplication sign
    // U+00D7.
    return SecondsInput::display(rate, locale) + QStringLiteral("\u00D7");
}

void AudioPanel::build(std::size_t index) {
    // Every binding below is made from `index`, while refresh and refreshWaveform find the clip by
    // id_.
    const InspectorBindings b(model_);

    QWidget* header = InspectorLayout::sectionHeader(QStringLiteral("Audio"), QStringLiteral("waveform"));
    // The title label is looked up in the header by its object name so that refresh can change its
    // text. The name "title" must match what sectionHeader gives the label, or title_ stays null.
    title_ = header->findChild<QLabel*>(QStringLiteral("title"));
    connection_ = new SceneConnectionControl(model_);
    speedRow_ = new ValueRow(QStringLiteral("Speed"), QString());
    volumeRow_ = new ValueRow(QStringLiteral("Volume"), QString());
    volume_ = new DoubleSlider(b.elementBinding(index, editor::AudioFields::volume),
                               AudioClip::volumeLimits.lower, AudioClip::volumeLimits.upper);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    ducksMusic_ = new QCheckBox(QStringLiteral("Lower music during this clip"));
    ducksMusic_->setObjectName(QStringLiteral("audio.ducks-music"));
    ducksMusic_->setToolTip(QString::fromUtf8(ducksMusicHelp));
    bindToggle(ducksMusic_, b.elementBinding(index, editor::AudioFields::ducksMusic));
    // The 0, 0 bounds only last until refresh, which the constructor calls right after build, sets
    // the clip's fade limits.
    fadeIn_ = InspectorLayout::durationField(b.elementBinding(index, editor::AudioFields::fadeIn), 0, 0);
    fadeOut_ = InspectorLayout::durationField(b.elementBinding(index, editor::AudioFields::fadeOut), 0, 0);
    remove_ = InspectorLayout::destructiveButton(QStringLiteral("Remove Audio"));
    remove_->setObjectName(QStringLiteral("removeAudio"));
    // Removal acts on the selected audio rather than on id_, so this button relies on the panel
    // showing the selected clip.
    connect(remove_, &QPushButton::clicked, this, [this] { editor::Removal(model_).removeSelectedAudio(); });

    QVBoxLayout* stack = InspectorLayout::panelStack(this);
    stack->addWidget(header);
    stack->addWidget(connection_);
    // SoundRows adds its own rows to the stack, between the scene link and the speed row. It
    // returns the widget pointers that the accessors expose.
    sound_ = SoundRows::add(stack, model_, QStringLiteral("Audio source is missing"),
                            b.elementBinding(index, editor::AudioFields::start),
                            b.elementBinding(index, editor::AudioFields::trimStart),
                            b.elementBinding(index, editor::AudioFields::trimEnd));
    stack->addWidget(speedRow_);
    stack->addWidget(volumeRow_);
    stack->addWidget(volume_);
    stack->addWidget(ducksMusic_);
    stack->addWidget(new ValueRow(QStringLiteral("Fade in"), fadeIn_));
    stack->addWidget(new ValueRow(QStringLiteral("Fade out"), fadeOut_));
    stack->addWidget(remove_, 0, Qt::AlignLeft);
}

void AudioPanel::refresh() {
    const AudioClip* clip = findByID<AudioClip>(model_.document().project(), id_);
    if (clip == nullptr) return;
    const QLocale shown = locale();

    title_->setText(title(*clip));
    // The relink banner shows while the clip's id is in the model's set of missing audio IDs.
    sound_.showFile(clip->path, model_.missingMedia().missingAudioIDs().contains(id_));
    // The source length and both current trims are passed on each refresh, so the trim fields'
    // limits follow the clip as it changes.
    sound_.limitTrims(clip->sourceDuration, clip->trimStart, clip->trimEnd);
    speedRow_->setValueText(speedText(clip->playbackRate, shown));
    volumeRow_->setValueText(wholePercent(clip->volume, shown));
    // Both fade fields take fadeIn's limits, computed from the current clip.
    const Limits fade = editor::AudioFields::fadeIn.limits(*clip);
    fadeIn_->setBounds(fade.lower, fade.upper);
    fadeOut_->setBounds(fade.lower, fade.upper);
}

void AudioPanel::refreshWaveform() {
    const AudioClip* clip = findByID<AudioClip>(model_.document().project(), id_);
    if (clip == nullptr) return;
    const std::map<Uuid, editor::SoundShape>& waveforms = model_.analysis().audioWaveforms();
    const auto found = waveforms.find(id_);
    // Until analysis has a shape for this clip, an empty one is shown. The clip's volume is passed
    // alongside the shape.
    sound_.showSound(found == waveforms.end() ? editor::SoundShape() : found->second, clip->volume);
}

void AudioPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A locale change reformats the speed and volume texts. The waveform is left as it is.
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
