/*
 * Builds the timeline's transport row and keeps it in step with the editor model. The constructor
 * builds every control, then subscribes to the model, then tints icons. Each click creates a
 * short-lived editor command object over the model and calls one operation. Each model signal
 * calls a `follow…` method that rewrites icons, tooltips, check marks or enabled states. Every
 * button records its icon name as a property, so a palette change can redraw all icons in the new
 * text colour without the follow methods running again.
 */
#include "ui/timeline/TransportBar.h"

#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/BeatMarkers.h"
#include "editor/commands/edits/Cuts.h"
#include "editor/commands/edits/FreezeFrames.h"
#include "editor/commands/playback/Transport.h"
#include "editor/commands/queries/Predicates.h"
#include "ui/timeline/TimecodeText.h"
#include "ui/timeline/TimelineZoom.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EdgeToEdge.h"
#include "ui/widgets/EnumText.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace norvo::ui {

namespace {

using editor::PreviewQuality;

constexpr int itemSpacing = 14;
constexpr int sidePadding = 18;
constexpr int groupSpacing = 4;
constexpr QSize plainIconSize(16, 16);
constexpr QSize toggleIconSize(15, 15);
constexpr QSize groupIconSize(14, 14);
// `groupButton` picks the icon size by comparing against `toggleSize`, so toggles and other group
// buttons must keep different sizes.
constexpr QSize toggleSize(32, 28);
constexpr QSize groupButtonSize(30, 28);
constexpr int dividerHeight = 18;

// `setIcon` stores the icon name under this property so `tintIcons` can rebuild the icon later.
const char* const transportIconProperty = "iconName";

// Any quality other than `full` is reported as half resolution.
QString qualityName(PreviewQuality quality) {
    return quality == PreviewQuality::full ? QStringLiteral("Full resolution")
                                           : QStringLiteral("Half resolution");
}

} // namespace

TransportBar::TransportBar(editor::AppModel& model, const ContentViewState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    setObjectName(QStringLiteral("transport"));
    setFixedHeight(barHeight);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // `buildRow` must come before `connectModel` because the follow methods dereference the
    // buttons. `tintIcons` runs last because it also touches `format_`.
    buildRow();
    connectModel();
    tintIcons();
}

// For example, a `social4K` project yields "<canvas text> · 4K", and every other export preset
// yields "1080p".
QString TransportBar::formatText(const FramblyProject& project) {
    const QString size =
        project.exportPreset == ExportPreset::social4K ? QStringLiteral("4K") : QStringLiteral("1080p");
    return displayText(project.canvas) + QStringLiteral(" \u00B7 ") + size;
}

// --- Building -----------------------------------------------------------------------

QToolButton* TransportBar::plainButton(const char* name, const QString& icon, const QString& help,
                                       const QString& label) {
    // Parented to the bar. Every button, group buttons included, is recorded in `buttons_` so a
    // palette change re-tints all of them.
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize(plainIconSize);
    button->setToolTip(help);
    // When no separate label is given, screen readers hear the help text.
    button->setAccessibleName(label.isEmpty() ? help : label);
    // `setIcon` renders at the button's current icon size, so the icon size must be set before
    // this call.
    setIcon(button, icon);
    buttons_.push_back(button);
    return button;
}

QToolButton* TransportBar::groupButton(const char* name, const QString& icon, const QString& help,
                                       const QString& label, QSize size) {
    QToolButton* button = plainButton(name, icon, help, label);
    // Group buttons keep a visible frame, unlike the flat plain buttons.
    button->setAutoRaise(false);
    button->setFixedSize(size);
    button->setIconSize(size == toggleSize ? toggleIconSize : groupIconSize);
    return button;
}

