#pragma once

// moc parses in C++17 mode and fails on <compare>, which the identifiers' header
// reaches; <cstddef> first keeps it out of the parse.
#include <cstddef>

#include "core/values/Uuid.h"
#include "ui/timeline/ItemMenu.h"
#include "ui/timeline/ItemTrackCommands.h"
#include "ui/timeline/SceneMenu.h"
#include "ui/timeline/TimelineClipSet.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineLanes.h"
#include "ui/timeline/TimelineRuler.h"

#include <QPointer>
#include <QScrollArea>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class AudioTimelineClip;
class MusicTimelineClip;
class OverlayTimelineClip;
class SceneTimelineClip;
class TextTimelineClip;
class TimelineCommands;
class TimelineTrack;
class TimelineTransitionControl;
class TrackHeader;
struct ContentViewState;
struct SceneClipActions;

// The timeline: the whole project at the current zoom, scrolling both ways.
// Under the ruler, five tracks (scenes, overlays, text, audio, music), each
// below a header row with its "+" button, hold the clip of every scene and
// item where its time puts it: x = seconds × scale from the tracks' leading
// edge, items on the lanes their track spreads them over. The tracks span
// the project's length, and at least the visible width. Scrolled up or down,
// the ruler stays in sight at the top.
//
// It reads the editor model and lays out again, once per burst of changes,
// whenever the project, the zoom or its visible width change; clips are kept
// by identifier across layouts. Every item's place is worked out as plain
// numbers, but only the items in sight, and half a visible width (at least
// 400 points) on either side, have clip widgets: scrolled beyond that
// stretch, the view lays out again at once for the stretch now in sight, so
// a project of any length costs about as much as its visible part. A new
// selection changes only the marks of the clips whose items came into it or
// left it (and the scenes' stacking), and analysis results that name their
// items reach only those items' clips, each without a layout. It
// writes the window's `timelineViewportWidth` as its visible width changes
// and outlines the scene track while `isSceneDropTargeted` is set, which it
// sets while local files hover over the scene track. Files dropped there
// become scenes where they fall, or with Alt held replace the scene under
// the drop.
//
// The clips of the other tracks select and reveal their items, move them
// (snapping as each kind does), resize text blocks and trim overlays and
// audio clips through `ItemTrackCommands`; a secondary click on an overlay,
// text block or audio clip opens its `ItemMenu`.
class TimelineView final : public QScrollArea {
    Q_OBJECT
public:
    TimelineView(editor::AppModel& model, ContentViewState& state, QWidget* parent = nullptr);
    // With the commands its "+" buttons call.
    TimelineView(editor::AppModel& model, ContentViewState& state, std::unique_ptr<TimelineCommands> commands,
                 QWidget* parent = nullptr);
    ~TimelineView() override;

    // Lays out at once what changes asked for; the event loop does it
    // otherwise, before the next paint.
    void layOutPendingChanges();

    // The width of the tracks and the ruler in points.
    double contentWidth() const { return contentWidth_; }
    QWidget* content() const { return content_; }
    // The ruler with the playhead: as wide as the tracks, 28 points high.
    TimelineRuler* ruler() const { return ruler_; }

    TimelineTrack* sceneTrack() const { return sceneTrack_; }
    TimelineTrack* overlayTrack() const { return overlayTrack_; }
    TimelineTrack* textTrack() const { return textTrack_; }
    TimelineTrack* audioTrack() const { return audioTrack_; }
    TimelineTrack* musicTrack() const { return musicTrack_; }
    // The header rows, from the scenes' down to the music's.
    const std::vector<TrackHeader*>& headers() const { return headers_; }

    // The clip of an item (or of the music), null when there is none.
    SceneTimelineClip* sceneClip(const Uuid& id) const;
    TimelineTransitionControl* transitionControl(const Uuid& sceneID) const;
    OverlayTimelineClip* overlayClip(const Uuid& id) const;
    TextTimelineClip* textClip(const Uuid& id) const;
    AudioTimelineClip* audioClip(const Uuid& id) const;
    MusicTimelineClip* musicClip() const;
    // The scene menu last opened, null once it closed.
    SceneMenu* sceneMenu() const { return sceneMenu_; }
    // Opens the menu of a scene at a point on the screen.
    void openSceneMenu(const Uuid& sceneID, QPoint globalPosition);
    // The menu of an overlay, text block or audio clip last opened, null
    // once it closed.
    ItemMenu* itemMenu() const { return itemMenu_; }
    void openItemMenu(TimelineItemKind kind, const Uuid& itemID, QPoint globalPosition);

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    void followModel();
    void scheduleLayout();
    void followSceneEntries(const std::vector<Uuid>* changed);
    void followThumbnails();
    void followAudioWaveforms();
    void followSceneSelection();
    void followItemSelection();
    void followScroll();
    TimelineGeometry::Span visibleSpan() const;
    void layOut();
    void keepRulerInView();
    void layOutScenes(const FramblyProject& project, double scale);
    void stackScenes();
    SceneClipActions sceneClipActions(const Scene& scene);
    void layOutOverlays(const FramblyProject& project, const LaneAssignments& lanes, double scale);
    void layOutTexts(const FramblyProject& project, const LaneAssignments& lanes, double scale);
    void layOutAudio(const FramblyProject& project, const LaneAssignments& lanes, double scale,
                     double duration);
    void layOutMusic(const FramblyProject& project, double scale, double duration);
    void followSceneDrop();
    bool sceneTrackDragEvent(QEvent* event);

    editor::AppModel& model_;
    ContentViewState& state_;
    std::unique_ptr<TimelineCommands> commands_;
    ItemTrackCommands items_;
    bool layoutPending_ = false;
    bool layingOut_ = false;
    double contentWidth_ = 0;
    // The stretch of the tracks the last layout made clips for.
    TimelineGeometry::Span realised_;
    // What the clips show as selected: a new selection changes only the
    // clips whose mark differs from it.
    struct ShownSelection {
        std::set<Uuid> scenes;
        std::optional<Uuid> overlay;
        std::optional<Uuid> text;
        std::optional<Uuid> audio;
    };
    ShownSelection shownSelection_;

    QWidget* content_ = nullptr;
    TimelineRuler* ruler_ = nullptr;
    TimelineTrack* sceneTrack_ = nullptr;
    TimelineTrack* overlayTrack_ = nullptr;
    TimelineTrack* textTrack_ = nullptr;
    TimelineTrack* audioTrack_ = nullptr;
    TimelineTrack* musicTrack_ = nullptr;
    std::vector<TrackHeader*> headers_;

    std::unique_ptr<TimelineClipSet<SceneTimelineClip>> sceneClips_;
    std::unique_ptr<TimelineClipSet<TimelineTransitionControl>> transitionControls_;
    std::unique_ptr<TimelineClipSet<OverlayTimelineClip>> overlayClips_;
    std::unique_ptr<TimelineClipSet<TextTimelineClip>> textClips_;
    std::unique_ptr<TimelineClipSet<AudioTimelineClip>> audioClips_;
    std::unique_ptr<TimelineClipSet<MusicTimelineClip>> musicClips_;
    // The overlays of the last layout by their embedded scene's identifier,
    // which their thumbnails are kept under.
    std::multimap<Uuid, Uuid> overlaysByScene_;
    QPointer<SceneMenu> sceneMenu_;
    QPointer<ItemMenu> itemMenu_;
};

} // namespace norvo::ui
