/*
 * Keeps one process-wide, mutex-guarded list of analysis results per file path, most recently used
 * first, with a running byte total. Both read and update go through use: it drops the entry of a
 * file that vanished, moves the entry to the front, and empties it when the size or the
 * modification time differ. update then measures the entry again and evicts from the back until
 * the total is within the budget.
 */
#include "editor/analysis/FileResults.h"

#include "media/files/StoredPaths.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <list>
#include <mutex>

namespace norvo::editor::KnownFiles {

namespace {

struct Entry {
    std::string path;
    qint64 size = 0;
    QDateTime modified;
    FileResults results;
    std::size_t bytes = 0;
};

// An estimate rather than exact memory: PNG byte counts plus the key size for each frame, and the
// waveform samples plus the shape itself; map and list nodes are not counted.
std::size_t bytesOf(const FileResults& results) {
    std::size_t bytes = 0;
    for (const auto& [time, png] : results.frames)
        bytes += static_cast<std::size_t>(png.size()) + sizeof time;
    if (results.waveform) bytes += results.waveform->samples.size() * sizeof(float) + sizeof(SoundShape);
    for (const auto& [kind, png] : results.thumbnails)
        bytes += static_cast<std::size_t>(png.size());
    return bytes;
}

// The entries, the one used last first.
struct Store {
    std::mutex mutex;
    std::list<Entry> entries;
    std::size_t bytes = 0;

    // The entry of `path` brought to the front, emptied when the file
    // changed; none (and nothing kept) when it is no regular file.
    Entry* use(const std::string& path) {
        // A path the system cannot name has no file and no entry.
        if (!media::isNameablePath(path)) return nullptr;
        const QFileInfo file(QString::fromStdString(path));
        auto found =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == path; });
        if (!file.isFile()) {
            if (found != entries.end()) {
                bytes -= found->bytes;
                entries.erase(found);
            }
            return nullptr;
        }
        if (found == entries.end())
            entries.push_front(Entry{path, -1, {}, {}, 0});
        else
            entries.splice(entries.begin(), entries, found);
        Entry& entry = entries.front();
        const QDateTime modified = file.lastModified();
        if (entry.size != file.size() || entry.modified != modified) {
            bytes -= entry.bytes;
            entry = Entry{path, file.size(), modified, {}, 0};
        }
        return &entry;
    }

    void keepWithinBudget() {
        // At least the entry just updated is kept, at the front, even when it alone exceeds the
        // budget.
        while (bytes > budgetBytes && entries.size() > 1) {
            bytes -= entries.back().bytes;
            entries.pop_back();
        }
    }
};

Store& store() {
    static Store known;
    return known;
}

} // namespace

bool read(const std::string& path, const std::function<void(const FileResults&)>& read) {
    Store& known = store();
    const std::lock_guard lock(known.mutex);
    const Entry* entry = known.use(path);
    if (!entry) return false;
    read(entry->results);
    return true;
}

void update(const std::string& path, const std::function<void(FileResults&)>& change) {
    Store& known = store();
    const std::lock_guard lock(known.mutex);
    Entry* entry = known.use(path);
    if (!entry) return;
    change(entry->results);
    known.bytes -= entry->bytes;
    entry->bytes = bytesOf(entry->results);
    known.bytes += entry->bytes;
    known.keepWithinBudget();
}

} // namespace norvo::editor::KnownFiles