void TransportBar::buildRow() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(itemSpacing);
    // Every item is vertically centred in the 44-point bar.
    const auto add = [row](QWidget* item) { row->addWidget(item, 0, Qt::AlignVCenter); };

    // The help text and accessible name start empty here. `followPlaying` fills them in to match
    // the playing state.
    playPause_ = plainButton("transport.play-pause", QStringLiteral("play.fill"), {});
    // Each click builds a fresh `Transport` over the model; nothing is kept between clicks.
    connect(playPause_, &QToolButton::clicked, this, [this] { editor::Transport(model_).togglePlayback(); });
    stop_ = plainButton("transport.stop", QStringLiteral("stop.fill"),
                        QStringLiteral("Stop playback and return to the beginning"),
                        QStringLiteral("Stop playback and return to beginning"));
    connect(stop_, &QToolButton::clicked, this, [this] { editor::Transport(model_).stop(); });
    previousBoundary_ = plainButton("transport.previous-boundary", QStringLiteral("backward.end.fill"),
                                    QStringLiteral("Previous scene boundary (\u2191)"));
    connect(previousBoundary_, &QToolButton::clicked, this,
            [this] { editor::Transport(model_).seekToPreviousSceneBoundary(); });
    previousFrame_ = plainButton("transport.previous-frame", QStringLiteral("backward.frame.fill"),
                                 QStringLiteral("Previous frame (\u2190)"));
    connect(previousFrame_, &QToolButton::clicked, this,
            [this] { editor::Transport(model_).stepFrames(-1); });
    nextFrame_ = plainButton("transport.next-frame", QStringLiteral("forward.frame.fill"),
                             QStringLiteral("Next frame (\u2192)"));
    connect(nextFrame_, &QToolButton::clicked, this, [this] { editor::Transport(model_).stepFrames(1); });
    freezeFrame_ = plainButton("transport.freeze-frame", QStringLiteral("photo.badge.plus"),
                               QStringLiteral("Create a two-second freeze frame at the playhead"));
    connect(freezeFrame_, &QToolButton::clicked, this,
            [this] { editor::FreezeFrames(model_).freezeFrameAtPlayhead(); });
    nextBoundary_ = plainButton("transport.next-boundary", QStringLiteral("forward.end.fill"),
                                QStringLiteral("Next scene boundary (\u2193)"));
    connect(nextBoundary_, &QToolButton::clicked, this,
            [this] { editor::Transport(model_).seekToNextSceneBoundary(); });
    split_ = plainButton("transport.split", QStringLiteral("scissors"),
                         QStringLiteral("Split the selected clip or text at the playhead (Ctrl+B)"),
                         QStringLiteral("Split selected item at playhead"));
    connect(split_, &QToolButton::clicked, this, [this] { editor::Cuts(model_).splitSelectionAtPlayhead(); });

    // The tooltip is left empty here because `followQuality` sets it from the current quality.
    resolution_ = plainButton("preview.resolution", QStringLiteral("display"), {},
                              QStringLiteral("Preview resolution"));
    resolution_->setPopupMode(QToolButton::InstantPopup);
    // Hides the arrow `QToolButton` draws for a menu, so the button shows only its icon.
    resolution_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(resolution_);
    menu->setObjectName(QStringLiteral("preview.resolution.menu"));
    menu->addSection(QStringLiteral("Preview resolution"));
    // Exclusive, so checking one resolution unchecks the other.
    auto* qualities = new QActionGroup(menu);
    qualities->setExclusive(true);
    for (const PreviewQuality quality : {PreviewQuality::half, PreviewQuality::full}) {
        QAction* choice = menu->addAction(qualityName(quality));
        choice->setCheckable(true);
        choice->setActionGroup(qualities);
        // A choice only writes the model; its check mark comes back through the `previewQuality`
        // observer and `followQuality`.
        connect(choice, &QAction::triggered, this,
                [this, quality] { model_.preview().previewQuality.set(quality); });
        (quality == PreviewQuality::half ? half_ : full_) = choice;
    }
    resolution_->setMenu(menu);

    timecode_ = new TimecodeText(this);

    // The list order is the left-to-right order on screen.
    const std::initializer_list<QWidget*> leading = {
        playPause_,    stop_,  previousBoundary_, previousFrame_, nextFrame_, freezeFrame_,
        nextBoundary_, split_, resolution_,       timecode_};
    for (QWidget* item : leading)
        add(item);
    // The stretch pushes the toggle group, the divider and the format label to the right edge.
    row->addStretch(1);
    add(buildToggleGroup());
    auto* divider = new Divider(Qt::Vertical, this);
    divider->setFixedHeight(dividerHeight);
    add(divider);
    // `format_` is created last, and `changeEvent` skips tinting while it is still null because
    // `tintIcons` writes its palette.
    format_ = new QLabel(this);
    format_->setObjectName(QStringLiteral("transport.format"));
    format_->setFont(calloutFont(font()));
    add(format_);
}

