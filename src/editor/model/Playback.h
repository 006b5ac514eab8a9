#pragma once

#include "editor/model/Observed.h"
#include "media/composition/MediaTime.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace norvo::editor {

class Document;
class JobRunner;
class PreviewPlayer;
class UserSettings;

// The playhead and the transport: where the preview stands, whether it plays
// or is scrubbed, the timeline's zoom, and the player's time observer that
// moves the playhead while playing.
class Playback {
public:
    static constexpr double initialTimelineScale = 72;
    // The zoom commands keep the timeline's scale within these bounds.
    static constexpr double minimumTimelineScale = 36;
    static constexpr double maximumTimelineScale = 240;

    // `followPlayhead` selects the scene under the playhead where the selection
    // follows it.
    Playback(const Document& document, const UserSettings& settings, PreviewPlayer& player, JobRunner& jobs,
             std::function<void()> followPlayhead);

    // Timeline seconds.
    Observed<double> playhead{0};
    Observed<bool> isPlaying{false};
    // The user drags the playhead on the timeline.
    Observed<bool> isTimelineScrubbing{false};
    // Timeline zoom in points per second.
    Observed<double> timelineScale{initialTimelineScale};
    // The file whose reading stopped the player, from the failure until the
    // player shows another picture: the picture on screen is not the one at
    // the playhead meanwhile.
    Observed<std::optional<QString>> unreadableFile;

    // Moves the playhead to `time`, limited to the timeline and snapped when a
    // tolerance is given and snapping is on, and seeks the player there
    // exactly. With `updateSceneSelection` the scene under the playhead
    // becomes selected.
    void seek(double time, std::optional<double> snapTolerance, bool updateSceneSelection);
    // Where a seek to `time` lands: at least 0 (a time that is not a number
    // counts as 0), at most the project's length, then snapped when a
    // tolerance is given. The snapped time is not limited again.
    double timelineTime(double time, std::optional<double> snapTolerance) const;
    // With snapping on, the nearest timeline boundary or beat marker within
    // the tolerance (one exactly that far away included); of equally near
    // ones the first, so a boundary wins over a beat. With snapping off, or a
    // tolerance not above 0, the time itself.
    double snappedTime(double time, double tolerance) const;

    // Every seek of the player goes through these, with timeline seconds. A
    // time that is not finite or too large for a media time never reaches the
    // player; a completion then hears false, on a later GUI-thread task.
    // With the player's default tolerance:
    void seekPlayer(double seconds);
    // Within the tolerances; the completion runs once the seek ends.
    void seekPlayer(double seconds, media::MediaTime toleranceBefore, media::MediaTime toleranceAfter,
                    std::function<void(bool finished)> completion = {});
    // Exactly to the frame at `seconds`.
    void seekPlayerExactly(double seconds, std::function<void(bool finished)> completion = {});

    // Stops scrubbing and playback before the picture of a scene is edited.
    void prepareSceneInteractiveEdit();

    // Starts the player's time observer (every 1/20 s, for the player's life).
    void observePlayerTime();
    // From now on a rendering failure of the player stops playback, notes the
    // file it names in `unreadableFile` and hands what the player met to
    // `showError`.
    void observePlayerFailures(std::function<void(const std::exception_ptr& error)> showError);

    // Set while the jump back to the start for looping is in flight.
    bool isLoopSeeking() const { return isLoopSeeking_; }
    // Playback ran when scrubbing began and resumes when it ends.
    bool resumePlaybackAfterScrub() const { return resumePlaybackAfterScrub_; }
    void setResumePlaybackAfterScrub(bool resume) { resumePlaybackAfterScrub_ = resume; }
    // Uptime in seconds of the last seek made while scrubbing; 0 when a
    // scrub begins.
    double lastTimelineScrubSeek() const { return lastTimelineScrubSeek_; }
    void setLastTimelineScrubSeek(double seconds) { lastTimelineScrubSeek_ = seconds; }

private:
    void receiveTimeObserverTick(double seconds);

    const Document& document_;
    const UserSettings& settings_;
    PreviewPlayer& player_;
    JobRunner& jobs_;
    std::function<void()> followPlayhead_;

    bool isLoopSeeking_ = false;
    bool resumePlaybackAfterScrub_ = false;
    double lastTimelineScrubSeek_ = 0;
    // Lives as long as the player's frames are watched.
    QObject frameWatch_;
};

} // namespace norvo::editor
