// The scene panel's timing, sound and transition rows and its footer.

#include "ui/inspector/ScenePanel.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/Looks.h"
#include "editor/commands/edits/Removal.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/work/SceneMedia.h"
#include "ui/inspector/AudioPeakMeter.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/RowGroup.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace norvo::ui {

// The six speed choices, in the order the combo box lists them. Each label is paired with the rate
// it stores. The table is built once, on the first call.
const std::array<ScenePanel::Speed, 6>& ScenePanel::speeds() {
    static const std::array<Speed, 6> table{{
        {"0.5×", 0.5},
        {"0.75×", 0.75},
        {"1×", 1},
        {"1.25×", 1.25},
        {"1.5×", 1.5},
        {"2×", 2},
    }};
    return table;
}

// Builds the photo duration group, then the video group. Both are added to the stack, and
// refreshTiming shows exactly one of them according to the scene's kind.
void ScenePanel::buildTimingRows(QVBoxLayout* stack, std::size_t index) {
    const InspectorBindings b(model_);
    QVBoxLayout* photo = nullptr;
    photoRows_ = rowGroup(photo);
    photoRows_->setObjectName(QStringLiteral("photoTimingRows"));
    // Duration goes through the scene image duration binding rather than a plain field binding,
    // with bounds from Scene::imageDurationLimits.
    imageDuration_ =
        InspectorLayout::durationField(b.sceneImageDurationBinding(index), Scene::imageDurationLimits.lower,
                                       Scene::imageDurationLimits.upper);
    photo->addWidget(new ValueRow(QStringLiteral("Duration"), imageDuration_));
    stack->addWidget(photoRows_);
    buildVideoRows(stack, index);
}

void ScenePanel::buildVideoRows(QVBoxLayout* stack, std::size_t index) {
    const InspectorBindings b(model_);
    QVBoxLayout* rows = nullptr;
    videoRows_ = rowGroup(rows);
    videoRows_->setObjectName(QStringLiteral("videoTimingRows"));

    speed_ = new QComboBox;
    speed_->setAccessibleName(QStringLiteral("Speed"));
    // rates runs parallel to the combo items, so choosing item i stores rates[i]. For example, the
    // third item, "1×", stores 1.
    std::vector<double> rates;
    for (const Speed& speed : speeds()) {
        speed_->addItem(QString::fromUtf8(speed.label));
        rates.push_back(speed.rate);
    }
    // A stored rate that is none of these shows no choice.
    bindChoice(speed_, b.elementBinding(index, editor::SceneFields::playbackRate), rates);
    rows->addWidget(new ValueRow(QStringLiteral("Speed"), speed_));
    rows->addWidget(InspectorLayout::note(QStringLiteral("Clip audio keeps its original pitch.")));

    // The ranges follow the scene at each refresh.
    trimStart_ = new EditableSecondsField(b.elementBinding(index, editor::SceneFields::trimStart), 0, 0);
    trimEnd_ = new EditableSecondsField(b.elementBinding(index, editor::SceneFields::trimEnd), 0, 0);
    rows->addWidget(new ValueRow(QStringLiteral("Trim start"), trimStart_));
    rows->addWidget(new ValueRow(QStringLiteral("Trim end"), trimEnd_));

    // When the scene is muted, refreshTiming disables the ducking toggle and the volume slider.
    mute_ = new QCheckBox(QStringLiteral("Mute original sound"));
    bindToggle(mute_, b.elementBinding(index, editor::SceneFields::muted));
    ducksMusic_ = new QCheckBox(QStringLiteral("Lower music during this clip"));
    ducksMusic_->setObjectName(QStringLiteral("scene.ducks-music"));
    ducksMusic_->setToolTip(QString::fromUtf8(ducksMusicHelp));
    bindToggle(ducksMusic_, b.elementBinding(index, editor::SceneFields::ducksMusic));
    rows->addWidget(mute_);
    rows->addWidget(ducksMusic_);

    // The row's text is filled at refresh with the volume as a whole percent. The meter beside it
    // gets its inputs there too.
    volumeRow_ = new ValueRow(QStringLiteral("Original sound"), QString());
    volume_ = new DoubleSlider(b.elementBinding(index, editor::SceneFields::volume),
                               Scene::editedVolumeLimits.lower, Scene::editedVolumeLimits.upper);
    volume_->setAccessibleName(QStringLiteral("Original sound"));
    meter_ = new AudioPeakMeter;
    rows->addWidget(volumeRow_);
    rows->addWidget(volume_);
    rows->addWidget(meter_);

    // Like the trims, the fades start with bounds 0 … 0 and are widened by refreshTiming.
    fadeIn_ = new EditableSecondsField(b.elementBinding(index, editor::SceneFields::audioFadeIn), 0, 0);
    fadeOut_ = new EditableSecondsField(b.elementBinding(index, editor::SceneFields::audioFadeOut), 0, 0);
    rows->addWidget(new ValueRow(QStringLiteral("Sound fade in"), fadeIn_));
    rows->addWidget(new ValueRow(QStringLiteral("Sound fade out"), fadeOut_));

    detach_ = new QPushButton(QStringLiteral("Detach Audio"));
    detach_->setObjectName(QStringLiteral("detachAudio"));
    detach_->setToolTip(QString::fromUtf8(detachHelp));
    // Detaches audio from the selected scene. refreshTiming enables the button only when the
    // model's predicates allow it.
    connect(detach_, &QPushButton::clicked, this,
            [this] { editor::SceneMedia(model_).detachSelectedAudio(); });
    rows->addWidget(detach_, 0, Qt::AlignLeft);
    stack->addWidget(videoRows_);
}

