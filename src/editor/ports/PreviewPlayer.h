#pragma once

#include "engine/build/BuiltVideo.h"
#include "media/composition/MediaTime.h"

#include <QImage>
#include <QMetaObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QObject;

namespace norvo::editor {

// The player of the preview: plays one built composition at a time. Used on
// the GUI thread only; callbacks arrive on the GUI thread.
class PreviewPlayer {
public:
    using SeekCompletion = std::function<void(bool finished)>;
    using TimeObserver = std::function<void(media::MediaTime time)>;
    using FailureObserver = std::function<void(const std::exception_ptr& error)>;
    using FrameObserver = std::function<void()>;

    virtual ~PreviewPlayer() = default;

    // Replaces the item being played; none empties the player.
    virtual void replaceCurrentItem(std::shared_ptr<const engine::BuiltVideo> item) = 0;
    virtual bool hasCurrentItem() const = 0;
    // Seconds; 0 without an item. May be a value that is not finite.
    virtual double currentItemDuration() const = 0;
    virtual bool currentItemCanPlayReverse() const = 0;
    virtual void cancelPendingSeeks() = 0;

    // Seconds; may be a value that is not finite.
    virtual double currentTime() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;

    // Seeks with the player's default tolerance.
    virtual void seek(media::MediaTime time) = 0;
    // Seeks to a frame within the tolerances (zero for an exact seek). The
    // completion runs once the seek ends; `finished` is false when another
    // seek or a cancel cut it short.
    virtual void seek(media::MediaTime time, media::MediaTime toleranceBefore,
                      media::MediaTime toleranceAfter, SeekCompletion completion) = 0;

    // Calls `observer` with the current time every `interval` for the rest of
    // the player's life.
    virtual void addPeriodicTimeObserver(media::MediaTime interval, TimeObserver observer) = 0;
    // Calls `observer` with what was thrown each time rendering the item
    // fails, for the rest of the player's life; the player has paused by then.
    virtual void addFailureObserver(FailureObserver observer) = 0;

    // The picture on screen, at the build's render size; a null image before
    // the item's first frame and without an item. The image shares the
    // player's pixels: hold it no longer than a paint.
    virtual QImage currentFrame() const = 0;
    // Calls `observer` each time another picture is on screen, or none after
    // the item went away, for as long as `context` lives.
    virtual QMetaObject::Connection observeFrames(const QObject* context, FrameObserver observer) = 0;
};

} // namespace norvo::editor
