/*
 * Serialises recovery-file writes and removals under one mutex, using `done_` as the newest number
 * already handled. Encoding happens before the lock is taken.
 */
#include "editor/files/RecoveryWrites.h"

#include "core/files/ProjectJson.h"
#include "editor/files/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <string>

namespace norvo::editor {

void RecoveryWrites::write(std::uint64_t number, const FramblyProject& project, const QString& path) {
    std::string text;
    try {
        text = recoveryFileText(project);
    } catch (const std::exception&) {
        return;
    }
    const std::lock_guard lock(mutex_);
    // A write older than the last completed write or removal is dropped.
    if (number <= done_) return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
    try {
        writeProjectText(text, path);
        // `done_` moves only after a write succeeds, so a later, older write may still fill the
        // file.
        done_ = number;
    } catch (const std::exception&) {
    }
}

void RecoveryWrites::remove(std::uint64_t through, const QString& path) {
    const std::lock_guard lock(mutex_);
    // Only raised, so a removal never lets older writes through again.
    if (through > done_) done_ = through;
    QFile::remove(path);
}

} // namespace norvo::editor
