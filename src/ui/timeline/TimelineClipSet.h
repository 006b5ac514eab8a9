#pragma once

#include "core/Uuid.h"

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
template <class Clip> class TimelineClipSet {
public:
    explicit TimelineClipSet(QWidget* track) : track_(track) {}
    TimelineClipSet(const TimelineClipSet&) = delete;
    TimelineClipSet& operator=(const TimelineClipSet&) = delete;

    // Starts a layout pass.
    void begin() {
        placed_.clear();
        touched_.clear();
        appearances_.clear();
    }

    // The clip of the item `id`, made when the item is new, with its inputs
    // and frame in the track.
    Clip* place(const Uuid& id, typename Clip::Inputs inputs, const QRect& frame) {
        const Key key{id, appearances_[id]++};
        QPointer<Clip>& clip = clips_[key];
        if (!clip) clip = new Clip(track_);
        clip->setInputs(std::move(inputs));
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
    // changes them, without a layout pass.
    template <class Change> void change(const Uuid& id, Change&& change) {
        for (auto entry = clips_.lower_bound(Key{id, 0}); entry != clips_.end() && entry->first.first == id;
             ++entry) {
            if (!entry->second) continue;
            typename Clip::Inputs inputs = entry->second->inputs();
            change(inputs);
            entry->second->setInputs(std::move(inputs));
        }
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

    QWidget* track_;
    std::map<Key, QPointer<Clip>> clips_;
    std::map<Uuid, int> appearances_;
    std::set<Key> touched_;
    std::vector<Clip*> placed_;
};

} // namespace norvo::ui