QWidget* TransportBar::buildToggleGroup() {
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("transport.toggles"));
    auto* row = edgeToEdge<QHBoxLayout>(group);
    row->setSpacing(groupSpacing);
    // The inner click lambda captures the settings flag itself, which lives in the model, so it
    // stays valid after this builder returns.
    const auto toggle = [&](const char* name, const QString& icon, const QString& help, const QString& label,
                            editor::Observed<bool>& flag) {
        QToolButton* button = groupButton(name, icon, help, label, toggleSize);
        // Reparented from the bar into the group so it is laid out and shown with the group. It
        // stays in `buttons_` for tinting.
        button->setParent(group);
        button->setCheckable(true);
        // A click writes the setting. The check mark is then set from the model by
        // `followSettings`.
        connect(button, &QToolButton::clicked, this, [&flag](bool on) { flag.set(on); });
        row->addWidget(button);
        return button;
    };
    editor::UserSettings& settings = model_.settings();
    snapping_ = toggle("transport.snapping", QStringLiteral("arrow.left.and.right"),
                       QStringLiteral("Snap moved items to scene boundaries"),
                       QStringLiteral("Timeline snapping"), settings.snappingEnabled);
    loop_ = toggle("transport.loop", QStringLiteral("repeat"),
                   QStringLiteral("Loop playback when it reaches the end"), QStringLiteral("Loop playback"),
                   settings.isLoopPlayback);
    safeArea_ = toggle("transport.safe-area", QStringLiteral("rectangle.dashed"),
                       QStringLiteral("Show the safe area for the selected canvas format"),
                       QStringLiteral("Show safe area"), settings.showsSafeArea);

    // `action` is a generic parameter so each button can take its own lambda type.
    const auto button = [&](const char* name, const QString& icon, const QString& help, const QString& label,
                            auto action) {
        QToolButton* made = groupButton(name, icon, help, label, groupButtonSize);
        made->setParent(group);
        connect(made, &QToolButton::clicked, this, action);
        row->addWidget(made);
        return made;
    };
    beatMarker_ = button("transport.beat-marker", QStringLiteral("metronome"),
                         QStringLiteral("Add a beat marker at the playhead"),
                         QStringLiteral("Add beat marker at playhead"),
                         [this] { editor::BeatMarkers(model_).addBeatMarker(); });
    fit_ = button("transport.fit", QStringLiteral("arrow.up.left.and.arrow.down.right"),
                  QStringLiteral("Fit the complete project in the timeline"),
                  QStringLiteral("Fit complete project"),
                  [this] { TimelineZoom::fit(model_, state_.timelineViewportWidth()); });
    zoomOut_ = button("transport.zoom-out", QStringLiteral("minus.magnifyingglass"),
                      QStringLiteral("Zoom out timeline (Ctrl+\u2212)"), QStringLiteral("Zoom out timeline"),
                      [this] { editor::Transport(model_).zoomTimeline(-1); });
    zoomIn_ = button("transport.zoom-in", QStringLiteral("plus.magnifyingglass"),
                     QStringLiteral("Zoom in timeline (Ctrl++)"), QStringLiteral("Zoom in timeline"),
                     [this] { editor::Transport(model_).zoomTimeline(1); });
    return group;
}

// --- Icons --------------------------------------------------------------------------------

void TransportBar::setIcon(QToolButton* button, const QString& icon) {
    button->setProperty(transportIconProperty, icon);
    // Drawn in the bar's button text colour at the button's own icon size.
    button->setIcon(Icons::icon(icon, button->iconSize(), palette().color(QPalette::ButtonText)));
}

void TransportBar::tintIcons() {
    // Redraws each button from its stored name, so play/pause keeps whichever of play or pause
    // `followPlaying` last set.
    for (QToolButton* button : buttons_)
        setIcon(button, button->property(transportIconProperty).toString());
    // The format label's text is shown in the secondary colour by writing it into a copy of the
    // label's palette.
    QPalette secondary = format_->palette();
    secondary.setColor(QPalette::WindowText, secondaryColor(palette()));
    format_->setPalette(secondary);
}

