#pragma once

#include "editor/model/Observed.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace norvo::editor {

// An observed dictionary whose readers can learn which entries a write
// changed, so that a view of many items redraws only the items concerned.
//
// `put` and `erase` notify once and name the keys they wrote: while that
// notification is delivered, `changedKeys()` lists them. Every other write
// (`set`, `edit`) may change anything, and `changedKeys()` is null while it
// notifies. A write made by a reader during a notification names its own keys
// (or none) to every reader, and the keys of the write it interrupted are
// named again once it returns. Writes through a reference to the plain
// observed value would name stale keys: writers use this type.
template <class Key, class Value> class ObservedEntries : public Observed<std::map<Key, Value>> {
    using Base = Observed<std::map<Key, Value>>;

public:
    using Entries = std::map<Key, Value>;

    // As the plain observed value's, naming no keys.
    void set(Entries entries) {
        const Naming naming(*this, nullptr);
        Base::set(std::move(entries));
    }
    template <class Change> void edit(Change&& change) {
        const Naming naming(*this, nullptr);
        Base::edit(std::forward<Change>(change));
    }

    void put(const Key& key, Value value) {
        const std::vector<Key> keys{key};
        const Naming naming(*this, &keys);
        Base::edit([&](Entries& entries) { entries[key] = std::move(value); });
    }

    // Stores every entry of `values` with one notification.
    void put(std::vector<std::pair<Key, Value>> values) {
        std::vector<Key> keys;
        keys.reserve(values.size());
        for (const auto& [key, value] : values)
            keys.push_back(key);
        const Naming naming(*this, &keys);
        Base::edit([&](Entries& entries) {
            for (auto& [key, value] : values)
                entries[key] = std::move(value);
        });
    }

    // Notifies only when there was an entry.
    void erase(const Key& key) {
        if (!(*this)().contains(key)) return;
        const std::vector<Key> keys{key};
        const Naming naming(*this, &keys);
        Base::edit([&](Entries& entries) { entries.erase(key); });
    }

    // The keys of the write being notified, or null when it may have changed
    // any entry.
    const std::vector<Key>* changedKeys() const { return changed_; }
    // Whether the write being notified may have changed the entry of `key`.
    bool mayHaveChanged(const Key& key) const {
        return !changed_ || std::find(changed_->begin(), changed_->end(), key) != changed_->end();
    }

private:
    // Names `keys` (none: any key) for the time of one write.
    class Naming {
    public:
        Naming(ObservedEntries& entries, const std::vector<Key>* keys)
            : entries_(entries), before_(std::exchange(entries.changed_, keys)) {}
        ~Naming() { entries_.changed_ = before_; }
        Naming(const Naming&) = delete;
        Naming& operator=(const Naming&) = delete;

    private:
        ObservedEntries& entries_;
        const std::vector<Key>* before_;
    };

    const std::vector<Key>* changed_ = nullptr;
};

} // namespace norvo::editor
