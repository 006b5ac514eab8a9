#pragma once

#include "core/Uuid.h"
#include "editor/model/Observed.h"

#include <algorithm>
#include <map>
#include <set>

namespace norvo::editor {

// Moving cached pictures and waveforms along with the elements they belong to.
// Each writes, and so notifies, only when the cache actually changes.

// Gives `to` the entry of `from`; when `from` has none, `to` has none either.
template <class Value>
void copyCacheEntry(Observed<std::map<Uuid, Value>>& cache, const Uuid& from, const Uuid& to) {
    const auto found = cache().find(from);
    if (found != cache().end()) {
        const Value entry = found->second;
        cache.edit([&](std::map<Uuid, Value>& entries) { entries[to] = entry; });
    } else if (cache().contains(to)) {
        cache.edit([&](std::map<Uuid, Value>& entries) { entries.erase(to); });
    }
}

// Gives `to` the entry of `from` when there is one; otherwise leaves `to` alone.
template <class Value>
void copyCacheEntryIfAny(Observed<std::map<Uuid, Value>>& cache, const Uuid& from, const Uuid& to) {
    if (cache().contains(from)) copyCacheEntry(cache, from, to);
}

// Drops the entries of `ids`.
template <class Value>
void removeCacheEntries(Observed<std::map<Uuid, Value>>& cache, const std::set<Uuid>& ids) {
    const bool holdsAny =
        std::any_of(ids.begin(), ids.end(), [&](const Uuid& id) { return cache().contains(id); });
    if (!holdsAny) return;
    cache.edit([&](std::map<Uuid, Value>& entries) {
        for (const Uuid& id : ids)
            entries.erase(id);
    });
}

} // namespace norvo::editor