// Builds the transition style picker, a duration group that is hidden for cuts, and a button that
// copies the selected scene's transition to every scene. It then adds the footer with Duplicate,
// Replace Media and Remove Scene, each acting on the current selection.
void ScenePanel::buildTransitionRows(QVBoxLayout* stack, std::size_t index) {
    const InspectorBindings b(model_);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Transition in"),
                                                    QStringLiteral("square.2.layers.3d")));
    transition_ =
        casePicker(QStringLiteral("Style"), b.elementBinding(index, editor::SceneFields::transition));
    stack->addWidget(new ValueRow(QStringLiteral("Style"), transition_));

    QVBoxLayout* rows = nullptr;
    transitionRows_ = rowGroup(rows);
    transitionRows_->setObjectName(QStringLiteral("transitionDurationRows"));
    transitionDuration_ = InspectorLayout::durationField(
        b.elementBinding(index, editor::SceneFields::transitionDuration),
        Scene::transitionDurationLimits.lower, Scene::transitionDurationLimits.upper);
    rows->addWidget(new ValueRow(QStringLiteral("Duration"), transitionDuration_));
    applyTransition_ = new QPushButton(QStringLiteral("Apply Transition to All Scenes"));
    applyTransition_->setObjectName(QStringLiteral("applyTransitionToAll"));
    connect(applyTransition_, &QPushButton::clicked, this,
            [this] { editor::Looks(model_).applySelectedTransitionToAll(); });
    rows->addWidget(applyTransition_, 0, Qt::AlignLeft);
    stack->addWidget(transitionRows_);

    duplicate_ = new QPushButton(QStringLiteral("Duplicate"));
    duplicate_->setObjectName(QStringLiteral("duplicate"));
    connect(duplicate_, &QPushButton::clicked, this,
            [this] { editor::Arrangement(model_).duplicateSelection(); });
    replace_ = new QPushButton(QStringLiteral("Replace Media…"));
    replace_->setObjectName(QStringLiteral("replaceMedia"));
    connect(replace_, &QPushButton::clicked, this,
            [this] { editor::SceneMedia(model_).replaceSelectedScene(); });
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addStretch(1);
    footer->addWidget(duplicate_);
    footer->addWidget(replace_);
    footer->addStretch(1);
    stack->addLayout(footer);

    // Remove Scene sits on its own row below the footer, styled as a destructive action.
    remove_ = InspectorLayout::destructiveButton(QStringLiteral("Remove Scene"));
    remove_->setObjectName(QStringLiteral("removeScene"));
    connect(remove_, &QPushButton::clicked, this, [this] { editor::Removal(model_).removeSelectedScene(); });
    stack->addWidget(remove_, 0, Qt::AlignLeft);
}

// Shows the photo or video rows, recomputes every bound that depends on the scene, and updates the
// mute-dependent controls, the volume text and the meter. It also sets the detach button and the
// transition duration group.
void ScenePanel::refreshTiming(const Scene& scene) {
    const bool isPhoto = scene.kind == MediaKind::image;
    photoRows_->setVisible(isPhoto);
    videoRows_->setVisible(!isPhoto);

    // Bounds are recomputed on each refresh because the fields were created with 0 … 0 and the
    // allowed range depends on this scene.
    const Limits trimStart = editor::SceneFields::trimStart.limits(scene);
    const Limits trimEnd = editor::SceneFields::trimEnd.limits(scene);
    // Both fade fields take fade-in's limits; fade-out's own limits are not consulted.
    const Limits fade = editor::SceneFields::audioFadeIn.limits(scene);
    trimStart_->setBounds(trimStart.lower, trimStart.upper);
    trimEnd_->setBounds(trimEnd.lower, trimEnd.upper);
    fadeIn_->setBounds(fade.lower, fade.upper);
    fadeOut_->setBounds(fade.lower, fade.upper);
    ducksMusic_->setEnabled(!scene.muted);
    volume_->setEnabled(!scene.muted);
    volumeRow_->setValueText(wholePercent(scene.volume, locale()));
    // A scene with no analysed waveform feeds the meter a peak of 0. A muted scene feeds it a
    // volume of 0.
    const std::map<Uuid, editor::SoundShape>& waveforms = model_.analysis().sceneWaveforms();
    const auto waveform = waveforms.find(scene.id);
    meter_->setInputs(waveform != waveforms.end() ? waveform->second.truePeak : 0,
                      scene.muted ? 0 : scene.volume);
    detach_->setEnabled(editor::Predicates(model_).canDetachAudio());

    transitionRows_->setVisible(scene.transition != TransitionKind::cut);
}

} // namespace norvo::ui
