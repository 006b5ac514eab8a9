/*
 * Builds the scrolling timeline: a ruler over five tracks (scenes, overlays, text, audio, music),
 * each with a header and with TimelineClipSets that place the clip widgets. Most model changes
 * call scheduleLayout, which queues one layOut for a whole burst. Some analysis results and
 * selection changes patch clip inputs in place through change() instead, but only while no layout
 * is pending, since that layout takes them anyway. layOut sizes everything from the project,
 * stacks ruler, headers and tracks top to bottom, and records the realised span around the visible
 * stretch. It then places each track's clips for that span. Scrolling horizontally beyond the span
 * lays out again at once. shownSelection_ records what the clips show as selected and is reset at
 * each layout.
 */
#include "ui/timeline/TimelineView.h"

#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "ui/timeline/AudioTimelineClip.h"
#include "ui/timeline/ClipDrag.h"
#include "ui/timeline/MusicTimelineClip.h"
#include "ui/timeline/OverlayTimelineClip.h"
#include "ui/timeline/SceneMenu.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TextTimelineClip.h"
#include "ui/timeline/TimelineCommands.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineLanes.h"
#include "ui/timeline/TimelinePaneSizing.h"
#include "ui/timeline/TimelineRuler.h"
#include "ui/timeline/TimelineTrack.h"
#include "ui/timeline/TimelineTransitionControl.h"
#include "ui/timeline/TrackHeader.h"
#include "ui/widgets/ChangedMembers.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/FileDrop.h"

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace norvo::ui {

namespace {

namespace geometry = TimelineGeometry;

// Returns a copy of the id's value, or nullopt when the map has no such id.
template <class Value> std::optional<Value> entry(const std::map<Uuid, Value>& map, const Uuid& id) {
    const auto found = map.find(id);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

template <class Value> Value entryOrEmpty(const std::map<Uuid, Value>& map, const Uuid& id) {
    // An absent id gives a default-constructed value, for example a waveform with no samples.
    return entry(map, id).value_or(Value{});
}

// What the analysis has for the scene `id`, in a scene clip's inputs.
void takeSceneEntries(SceneClipInputs& inputs, const editor::MediaAnalysis& analysis, const Uuid& id) {
    // The thumbnail stays optional, while the filmstrip and the waveform fall back to empty
    // values.
    inputs.thumbnailData = entry(analysis.thumbnails(), id);
    inputs.filmstripData = entryOrEmpty(analysis.sceneFilmstrips(), id);
    inputs.waveformSamples = entryOrEmpty(analysis.sceneWaveforms(), id).samples;
}

int laneOf(const LaneAssignments& lanes, const Uuid& id) {
    const auto found = lanes.find(id);
    // An item without a lane assignment goes to lane 0.
    return found == lanes.end() ? 0 : found->second;
}

// The frame of a clip in its track: scene and music clips are centred
// vertically in their track (`y` moves them down from there); item clips
// hang from their lane's top.
QRect centredFrame(const geometry::ClipFrame& frame, double height, double trackHeight) {
    // Example: a track 60 high, a clip 40 high and y 0 give a top of (60 − 40) / 2 = 10.
    return geometry::widgetRect(frame.x, (trackHeight - height) / 2 + frame.y, frame.width, height);
}

// The clips of a pass in project order: later items lie above earlier ones.
template <class Clip> std::vector<QWidget*> layersOf(const TimelineClipSet<Clip>& clips) {
    return {clips.placed().begin(), clips.placed().end()};
}

// The clips of the item shown selected and of the one now selected take
// their marks; the others are left alone.
template <class Clip>
void markSelected(TimelineClipSet<Clip>& clips, std::optional<Uuid>& shown,
                  const std::optional<Uuid>& selected) {
    // When the shown and wanted ids match there is nothing to do. Otherwise both ids are visited:
    // shown A and selected B give A selected = false and B selected = true, and an empty id is
    // skipped.
    if (shown == selected) return;
    for (const std::optional<Uuid>& id : {shown, selected})
        if (id) clips.change(*id, [&](typename Clip::Inputs& inputs) { inputs.selected = id == selected; });
    shown = selected;
}

QRect laneFrame(const geometry::ClipFrame& frame) {
    // Item clips are always itemClipHeight high; their y already holds the lane offset.
    return geometry::widgetRect(frame.x, frame.y, frame.width, geometry::itemClipHeight);
}

} // namespace

TimelineView::TimelineView(editor::AppModel& model, ContentViewState& state, QWidget* parent)
    : TimelineView(model, state, std::make_unique<TimelineCommands>(model), parent) {}

// The other constructor makes its own TimelineCommands from the model; this one takes the commands
// it is given.
TimelineView::TimelineView(editor::AppModel& model, ContentViewState& state,
                           std::unique_ptr<TimelineCommands> commands, QWidget* parent)
    : QScrollArea(parent), model_(model), state_(state), commands_(std::move(commands)), items_(model) {
    setObjectName(QStringLiteral("timeline"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The order matters: followModel and layOut use the tracks and clip sets built here, and
    // followSceneDrop then sets the outline from the current drop state.
    buildContent();
    followModel();
    layOut();
    followSceneDrop();
    // A vertical scroll only moves the ruler; a horizontal one may need a new layout.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TimelineView::keepRulerInView);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TimelineView::followScroll);
}

TimelineView::~TimelineView() = default;

void TimelineView::buildContent() {
    content_ = new QWidget;
    content_->setObjectName(QLatin1String(timelineSpaceName));
    ruler_ = new TimelineRuler(model_, content_);

    TimelineCommands& commands = *commands_;
    // Each header's button calls the given member function on the commands. headers_ is filled in
    // the same order as tracks[] in layOut, which pairs them by index.
    const auto header = [&](const QString& title, const QString& icon, const QString& help,
                            void (TimelineCommands::*add)()) {
        headers_.push_back(new TrackHeader(
            title, icon, help, [&commands, add] { (commands.*add)(); }, content_));
    };
    header(QStringLiteral("SCENES"), QStringLiteral("film"), QStringLiteral("Add clips or photos"),
           &TimelineCommands::chooseMedia);
    sceneTrack_ = new TimelineTrack(QStringLiteral("timeline.scene-track"), content_);
    // The scene track's drag events are handled by this view through eventFilter.
    sceneTrack_->setAcceptDrops(true);
    sceneTrack_->installEventFilter(this);
    header(QStringLiteral("OVERLAYS"), QStringLiteral("square.on.square"),
           QStringLiteral("Add a visual overlay"), &TimelineCommands::chooseOverlay);
    overlayTrack_ = new TimelineTrack(QStringLiteral("overlayTrack"), content_);
    overlayTrack_->setPrompt(QStringLiteral("Add B-roll, a logo or picture-in-picture"));
    header(QStringLiteral("TEXT"), QStringLiteral("textformat"), QStringLiteral("Add a text block"),
           &TimelineCommands::addText);
    textTrack_ = new TimelineTrack(QStringLiteral("textTrack"), content_);
    header(QStringLiteral("AUDIO"), QStringLiteral("waveform"),
           QStringLiteral("Add dialogue, sound effects or voice-over"), &TimelineCommands::chooseAudio);
    audioTrack_ = new TimelineTrack(QStringLiteral("audioTrack"), content_);
    audioTrack_->setPrompt(QStringLiteral("Add dialogue, sound effects or voice-over"));
    header(QStringLiteral("MUSIC"), QStringLiteral("music.note"), QStringLiteral("Add music"),
           &TimelineCommands::chooseMusic);
    musicTrack_ = new TimelineTrack(QStringLiteral("musicTrack"), content_);

    sceneClips_ = std::make_unique<TimelineClipSet<SceneTimelineClip>>(sceneTrack_);
    // The scene clips and the transition controls share the scene track; stackScenes sets their
    // order.
    transitionControls_ = std::make_unique<TimelineClipSet<TimelineTransitionControl>>(sceneTrack_);
    overlayClips_ = std::make_unique<TimelineClipSet<OverlayTimelineClip>>(overlayTrack_);
    textClips_ = std::make_unique<TimelineClipSet<TextTimelineClip>>(textTrack_);
    audioClips_ = std::make_unique<TimelineClipSet<AudioTimelineClip>>(audioTrack_);
    musicClips_ = std::make_unique<TimelineClipSet<MusicTimelineClip>>(musicTrack_);

    // Above the tracks that scroll under it.
    ruler_->raise();
    setWidget(content_);
}

void TimelineView::followModel() {
    const auto relayout = [this] { scheduleLayout(); };
    // A change to the project or to the scale always needs a full layout.
    model_.document().project.observe(this, relayout);
    model_.playback().timelineScale.observe(this, relayout);
    const editor::MediaAnalysis& analysis = model_.analysis();
    // A thumbnail can belong to a scene or to the scene an overlay embeds, so it goes to
    // followThumbnails rather than straight to the scene clips.
    analysis.thumbnails.observe(this, [this] { followThumbnails(); });
    analysis.sceneFilmstrips.observe(
        this, [this] { followSceneEntries(model_.analysis().sceneFilmstrips.changedKeys()); });
    analysis.sceneWaveforms.observe(
        this, [this] { followSceneEntries(model_.analysis().sceneWaveforms.changedKeys()); });
    analysis.audioWaveforms.observe(this, [this] { followAudioWaveforms(); });
    analysis.musicWaveform.observe(this, relayout);
    const editor::Selection& selection = model_.selection();
    selection.selectedSceneIDs.observe(this, [this] { followSceneSelection(); });
    const auto items = [this] { followItemSelection(); };
    selection.selectedOverlayID.observe(this, items);
    selection.selectedTextID.observe(this, items);
    selection.selectedAudioID.observe(this, items);
    // viewportEvent sets this width, so a viewport resize ends in a layout.
    state_.timelineViewportWidth.observe(this, relayout);
    state_.isSceneDropTargeted.observe(this, [this] { followSceneDrop(); });
}

// One layout for a burst of changes: a commit notifies the project, the
// selection and the caches one after another.
void TimelineView::scheduleLayout() {
    // Several notifications in one turn queue a single call, which runs after the current event
    // has been handled.
    if (layoutPending_) return;
    layoutPending_ = true;
    QMetaObject::invokeMethod(this, &TimelineView::layOutPendingChanges, Qt::QueuedConnection);
}

// Results that name their scenes reach those scenes' clips at once; others
// wait for the layout. So does every result while a layout is due, which
// takes them all.
void TimelineView::followSceneEntries(const std::vector<Uuid>* changed) {
    // Without a list of changed keys, the clips to patch are unknown, so a full layout is
    // scheduled.
    if (!changed || layoutPending_) {
        scheduleLayout();
        return;
    }
    const editor::MediaAnalysis& analysis = model_.analysis();
    for (const Uuid& id : *changed)
        sceneClips_->change(id, [&](SceneClipInputs& inputs) { takeSceneEntries(inputs, analysis, id); });
}

// A thumbnail is a scene's or the embedded scene's of an overlay.
void TimelineView::followThumbnails() {
    const auto& thumbnails = model_.analysis().thumbnails;
    const std::vector<Uuid>* changed = thumbnails.changedKeys();
    followSceneEntries(changed);
    // The same test as in followSceneEntries: if that call deferred to a layout, the overlays wait
    // for it too.
    if (!changed || layoutPending_) return;
    for (const Uuid& id : *changed) {
        // overlaysByScene_ maps each scene id to every overlay embedding it, so one thumbnail can
        // update several overlay clips.
        const auto [first, last] = overlaysByScene_.equal_range(id);
        for (auto overlay = first; overlay != last; ++overlay)
            overlayClips_->change(overlay->second, [&](OverlayClipInputs& inputs) {
                inputs.thumbnailData = entry(thumbnails(), id);
            });
    }
}

void TimelineView::followAudioWaveforms() {
    const auto& waveforms = model_.analysis().audioWaveforms;
    const std::vector<Uuid>* changed = waveforms.changedKeys();
    // Without changed keys, or while a layout is due, the layout brings the new samples.
    if (!changed || layoutPending_) {
        scheduleLayout();
        return;
    }
    for (const Uuid& id : *changed)
        audioClips_->change(
            id, [&](AudioClipInputs& inputs) { inputs.samples = entryOrEmpty(waveforms(), id).samples; });
}

// A new selection changes the marks of the clips whose items came into it or
// left it, and the stacking of the scenes, without a layout; a layout due
// takes it too.
void TimelineView::followSceneSelection() {
    // While a layout is due it reads the selection afresh into shownSelection_, so nothing is
    // marked here.
    if (layoutPending_) return;
    const std::set<Uuid>& selected = model_.selection().selectedSceneIDs();
    bool restack = false;
    for (const Uuid& id : takeChangedMembers(shownSelection_.scenes, selected))
        restack = sceneClips_->change(id, [&](SceneClipInputs& inputs) {
            inputs.selected = selected.contains(id);
        }) || restack;
    if (restack) stackScenes();
}

void TimelineView::followItemSelection() {
    if (layoutPending_) return;
    const editor::Selection& selection = model_.selection();
    markSelected(*overlayClips_, shownSelection_.overlay, selection.selectedOverlayID());
    markSelected(*textClips_, shownSelection_.text, selection.selectedTextID());
    markSelected(*audioClips_, shownSelection_.audio, selection.selectedAudioID());
}

// Scrolled beyond the stretch whose clips it keeps, the view lays out at
// once, before it is drawn again, for the stretch now in sight.
void TimelineView::followScroll() {
    // layingOut_ is set while layOut runs, so scroll moves caused by resizing the content do not
    // start a nested layout.
    if (layingOut_ || realised_.covers(visibleSpan())) return;
    layOut();
}

TimelineGeometry::Span TimelineView::visibleSpan() const {
    return geometry::visibleSpan(horizontalScrollBar()->value(), viewport()->width());
}

void TimelineView::layOutPendingChanges() {
    // A layout that already ran directly, for example through followScroll, cleared the flag, so
    // the queued call does nothing.
    if (!layoutPending_) return;
    layOut();
}

bool TimelineView::viewportEvent(QEvent* event) {
    // Storing the width in the shared state notifies its observers, including this view's
    // relayout.
    if (event->type() == QEvent::Resize) state_.timelineViewportWidth.set(viewport()->width());
    return QScrollArea::viewportEvent(event);
}

void TimelineView::followSceneDrop() {
    sceneTrack_->setDropOutlined(state_.isSceneDropTargeted());
}

bool TimelineView::eventFilter(QObject* watched, QEvent* event) {
    // Only the scene track's drag events are taken here; everything else gets the usual handling.
    if (watched == sceneTrack_ && sceneTrackDragEvent(event)) return true;
    return QScrollArea::eventFilter(watched, event);
}

// Local files hovering over the scene track outline it; dropped, they go
// where the drop point says. A drag of anything else is left to the window.
bool TimelineView::sceneTrackDragEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // A drag without local files is not accepted here and goes on to the track's usual
        // handling.
        if (localFileUrls(*drag->mimeData()).empty()) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        state_.isSceneDropTargeted.set(true);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A move is accepted only after an enter was accepted.
        if (!state_.isSceneDropTargeted()) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        state_.isSceneDropTargeted.set(false);
        // Returning false lets the leave event reach the track as well.
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        state_.isSceneDropTargeted.set(false);
        const std::vector<QUrl> files = localFileUrls(*drop->mimeData());
        // Alt held at the drop asks dropFiles to replace.
        const bool replacing = drop->modifiers().testFlag(Qt::AltModifier);
        // As on the rest of the window, nothing is added while an export runs.
        if (model_.exportState().isExporting() ||
            !commands_->dropFiles(files, drop->position().x(), replacing)) {
            // An ignored drop still returns true, so it is consumed and handled nowhere else.
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}

// --- Layout ------------------------------------------------------------------------

void TimelineView::layOut() {
    // Cleared first, so a scheduleLayout during this layout queues another one.
    layoutPending_ = false;
    // Resizing the content may move the scroll bar; the clips follow where
    // it ends up.
    const QScopedValueRollback layingOut(layingOut_, true);
    const FramblyProject& project = model_.document().project();
    const double scale = model_.playback().timelineScale();
    const double duration = Timeline::duration(project);
    contentWidth_ = geometry::contentWidth(duration, scale, state_.timelineViewportWidth());

    const LaneAssignments overlayLanes = TimelineLanes::overlays(project);
    const LaneAssignments textLanes = TimelineLanes::texts(project);
    const LaneAssignments audioLanes = TimelineLanes::audioClips(project);
    // Each lane-based track is its per-lane height times its lane count. This array, tracks[] and
    // headers_ share one index order.
    const double trackHeights[] = {
        geometry::sceneTrackHeight,
        TimelinePaneSizing::overlayLaneHeight * TimelineLanes::laneCount(overlayLanes),
        TimelinePaneSizing::textLaneHeight * TimelineLanes::laneCount(textLanes),
        TimelinePaneSizing::audioLaneHeight * TimelineLanes::laneCount(audioLanes),
        geometry::musicTrackHeight,
    };
    TimelineTrack* const tracks[] = {sceneTrack_, overlayTrack_, textTrack_, audioTrack_, musicTrack_};

    const double left = geometry::contentPaddingX;
    double y = geometry::contentPaddingY;
    ruler_->setGeometry(geometry::widgetRect(left, y, contentWidth_, geometry::rulerHeight));
    ruler_->layOut(contentWidth_, scale);
    // setGeometry put the ruler back at the content's top, so it is moved into view again.
    keepRulerInView();
    y += geometry::rulerHeight + geometry::stackSpacing;
    for (std::size_t i = 0; i < std::size(tracks); ++i) {
        const QSize header = headers_[i]->sizeHint();
        headers_[i]->setGeometry(geometry::widgetRect(left, y, header.width(), header.height()));
        y += header.height() + geometry::stackSpacing;
        tracks[i]->setGeometry(geometry::widgetRect(left, y, contentWidth_, trackHeights[i]));
        y += trackHeights[i] + geometry::stackSpacing;
    }
    // The last track's spacing is swapped for the bottom padding.
    y += geometry::contentPaddingY - geometry::stackSpacing;
    content_->resize(geometry::widgetRect(0, 0, contentWidth_ + 2 * left, y).size());
    // Taken after the resize, because the scroll bar may have moved.
    realised_ = geometry::realisedSpan(visibleSpan());
    const editor::Selection& selection = model_.selection();
    shownSelection_ = {.scenes = selection.selectedSceneIDs(),
                       .overlay = selection.selectedOverlayID(),
                       .text = selection.selectedTextID(),
                       .audio = selection.selectedAudioID()};

    layOutScenes(project, scale);
    layOutOverlays(project, overlayLanes, scale);
    layOutTexts(project, textLanes, scale);
    layOutAudio(project, audioLanes, scale, duration);
    layOutMusic(project, scale, duration);
}

// While the lanes scroll up and down the ruler stays at the top of the view,
// so the playhead can be moved whichever lane is in sight.
void TimelineView::keepRulerInView() {
    ruler_->move(ruler_->x(),
                 std::max(static_cast<int>(geometry::contentPaddingY), verticalScrollBar()->value()));
}

void TimelineView::layOutScenes(const FramblyProject& project, double scale) {
    // The placements are index-aligned with project.scenes.
    const std::vector<ScenePlacement> placements = Timeline::placements(project.scenes);
    const editor::MediaAnalysis& analysis = model_.analysis();
    const std::set<Uuid>& selected = model_.selection().selectedSceneIDs();

    sceneClips_->begin(realised_);
    transitionControls_->begin(realised_);
    for (std::size_t i = 0; i < project.scenes.size(); ++i) {
        const Scene& scene = project.scenes[i];
        const geometry::SceneClipFrame clip = geometry::sceneClip(placements[i], scale);
        SceneTimelineClip* sceneClip = sceneClips_->place(
            scene.id, centredFrame(clip.frame, geometry::sceneClipHeight, geometry::sceneTrackHeight), [&] {
                SceneClipInputs inputs{.scene = scene,
                                       .width = clip.frame.width,
                                       .visibleSourceOffset = clip.visibleSourceOffset,
                                       .visibleDuration = clip.visibleDuration,
                                       .selected = selected.count(scene.id) != 0,
                                       .scale = scale};
                takeSceneEntries(inputs, analysis, scene.id);
                return inputs;
            });
        // place may return null; only a returned clip gets its actions.
        if (sceneClip) sceneClip->setActions(sceneClipActions(scene));
        // The first scene has no transition into it, so it gets no control.
        if (i == 0) continue;
        const geometry::ClipFrame control = geometry::transitionControl(placements[i], scale);
        TimelineTransitionControl* transition = transitionControls_->place(
            scene.id, centredFrame(control, geometry::transitionControlSize, geometry::sceneTrackHeight),
            [&] { return TransitionControlInputs{scene}; });
        if (!transition) continue;
        // The callback holds the commands pointer and the scene id, not the scene itself.
        transition->setOnSelect([commands = commands_.get(), id = scene.id](TransitionKind kind) {
            commands->setTransition(kind, id);
        });
    }
    sceneClips_->end();
    transitionControls_->end();
    // The clips of the pass just placed are stacked in their final order.
    stackScenes();
}

// Selected scenes above the others, each group in project order, and the
// transition controls above every scene.
void TimelineView::stackScenes() {
    std::vector<QWidget*> layers;
    // Unselected clips go first: stack puts the last layer on top, so selected scenes lie above.
    for (const bool selected : {false, true})
        for (SceneTimelineClip* clip : sceneClips_->placed())
            if (clip->inputs().selected == selected) layers.push_back(clip);
    layers.insert(layers.end(), transitionControls_->placed().begin(), transitionControls_->placed().end());
    sceneTrack_->stack(layers);
}

// The reports of a scene's clip, each reaching the commands with the scene's
// identifier; a photo cannot slip.
SceneClipActions TimelineView::sceneClipActions(const Scene& scene) {
    TimelineCommands* commands = commands_.get();
    const Uuid id = scene.id;
    SceneClipActions actions;
    actions.onSelect = [commands, id](double time, bool fromPress) {
        commands->selectScene(id, time, fromPress);
    };
    actions.onTrim = [commands, id](bool leading, double delta, double start, double end,
                                    double imageDuration) {
        commands->trimScene(id, leading, delta, start, end, imageDuration);
    };
    // Only video gets onSlip; a photo's clip is left without one.
    if (scene.kind == MediaKind::video)
        actions.onSlip = [commands, id](double delta, double start, double end, bool ended) {
            commands->slipScene(id, delta, start, end, ended);
        };
    actions.onContextMenu = [this, id](QPoint position) { openSceneMenu(id, position); };
    return actions;
}

void TimelineView::openSceneMenu(const Uuid& sceneID, QPoint globalPosition) {
    // Only one scene menu is kept: the previous one is closed, and WA_DeleteOnClose then deletes
    // it.
    if (sceneMenu_) sceneMenu_->close();
    sceneMenu_ = new SceneMenu(model_, sceneID, this);
    sceneMenu_->setAttribute(Qt::WA_DeleteOnClose);
    sceneMenu_->popup(globalPosition);
}

void TimelineView::openItemMenu(TimelineItemKind kind, const Uuid& itemID, QPoint globalPosition) {
    if (itemMenu_) itemMenu_->close();
    // The view owns the menu, not the clip: an entry may remove the item
    // and with it the clip.
    itemMenu_ = new ItemMenu(model_, kind, itemID, this);
    itemMenu_->setAttribute(Qt::WA_DeleteOnClose);
    itemMenu_->popup(globalPosition);
}

void TimelineView::layOutOverlays(const FramblyProject& project, const LaneAssignments& lanes, double scale) {
    const std::optional<Uuid>& selected = model_.selection().selectedOverlayID();
    const auto& thumbnails = model_.analysis().thumbnails();
    overlayClips_->begin(realised_);
    // Rebuilt at each layout; followThumbnails reads it between layouts.
    overlaysByScene_.clear();
    for (const VisualOverlay& overlay : project.overlays) {
        overlaysByScene_.emplace(overlay.scene.id, overlay.id);
        const geometry::ClipFrame frame = geometry::overlayClip(overlay, laneOf(lanes, overlay.id), scale);
        OverlayTimelineClip* clip = overlayClips_->place(overlay.id, laneFrame(frame), [&] {
            return OverlayClipInputs{.overlay = overlay,
                                     .thumbnailData = entry(thumbnails, overlay.scene.id),
                                     .width = frame.width,
                                     .selected = selected == overlay.id,
                                     .scale = scale};
        });
        if (!clip) continue;
        const Uuid id = overlay.id;
        clip->setActions(
            {.onSelect = [this, id] { items_.selectOverlay(id); },
             .onMove = [this, id](double start, bool ended) { items_.moveOverlay(id, start, ended); },
             .onTrim = [this, id](bool leading, double delta, const VisualOverlay& origin,
                                  bool ended) { items_.trimOverlay(id, leading, delta, origin, ended); },
             .onContextMenu =
                 [this, id](QPoint position) { openItemMenu(TimelineItemKind::overlay, id, position); }});
    }
    overlayClips_->end();
    // The prompt shows only while the project has no overlays.
    overlayTrack_->setPromptShown(project.overlays.empty());
    overlayTrack_->stack(layersOf(*overlayClips_));
}

void TimelineView::layOutTexts(const FramblyProject& project, const LaneAssignments& lanes, double scale) {
    const std::optional<Uuid>& selected = model_.selection().selectedTextID();
    textClips_->begin(realised_);
    for (const TextOverlay& text : project.texts) {
        const geometry::ClipFrame frame = geometry::textClip(text, laneOf(lanes, text.id), scale);
        TextTimelineClip* clip = textClips_->place(text.id, laneFrame(frame), [&] {
            return TextClipInputs{
                .text = text, .width = frame.width, .selected = selected == text.id, .scale = scale};
        });
        if (!clip) continue;
        const Uuid id = text.id;
        clip->setActions(
            {.onSelect = [this, id] { items_.selectText(id); },
             .onMove = [this, id](double start, bool ended) { items_.moveText(id, start, ended); },
             .onResize = [this, id](double duration, bool ended) { items_.resizeText(id, duration, ended); },
             .onContextMenu = [this,
                               id](QPoint position) { openItemMenu(TimelineItemKind::text, id, position); }});
    }
    textClips_->end();
    textTrack_->stack(layersOf(*textClips_));
}

void TimelineView::layOutAudio(const FramblyProject& project, const LaneAssignments& lanes, double scale,
                               double duration) {
    const std::optional<Uuid>& selected = model_.selection().selectedAudioID();
    const auto& waveforms = model_.analysis().audioWaveforms();
    audioClips_->begin(realised_);
    for (const AudioClip& clip : project.audioClips) {
        // The project duration goes into the audio frame and its played length.
        const geometry::ClipFrame frame = geometry::audioClip(clip, laneOf(lanes, clip.id), scale, duration);
        AudioTimelineClip* view = audioClips_->place(clip.id, laneFrame(frame), [&] {
            return AudioClipInputs{.audio = clip,
                                   .samples = entryOrEmpty(waveforms, clip.id).samples,
                                   .width = frame.width,
                                   .playedLength = geometry::audioPlayedLength(clip, duration),
                                   .selected = selected == clip.id,
                                   .scale = scale};
        });
        if (!view) continue;
        const Uuid id = clip.id;
        view->setActions(
            {.onSelect = [this, id] { items_.selectAudio(id); },
             .onMove = [this, id](double start, bool ended) { items_.moveAudio(id, start, ended); },
             .onTrim =
                 [this, id](bool leading, double delta, double trimStart, double trimEnd, double start,
                            bool ended) {
                     items_.trimAudio(id, leading, delta, trimStart, trimEnd, start, ended);
                 },
             .onContextMenu =
                 [this, id](QPoint position) { openItemMenu(TimelineItemKind::audio, id, position); }});
    }
    audioClips_->end();
    // The prompt shows only while the project has no audio clips.
    audioTrack_->setPromptShown(project.audioClips.empty());
    audioTrack_->stack(layersOf(*audioClips_));
}

void TimelineView::layOutMusic(const FramblyProject& project, double scale, double duration) {
    musicClips_->begin(realised_);
    if (project.music) {
        const geometry::ClipFrame frame = geometry::musicClip(*project.music, scale, duration);
        // The one music bed, under an identifier of its own.
        MusicTimelineClip* clip = musicClips_->place(
            Uuid(), centredFrame(frame, geometry::itemClipHeight, geometry::musicTrackHeight), [&] {
                return MusicClipInputs{.music = *project.music,
                                       .samples = model_.analysis().musicWaveform().samples,
                                       .width = frame.width,
                                       .scale = scale};
            });
        // With no clip returned, no actions are set.
        if (clip)
            clip->setActions(
                {.onSelect = [this] { items_.selectMusic(); },
                 .onMove = [this](double start, bool ended) { items_.moveMusic(start, ended); }});
    }
    musicClips_->end();
}

// --- Lookups ---------------------------------------------------------------------

SceneTimelineClip* TimelineView::sceneClip(const Uuid& id) const {
    return sceneClips_->find(id);
}

TimelineTransitionControl* TimelineView::transitionControl(const Uuid& sceneID) const {
    return transitionControls_->find(sceneID);
}

OverlayTimelineClip* TimelineView::overlayClip(const Uuid& id) const {
    return overlayClips_->find(id);
}

TextTimelineClip* TimelineView::textClip(const Uuid& id) const {
    return textClips_->find(id);
}

AudioTimelineClip* TimelineView::audioClip(const Uuid& id) const {
    return audioClips_->find(id);
}

MusicTimelineClip* TimelineView::musicClip() const {
    // The same default-Uuid key that layOutMusic places the music bed under.
    return musicClips_->find(Uuid());
}

} // namespace norvo::ui
