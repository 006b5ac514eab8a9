#pragma once

#include "core/values/Uuid.h"
#include "ui/timeline/ClipGestures.h"
#include "ui/timeline/TimelineGeometry.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace norvo::ui {

// The clip widgets of one kind on one track, kept by item identifier from one
// layout to the next: a layout pass gives each item's clip its new inputs and
// frame, makes clips only for new items and removes only the clips of items
// that are gone. So a clip under the pointer stays the same widget, with its
// gesture and mouse grab, while the project changes under it, and a clip that
// removes its own item is deleted only after the event it runs in has ended.
// An identifier that appears twice gets a clip per appearance.
//
// Only the items whose frames reach into the pass's realised stretch of the
// track have clips: the others' clips go as if their items had, and their
// inputs are not even made. A clip that holds a gesture stays wherever its
// item goes.
template <class Clip> class TimelineClipSet {
public:
    explicit TimelineClipSet(QWidget* track) : track_(track) {}
    TimelineClipSet(const TimelineClipSet&) = delete;
    TimelineClipSet& operator=(const TimelineClipSet&) = delete;

    // Starts a layout pass that keeps the clips reaching into `realised`.
    void begin(const TimelineGeometry::Span& realised) {
        realised_ = realised;
        placed_.clear();
        touched_.clear();
        appearances_.clear();
    }

    // The clip of the item `id` at `frame` in the track, with the inputs
    // `makeInputs()` gives, made when the item is new; null when the item
    // lies outside the realised stretch.
    template <class MakeInputs> Clip* place(const Uuid& id, const QRect& frame, MakeInputs&& makeInputs) {
        const Key key{id, appearances_[id]++};
        const auto kept = clips_.find(key);
        const bool busy = kept != clips_.end() && kept->second && holdsGesture(*kept->second);
        if (!busy && !realised_.reaches(frame)) return nullptr;
        QPointer<Clip>& clip = clips_[key];
        if (!clip) clip = new Clip(track_);
        clip->setInputs(makeInputs());
        // A clip that previews an edit of its own places itself.
        if constexpr (requires { clip->placeAt(frame); })
            clip->placeAt(frame);
        else
            clip->setGeometry(frame);
        clip->show();
        touched_.insert(key);
        placed_.push_back(clip.data());
        return clip.data();
    }

    // Ends the pass: the clips of items it did not place are hidden now and
    // deleted once control returns to the event loop.
    void end() {
        for (auto entry = clips_.begin(); entry != clips_.end();) {
            if (touched_.count(entry->first) != 0) {
                ++entry;
                continue;
            }
            if (entry->second) {
                entry->second->hide();
                entry->second->deleteLater();
            }
            entry = clips_.erase(entry);
        }
    }

    // Gives every clip of the item `id` the inputs it has as `change`
    // changes them, without a layout pass; whether any clip's inputs changed.
    template <class Change> bool change(const Uuid& id, Change&& change) {
        bool changed = false;
        for (auto entry = clips_.lower_bound(Key{id, 0}); entry != clips_.end() && entry->first.first == id;
             ++entry)
            if (entry->second) changed = changeClip(*entry->second, change) || changed;
        return changed;
    }

    // The clip of the item's first appearance, or null.
    Clip* find(const Uuid& id) const {
        const auto entry = clips_.find(Key{id, 0});
        return entry == clips_.end() ? nullptr : entry->second.data();
    }

    // The clips of the last pass, in the order it placed them.
    const std::vector<Clip*>& placed() const { return placed_; }

private:
    using Key = std::pair<Uuid, int>;

    template <class Change> static bool changeClip(Clip& clip, Change& change) {
        typename Clip::Inputs inputs = clip.inputs();
        change(inputs);
        if (inputs == clip.inputs()) return false;
        clip.setInputs(std::move(inputs));
        return true;
    }

    QWidget* track_;
    TimelineGeometry::Span realised_;
    std::map<Key, QPointer<Clip>> clips_;
    std::map<Uuid, int> appearances_;
    std::set<Key> touched_;
    std::vector<Clip*> placed_;
};

} // namespace norvo::ui
