#pragma once

#include "core/values/Uuid.h"
#include "editor/model/ObservedEntries.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace norvo::editor {

// Moving cached pictures and waveforms along with the elements they belong to.
// Each writes, and so notifies, only when the cache actually changes.

// Gives `key` the entry `value`, or none when there is no value.
template <class Value>
void setCacheEntry(ObservedEntries<Uuid, Value>& cache, const Uuid& key, std::optional<Value> value) {
    if (value)
        cache.put(key, std::move(*value));
    else
        cache.erase(key);
}

// Gives `to` the entry of `from`; when `from` has none, `to` has none either.
template <class Value>
void copyCacheEntry(ObservedEntries<Uuid, Value>& cache, const Uuid& from, const Uuid& to) {
    const auto found = cache().find(from);
    setCacheEntry(cache, to, found != cache().end() ? std::optional<Value>(found->second) : std::nullopt);
}

// Gives `to` the entry of `from` when there is one; otherwise leaves `to` alone.
template <class Value>
void copyCacheEntryIfAny(ObservedEntries<Uuid, Value>& cache, const Uuid& from, const Uuid& to) {
    if (cache().contains(from)) copyCacheEntry(cache, from, to);
}

// Drops the entries of `ids`.
template <class Value>
void removeCacheEntries(ObservedEntries<Uuid, Value>& cache, const std::set<Uuid>& ids) {
    const bool holdsAny =
        std::any_of(ids.begin(), ids.end(), [&](const Uuid& id) { return cache().contains(id); });
    if (!holdsAny) return;
    cache.edit([&](std::map<Uuid, Value>& entries) {
        for (const Uuid& id : ids)
            entries.erase(id);
    });
}

} // namespace norvo::editor