void TransportBar::changeEvent(QEvent* event) {
    // Tints before the base class handles the event.
    if (event->type() == QEvent::PaletteChange && format_ != nullptr) tintIcons();
    QWidget::changeEvent(event);
}

// --- Following the model ---------------------------------------------------------------------

void TransportBar::connectModel() {
    const editor::Playback& playback = model_.playback();
    playback.isPlaying.observe(this, [this] { followPlaying(); });
    // The playhead drives the timecode and the enabled states, because freeze frame and split
    // depend on where the playhead is.
    playback.playhead.observe(this, [this] {
        followTime();
        followEnabling();
    });
    playback.timelineScale.observe(this, [this] { followEnabling(); });
    // A project change can alter the format text, the duration shown in the timecode, and what can
    // be edited.
    model_.document().project.observe(this, [this] {
        followProject();
        followTime();
        followEnabling();
    });
    // Every selection, loading, export and recording change only re-evaluates which buttons are
    // enabled.
    const auto enabling = [this] { followEnabling(); };
    const editor::Selection& selection = model_.selection();
    selection.selectedSceneID.observe(this, enabling);
    selection.selectedSceneIDs.observe(this, enabling);
    selection.selectedTextID.observe(this, enabling);
    selection.selectedAudioID.observe(this, enabling);
    selection.selectedOverlayID.observe(this, enabling);
    selection.inspector.observe(this, enabling);
    model_.status().isLoading.observe(this, enabling);
    model_.exportState().isExporting.observe(this, enabling);
    model_.voiceOver().isRecordingVoice.observe(this, enabling);
    model_.preview().previewQuality.observe(this, [this] { followQuality(); });
    const editor::UserSettings& settings = model_.settings();
    // All three flags share one handler that resets every toggle's check mark.
    for (const editor::Observed<bool>* flag :
         {&settings.snappingEnabled, &settings.isLoopPlayback, &settings.showsSafeArea})
        flag->observe(this, [this] { followSettings(); });

    // Runs each follow once so the controls show the model's current state without waiting for a
    // change.
    followPlaying();
    followProject();
    followTime();
    followEnabling();
    followQuality();
    followSettings();
}

void TransportBar::followPlaying() {
    const bool playing = model_.playback().isPlaying();
    setIcon(playPause_, playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    playPause_->setToolTip(playing ? QStringLiteral("Pause playback (Space)")
                                   : QStringLiteral("Play from the current position (Space)"));
    playPause_->setAccessibleName(playing ? QStringLiteral("Pause playback")
                                          : QStringLiteral("Play from current position"));
}

void TransportBar::followTime() {
    // The timecode shows the playhead against the whole project's duration.
    timecode_->setTime(model_.playback().playhead(), Timeline::duration(model_.document().project()));
}

void TransportBar::followEnabling() {
    const editor::Predicates predicates = editor::Predicates(model_);
    // Freeze frame and split enabling come from the editor's predicates. Other buttons are never
    // disabled here.
    freezeFrame_->setEnabled(predicates.canFreezeFrame());
    split_->setEnabled(predicates.canSplitSelection());
    const double scale = model_.playback().timelineScale();
    // At the limits one zoom direction is disabled. For example, a scale equal to the minimum
    // disables zoom out while zoom in stays enabled.
    zoomOut_->setEnabled(scale > editor::Playback::minimumTimelineScale);
    zoomIn_->setEnabled(scale < editor::Playback::maximumTimelineScale);
}

void TransportBar::followQuality() {
    const PreviewQuality quality = model_.preview().previewQuality();
    (quality == PreviewQuality::full ? full_ : half_)->setChecked(true);
    // For example, full quality gives "Preview at full resolution. Export resolution is
    // unchanged."
    resolution_->setToolTip(QStringLiteral("Preview at ") + qualityName(quality).toLower() +
                            QStringLiteral(". Export resolution is unchanged."));
}

void TransportBar::followSettings() {
    const editor::UserSettings& settings = model_.settings();
    // `setChecked` does not emit `clicked`, so following the settings never writes them back.
    snapping_->setChecked(settings.snappingEnabled());
    loop_->setChecked(settings.isLoopPlayback());
    safeArea_->setChecked(settings.showsSafeArea());
}

void TransportBar::followProject() {
    format_->setText(formatText(model_.document().project()));
}

} // namespace norvo::ui
